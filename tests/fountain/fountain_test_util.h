// Helpers for the colouring tests: scanning a row into (kind, text) pairs,
// and painting rows of a word-wrapped document the way the editor does.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "editor/string_list.h"
#include "fountain/fountain.h"

namespace tazel::test {

struct Tok {
    TTokenKind kind;
    std::string text;
    bool operator==(const Tok&) const = default;
};

inline void PrintTo(const Tok& t, std::ostream* os) {
    *os << "{" << int(t.kind) << ", \"";
    for (unsigned char c : t.text) {
        if (c >= 0x20 && c < 0x7F) *os << c;
        else *os << "\\x" << std::hex << int(c) << std::dec;
    }
    *os << "\"}";
}

inline std::vector<Tok> ScanAll(TFountainParser& p, std::string_view text,
                                const TRowAttributeData& state = TRowAttributeData::Initial()) {
    std::vector<Tok> out;
    p.StartRow(text, state);
    for (int guard = 0; guard < 10000 && p.ScanToken() != tkEof; ++guard) {
        out.push_back({p.Token(), std::string(p.TokenText())});
    }
    return out;
}

// One row of a document for the wrap tests.
struct Row {
    std::string text;
    std::uint8_t attr;  // rowBreak, rowWrapped, rowEof
};

// The states at the start of every row, computed as the document does.
inline std::vector<TRowAttributeData> States(TFountainParser& p, const std::vector<Row>& rows) {
    std::vector<TRowAttributeData> states;
    TRowAttributeData st = TRowAttributeData::Initial();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        st.RowAttribute = rows[i].attr;
        states.push_back(st);
        std::optional<std::string_view> next;
        if (i + 1 < rows.size()) next = rows[i + 1].text;
        const bool nextWrapped = i + 1 < rows.size() && rows[i + 1].attr == rowWrapped;
        p.ParseRow(rows[i].text, next, nextWrapped, st);
        st.PrevRowAttribute = rows[i].attr;
    }
    states.push_back(st);
    return states;
}

// The tokens the painter draws on row i: the next row is appended to a
// wrapped row, and tokens are drawn while they start inside the row.
struct PaintedTok {
    TTokenKind kind;
    std::string text;  // the whole token, possibly reaching into the next row
    int offset;
    const TFountainColor* color;
};

inline std::vector<PaintedTok> Paint(TFountainParser& p, const std::vector<Row>& rows, std::size_t i,
                                     const TRowAttributeData& state) {
    std::vector<PaintedTok> out;
    const std::string& text = rows[i].text;
    std::string_view appended;
    if (rows[i].attr == rowWrapped && i + 1 < rows.size()) appended = rows[i + 1].text;
    p.StartRow(text, appended, state);
    while (p.ScanToken() != tkEof && p.TokenOffset() < static_cast<int>(text.size())) {
        out.push_back({p.Token(), std::string(p.TokenText()), p.TokenOffset(), p.TokenColor()});
    }
    return out;
}

}  // namespace tazel::test
