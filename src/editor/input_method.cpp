// What the editor control tells an input method and how it takes the input
// method's commits: see editor_input.h. Input methods count UTF-16 code
// units and see one line around the caret; the document counts code page
// 932 bytes over rows.
#include <algorithm>

#include "editor/composition.h"
#include "editor/editor_input.h"
#include "platform/sjis.h"

namespace tazel {

namespace {

// The start of the character at or before `pos`: a byte that cannot lead a
// double-byte character ends one, so the walk starts after the nearest such
// byte instead of at the start of the text.
std::size_t CharStartAtOrBefore(std::string_view s, std::size_t pos) {
    pos = std::min(pos, s.size());
    std::size_t q = pos;
    while (q > 0 && IsDBCSLeadByte(static_cast<unsigned char>(s[q - 1]))) --q;
    std::size_t i = q, start = q;
    while (i < pos) {
        start = i;
        i += CharLengthAt(s, i);
    }
    return i == pos ? pos : start;
}

// A stretch of the caret's line: the rows it was taken from, each with the
// offset of its start in the text (the first may start before the text).
struct TLineWindow {
    std::string Text;
    std::vector<std::pair<int, int64_t>> Rows;
    std::size_t Caret = 0;

    std::size_t OffsetOf(int row, int byte) const {
        if (Rows.empty() || row < Rows.front().first) return 0;
        if (row > Rows.back().first) return Text.size();
        for (const auto& [r, at] : Rows)
            if (r == row) return static_cast<std::size_t>(std::clamp<int64_t>(at + byte, 0, static_cast<int64_t>(Text.size())));
        return Text.size();
    }
    void Locate(std::size_t offset, int& row, int& byte) const {
        row = Rows.front().first;
        int64_t at = Rows.front().second;
        for (const auto& [r, start] : Rows)
            if (start <= static_cast<int64_t>(offset)) row = r, at = start;
        byte = static_cast<int>(static_cast<int64_t>(offset) - at);
    }
};

int CaretByte(TEditor& ed) {
    return std::min(ed.ColToByte(ed.Row(), ed.Col()), static_cast<int>(ed.Document().RowText(ed.Row()).size()));
}

// About `maxBytes` of the caret's line around the caret, cut at characters.
TLineWindow WindowAround(TEditor& ed, std::size_t maxBytes) {
    TLineWindow w;
    const int n = ed.RowCount();
    const int row = ed.Row();
    if (row < 0 || row >= n) return w;
    const TEditorScreenStrings& doc = ed.Document();
    const std::size_t caret = static_cast<std::size_t>(CaretByte(ed));
    const std::size_t half = maxBytes / 2;
    int first = row, last = row;
    std::size_t before = caret, after = doc.RowText(row).size() - caret;
    while (before < half && first > 0 && ed.RowAttributes(first - 1) == rowWrapped) before += doc.RowText(--first).size();
    while (after < half && last + 1 < n && ed.RowAttributes(last) == rowWrapped) after += doc.RowText(++last).size();
    std::string all;
    std::size_t caretAll = 0;
    for (int r = first; r <= last; ++r) {
        if (r == row) caretAll = all.size() + caret;
        w.Rows.emplace_back(r, static_cast<int64_t>(all.size()));
        all += doc.RowText(r);
    }
    const std::size_t from = caretAll > half ? CharStartAtOrBefore(all, caretAll - half) : 0;
    const std::size_t to = all.size() - caretAll > half ? CharStartAtOrBefore(all, caretAll + half) : all.size();
    w.Text = all.substr(from, to - from);
    for (auto& r : w.Rows) r.second -= static_cast<int64_t>(from);
    w.Caret = caretAll - from;
    return w;
}

// A place in the document as the selection calls it; a place at the end of
// a wrapped row is the start of the next row.
void Normalize(TEditor& ed, int& row, int& byte) {
    while (row + 1 < ed.RowCount() && ed.RowAttributes(row) == rowWrapped &&
           byte >= static_cast<int>(ed.Document().RowText(row).size())) {
        byte -= static_cast<int>(ed.Document().RowText(row).size());
        ++row;
    }
}

}  // namespace

TEditorInput::TSurroundingText TEditorInput::SurroundingText() {
    const TLineWindow w = WindowAround(ed_, kSurroundingBytes);
    TSurroundingText t;
    t.Text = w.Text;
    t.Cursor = t.Anchor = Utf16Units(std::string_view(w.Text).substr(0, w.Caret));
    if (ed_.Selected() && !ed_.SelectionMode() && !w.Rows.empty()) {
        const TSelRange r = ed_.SelectionRange();
        const bool caretAtStart = ed_.Row() == r.StartRow && ed_.Col() == r.StartCol;
        const std::size_t at = caretAtStart ? w.OffsetOf(r.EndRow, std::max(r.EndByte, 0)) : w.OffsetOf(r.StartRow, r.StartByte);
        t.Anchor = Utf16Units(std::string_view(w.Text).substr(0, at));
    }
    return t;
}

std::string TEditorInput::InputMethodSelection() {
    if (!ed_.Selected() || ed_.SelectionMode() || ed_.SelLength() > kSurroundingBytes) return {};
    return ed_.SelText();
}

int64_t TEditorInput::AbsolutePosition() {
    const int row = std::min(ed_.Row(), ed_.RowCount());
    int64_t units = 0;
    for (int r = 0; r < row; ++r) {
        units += Utf16Units(ed_.Document().RowText(r));
        if (ed_.RowAttributes(r) == rowBreak) ++units;
    }
    if (row < ed_.RowCount())
        units += Utf16Units(ed_.Document().RowText(row).substr(0, static_cast<std::size_t>(CaretByte(ed_))));
    return units;
}

void TEditorInput::ImeCommit(std::string_view text, int replaceFrom, int replaceLength) {
    const int n = ed_.RowCount();
    if (replaceLength <= 0 || n == 0 || ed_.Row() >= n) {
        ImeResult(text, false);
        return;
    }
    if (ed_.ReadOnly()) return;
    const TEditorScreenStrings& doc = ed_.Document();
    // Where the commit goes: a selection is taken out first, as typing
    // would, and the range counts from where it began.
    int sRow = ed_.Row(), sByte = CaretByte(ed_), eRow = sRow, eByte = sByte;
    if (ed_.Selected() && !ed_.SelectionMode()) {
        const TSelRange r = ed_.SelectionRange();
        sRow = r.StartRow, sByte = r.StartByte, eRow = r.EndRow, eByte = std::max(r.EndByte, 0);
        if (eRow >= n) eRow = n - 1, eByte = static_cast<int>(doc.RowText(n - 1).size());
    } else if (ed_.Selected()) {
        ed_.CleanSelection();
    }
    // The text around that point: the line before it and the line after
    // the selection.
    const int first = doc.LineStartRow(sRow), last = doc.LineEndRow(eRow);
    std::string around;
    for (int r = first; r < sRow; ++r) around += doc.RowText(r);
    around += doc.RowText(sRow).substr(0, static_cast<std::size_t>(sByte));
    const std::size_t point = around.size();
    around += doc.RowText(eRow).substr(static_cast<std::size_t>(eByte));
    for (int r = eRow + 1; r <= last; ++r) around += doc.RowText(r);

    const int pointUnits = Utf16Units(std::string_view(around).substr(0, point));
    const int total = pointUnits + Utf16Units(std::string_view(around).substr(point));
    const int64_t fromUnits = std::clamp<int64_t>(static_cast<int64_t>(pointUnits) + replaceFrom, 0, total);
    const int64_t toUnits = std::clamp<int64_t>(fromUnits + replaceLength, fromUnits, total);
    const std::size_t a = BytesOfUnits(around, static_cast<int>(fromUnits));
    const std::size_t b = BytesOfUnits(around, static_cast<int>(toUnits), true);
    const std::size_t lo = std::min(point, a), hi = std::max(point, b);
    std::string replacement = around.substr(lo, a - lo);
    replacement += text;
    replacement += std::string_view(around).substr(b, hi - b);

    // The caret keeps its place in the text around it; inside the replaced
    // range (or where the commit goes in) it goes after the commit.
    const std::size_t caret =
        point < a ? point : (point >= b ? point - (b - a) + text.size() : a + text.size());
    // The document range [lo, hi): lo lies in the line before the point,
    // hi after the selection's end.
    int row1 = first, byte1 = static_cast<int>(lo);
    Normalize(ed_, row1, byte1);
    int row2 = eRow, byte2 = eByte + static_cast<int>(hi - point);
    Normalize(ed_, row2, byte2);
    Change([&] {
        ed_.CleanSelection();
        ed_.SetRowCol(row1, ed_.ByteToCol(row1, byte1));
        const int64_t start = ed_.SelStart();
        DeleteSpan(row1, ed_.ByteToCol(row1, byte1), row2, ed_.ByteToCol(row2, byte2), replacement);
        ed_.SetSelStart(start + static_cast<int64_t>(caret - lo));
    });
    view_.ScrollCaret();
    view_.Sync();
    swallow_ = 0;
}

void TEditorInput::SelectInSurroundingText(int start, int length) {
    const TLineWindow w = WindowAround(ed_, kSurroundingBytes);
    if (w.Rows.empty()) return;
    const std::size_t a = BytesOfUnits(w.Text, start);
    const std::size_t b = BytesOfUnits(w.Text, start + std::max(length, 0), true);
    int row1, byte1, row2, byte2;
    w.Locate(a, row1, byte1);
    w.Locate(b, row2, byte2);
    Normalize(ed_, row1, byte1);
    Normalize(ed_, row2, byte2);
    Change([&] {
        const bool box = ed_.SelectionMode();
        if (box) ed_.SetSelectionMode(false);
        if (b > a) ed_.SetSelection(row1, ed_.ByteToCol(row1, byte1), row2, ed_.ByteToCol(row2, byte2));
        else ed_.MoveCaret(row1, ed_.ByteToCol(row1, byte1), false);
        if (box) ed_.SetSelectionMode(true);
    });
}

}  // namespace tazel
