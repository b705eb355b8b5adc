// Where the editor control gets its parsers: one that carries the row states
// the document stores, and one that cuts a line into tokens for the token
// queries. The colouring layer implements this over its fountain; without
// one the document keeps blank states and the token queries find nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "editor/row_parser.h"
#include "editor/string_list.h"

namespace tazel {

// Cuts one line into tokens, starting from a stored row state.
class TEditorTokenizer {
public:
    virtual ~TEditorTokenizer() = default;
    virtual void StartRow(std::string_view text, const TRowAttributeData& state) = 0;
    // The next token's kind; 0 ends the line (and repeats).
    virtual uint8_t ScanToken() = 0;
    // Byte range of the current token within the text given to StartRow.
    virtual int TokenOffset() const = 0;
    virtual int TokenLength() const = 0;
};

class TEditorParserFactory {
public:
    virtual ~TEditorParserFactory() = default;
    virtual std::unique_ptr<TRowParser> CreateRowParser() = 0;
    // `plain`: a parser with no fountain (no brackets, no reserved words).
    virtual std::unique_ptr<TEditorTokenizer> CreateTokenizer(bool plain) = 0;
};

}  // namespace tazel
