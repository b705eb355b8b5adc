// The composition of an input method and its layout: see composition.h.
#include "editor/composition.h"

#include <algorithm>

#include "editor/editor.h"
#include "platform/cp932.h"
#include "platform/sjis.h"

namespace tazel {

namespace {

// Two units make one character only when a high surrogate is directly followed by a low one;
// MakeComposition uses these tests to keep such a pair together when converting.
bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Ranks the formats for overlapping spans: Focused beats Clause, and Clause beats Input. Any other
// value ranks as Input.
int Priority(TCompositionFormat f) {
    switch (f) {
    case TCompositionFormat::Input: return 0;
    case TCompositionFormat::Clause: return 1;
    case TCompositionFormat::Focused: return 2;
    }
    return 0;
}

// Units of one code page 932 character. Characters of the code page are one
// unit each; a code of the user-defined area (lead bytes F0-F9) may stand for
// a character beyond the Basic Multilingual Plane: the converter knows.
int CharUnits(std::string_view ch) {
    // Single bytes, and codes whose lead byte is outside F0-F9, count one unit. A two-byte code in
    // that range counts as many units as the converter's UTF-16 result, which is two when it maps
    // to a surrogate pair.
    const auto lead = static_cast<unsigned char>(ch[0]);
    if (ch.size() < 2 || lead < 0xF0 || lead > 0xF9) return 1;
    return static_cast<int>(Cp932ToUtf16(ch).size());
}

}  // namespace

// Matches by prefix, so "fcitx" and "fcitx5" both give Fcitx, while "ibus", an empty name or any
// other name gives Other.
TInputMethodFramework InputMethodFrameworkOf(std::string_view moduleName) {
    return moduleName.starts_with("fcitx") ? TInputMethodFramework::Fcitx : TInputMethodFramework::Other;
}

std::vector<TUnitSpan> CompositionSpansOf(const std::vector<TImeTextFormat>& formats, TInputMethodFramework framework) {
    // First pass over the whole event: whether any format in it is highlighted, because that
    // changes how every underline in the same event reads.
    bool highlight = false;
    for (const TImeTextFormat& f : formats) highlight = highlight || f.Highlight;
    std::vector<TUnitSpan> spans;
    spans.reserve(formats.size());
    for (const TImeTextFormat& f : formats) {
        TCompositionFormat shown = TCompositionFormat::Input;
        // With a highlight in the event, any underline becomes Clause. Without one, Single is
        // Clause and Other is Focused under IBus but Input under fcitx. A format with neither an
        // underline nor a highlight stays Input.
        if (f.Highlight)
            shown = TCompositionFormat::Focused;
        else if (f.Underline != TImeTextFormat::None && highlight)
            shown = TCompositionFormat::Clause;
        else if (f.Underline == TImeTextFormat::Single)
            shown = TCompositionFormat::Clause;
        else if (f.Underline == TImeTextFormat::Other)
            shown = framework == TInputMethodFramework::Fcitx ? TCompositionFormat::Input : TCompositionFormat::Focused;
        // One span per format, in the same order and with the same unit range; MakeComposition
        // turns the units into bytes.
        spans.push_back({f.Start, f.Length, shown});
    }
    return spans;
}

TComposition MakeComposition(std::u16string_view text, const std::vector<TUnitSpan>& spans, int cursor) {
    TComposition c;
    const int units = static_cast<int>(text.size());
    // Byte offset of each unit boundary; -1 inside a character.
    std::vector<int> at(static_cast<std::size_t>(units) + 1, -1);
    // Converts one character at a time so that each unit boundary gets its byte offset. For "aあ",
    // at becomes {0, 1, 3}; the middle of a surrogate pair keeps -1, and a lone surrogate converts
    // on its own as one unit.
    for (int i = 0; i < units;) {
        const int len = IsHighSurrogate(text[static_cast<std::size_t>(i)]) && i + 1 < units &&
                                IsLowSurrogate(text[static_cast<std::size_t>(i) + 1])
                            ? 2
                            : 1;
        at[static_cast<std::size_t>(i)] = static_cast<int>(c.Text.size());
        c.Text += Utf16ToCp932(text.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(len)));
        i += len;
    }
    // This end entry lets a span that reaches the text's end map to the text's byte length.
    at[static_cast<std::size_t>(units)] = static_cast<int>(c.Text.size());
    // Clamps the unit to 0..units, then steps off a position inside a pair: down for a start and
    // up for an end, so a pair is taken whole. at[0] and at[units] are always set, so the walk
    // always stops.
    auto bytesAt = [&](int u, bool up) {
        u = std::clamp(u, 0, units);
        while (at[static_cast<std::size_t>(u)] < 0) u += up ? 1 : -1;
        return at[static_cast<std::size_t>(u)];
    };
    // Which span each byte shows: the strongest format wins, then the later span.
    const std::size_t n = c.Text.size();
    // The winning span index for each byte, or -1 while no span covers it.
    std::vector<int> owner(n, -1);
    for (std::size_t k = 0; k < spans.size(); ++k) {
        const TUnitSpan& s = spans[k];
        // Spans of zero or negative length cover nothing and are skipped.
        if (s.Length <= 0) continue;
        const int from = bytesAt(s.Start, false), to = bytesAt(s.Start + s.Length, true);
        for (int b = from; b < to; ++b) {
            int& o = owner[static_cast<std::size_t>(b)];
            // The comparison is <=, so among equal formats the later span takes the byte, while a
            // weaker later span leaves a stronger earlier one in place. Example: Clause over bytes
            // 0-3 and then Input over 2-5 give Clause for 0-3 and Input for 4-5.
            if (o < 0 || Priority(spans[static_cast<std::size_t>(o)].Format) <= Priority(s.Format)) o = static_cast<int>(k);
        }
    }
    // Merges runs of equal owners into spans, which therefore come out ordered and disjoint.
    // Unowned runs give no span. Two neighbouring clauses of the same format stay separate because
    // their owners differ.
    for (std::size_t b = 0; b < n;) {
        std::size_t e = b + 1;
        while (e < n && owner[e] == owner[b]) ++e;
        if (owner[b] >= 0)
            c.Spans.push_back({static_cast<int>(b), static_cast<int>(e - b), spans[static_cast<std::size_t>(owner[b])].Format});
        b = e;
    }
    // The cursor rounds down to a character start; any negative cursor means hidden (-1).
    c.Cursor = cursor < 0 ? -1 : bytesAt(cursor, false);
    return c;
}

