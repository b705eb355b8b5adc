// The text an input method is composing, before it is committed: its clauses
// and its cursor, and how it is laid out in the caret's line. The document is
// not touched until the commit; the view draws the caret's line from this
// layout instead, the composition standing in the text and the rest of the
// line moving right and wrapping as typed text would.
//
// Also the unit conversions the input-method border needs: input methods
// count positions in UTF-16 code units, the document counts code page 932
// bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tazel {

class TEditor;

// How a part of the composition is drawn.
enum class TCompositionFormat : uint8_t {
    Input,    // text as typed, not converted: underlined
    Clause,   // a converted clause: underlined, each clause on its own
    Focused,  // the clause the candidates are for: highlighted
};

// A run of the composition's bytes drawn in one format.
struct TCompositionSpan {
    int Start = 0;   // byte offset in the composition's text
    int Length = 0;  // bytes
    TCompositionFormat Format = TCompositionFormat::Input;
    bool operator==(const TCompositionSpan&) const = default;
};

struct TComposition {
    std::string Text;  // code page 932
    // Ordered, not overlapping; bytes outside every span are drawn as Input.
    std::vector<TCompositionSpan> Spans;
    int Cursor = -1;  // byte offset of the composition's cursor; -1 hidden
    bool Empty() const noexcept { return Text.empty(); }
    bool operator==(const TComposition&) const = default;
};

// A span as an input method reports it, in UTF-16 code units.
struct TUnitSpan {
    int Start = 0;
    int Length = 0;
    TCompositionFormat Format = TCompositionFormat::Input;
};

// The input-method frameworks whose formats mean different things.
enum class TInputMethodFramework : uint8_t {
    Other,  // IBus and anything unknown
    Fcitx,  // fcitx and fcitx5
};

// The framework a toolkit input-method module name ("ibus", "fcitx",
// "fcitx5", ...) stands for.
TInputMethodFramework InputMethodFrameworkOf(std::string_view moduleName);

// A text format as the toolkit hands it over, in UTF-16 code units.
struct TImeTextFormat {
    enum TUnderline : uint8_t { None, Single, Other };
    int Start = 0;
    int Length = 0;
    TUnderline Underline = None;
    bool Highlight = false;  // a background or text colour of its own
};

// How each format shows. A highlight is the clause the candidates are for
// wherever it comes from; once an event has one, its underlines are only
// clauses. Without a highlight the frameworks differ: IBus sends typed text
// and clauses with a single underline and the focused clause with a double
// one (which reaches us as any other kind), while fcitx underlines every
// part alike (dashed) and marks the focus only by a highlight.
std::vector<TUnitSpan> CompositionSpansOf(const std::vector<TImeTextFormat>& formats, TInputMethodFramework framework);

// Builds the composition from the input method's UTF-16 text, its format
// spans and cursor in code units (cursor < 0: hidden). Spans are clipped to
// the text, later spans win where they overlap; units inside one character
// are rounded to its edges.
TComposition MakeComposition(std::u16string_view text, const std::vector<TUnitSpan>& spans, int cursor);

// ---- UTF-16 units of code page 932 text ----
// Units of the whole text.
int Utf16Units(std::string_view cp932);
// The byte offset where `units` code units into the text fall, rounded down
// to a character start (up with `roundUp`); clamped to the text.
std::size_t BytesOfUnits(std::string_view cp932, int units, bool roundUp = false);

// One row of the caret's line while a composition stands in it.
struct TCompositionRow {
    std::string Text;  // bytes as stored (TABs kept)
    // Per byte: -1 document text, else the index of the composition span
    // (the spans of TComposition, then one more index for bytes outside
    // every span).
    std::vector<int> Spans;
    bool Wrapped = false;  // the line goes on in the next row
};

struct TCompositionLayout {
    int FirstRow = 0;  // the line's first row in the document
    int OldRows = 0;   // rows the line takes in the document
    std::vector<TCompositionRow> Rows;
    // Row index in Rows and display column of the composition's start, end
    // and cursor (the end when the cursor is hidden).
    int StartRow = 0, StartCol = 0;
    int EndRow = 0, EndCol = 0;
    int CursorRow = 0, CursorCol = 0;
    bool CursorVisible = false;
    // Rows the composition adds to the screen below the line (never
    // negative: a composition only adds text).
    int Extra() const noexcept { return static_cast<int>(Rows.size()) - OldRows; }
};

// Lays the caret's line out with the composition inserted at the caret, as
// typing it would (a caret beyond the row's end is padded with spaces first).
TCompositionLayout LayoutComposition(TEditor& editor, const TComposition& composition);

}  // namespace tazel
