// The editor's source of parsers over a fountain: the document's state scans
// and the editor's token queries get fresh parsers of the fountain set up for
// the file type, so the stored row states are those of the real colouring.
#pragma once

#include <memory>

#include "editor/editor_parser_factory.h"
#include "fountain/fountain.h"

namespace tazel {

class TFountainParserFactory final : public TEditorParserFactory {
public:
    // The fountain is not owned and must outlive the factory's users; the
    // fountain itself is read only when a parser is made.
    explicit TFountainParserFactory(TFountain& fountain) : FFountain(&fountain) {}

    std::unique_ptr<TRowParser> CreateRowParser() override;
    std::unique_ptr<TEditorTokenizer> CreateTokenizer(bool plain) override;

private:
    TFountain* FFountain;
};

}  // namespace tazel