// Sums the units of each character as CharLengthAt splits the text; "aあ" counts 2.
int Utf16Units(std::string_view s) {
    int units = 0;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = CharLengthAt(s, i);
        units += CharUnits(s.substr(i, len));
        i += len;
    }
    return units;
}

std::size_t BytesOfUnits(std::string_view s, int units, bool roundUp) {
    // A count of zero or less always maps to byte 0.
    if (units <= 0) return 0;
    int u = 0;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = CharLengthAt(s, i);
        const int w = CharUnits(s.substr(i, len));
        // A character that would overshoot the count is split: rounding down stops before it,
        // rounding up stops after it. Example: a two-unit code at byte 0 with units = 1 gives 0,
        // or 2 with roundUp.
        if (u + w > units) return roundUp ? i + len : i;
        u += w;
        i += len;
        // An exact count returns right after the character, whichever way rounding goes.
        if (u == units) return i;
    }
    // A count beyond the text clamps to the text's length.
    return s.size();
}

TCompositionLayout LayoutComposition(TEditor& ed, const TComposition& comp) {
    TCompositionLayout L;
    TEditorScreenStrings& doc = ed.Document();
    const int n = ed.RowCount();
    const int row = ed.Row();
    std::string line;
    std::size_t caret = 0;
    std::string padding;
    // A caret row at or past RowCount is the empty position after the final break. It is laid out
    // as an empty line of one row at index n.
    if (row >= n) {
        // The empty position after the final line break.
        L.FirstRow = n;
        L.OldRows = 1;
    } else {
        // Joins every row of the caret's logical line, because the inserted text can rewrap the
        // line from its first row onward.
        const int first = doc.LineStartRow(row), last = doc.LineEndRow(row);
        L.FirstRow = first;
        L.OldRows = last - first + 1;
        for (int r = first; r <= last; ++r) {
            const std::string_view t = doc.RowText(r);
            if (r == row) {
                // The caret's byte in the joined line is the bytes of the rows before it plus the
                // caret's byte in its own row, capped at that row's length.
                caret = line.size() + static_cast<std::size_t>(std::min(ed.ColToByte(row, ed.Col()), static_cast<int>(t.size())));
                // Typing beyond the row's end fills the gap with spaces.
                const int width = ed.DisplayWidth(t);
                // Example: a row of width 5 with the caret at column 8 gets 3 spaces before the
                // composition.
                if (ed.Col() > width) padding.assign(static_cast<std::size_t>(ed.Col() - width), ' ');
            }
            line += t;
        }
    }
    // start and end delimit the composition's bytes in the composed line; document text surrounds
    // them.
    const std::size_t start = caret + padding.size();
    const std::size_t end = start + comp.Text.size();
    std::string composed = line.substr(0, caret);
    composed += padding;
    composed += comp.Text;
    composed += std::string_view(line).substr(caret);
    // The span index of every composition byte.
    const int outside = static_cast<int>(comp.Spans.size());
    std::vector<int> owner(composed.size(), -1);
    for (std::size_t b = start; b < end; ++b) owner[b] = outside;
    for (std::size_t k = 0; k < comp.Spans.size(); ++k) {
        const TCompositionSpan& s = comp.Spans[k];
        // Clips each span to the composition text; a negative start begins at byte 0.
        for (int b = std::max(s.Start, 0); b < s.Start + s.Length && b < static_cast<int>(comp.Text.size()); ++b)
            owner[start + static_cast<std::size_t>(b)] = static_cast<int>(k);
    }
    std::vector<std::size_t> rowStarts;
    // CutLine wraps the composed line as the document would and calls back once per row with a
    // view into composed, so the pointer difference gives the row's start byte.
    doc.CutLine(composed, [&](std::string_view text, bool wrapped) {
        const auto from = static_cast<std::size_t>(text.data() - composed.data());
        rowStarts.push_back(from);
        TCompositionRow r;
        r.Text = std::string(text);
        r.Spans.assign(owner.begin() + static_cast<std::ptrdiff_t>(from),
                       owner.begin() + static_cast<std::ptrdiff_t>(from + text.size()));
        r.Wrapped = wrapped;
        L.Rows.push_back(std::move(r));
    });
    // When CutLine yields no row, one empty row starting at byte 0 stands in, so place always has
    // a row to land in.
    if (L.Rows.empty()) {
        rowStarts.push_back(0);
        L.Rows.push_back({});
    }
    // Row and column of a byte of the composed line: a byte where a wrapped
    // row ends stands at the start of the next row, as the caret would.
    auto place = [&](std::size_t b, int& r, int& col) {
        // Finds the first row whose successor starts beyond b, or else the last row. With rows
        // starting at 0 and 40, byte 39 lands in row 0 and byte 40 at row 1, column 0.
        r = static_cast<int>(L.Rows.size()) - 1;
        for (std::size_t i = 0; i + 1 < rowStarts.size(); ++i)
            if (b < rowStarts[i + 1]) {
                r = static_cast<int>(i);
                break;
            }
        const std::string& t = L.Rows[static_cast<std::size_t>(r)].Text;
        // The column is the display width of the row's bytes before b, capped at the row's length.
        col = ed.DisplayWidth(std::string_view(t).substr(0, std::min(t.size(), b - rowStarts[static_cast<std::size_t>(r)])));
    };
    place(start, L.StartRow, L.StartCol);
    place(end, L.EndRow, L.EndCol);
    L.CursorVisible = comp.Cursor >= 0;
    // A visible cursor is capped at the composition's length; a hidden one is placed at the
    // composition's end.
    place(L.CursorVisible ? start + static_cast<std::size_t>(std::min<int>(comp.Cursor, static_cast<int>(comp.Text.size())))
                          : end,
          L.CursorRow, L.CursorCol);
    return L;
}

}  // namespace tazel
