// Layout, painting, caret, scrolling and repaint bookkeeping of the editor
// control: see editor_view.h.
#include "editor/editor_view.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/sjis.h"

namespace tazel {

namespace {

// The most columns a row is drawn with; it also sets the horizontal scroll range (MaxTopCol,
// HorizontalScroll) and marks a row wider than it as hidden in its end mark.
constexpr int kMaxCols = 1000;

// Rounds toward negative infinity for positive b, so a point above or left of the text gives a
// negative row or column: FloorDiv(-1, 18) is -1 where -1 / 18 is 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Decimal digits of a non-negative number: 0 and 9 give 1, 1000 gives 4.
int DigitCount(int64_t n) {
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

// Bytes of a piece of text the painter draws at most: 1000, or 1001 when the
// thousandth byte starts a double-byte character.
std::size_t DrawLimit(std::string_view s) {
    // Whole characters are stepped over until at least 1000 bytes are covered, so a double-byte
    // character starting at byte 999 brings the limit to 1001; the result never exceeds the text's
    // size.
    if (s.size() <= static_cast<std::size_t>(kMaxCols)) return s.size();
    std::size_t i = 0;
    while (i < static_cast<std::size_t>(kMaxCols)) i += CharLengthAt(s, i);
    return std::min(i, s.size());
}

// Ruler digits: 5 x 9, the "1" only 3 wide.
const std::array<TMonoImage, 10>& RulerDigits() {
    // Built once on first use; the loop below labels each image with its digit as text.
    static const std::array<TMonoImage, 10> d = [] {
        std::array<TMonoImage, 10> a = {{
        {5, 9, {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {3, 9, [] {
             return std::vector<std::string>{".#.", "##.", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", "###"};
         }()},
        {5, 9, {".###.", "#...#", "....#", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
        {5, 9, {".###.", "#...#", "....#", "....#", "..##.", "....#", "....#", "#...#", ".###."}},
        {5, 9, {"...#.", "..##.", ".#.#.", "#..#.", "#..#.", "#####", "...#.", "...#.", "...#."}},
        {5, 9, {"#####", "#....", "#....", "####.", "....#", "....#", "....#", "#...#", ".###."}},
        {5, 9, {".###.", "#....", "#....", "####.", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {5, 9, {"#####", "....#", "...#.", "...#.", "..#..", "..#..", ".#...", ".#...", ".#..."}},
        {5, 9, {".###.", "#...#", "#...#", "#...#", ".###.", "#...#", "#...#", "#...#", ".###."}},
        {5, 9, {".###.", "#...#", "#...#", "#...#", ".####", "....#", "....#", "....#", ".###."}},
        }};
        for (std::size_t i = 0; i < a.size(); ++i) a[i].Digits = std::to_string(i);
        return a;
    }();
    return d;
}

// Bookmark digits of the image bar: 8 x 11, a framed digit.
TMonoImage BookmarkImage(int n) {
    // n must be 0 to 9, as it indexes the ruler digits.
    const TMonoImage& g = RulerDigits()[static_cast<std::size_t>(n)];
    // An 8 x 11 blank image whose outer rows and columns are then inked as the frame.
    TMonoImage img{8, 11, std::vector<std::string>(11, std::string(8, '.'))};
    for (int x = 0; x < 8; ++x) img.Rows[0][static_cast<std::size_t>(x)] = img.Rows[10][static_cast<std::size_t>(x)] = '#';
    for (int y = 0; y < 11; ++y) img.Rows[static_cast<std::size_t>(y)][0] = img.Rows[static_cast<std::size_t>(y)][7] = '#';
    // The inner columns are 1 to 6: a 5-wide digit at offset 2 fills 2 to 6, the 3-wide one at
    // offset 3 fills 3 to 5, and the ox + x < 7 test keeps ink off the right frame. Rows go one
    // down, below the top frame.
    const int ox = g.Width == 3 ? 3 : 2;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < g.Width && ox + x < 7; ++x)
            if (g.Ink(x, y)) img.Rows[static_cast<std::size_t>(y + 1)][static_cast<std::size_t>(ox + x)] = '#';
    img.Digits = g.Digits;
    img.Framed = true;
    return img;
}

// Marks 10..15: six 11 x 11 symbols, told apart by shape and colour.
const TMonoImage& MarkImage(int n) {
    static const std::array<TMonoImage, 6> m = {{
        {11, 11, {"...#####...", "..#######..", ".#########.", "###########", "###########", "###########",
                  "###########", "###########", ".#########.", "..#######..", "...#####..."}},
        {11, 11, {"###########", "###########", "##.......##", "##.......##", "##.......##", "##.......##",
                  "##.......##", "##.......##", "##.......##", "###########", "###########"}},
        {11, 11, {".....#.....", "....###....", "....###....", "...#####...", "...#####...", "..#######..",
                  "..#######..", ".#########.", ".#########.", "###########", "###########"}},
        {11, 11, {".....#.....", "....###....", "...#####...", "..#######..", ".#########.", "###########",
                  ".#########.", "..#######..", "...#####...", "....###....", ".....#....."}},
        {11, 11, {"....###....", "....###....", "....###....", "###########", "###########", "###########",
                  "###########", "###########", "....###....", "....###....", "....###...."}},
        {11, 11, {"##.......##", "###.....###", ".###...###.", "..###.###..", "...#####...", "....###....",
                  "...#####...", "..###.###..", ".###...###.", "###.....###", "##.......##"}},
    }};
    // Out-of-range numbers are clamped to 0 to 5 rather than indexing past the table.
    return m[static_cast<std::size_t>(std::clamp(n, 0, 5))];
}

// Colour of each mark 10 to 15, in the same order as MarkImage.
constexpr std::array<TColor, 6> kMarkColors = {clRed, clBlue, clGreen, clPurple, clTeal, clMaroon};

// The bracket pairs of the matching-bracket mark; the n-th opener pairs with
// the n-th closer.
struct TBracket {
    std::string_view Open, Close;
};
constexpr std::array<TBracket, 12> kBrackets = {{
    {"(", ")"},
    {"<", ">"},
    {"[", "]"},
    {"{", "}"},
    {"\x81\x65", "\x81\x66"} /* ‘ ’ */,
    {"\x81\x67", "\x81\x68"} /* “ ” */,
    {"\x81\x69", "\x81\x6a"} /* （ ） */,
    {"\x81\x75", "\x81\x76"} /* 「 」 */,
    {"\x81\x77", "\x81\x78"} /* 『 』 */,
    {"\x81\x79", "\x81\x7a"} /* 【 】 */,
    {"\x81\x83", "\x81\x84"} /* ＜ ＞ */,
    {"\x81\xe1", "\x81\xe2"} /* ≪ ≫ */,
}};

// Which bracket a character is: pair index and whether it opens; -1 for none.
int BracketOf(std::string_view ch, bool& opens) {
    // At each pair the opener is tested before the closer, and the first pair that matches wins;
    // ch must be exactly one character, one or two bytes.
    for (std::size_t i = 0; i < kBrackets.size(); ++i) {
        if (ch == kBrackets[i].Open) {
            opens = true;
            return static_cast<int>(i);
        }
        if (ch == kBrackets[i].Close) {
            opens = false;
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Byte offsets where the characters of a row start.
std::vector<int> CharStarts(std::string_view s) {
    std::vector<int> out;
    // Steps by CharLengthAt, so a one-byte character, a two-byte one and another one-byte one give
    // {0, 1, 3}.
    for (std::size_t i = 0; i < s.size(); i += CharLengthAt(s, i)) out.push_back(static_cast<int>(i));
    return out;
}

}  // namespace

// ex_ stays null when the editor is not a TEditorEx; find marks and the display link then do
// nothing.
TEditorView::TEditorView(TEditor& editor) : ed_(editor), ex_(dynamic_cast<TEditorEx*>(&editor)) {
    if (ex_) ex_->SetDisplay(this);
    // A change to any of these settings groups can move every band, so it relays out and repaints
    // everything.
    auto relayout = [this](const void*) {
        UpdateLayout();
        InvalidateAll();
    };
    for (TNotifyPersistent* o : std::initializer_list<TNotifyPersistent*>{&Margin, &Marks, &Ruler, &Leftbar, &Imagebar,
                                                                          &Speed, &ExMarks, &VerticalLines})
        o->OnChange = relayout;
    // The row count Sync compares against to notice rows added or removed.
    shownRowCount_ = ed_.RowCount();
    UpdateLayout();
}

TEditorView::~TEditorView() {
    // Unregisters only while still the registered display, so a view that replaced this one is not
    // cut off.
    if (ex_ && ex_->Display() == this) ex_->SetDisplay(nullptr);
}

void TEditorView::SetColor(TColor c) {
    // The colour and style setters repaint only on a real change.
    if (c == color_) return;
    color_ = c;
    InvalidateAll();
}

void TEditorView::SetFontColor(TColor c) {
    if (c == fontColor_) return;
    fontColor_ = c;
    InvalidateAll();
}

void TEditorView::SetFontStyle(TFontStyles s) {
    if (s == fontStyle_) return;
    fontStyle_ = s;
    InvalidateAll();
}

void TEditorView::SetPaintSource(std::shared_ptr<TEditorPaintSource> source) {
    source_ = std::move(source);
    InvalidateAll();
}

void TEditorView::SetHitStyle(TEditorHitStyle s) {
    if (s == hitStyle_) return;
    // The selection is cleared first so a hit shown in the old style is not left on screen.
    ed_.CleanSelection();
    hitStyle_ = s;
    Sync();
}

// hitLength_ is recorded even for n <= 0, which selects nothing. With hsSelect, or when nothing
// ended up selected, the selection stays as SetSelLength left it; otherwise it is set again,
// hsCaret passing the range's end first and its start second, hsDraw passing start first.
void TEditorView::SelectHit(int n) {
    hitLength_ = n;
    if (n <= 0) return;
    ed_.SetSelLength(n);
    if (hitStyle_ == TEditorHitStyle::hsSelect || !ed_.Selected()) {
        Sync();
        return;
    }
    const TSelRange r = ed_.SelectionRange();
    if (hitStyle_ == TEditorHitStyle::hsCaret) ed_.SetSelection(r.EndRow, r.EndCol, r.StartRow, r.StartCol, true);
    else ed_.SetSelection(r.StartRow, r.StartCol, r.EndRow, r.EndCol, true);
    Sync();
}

void TEditorView::DisplayHit(int n) {
    // Select, bring the caret into view, then let Sync repaint whatever scrolled or changed.
    SelectHit(n);
    ScrollCaret();
    Sync();
}

void TEditorView::FindMarksChanged() {
    // Find marks depend on the search string, so a change matters only when they are shown.
    if (ExMarks.FindMark.Visible()) InvalidateAll();
}

// ---- layout ----

void TEditorView::SetTextMetrics(const TextMetrics& m) {
    metrics_ = m;
    // New metrics repaint only when they change the layout.
    if (UpdateLayout()) InvalidateAll();
}

void TEditorView::SetClientSize(int width, int height, int hScrollHeight, int vScrollWidth) {
    // Negative sizes are taken as 0 so the layout arithmetic never starts from negative space.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    hScroll_ = std::max(hScrollHeight, 0);
    vScroll_ = std::max(vScrollWidth, 0);
    UpdateLayout();
}

// The largest number the left bar shows, used to size its digits. Counting rows, it starts at the
// last row index; counting lines, at that row's line. A last row that is not rowEof is followed by
// one more numbered row, and one-based numbering adds 1: 99 rows ending in a break give 98 + 1 + 1
// = 100.
int64_t TEditorView::LeftbarHighestNumber() const {
    const int n = ed_.RowCount();
    int64_t last = n - 1;
    if (Leftbar.ShowNumberMode() == TShowNumberMode::nmLine) last = ed_.RowToLine(std::max(n - 1, 0));
    if (n > 0 && ed_.RowAttributes(n - 1) != rowEof) ++last;
    if (!Leftbar.ZeroBase()) ++last;
    return std::max<int64_t>(last, 0);
}

bool TEditorView::UpdateLayout() {
    // Snapshot of every derived value; comparing it with the new one tells callers whether to
    // repaint and fires OnScrollInfoChange only on a change.
    const auto old = std::array{fontHeight_, charWidth_,  rowHeight_, imagebarWidth_, leftbarDigits_, leftbarWidth_,
                                rulerHeight_, textLeft_,   textTop_,   visibleRows_,   visibleCols_};
    fontHeight_ = std::max(1, metrics_.Height + metrics_.ExternalLeading);
    charWidth_ = std::max(1, Margin.Character() + metrics_.AveCharWidth);
    rowHeight_ = std::max(1, fontHeight_ + Margin.Line());
    imagebarWidth_ = Imagebar.Visible()
                         ? Imagebar.LeftMargin() + Imagebar.DigitWidth() + Imagebar.MarkWidth() + Imagebar.RightMargin()
                         : 0;
    // Digits shown are at least Column() and at most 8: a highest number of 12345 with Column() 4
    // gives 5.
    if (Leftbar.Visible() && Leftbar.ShowNumber())
        leftbarDigits_ = std::min(std::max(DigitCount(LeftbarHighestNumber()), Leftbar.Column()), 8);
    else
        leftbarDigits_ = Leftbar.Column();
    // The extra 2 pixels hold the bar's edge columns painted by PaintLeftbar and PaintCorner.
    leftbarWidth_ = Leftbar.Visible()
                        ? Leftbar.LeftMargin() + leftbarDigits_ * charWidth_ + Leftbar.RightMargin() + 2
                        : 0;
    // The ruler is 10 pixels tall, or 11 with its edge line.
    rulerHeight_ = Ruler.Visible() ? (Ruler.Edge() ? 11 : 10) : 0;
    textLeft_ = Margin.Left() + imagebarWidth_ + leftbarWidth_;
    textTop_ = Margin.Top() + rulerHeight_;
    // Whole rows in the height below the text top, less 5 pixels and the horizontal scroll bar, at
    // least 1: height 400, text top 12, bar 17 and row height 18 give 366 / 18 = 20.
    visibleRows_ = std::max(1, (height_ - textTop_ - 5 - hScroll_) / rowHeight_);
    // Whole columns in the width, less half a character and the vertical scroll bar, possibly 0:
    // width 600, text left 40, character width 8 and bar 17 give 539 / 8 = 67.
    visibleCols_ = std::max(0, (width_ - textLeft_ - charWidth_ / 2 - vScroll_) / charWidth_);
    // The editor gets the same row count, so ScrollCaret and its row-centring commands agree with
    // what is drawn.
    ed_.SetVisibleRows(visibleRows_);
    const auto now = std::array{fontHeight_, charWidth_,  rowHeight_, imagebarWidth_, leftbarDigits_, leftbarWidth_,
                                rulerHeight_, textLeft_,   textTop_,   visibleRows_,   visibleCols_};
    if (old != now && OnScrollInfoChange) OnScrollInfoChange();
    return old != now;
}

// The text area starts right of the bars and the left margin and runs to the client's right and
// bottom edges.
TRect TEditorView::TextArea() const { return {textLeft_, textTop_, width_, height_}; }

TRect TEditorView::RowRect(int row) const {
    // rowShift_ adds the rows the composition pushes down while a row is being painted; the
    // rectangle starts at the bars' edge, so the left margin is part of it.
    const int y = textTop_ + (row + rowShift_ - ed_.TopRow()) * rowHeight_;
    return {imagebarWidth_ + leftbarWidth_, y, width_, y + rowHeight_};
}

// ---- invalidation ----

void TEditorView::Invalidate(const TRect& r) {
    // Only the part inside the client area is reported, and nothing when that is empty.
    const TRect c = r.Intersect({0, 0, width_, height_});
    if (!c.Empty() && OnInvalidate) OnInvalidate(c);
}

void TEditorView::InvalidateAll() { Invalidate({0, 0, width_, height_}); }

// Clamped to the rows in view, top + visibleRows_ being the partly shown row at the bottom; the
// rectangle spans the full width so the bars beside the rows repaint too.
void TEditorView::InvalidateRows(int first, int last) {
    const int top = ed_.TopRow();
    first = std::max(first, top);
    last = std::min(last, top + visibleRows_);
    if (first > last) return;
    const int y1 = textTop_ + (first - top) * rowHeight_;
    const int y2 = textTop_ + (last - top + 1) * rowHeight_;
    Invalidate({0, y1, width_, y2});
}

// ---- painting ----

std::unique_ptr<TEditorPaintTokenizer> TEditorView::MakeTokenizer() const {
    // Without a paint source there is no tokenizer and rows are drawn in the plain font colour.
    return source_ ? source_->CreatePaintTokenizer() : nullptr;
}

// One byte per display column: tab fill columns and tab delimiters become spaces, every other
// column copies its byte, so an index into the result is a column number. A double-byte character
// keeps both bytes in its two columns.
std::string TEditorView::DisplayText(int row) const {
    if (row < 0 || row >= ed_.RowCount()) return {};
    const std::string_view raw = ed_.Document().RowText(row);
    const TColumnMap m = ed_.ColumnMap(row);
    std::string out;
    out.reserve(static_cast<std::size_t>(m.Width()));
    for (int c = 0; c < m.Width(); ++c) {
        const auto b = static_cast<std::size_t>(m.Bytes[static_cast<std::size_t>(c)]);
        const TColumnKind k = m.Kinds[static_cast<std::size_t>(c)];
        if (k == TColumnKind::TabFill || (k == TColumnKind::Delimiter && raw[b] == '\t')) out += ' ';
        else out += raw[b];
    }
    out.resize(DrawLimit(out));
    return out;
}

void TEditorView::DrawText(Canvas& c, int x, int y, std::string_view bytes, TColor color, TColor bk,
                           TFontStyles style, const TRect& clip) {
    // Cut to the draw limit first, so long rows and callers passing raw text are treated alike.
    bytes = bytes.substr(0, DrawLimit(bytes));
    if (bytes.empty() || clip.Empty()) return;
    // Underline is taken out of the font style and drawn below as a dotted line instead.
    const bool underline = style.Contains(fsUnderline);
    style.Exclude(fsUnderline);
    c.TextOut(x, y, bytes, charWidth_, color, bk, style, clip);
    if (!underline) return;
    // A dotted line of our own at the font's last pixel row: every other
    // pixel in the text colour on the background.
    const int uy = y + fontHeight_ - 1;
    const int x1 = std::max(x, clip.Left);
    const int x2 = std::min(x + static_cast<int>(bytes.size()) * charWidth_, clip.Right);
    if (uy < clip.Top || uy >= clip.Bottom || x1 >= x2) return;
    // The underline row is first filled with the background, or the view colour when the text has
    // none, then inked on pixels an even distance from x so the dots line up with the text's
    // start.
    c.FillRect({x1, uy, x2, uy + 1}, bk == clNone ? Color() : bk);
    for (int px = x1; px < x2; ++px)
        if ((px - x) % 2 == 0) c.FillRect({px, uy, px + 1, uy + 1}, color);
}

void TEditorView::DrawEofMark(Canvas& c, int x, int y, TColor color, const TRect& clip) {
    // The mark's cell is six characters wide and clipped to the text area, so it cannot spill into
    // the bars.
    const TRect cell = TRect{x, y, x + 6 * charWidth_, y + rowHeight_}.Intersect(clip).Intersect(TextArea());
    DrawText(c, x, y, "[EOF]", color, Color(), {}, cell);
}

bool TEditorView::RowStateKnown(int row) {
    // Passes scanBudget_, which Paint resets to kPaintScanRows for each paint. When the state is
    // not yet known the row is drawn uncoloured and the furthest row wanted is kept for
    // SettleStates.
    if (ed_.Document().ScanStatesToward(row, scanBudget_)) return true;
    statesPending_ = true;
    pendingRow_ = std::max(pendingRow_, row);
    return false;
}

// Meant to be called again and again between paints; it returns true while rows are still to be
// scanned. Once the states are in, the visible rows are repainted so they get their colours.
bool TEditorView::SettleStates() {
    if (!statesPending_) return false;
    int budget = kSettleScanRows;
    // The pending row is capped at the last row in case rows were removed meanwhile.
    if (!ed_.Document().ScanStatesToward(std::min(pendingRow_, ed_.RowCount() - 1), budget)) return true;
    statesPending_ = false;
    pendingRow_ = -1;
    InvalidateRows(ed_.TopRow(), ed_.TopRow() + visibleRows_);
    return false;
}

void TEditorView::Paint(Canvas& canvas, const TRect& invalidRect) {
    const TRect invalid = invalidRect.Intersect({0, 0, width_, height_});
    if (invalid.Empty()) return;
    scanBudget_ = kPaintScanRows;
    PaintCorner(canvas, invalid);
    if (rulerHeight_ > 0) PaintRuler(canvas, invalid);
    // The strip of the top margin above the text.
    const TRect topStrip = TRect{textLeft_, rulerHeight_, width_, textTop_}.Intersect(invalid);
    if (!topStrip.Empty()) canvas.FillRect(topStrip, Color());

    const int top = ed_.TopRow();
    // Rows touched by the invalid rectangle; the max with 0 maps a rectangle reaching into the
    // ruler to the top row. With text top 12 and row height 18, an invalid top of 40 gives
    // FloorDiv(28, 18) = 1, the row below the top one.
    const int firstRow = top + std::max(0, FloorDiv(invalid.Top - textTop_, rowHeight_));
    const int lastRow = top + std::max(0, FloorDiv(invalid.Bottom - 1 - textTop_, rowHeight_));
    // Nothing below the ruler and top margin needs painting when the rectangle ends above the
    // text.
    if (invalid.Bottom > textTop_) {
        if (leftbarWidth_ > 0) PaintLeftbar(canvas, invalid, firstRow, lastRow);
        if (imagebarWidth_ > 0) PaintImagebar(canvas, invalid, firstRow, lastRow);
        const TRect clip = invalid.Intersect({imagebarWidth_ + leftbarWidth_, textTop_, width_, height_});
        if (!clip.Empty()) {
            // The find-mark cache lasts one paint, since the text may have changed between paints.
            findLine_.valid = false;
            // One tokenizer is shared by every row of this paint.
            std::unique_ptr<TEditorPaintTokenizer> tok = MakeTokenizer();
            for (int row = firstRow; row <= lastRow; ++row) PaintScreenRow(canvas, tok.get(), row, clip);
        }
    }
    // The caret row's underline and the vertical lines go last so the rows cannot paint over them.
    if (Marks.Underline.Visible()) PaintUnderline(canvas);
    PaintVerticalLines(canvas, invalid);
}

void TEditorView::PaintCorner(Canvas& c, const TRect& invalid) {
    // The corner is the block above the bars, left of the ruler; its edges continue the left bar's
    // and the ruler's edges across it.
    const TRect corner{0, 0, textLeft_, textTop_};
    if (!corner.Intersects(invalid)) return;
    c.FillRect(corner, Color());
    if (leftbarWidth_ > 0 && Leftbar.Edge()) {
        const int l = imagebarWidth_, r = imagebarWidth_ + leftbarWidth_;
        // The same white and gray edge columns PaintLeftbar draws beside each row.
        c.FillRect({l, 0, r - 2, textTop_}, Or(Leftbar.BkColor(), Color()));
        c.FillRect({r - 2, 0, r - 1, textTop_}, clWhite);
        c.FillRect({r - 1, 0, r, textTop_}, clGray);
    }
    if (rulerHeight_ > 0 && Ruler.Edge()) {
        c.FillRect({0, 0, textLeft_, rulerHeight_ - 1}, Or(Ruler.BkColor(), Color()));
        c.FillRect({0, rulerHeight_ - 1, textLeft_, rulerHeight_}, Or(Ruler.MarkColor(), FontColor()));
    }
}

void TEditorView::PaintRuler(Canvas& c, const TRect& invalid) {
    const TRect band = TRect{textLeft_, 0, width_, rulerHeight_};
    if (!band.Intersects(invalid)) return;
    const TColor mark = Or(Ruler.MarkColor(), FontColor());
    c.FillRect(band, Or(Ruler.BkColor(), Color()));
    const int bottom = Ruler.Edge() ? rulerHeight_ - 1 : rulerHeight_;
    if (Ruler.Edge()) c.FillRect({textLeft_, rulerHeight_ - 1, width_, rulerHeight_}, mark);
    // The gauge range is at least 1 so the modulo below cannot divide by zero.
    const int range = std::max(Ruler.GaugeRange(), 1);
    bool labelsDone = false;
    // One column past those in view is drawn so a partly shown column still gets its tick.
    for (int col = ed_.TopCol(); col <= ed_.TopCol() + visibleCols_ + 1; ++col) {
        const int x = textLeft_ + (col - ed_.TopCol()) * charWidth_;
        if (x >= width_) break;
        // A full-height tick at each multiple of the range, 4 pixels at its midpoint when the
        // range is even, else 2: with range 10, column 20 is full, 25 is 4 pixels and 23 is 2.
        const int h = col % range == 0 ? bottom : (range % 2 == 0 && col % range == range / 2 ? 4 : 2);
        c.FillRect({x, bottom - h, x + 1, bottom}, mark);
        // Labels sit right of the major ticks, skipping column 0; after the first label at column
        // 1000 or beyond no more are drawn.
        if (col % range == 0 && col > 0 && !labelsDone) {
            const std::string digits = std::to_string(col);
            int dx = x + 2;
            for (char d : digits) {
                // Each character of the number indexes its ruler digit image.
                const TMonoImage& g = RulerDigits()[static_cast<std::size_t>(d - '0')];
                c.DrawImage(dx, 0, g, mark, clNone);
                dx += g.Width + 1;
            }
            if (col >= 1000) labelsDone = true;
        }
    }
    // The caret's column.
    const int cx = textLeft_ + (ed_.Col() - ed_.TopCol()) * charWidth_;
    // The caret's column gets a block one character wide and 3 pixels tall above the ruler's
    // bottom.
    if (cx >= textLeft_ && cx < width_) c.FillRect({cx, bottom - 3, cx + charWidth_, bottom}, mark);
}

// The number for a document row, or empty. The row past the end is numbered only when the document
// is empty or its last row is not rowEof; counting lines, every row after a wrapped one is left
// blank; short numbers are padded to the digit count.
std::string TEditorView::LeftbarText(int row) const {
    if (!Leftbar.ShowNumber() || row < 0) return {};
    const int n = ed_.RowCount();
    const bool afterBreak = n == 0 || ed_.RowAttributes(n - 1) != rowEof;
    if (row > n || (row == n && !afterBreak)) return {};
    int64_t number;
    if (Leftbar.ShowNumberMode() == TShowNumberMode::nmLine) {
        if (row > 0 && row < n && ed_.RowAttributes(row - 1) == rowWrapped) return {};
        number = ed_.RowToLine(row);
    } else {
        number = row;
    }
    if (!Leftbar.ZeroBase()) ++number;
    std::string s = std::to_string(number);
    if (static_cast<int>(s.size()) < leftbarDigits_)
        s.insert(0, static_cast<std::size_t>(leftbarDigits_) - s.size(), Leftbar.ZeroLead() ? '0' : ' ');
    return s;
}

// Maps the screen row through the composition. On the composed rows only the first gets a number,
// except when counting rows, where later ones continue the count as typed rows would. Rows after
// the composition keep their document row's number when counting lines and are numbered by screen
// row when counting rows.
std::string TEditorView::LeftbarScreenText(int screenRow) const {
    int shift = 0, index = 0;
    const int row = ScreenRowToRow(screenRow, shift, index);
    const bool byLine = Leftbar.ShowNumberMode() == TShowNumberMode::nmLine;
    if (row < 0) {
        // The composed line: its number on its first row; counted rows go on
        // as typed rows would.
        const int first = CompositionLayout().FirstRow;
        if (index == 0 || byLine || LeftbarText(first).empty()) return index == 0 ? LeftbarText(first) : std::string();
        return RenumberedLeftbarText(first + index);
    }
    if (shift == 0 || byLine || LeftbarText(row).empty()) return LeftbarText(row);
    return RenumberedLeftbarText(screenRow);
}

std::string TEditorView::RenumberedLeftbarText(int number) const {
    // Widened to 64 bits before one is added for one-based numbering; padded like LeftbarText.
    std::string s = std::to_string(static_cast<int64_t>(number) + (Leftbar.ZeroBase() ? 0 : 1));
    if (static_cast<int>(s.size()) < leftbarDigits_)
        s.insert(0, static_cast<std::size_t>(leftbarDigits_) - s.size(), Leftbar.ZeroLead() ? '0' : ' ');
    return s;
}

void TEditorView::PaintLeftbar(Canvas& c, const TRect& invalid, int firstRow, int lastRow) {
    const int l = imagebarWidth_, r = imagebarWidth_ + leftbarWidth_;
    // Nothing to do when the invalid rectangle misses the bar's columns.
    if (invalid.Right <= l || invalid.Left >= r) return;
    const TColor bk = Or(Leftbar.BkColor(), Color());
    const TColor fg = Or(Leftbar.Color(), FontColor());
    for (int row = firstRow; row <= lastRow; ++row) {
        const int y = textTop_ + (row - ed_.TopRow()) * rowHeight_;
        const TRect cell{l, y, r, y + rowHeight_};
        // The bar's body, then its two edge columns: white and gray with an edge, otherwise the
        // background and a text-coloured line.
        c.FillRect({l, y, r - 2, y + rowHeight_}, bk);
        c.FillRect({r - 2, y, r - 1, y + rowHeight_}, Leftbar.Edge() ? clWhite : bk);
        c.FillRect({r - 1, y, r, y + rowHeight_}, Leftbar.Edge() ? clGray : fg);
        const std::string text = LeftbarScreenText(row);
        if (!text.empty()) DrawText(c, l + Leftbar.LeftMargin(), y, text, fg, clNone, {}, cell.Intersect(invalid));
    }
}

void TEditorView::PaintImagebar(Canvas& c, const TRect& invalid, int firstRow, int lastRow) {
    if (invalid.Left >= imagebarWidth_) return;
    // The image bar shares the left bar's background when that bar is shown and has its own
    // colour.
    const TColor bk = Leftbar.Visible() && Leftbar.BkColor() != clNone ? Leftbar.BkColor() : Color();
    for (int row = firstRow; row <= lastRow; ++row) {
        const int y = textTop_ + (row - ed_.TopRow()) * rowHeight_;
        c.FillRect({0, y, imagebarWidth_, y + rowHeight_}, bk);
        int shift = 0, index = 0;
        int docRow = ScreenRowToRow(row, shift, index);
        // A composed screen row has a document row, and so marks, only while it is one of the rows
        // the composition replaced; extra rows it adds have none.
        if (docRow < 0) docRow = index < CompositionLayout().OldRows ? CompositionLayout().FirstRow + index : -1;
        if (docRow < 0) continue;
        const TRowMarks marks = ed_.RowMarks(docRow);
        if (marks == 0) continue;
        // Bits 0 to 9 are bookmarks and bits 10 to 15 marks; only the lowest set bit of each group
        // is drawn, the mark in the column after the digit's.
        for (int n = 0; n < 10; ++n)
            if (marks & (1u << n)) {
                c.DrawImage(Imagebar.LeftMargin(), y + 2, BookmarkImage(n), clBlack, clYellow);
                break;
            }
        for (int n = 10; n < 16; ++n)
            if (marks & (1u << n)) {
                c.DrawImage(Imagebar.LeftMargin() + Imagebar.DigitWidth(), y + 2, MarkImage(n - 10),
                            kMarkColors[static_cast<std::size_t>(n - 10)], clNone);
                break;
            }
    }
}

// Screen rows before the composition are document rows as they are; rows inside it give -1 with
// their index into the composed rows; rows after it move back by Extra(). With the composition at
// row 5, three composed rows and Extra() of 2, screen row 9 gives index 4, past the composition,
// and document row 7.
int TEditorView::ScreenRowToRow(int screenRow, int& shift, int& index) const {
    shift = 0;
    index = 0;
    if (!Composing()) return screenRow;
    const TCompositionLayout& L = CompositionLayout();
    if (screenRow < L.FirstRow) return screenRow;
    index = screenRow - L.FirstRow;
    if (index < static_cast<int>(L.Rows.size())) return -1;
    shift = L.Extra();
    return screenRow - shift;
}

void TEditorView::PaintScreenRow(Canvas& c, TEditorPaintTokenizer* tok, int screenRow, const TRect& clip) {
    const int y = textTop_ + (screenRow - ed_.TopRow()) * rowHeight_;
    const TRect area = TRect{imagebarWidth_ + leftbarWidth_, y, width_, y + rowHeight_}.Intersect(clip);
    if (area.Empty()) return;
    c.BeginRow(area);
    int shift = 0, index = 0;
    const int row = ScreenRowToRow(screenRow, shift, index);
    if (row < 0) {
        PaintCompositionRow(c, CompositionLayout(), index, screenRow, clip);
    } else {
        // rowShift_ holds only while the row paints, so RowRect draws the document row on its
        // shifted screen row; it is reset straight after.
        rowShift_ = shift;
        PaintRow(c, tok, row, clip);
        rowShift_ = 0;
    }
    c.EndRow();
}

void TEditorView::PaintCompositionRow(Canvas& c, const TCompositionLayout& L, int index, int screenRow,
                                      const TRect& clip) {
    const int y = textTop_ + (screenRow - ed_.TopRow()) * rowHeight_;
    const TRect rect = TRect{imagebarWidth_ + leftbarWidth_, y, width_, y + rowHeight_}.Intersect(clip);
    if (rect.Empty()) return;
    // A composed row draws its own background, then its text in runs of columns that share an
    // owner.
    c.FillRect(rect, Color());
    const TCompositionRow& r = L.Rows[static_cast<std::size_t>(index)];
    const TColumnMap m = ed_.ColumnMapOf(r.Text);
    const int x0 = textLeft_ - ed_.TopCol() * charWidth_;
    const TRect textClip = rect.Intersect(TextArea());
    const TPaintColor sel = source_ ? source_->SelectColor() : TPaintColor{clNavy, clWhite, {}};
    const auto& spans = composition_.Spans;
    // Runs of columns that belong to the same clause (or to the document).
    for (int col = 0; col < m.Width();) {
        // Spans is indexed by byte: a clause index, or negative for document text around the
        // clause.
        const int owner = r.Spans[static_cast<std::size_t>(m.Bytes[static_cast<std::size_t>(col)])];
        int end = col + 1;
        while (end < m.Width() && r.Spans[static_cast<std::size_t>(m.Bytes[static_cast<std::size_t>(end)])] == owner) ++end;
        std::string piece;
        for (int k = col; k < end; ++k) {
            const auto b = static_cast<std::size_t>(m.Bytes[static_cast<std::size_t>(k)]);
            const TColumnKind kind = m.Kinds[static_cast<std::size_t>(k)];
            piece += kind == TColumnKind::TabFill || (kind == TColumnKind::Delimiter && r.Text[b] == '\t') ? ' ' : r.Text[b];
        }
        const int x = x0 + col * charWidth_, x2 = x0 + end * charWidth_;
        if (owner < 0) {
            DrawText(c, x, y, piece, FontColor(), clNone, fontStyle_, textClip);
        } else {
            // An owner past the composition's span list is drawn as Input.
            const TCompositionFormat f = owner < static_cast<int>(spans.size()) ? spans[static_cast<std::size_t>(owner)].Format
                                                                                 : TCompositionFormat::Input;
            TColor fg = FontColor();
            int thickness = 1;
            if (f == TCompositionFormat::Focused) {
                // The clause the candidates are for: in the selection's colours.
                c.FillRect(TRect{x, y, x2, y + fontHeight_}.Intersect(textClip), Or(sel.BkColor, FontColor()));
                fg = Or(sel.Color, Color());
                thickness = 2;
            }
            DrawText(c, x, y, piece, fg, clNone, fontStyle_, textClip);
            // Each clause underlined on its own: a pixel left free at both ends
            // shows where one clause meets the next.
            const int uy = y + fontHeight_ - thickness;
            // Underlined from one pixel after its start to one before its end.
            c.FillRect(TRect{x + 1, uy, x2 - 1, uy + thickness}.Intersect(textClip), FontColor());
        }
        col = end;
    }
    // The row's end as the typed row would show it.
    const int n = ed_.RowCount();
    // A wrapped composed row shows the wrap mark. The last row takes the attribute of the last
    // replaced row, or rowEof when the composition starts past the end, and counts as the
    // document's last row when that replaced row is the last.
    const int lastDocRow = L.FirstRow + L.OldRows - 1;
    uint8_t attr = rowWrapped;
    bool last = false;
    if (!r.Wrapped) {
        attr = L.FirstRow >= n ? static_cast<uint8_t>(rowEof) : ed_.RowAttributes(lastDocRow);
        last = L.FirstRow >= n || lastDocRow == n - 1;
    }
    // Hidden when the column map stops short of the row's bytes or the row is wider than kMaxCols.
    PaintEndMarkOf(c, attr, last, m.MappedBytes < static_cast<int>(r.Text.size()) || m.Width() >= kMaxCols + 1,
                   m.Width(), x0, y, clNone, rect);
}

void TEditorView::PaintRow(Canvas& c, TEditorPaintTokenizer* tok, int row, const TRect& clip) {
    const TRect rect = RowRect(row).Intersect(clip);
    if (rect.Empty()) return;
    const int n = ed_.RowCount();
    const int x0 = textLeft_ - ed_.TopCol() * charWidth_;
    // Rows past the end are blank; only the row right after the last one gets the EOF mark, when
    // it follows a break or the document is empty. The y passed works out to the row's own top.
    if (row >= n) {
        c.FillRect(rect, Color());
        const bool afterBreak = row == n && (n == 0 || ed_.RowAttributes(n - 1) == rowBreak);
        if (Marks.EofMark.Visible() && afterBreak)
            DrawEofMark(c, x0, rect.Top - (rect.Top - RowRect(row).Top), Or(Marks.EofMark.Color(), FontColor()), clip);
        return;
    }
    const std::string text = DisplayText(row);
    bool selectedRow = false;
    // A hit is drawn in its colours only with hsDraw; with hsCaret the
    // caret block shows it.
    const bool drawSel = ed_.SelectionState() == TSelectionState::sstSelected ||
                         (ed_.SelectionState() == TSelectionState::sstHit && hitStyle_ == TEditorHitStyle::hsDraw);
    if (drawSel) {
        const TSelRange s = ed_.SelectionRange();
        if (row >= s.StartRow && row <= s.EndRow) {
            int from = 0, to = -1;
            // Box selection uses the same columns on every row, widened so a double-byte character
            // cut by either edge is wholly inside: a start on a trail column moves one left.
            if (ed_.SelectionMode()) {
                const TColumnMap m = ed_.ColumnMap(row);
                from = s.StartCol;
                to = s.EndCol;
                if (m.At(from) == TColumnKind::DoubleTrail) --from;
                if (m.At(to) == TColumnKind::DoubleTrail) ++to;
            } else {
                // Stream selection starts at StartCol on its first row and stops at EndCol on its
                // last; a to of -1 runs to the right edge.
                if (row == s.StartRow) from = s.StartCol;
                if (row == s.EndRow) to = s.EndCol;
            }
            // An empty span on the row (from equal to to) paints the row normally.
            if (to < 0 || to > from) {
                selectedRow = true;
                const TRect full = RowRect(row);
                auto xAt = [&](int col) { return x0 + col * charWidth_; };
                // The row is split into three rectangles, each clipped and painted on its own, so
                // a token cut by the selection's edge is drawn partly in each style.
                const TRect left{full.Left, full.Top, std::max(full.Left, xAt(from)), full.Bottom};
                const TRect mid{std::max(full.Left, xAt(from)), full.Top, to < 0 ? full.Right : xAt(to), full.Bottom};
                const TRect right{to < 0 ? full.Right : std::max(full.Left, xAt(to)), full.Top, full.Right, full.Bottom};
                const bool hit = ed_.SelectionState() == TSelectionState::sstHit;
                if (!left.Intersect(clip).Empty()) PaintRowNormal(c, tok, row, text, left.Intersect(clip), false);
                if (!mid.Intersect(clip).Empty()) PaintRowSelected(c, row, text, mid.Intersect(clip), hit);
                if (!right.Intersect(clip).Empty()) PaintRowNormal(c, tok, row, text, right.Intersect(clip), false);
            }
        }
    }
    if (!selectedRow) PaintRowNormal(c, tok, row, text, rect, true);
    // OnDrawLine runs after the row's text, so whatever it draws lies on top.
    if (OnDrawLine) OnDrawLine(text, x0, RowRect(row).Top, row, RowRect(row), false);
    // Extended marks go over the text, selected rows included.
    if (ExMarks.Indicated()) PaintExMarks(c, tok, row, text, rect, selectedRow);
}

void TEditorView::PaintRowNormal(Canvas& c, TEditorPaintTokenizer* tok, int row, const std::string& text,
                                 const TRect& clip, bool allowBackground) {
    const TRect full = RowRect(row);
    const int x0 = textLeft_ - ed_.TopCol() * charWidth_;
    const int y = full.Top;
    // The extended marks' row backgrounds: the first that applies.
    TColor bk = Color();
    bool marked = false;
    if (allowBackground && ExMarks.Indicated()) {
        const TRowMarks marks = ed_.RowMarks(row);
        const TEditorMark* m = nullptr;
        if (ExMarks.CurrentLine.Visible() && row == ed_.Row()) m = &ExMarks.CurrentLine;
        else if (ExMarks.DigitLine.Visible() && (marks & 0x3FF)) m = &ExMarks.DigitLine;
        else {
            for (int i = 0; i < 6 && !m; ++i)
                if (ExMarks.ImgLine(i).Visible() && (marks & (1u << (10 + i)))) m = &ExMarks.ImgLine(i);
            if (!m && ExMarks.ImageLine.Visible() && (marks & 0xFC00)) m = &ExMarks.ImageLine;
            if (!m && ExMarks.EvenLine.Visible() && (row % 2 == (Leftbar.ZeroBase() ? 0 : 1))) m = &ExMarks.EvenLine;
        }
        if (m) {
            bk = Or(m->Color(), FontColor());
            marked = true;
        }
    }
    c.FillRect(clip, bk);
    const TRect textClip = clip.Intersect(TextArea());
    const bool italic = fontStyle_.Contains(fsItalic) || (source_ && source_->HasItalic());
    // With italics or a marked background each token is drawn on its own; otherwise the whole row
    // is drawn first in the font colour and only tokens that look different are drawn again over
    // it.
    const bool byToken = italic || marked;
    if (!byToken) DrawText(c, x0, y, text, FontColor(), clNone, fontStyle_, textClip);
    if (!text.empty() && !textClip.Empty()) {
        if (tok && RowStateKnown(row)) {
            const TRowAttributeData state = ed_.RowData(row);
            std::string appended;
            // A wrapped row gives the tokenizer the next row's text as well, so a token running
            // across the wrap is recognised.
            if (ed_.Document().WordWrap() && ed_.RowAttributes(row) == rowWrapped) appended = DisplayText(row + 1);
            tok->StartRow(text, appended, state);
            // The guard stops a tokenizer that never returns 0 after one more step than there are
            // bytes.
            for (std::size_t guard = 0; guard <= text.size() + appended.size(); ++guard) {
                if (tok->ScanToken() == 0) break;
                const int off = tok->TokenOffset();
                // Tokens that start in the appended text belong to the next row, so the row ends
                // there.
                if (off < 0 || off >= static_cast<int>(text.size())) break;
                const int len = std::min(tok->TokenLength(), static_cast<int>(text.size()) - off);
                const int tx = x0 + off * charWidth_;
                // Tokens lie in order, so one starting past the clip ends the row, while one
                // ending before it is just skipped.
                if (tx >= textClip.Right) break;
                if (len <= 0 || tx + len * charWidth_ <= textClip.Left) continue;
                const std::optional<TPaintColor> col = tok->TokenColor();
                const TColor fg = col ? Or(col->Color, FontColor()) : FontColor();
                const TColor tbk = col ? Or(col->BkColor, Color()) : Color();
                TFontStyles style = fontStyle_;
                if (col)
                    for (TFontStyle s : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
                        if (col->Style.Contains(s)) style.Include(s);
                const std::string_view piece = std::string_view(text).substr(static_cast<std::size_t>(off),
                                                                             static_cast<std::size_t>(len));
                if (!byToken) {
                    // When overdrawing, tokens in the default colours and style are already on
                    // screen.
                    if (!col || (fg == FontColor() && tbk == Color() && style == fontStyle_)) continue;
                    DrawText(c, tx, y, piece, fg, tbk, style, textClip);
                } else {
                    // On a marked row the token background stays transparent so the mark's colour
                    // shows through.
                    DrawText(c, tx, y, piece, fg, marked || tbk == Color() ? clNone : tbk, style, textClip);
                }
            }
        } else if (byToken) {
            DrawText(c, x0, y, text, FontColor(), clNone, fontStyle_, textClip);
        }
    }
    PaintEndMark(c, row, text, x0, y, clNone, clip);
}

void TEditorView::PaintRowSelected(Canvas& c, int row, const std::string& text, const TRect& clip, bool hit) {
    // Hit and selection colours come from the paint source, with fixed defaults without one.
    const TPaintColor sel = hit ? (source_ ? source_->HitColor() : TPaintColor{clYellow, clBlack, {fsBold}})
                                : (source_ ? source_->SelectColor() : TPaintColor{clNavy, clWhite, {}});
    // The Or fallbacks swap the colours: a missing background takes the font colour and missing
    // text the view colour.
    const TColor bk = Or(sel.BkColor, FontColor());
    const TColor fg = Or(sel.Color, Color());
    c.FillRect(clip, bk);
    const int x0 = textLeft_ - ed_.TopCol() * charWidth_;
    const int y = RowRect(row).Top;
    TFontStyles style = fontStyle_;
    for (TFontStyle s : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
        if (sel.Style.Contains(s)) style.Include(s);
    DrawText(c, x0, y, text, fg, clNone, style, clip.Intersect(TextArea()));
    PaintEndMark(c, row, text, x0, y, fg, clip);
}

void TEditorView::PaintEndMark(Canvas& c, int row, const std::string& text, int x0, int y, TColor colorOverride,
                               const TRect& clip) {
    // The end mark is a hide mark when the column map stops short of the row's bytes or the row is
    // wider than kMaxCols.
    const bool hidden = ed_.ColumnMap(row).MappedBytes < static_cast<int>(ed_.Document().RowText(row).size()) ||
                        static_cast<int>(text.size()) >= kMaxCols + 1;
    PaintEndMarkOf(c, ed_.RowAttributes(row), row == ed_.RowCount() - 1, hidden, static_cast<int>(text.size()), x0, y,
                   colorOverride, clip);
}

void TEditorView::PaintEndMarkOf(Canvas& c, uint8_t attr, bool lastRow, bool hidden, int columns, int x0, int y,
                                 TColor colorOverride, const TRect& clip) {
    const int x = x0 + columns * charWidth_;
    const int w = charWidth_, h = fontHeight_;
    // The mark lies one cell past the last column; it is skipped when left of the text area or
    // outside the clip, allowing 2 pixels the strokes reach past the cell.
    if (x < textLeft_ || x >= clip.Right || x + w + 2 <= clip.Left) return;
    auto color = [&](const TEditorMark& m) {
        return colorOverride != clNone ? colorOverride : Or(m.Color(), FontColor());
    };
    const int yc = y + h / 2;
    if (hidden) {
        if (!Marks.HideMark.Visible()) return;
        // An arrow 3/5 of a character wide, at least 2 pixels: width 8 gives 4.
        const int e = std::max(2, w * 3 / 5);
        c.Polyline({{x + w - e, yc - e}, {x + w, yc}, {x + w - e - 1, yc + e + 1}}, color(Marks.HideMark), 1);
        return;
    }
    // The EOF mark is drawn only on the last row.
    if (attr == rowEof && lastRow) {
        if (Marks.EofMark.Visible()) DrawEofMark(c, x, y, color(Marks.EofMark), clip);
    } else if (attr == rowBreak) {
        if (!Marks.RetMark.Visible()) return;
        // A vertical stroke with an arrowhead at its foot: font height 16 gives d 2 and len 3, the
        // stroke running from y + 4 to y + 12.
        const int d = std::max(1, h / 8), cx = x + w / 2, len = std::max(d, 3);
        const int bottom = y + h - 2 * d;
        const TColor col = color(Marks.RetMark);
        c.Polyline({{cx, y + 2 * d}, {cx, bottom}}, col, 1);
        c.Polyline({{cx - len, bottom - len}, {cx, bottom}, {cx + len, bottom - len}}, col, 1);
    } else if (attr == rowWrapped) {
        if (!Marks.WrapMark.Visible()) return;
        const int e = std::max(2, w * 3 / 5);
        // The wrap mark is the hide mark's arrow turned the other way.
        c.Polyline({{x + w, yc - e}, {x + w - e, yc}, {x + w + 1, yc + e + 1}}, color(Marks.WrapMark), 1);
    }
}

void TEditorView::PaintExMarks(Canvas& c, TEditorPaintTokenizer*, int row, const std::string& text,
                               const TRect& clip, bool selectedRow) {
    const TColumnMap m = ed_.ColumnMap(row);
    const std::string_view raw = ed_.Document().RowText(row);
    const int x0 = textLeft_ - ed_.TopCol() * charWidth_;
    const int y = RowRect(row).Top;
    const int w = charWidth_, h = fontHeight_;
    const TRect area = clip.Intersect(TextArea());
    const int firstCol = ed_.TopCol(), lastCol = ed_.TopCol() + visibleCols_;
    if (ExMarks.FindMark.Visible()) PaintFindMarks(c, row, text, area, selectedRow);
    // Starts one column left of the view so a double-byte character cut by the left edge still
    // gets part of its box.
    for (int col = std::max(0, firstCol - 1); col < m.Width() && col <= lastCol; ++col) {
        const TColumnKind k = m.Kinds[static_cast<std::size_t>(col)];
        const auto b = static_cast<std::size_t>(m.Bytes[static_cast<std::size_t>(col)]);
        const int x = x0 + col * w;
        // A DoubleLead column whose two bytes match the pair compared here gets the DBSpaceMark
        // box, two columns wide; when only its trail column is in view, just the right half is
        // drawn.
        if (k == TColumnKind::DoubleLead && ExMarks.DBSpaceMark.Visible() && raw.substr(b, 2) == "\x81\x40") {
            const TColor mc = Or(ExMarks.DBSpaceMark.Color(), FontColor());
            if (col >= firstCol)
                c.Polyline({{x, y + 1}, {x + 2 * w - 1, y + 1}, {x + 2 * w - 1, y + h - 2}, {x, y + h - 2}, {x, y + 1}},
                           mc, 1);
            else if (col + 1 >= firstCol)
                c.Polyline({{x + w, y + 1}, {x + 2 * w - 1, y + 1}, {x + 2 * w - 1, y + h - 2}, {x + w, y + h - 2}}, mc, 1);
        }
        // The other marks are drawn only for columns in view.
        if (col < firstCol) continue;
        if (k == TColumnKind::Delimiter && raw[b] == ' ' && ExMarks.SpaceMark.Visible()) {
            c.Polyline({{x + 1, y + h - 5}, {x + 1, y + h - 3}, {x + w - 2, y + h - 3}, {x + w - 2, y + h - 6}},
                       Or(ExMarks.SpaceMark.Color(), FontColor()), 1);
        } else if (k == TColumnKind::Delimiter && raw[b] == '\t' && ExMarks.TabMark.Visible()) {
            const TColor mc = Or(ExMarks.TabMark.Color(), FontColor());
            // The tab mark is centred in the font's height, leaving out the line margin; a small
            // chevron below 14 pixels of character width, a larger 2-pixel one from there.
            const int yc = y + (rowHeight_ - Margin.Line()) / 2;
            if (w < 14) c.Polyline({{x + 2, yc - 1}, {x + 5, yc}, {x + 2, yc + 1}}, mc, 1);
            else c.Polyline({{x + 2, yc - 5}, {x + 7, yc}, {x + 2, yc + 5}}, mc, 2);
        }
    }
    if (ExMarks.ParenMark.Visible()) {
        // Both ends of the bracket pair; each byte is mapped to its column and skipped when the
        // character would run past the display text.
        for (const auto& [br, bb] : {std::pair{bracketRow1_, bracketByte1_}, std::pair{bracketRow2_, bracketByte2_}}) {
            if (br != row) continue;
            const int col = ed_.ByteToCol(row, bb);
            const auto len = CharLengthAt(raw, static_cast<std::size_t>(bb));
            if (col + static_cast<int>(len) > static_cast<int>(text.size())) continue;
            DrawText(c, x0 + col * w, y, text.substr(static_cast<std::size_t>(col), len), FontColor(),
                     Or(ExMarks.ParenMark.Color(), FontColor()), {fsBold}, area);
        }
    }
}

void TEditorView::PaintFindMarks(Canvas& c, int row, const std::string& text, const TRect& area,
                                 bool selectedRow) {
    // Marks need an extended editor with a search string.
    if (!ex_ || ex_->FindString().empty() || row < 0 || row >= ed_.RowCount() || area.Empty()) return;
    // A search that lets events through may have this paint run inside it;
    // the marks wait for the next one.
    if (ex_->Searching()) return;
    const TEditorScreenStrings& doc = ed_.Document();
    // Hits are found per document line, so the rows of a wrapped line share one cached result.
    const int lineStart = doc.WordWrap() ? doc.LineStartRow(row) : row;
    TFindLine& fl = findLine_;
    // The cache is rebuilt for a new line, or for a row above the one the offset has reached,
    // since the offset only walks forward.
    if (!fl.valid || fl.firstRow != lineStart || row < fl.offsetRow) {
        fl.valid = true;
        fl.firstRow = fl.offsetRow = lineStart;
        fl.offset = 0;
        // A pattern that does not compile, or anything else that goes wrong
        // here, leaves the line without marks: painting goes on.
        try {
            ex_->GetLineHits(row);
            fl.hits = ex_->SearchInfoList();
        } catch (...) {
            fl.hits.clear();
        }
    }
    if (fl.hits.empty()) return;
    // Adds the byte lengths of the rows before this one on the line, giving the row's first byte
    // within the line.
    for (; fl.offsetRow < row; ++fl.offsetRow) fl.offset += static_cast<int>(doc.RowText(fl.offsetRow).size());
    const int rowStart = fl.offset;
    const int rowLen = static_cast<int>(doc.RowText(row).size());
    const TColumnMap m = ed_.ColumnMap(row);
    // The first column of a byte of the row; bytes the map does not reach
    // lie beyond the last column.
    auto colOf = [&](int byte) {
        // Bytes at or past MappedBytes have no column and go to the end; otherwise lower_bound
        // finds the first column holding the byte.
        if (byte >= m.MappedBytes) return m.Width();
        return static_cast<int>(std::lower_bound(m.Bytes.begin(), m.Bytes.end(), byte) - m.Bytes.begin());
    };
    const int x0 = textLeft_ - ed_.TopCol() * charWidth_;
    const int y = RowRect(row).Top;
    const TColor fg = Or(ExMarks.Hit.Color(), FontColor());
    const TColor bk = Or(ExMarks.Hit.BkColor(), Color());
    const TColor line = Or(ExMarks.FindMark.Color(), FontColor());
    // Hits are in order and do not overlap: start at the first that ends
    // inside or after this row.
    auto h0 = std::partition_point(fl.hits.begin(), fl.hits.end(),
                                   [rowStart](const TSearchInfo& h) { return h.Start - 1 + h.Length <= rowStart; });
    for (auto it = h0; it != fl.hits.end() && it->Start - 1 < rowStart + rowLen; ++it) {
        const TSearchInfo& h = *it;
        // The hit as bytes within the row: a row starting at 80 with 40 bytes and a hit at Start
        // 75, Length 10 (bytes 74 to 84) gives 0 to 4.
        const int a = std::max(h.Start - 1, rowStart) - rowStart;
        const int b = std::min(h.Start - 1 + h.Length, rowStart + rowLen) - rowStart;
        if (a >= b) continue;  // the hit lies on other rows or is only the break
        const int col1 = colOf(a), col2 = colOf(b);
        if (col2 <= col1) continue;
        const int x1 = x0 + col1 * charWidth_, x2 = x0 + col2 * charWidth_;
        if (x2 <= area.Left || x1 >= area.Right) continue;
        // Selected rows keep the selection's colours and get only the underline.
        if (!selectedRow && col1 < static_cast<int>(text.size())) {
            const std::string_view piece = std::string_view(text).substr(static_cast<std::size_t>(col1),
                                                                         static_cast<std::size_t>(col2 - col1));
            TFontStyles style = fontStyle_;
            for (TFontStyle s : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
                if (ExMarks.Hit.Style().Contains(s)) style.Include(s);
            DrawText(c, x1, y, piece, fg, bk, style, area);
        }
        const TRect under = TRect{x1, y + fontHeight_ - 1, x2, y + fontHeight_}.Intersect(area);
        if (!under.Empty()) c.FillRect(under, line);
    }
}

void TEditorView::PaintVerticalLines(Canvas& c, const TRect& invalid) {
    for (int i = 0; i < VerticalLines.Count(); ++i) {
        const TVerticalLine& v = VerticalLines[i];
        if (!v.Visible()) continue;
        const int x = textLeft_ + (v.Position() - ed_.TopCol()) * charWidth_;
        // A line scrolled left of the text area is not drawn over the bars.
        if (x < textLeft_ || x < invalid.Left || x >= invalid.Right) continue;
        // Lines run from below the ruler to the bottom of the invalid area.
        const int y1 = std::max(rulerHeight_, invalid.Top), y2 = std::min(height_, invalid.Bottom);
        if (y1 < y2) c.FillRect({x, y1, x + 1, y2}, Or(v.Color(), FontColor()));
    }
}

void TEditorView::PaintUnderline(Canvas& c) {
    const int row = ed_.Row();
    // Nothing is drawn when the caret row is out of view.
    if (row < ed_.TopRow() || row >= ed_.TopRow() + visibleRows_) return;
    const int y = RowRect(row).Top + fontHeight_;
    c.FillRect({textLeft_, y, width_, y + 1}, Or(Marks.Underline.Color(), FontColor()));
}

// ---- caret and scrolling ----

// ---- the composition ----

void TEditorView::SetComposition(TComposition composition) {
    // An equal composition changes nothing; a new one drops the cached layout and repaints all,
    // since the composed line may have been taller.
    if (composition == composition_) return;
    // The composed line may have been taller: repaint it all.
    composition_ = std::move(composition);
    layout_.reset();
    InvalidateAll();
}

const TCompositionLayout& TEditorView::CompositionLayout() const {
    // The layout is cached and rebuilt when the caret's row or column changes, since the
    // composition is laid out from the caret.
    if (!layout_ || layoutRow_ != ed_.Row() || layoutCol_ != ed_.Col()) {
        layout_ = LayoutComposition(ed_, composition_);
        layoutRow_ = ed_.Row();
        layoutCol_ = ed_.Col();
    }
    return *layout_;
}

void TEditorView::ScrollComposition() {
    if (!Composing()) return;
    const TCompositionLayout& L = CompositionLayout();
    // Scrolls the least that brings one composed position into view, capping the column at
    // MaxTopCol.
    auto show = [&](int index, int col) {
        const int row = L.FirstRow + index;
        if (row < ed_.TopRow()) ed_.SetTopRow(row);
        else if (row >= ed_.TopRow() + visibleRows_) ed_.SetTopRow(row - visibleRows_ + 1);
        if (col < ed_.TopCol()) ed_.SetTopCol(col);
        else if (visibleCols_ > 0 && col >= ed_.TopCol() + visibleCols_)
            ed_.SetTopCol(std::min(col - visibleCols_ + 1, MaxTopCol()));
    };
    // The end, then the start, then the cursor: what is shown last wins.
    show(L.EndRow, L.EndCol);
    show(L.StartRow, L.StartCol);
    show(L.CursorRow, L.CursorCol);
    Sync();
}

void TEditorView::ShowDropCaret(int row, int col) {
    // While set, the drop caret replaces the normal one in CaretShape; HideDropCaret clears it
    // with row -1.
    dropRow_ = row;
    dropCol_ = col;
}

void TEditorView::HideDropCaret() { dropRow_ = -1; }

TCaretShape TEditorView::CaretShape() const {
    TCaretShape s;
    // The drop caret is a 2-pixel bar at the drop position, shown only when focused and in view.
    if (dropRow_ >= 0) {
        const int x = textLeft_ + (dropCol_ - ed_.TopCol()) * charWidth_;
        const int y = textTop_ + (dropRow_ - ed_.TopRow()) * rowHeight_;
        s.Rect = {x, y, x + 2, y + fontHeight_};
        s.Visible = ed_.Focused() && dropRow_ >= ed_.TopRow() && dropRow_ < ed_.TopRow() + visibleRows_ + 1 &&
                    x >= textLeft_ && x < width_;
        return s;
    }
    // While composing, the caret sits at the composition's cursor and is hidden when the layout
    // says so.
    if (Composing()) {
        const TCompositionLayout& L = CompositionLayout();
        const int x = textLeft_ + (L.CursorCol - ed_.TopCol()) * charWidth_;
        const int row = L.FirstRow + L.CursorRow;
        const int y = textTop_ + (row - ed_.TopRow()) * rowHeight_;
        s.Rect = {x, y, x + 2, y + fontHeight_};
        // Rows up to visibleRows_ count as in view, so the partly shown bottom row can hold the
        // caret.
        s.Visible = L.CursorVisible && ed_.Focused() && row >= ed_.TopRow() && row < ed_.TopRow() + visibleRows_ + 1 &&
                    x >= textLeft_ && x < width_;
        return s;
    }
    const int x = textLeft_ + (ed_.Col() - ed_.TopCol()) * charWidth_;
    const int y = textTop_ + (ed_.Row() - ed_.TopRow()) * rowHeight_;
    int w = 2, h = fontHeight_, top = y;
    const TColumnMap m = ed_.ColumnMap(ed_.Row());
    // A hit shown by hsCaret widens the caret over the hit; on a hit spanning rows the block runs
    // to the row's width, at least one column: columns 4 to 9 at width 8 give 40 pixels.
    if (hitStyle_ == TEditorHitStyle::hsCaret && ed_.SelectionState() == TSelectionState::sstHit) {
        const TSelRange r = ed_.SelectionRange();
        const int endCol = r.EndRow == r.StartRow ? r.EndCol : std::max(m.Width(), r.StartCol + 1);
        w = std::max(2, (endCol - r.StartCol) * charWidth_);
    } else if (ed_.OverWrite()) {
        // Overwrite shows a block over one character, two columns on a double-byte lead.
        w = m.At(ed_.Col()) == TColumnKind::DoubleLead ? 2 * charWidth_ : charWidth_;
    } else if (ed_.Caret().Style() == TEditorCaretStyle::csBrief) {
        w = m.At(ed_.Col()) == TColumnKind::DoubleLead ? 2 * charWidth_ : charWidth_;
        // Brief style: a 2-pixel bar at the foot of the character.
        top = y + fontHeight_ - 2;
        h = 2;
    }
    s.Rect = {x, top, x + w, top + h};
    s.Visible = ed_.Focused() && ed_.Row() >= ed_.TopRow() && ed_.Row() < ed_.TopRow() + visibleRows_ + 1 &&
                x >= textLeft_ && x < width_;
    return s;
}

// The top row can go as far as the row count, the empty row past the end.
int TEditorView::MaxTopRow() const { return std::max(0, ed_.RowCount()); }

// Lets the view scroll until half its columns lie past kMaxCols: 80 visible columns give 960.
int TEditorView::MaxTopCol() const { return std::max(0, kMaxCols - visibleCols_ / 2); }

TScrollInfo TEditorView::VerticalScroll() const {
    // With 100 rows and 20 in view the range is 0 to 119 with a page of 20, never less than one
    // page.
    const int max = std::max(0, ed_.RowCount() + visibleRows_ - 1);
    return {0, std::max(visibleRows_, max), visibleRows_, ed_.TopRow()};
}

// Word wrap keeps rows within the width, so there is no horizontal bar.
bool TEditorView::ShowsHorizontalScrollBar() const { return !ed_.Document().WordWrap(); }

TScrollInfo TEditorView::HorizontalScroll() const {
    // Matches MaxTopCol: a range of visibleCols_ / 2 + kMaxCols with a page of visibleCols_.
    return {0, visibleCols_ / 2 + kMaxCols, visibleCols_, ed_.TopCol()};
}

void TEditorView::SetTopRow(int row) {
    ed_.SetTopRow(std::clamp(row, 0, MaxTopRow()));
    Sync();
}

void TEditorView::SetTopCol(int col) {
    ed_.SetTopCol(std::clamp(col, 0, MaxTopCol()));
    Sync();
}

void TEditorView::VerticalScrollAction(TScrollCode code, int thumb) {
    const int old = ed_.TopRow();
    int target = old;
    switch (code) {
    case TScrollCode::LineUp: target = old - 1; break;
    case TScrollCode::LineDown: target = old + 1; break;
    case TScrollCode::PageUp: target = old - visibleRows_; break;
    case TScrollCode::PageDown: target = old + visibleRows_; break;
    case TScrollCode::Top: target = 0; break;
    case TScrollCode::Bottom: target = MaxTopRow(); break;
    case TScrollCode::Thumb: target = thumb; break;
    }
    // The target is clamped to the scroll range; with LockScroll the caret moves by the same
    // number of rows as the view did.
    ed_.SetTopRow(std::clamp(target, 0, MaxTopRow()));
    if (ed_.Caret().LockScroll() && ed_.TopRow() != old) ed_.SetRow(ed_.Row() + ed_.TopRow() - old);
    Sync();
}

void TEditorView::HorizontalScrollAction(TScrollCode code, int thumb) {
    const int old = ed_.TopCol();
    int target = old;
    switch (code) {
    case TScrollCode::LineUp: target = old - 1; break;
    case TScrollCode::LineDown: target = old + 1; break;
    case TScrollCode::PageUp: target = old - visibleCols_; break;
    case TScrollCode::PageDown: target = old + visibleCols_; break;
    case TScrollCode::Top: target = 0; break;
    case TScrollCode::Bottom: target = MaxTopCol(); break;
    case TScrollCode::Thumb: target = thumb; break;
    }
    // As for vertical scrolling: clamped, and with LockScroll the caret column follows the view.
    ed_.SetTopCol(std::clamp(target, 0, MaxTopCol()));
    if (ed_.Caret().LockScroll() && ed_.TopCol() != old) ed_.SetCol(ed_.Col() + ed_.TopCol() - old);
    Sync();
}

void TEditorView::ScrollCaret() {
    // The control's count of whole rows, which the layout sets and the
    // commands centring a row use too.
    const int rows = std::max(1, ed_.VisibleRows());
    // Scrolls only as far as needed; the column is capped at MaxTopCol.
    if (ed_.Row() < ed_.TopRow()) ed_.SetTopRow(ed_.Row());
    else if (ed_.Row() >= ed_.TopRow() + rows) ed_.SetTopRow(ed_.Row() - rows + 1);
    if (ed_.Col() < ed_.TopCol()) ed_.SetTopCol(ed_.Col());
    else if (visibleCols_ > 0 && ed_.Col() >= ed_.TopCol() + visibleCols_)
        ed_.SetTopCol(std::min(ed_.Col() - visibleCols_ + 1, MaxTopCol()));
}

void TEditorView::PointToRowCol(int x, int y, bool nearest, int& row, int& col) const {
    // With nearest, half a character is added so the point rounds to the closer column boundary:
    // 13 pixels into the text at width 8 gives column 2 instead of 1.
    const int dx = x - textLeft_ + (nearest ? charWidth_ / 2 : 0);
    col = std::max(0, FloorDiv(dx, charWidth_) + ed_.TopCol());
    // The row may be negative or past the end; callers check it.
    row = FloorDiv(y - textTop_, rowHeight_) + ed_.TopRow();
}

// A point left of the text area or beyond a row's end would otherwise be
// clamped onto the nearest character, and the pointer would turn into a hand
// over empty space next to an address.
static bool PointInText(const TEditor& ed, int row, int col, int x, int textLeft) {
    if (x < textLeft || row < 0 || row >= ed.RowCount()) return false;
    return col < ed.ColumnMap(row).Width();
}

TEditorTokenInfo TEditorView::TokenAtPos(int x, int y, bool plain) {
    int row = 0, col = 0;
    PointToRowCol(x, y, false, row, col);
    // Points above the text, left of it or past a row's last column have no token.
    if (y < textTop_ || !PointInText(ed_, row, col, x, textLeft_)) return {};
    return ed_.TokenAt(row, col, plain);
}

void TEditorView::SelectTokenAtPos(int x, int y, bool plain) {
    int row = 0, col = 0;
    PointToRowCol(x, y, false, row, col);
    if (y < textTop_ || !PointInText(ed_, row, col, x, textLeft_)) return;
    ed_.SelectTokenAt(row, col, plain);
}

// ---- keeping the screen current ----

void TEditorView::LinesChanged(const TEditorScreenStrings& doc, int) {
    // The cached composition layout may rest on rows that changed.
    layout_.reset();
    const int delta = doc.ChangeNewCount - doc.ChangeOldCount;
    const bool relaid = UpdateLayout();
    // A relayout, or more rows added or removed than are in view, repaints everything.
    if (relaid || std::abs(delta) > visibleRows_) {
        InvalidateAll();
    } else {
        const int first = doc.ChangeRow;
        // From the change's first row through its new rows and any rows rescanned beyond them: row
        // 10, 2 new rows and 5 rescanned give rows 10 to 14.
        int last = doc.ChangeRow + doc.ChangeNewCount + std::max(0, doc.ChangeRescanCount - doc.ChangeNewCount) - 1;
        // Rows below a change of the row count move; the left bar's line
        // numbers change below any change of a wrapped line.
        if (delta != 0 || Leftbar.ShowNumberMode() == TShowNumberMode::nmLine) last = ed_.TopRow() + visibleRows_;
        InvalidateRows(first, std::max(first, last));
    }
    // Kept current here so the next Sync does not take the new row count for a change of its own.
    shownRowCount_ = doc.Count();
    // The bracket pair shown may have moved with the text.
    if (ExMarks.ParenMark.Visible() || bracketRow1_ >= 0) UpdateBrackets();
    if (OnScrollInfoChange) OnScrollInfoChange();
}

// A document switch resets everything the view remembers about what it last showed.
void TEditorView::DocumentShown() {
    layout_.reset();
    UpdateLayout();
    InvalidateAll();
    shownRowCount_ = ed_.RowCount();
    shownTopRow_ = ed_.TopRow();
    shownTopCol_ = ed_.TopCol();
    if (ExMarks.ParenMark.Visible() || bracketRow1_ >= 0) UpdateBrackets();
    if (OnScrollInfoChange) OnScrollInfoChange();
}

// Compares the editor with what was last shown and repaints only the difference: a scroll repaints
// all, a row-count change relays out, a selection change repaints its old and new rows, and a
// caret move repaints the ruler, underline rows and bracket marks.
void TEditorView::Sync() {
    if (ed_.TopRow() != shownTopRow_ || ed_.TopCol() != shownTopCol_) {
        shownTopRow_ = ed_.TopRow();
        shownTopCol_ = ed_.TopCol();
        InvalidateAll();
        if (OnScrollInfoChange) OnScrollInfoChange();
    }
    if (ed_.RowCount() != shownRowCount_) {
        shownRowCount_ = ed_.RowCount();
        if (UpdateLayout()) InvalidateAll();
        if (OnScrollInfoChange) OnScrollInfoChange();
    }
    const TSelectionState state = ed_.SelectionState();
    const bool wasSel = shownSelState_ == TSelectionState::sstSelected || shownSelState_ == TSelectionState::sstHit;
    const TSelRange sel = ed_.SelectionRange();
    if (wasSel || ed_.Selected()) {
        const bool same = state == shownSelState_ && ed_.SelectionMode() == shownBox_ &&
                          sel.StartRow == shownSel_.StartRow && sel.EndRow == shownSel_.EndRow &&
                          sel.StartCol == shownSel_.StartCol && sel.EndCol == shownSel_.EndCol;
        if (!same) {
            // The rows of the old selection lose their colours and the new selection's rows gain
            // theirs.
            if (wasSel) InvalidateRows(shownSel_.StartRow, shownSel_.EndRow);
            if (ed_.Selected()) InvalidateRows(sel.StartRow, sel.EndRow);
        }
    }
    shownSelState_ = state;
    shownSel_ = sel;
    shownBox_ = ed_.SelectionMode();
    if (ed_.Row() != shownRow_ || ed_.Col() != shownCol_) {
        const int oldRow = shownRow_;
        shownRow_ = ed_.Row();
        shownCol_ = ed_.Col();
        // The ruler shows the caret's column, so it repaints on any caret move.
        if (rulerHeight_ > 0) Invalidate({textLeft_, 0, width_, rulerHeight_});
        if (oldRow != shownRow_ && (Marks.Underline.Visible() || ExMarks.CurrentLine.Visible())) {
            // The underline lies on the row's last pixel row plus one.
            InvalidateRows(oldRow, oldRow + 1);
            InvalidateRows(shownRow_, shownRow_ + 1);
        }
        if (ExMarks.ParenMark.Visible()) UpdateBrackets();
        if (OnScrollInfoChange) OnScrollInfoChange();
    }
}

// Finds the bracket under the caret, or else the one left of it, then scans forward from an opener
// or backward from a closer, counting nesting of that pair only, across at most kBracketScanRows
// rows past the caret's. With "(a(b))" and the caret on the first byte, the depth goes 1, 2, 1, 0,
// ending at byte 5.
bool TEditorView::BracketPair(int& row1, int& byte1, int& row2, int& byte2) const {
    const int row = ed_.Row();
    if (row < 0 || row >= ed_.RowCount()) return false;
    const std::string_view s = ed_.Document().RowText(row);
    const TColumnMap m = ed_.ColumnMap(row);
    auto charAt = [&](int byte) {
        return s.substr(static_cast<std::size_t>(byte), CharLengthAt(s, static_cast<std::size_t>(byte)));
    };
    int at = -1, pair = -1;
    bool opens = false;
    const int col = ed_.Col();
    if (col < m.Width()) {
        const int b = m.Bytes[static_cast<std::size_t>(col)];
        if ((pair = BracketOf(charAt(b), opens)) >= 0) at = b;
    }
    if (at < 0 && col > 0 && col - 1 < m.Width()) {
        const int b = m.Bytes[static_cast<std::size_t>(col - 1)];
        if ((pair = BracketOf(charAt(b), opens)) >= 0) at = b;
    }
    if (at < 0) return false;
    const std::string_view same = opens ? kBrackets[static_cast<std::size_t>(pair)].Open
                                        : kBrackets[static_cast<std::size_t>(pair)].Close;
    const std::string_view partner = opens ? kBrackets[static_cast<std::size_t>(pair)].Close
                                           : kBrackets[static_cast<std::size_t>(pair)].Open;
    int depth = 0;
    const int n = ed_.RowCount();
    for (int r = row, scanned = 0; r >= 0 && r < n && scanned <= kBracketScanRows; r += opens ? 1 : -1, ++scanned) {
        const std::string_view t = ed_.Document().RowText(r);
        const std::vector<int> starts = CharStarts(t);
        auto visit = [&](int b) {
            const std::string_view ch = t.substr(static_cast<std::size_t>(b), CharLengthAt(t, static_cast<std::size_t>(b)));
            if (ch == same) ++depth;
            else if (ch == partner) --depth;
            return depth == 0;
        };
        if (opens) {
            for (int b : starts) {
                if (r == row && b < at) continue;
                // The bracket itself takes the depth to 1; the check keeps it from matching
                // itself.
                if (visit(b) && !(r == row && b == at)) {
                    row1 = row, byte1 = at, row2 = r, byte2 = b;
                    return true;
                }
            }
        } else {
            for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
                if (r == row && *it > at) continue;
                if (visit(*it) && !(r == row && *it == at)) {
                    row1 = row, byte1 = at, row2 = r, byte2 = *it;
                    return true;
                }
            }
        }
    }
    return false;
}

void TEditorView::UpdateBrackets() {
    // The old pair's rows are repainted before they are forgotten, so stale marks go.
    if (bracketRow1_ >= 0) {
        InvalidateRows(bracketRow1_, bracketRow1_);
        InvalidateRows(bracketRow2_, bracketRow2_);
    }
    bracketRow1_ = bracketRow2_ = -1;
    int r1, b1, r2, b2;
    if (!ExMarks.ParenMark.Visible() || !BracketPair(r1, b1, r2, b2)) return;
    bracketRow1_ = r1, bracketByte1_ = b1, bracketRow2_ = r2, bracketByte2_ = b2;
    InvalidateRows(r1, r1);
    InvalidateRows(r2, r2);
}

// ---- the editor that feeds its view ----

TViewEditor::TViewEditor() : view_(std::make_unique<TEditorView>(*this)) { rowCount_ = RowCount(); }

void TViewEditor::DocumentSwitched() {
    // The base class takes the new document first, so the view then reads its rows.
    TEditorEx::DocumentSwitched();
    rowCount_ = RowCount();
    view_->DocumentShown();
}

void TViewEditor::LinesChanged(TEditorScreenStrings& doc) {
    // The view gets the row count from before the change; only then is it updated.
    view_->LinesChanged(doc, rowCount_);
    rowCount_ = doc.Count();
    TEditorEx::LinesChanged(doc);
}

}  // namespace tazel
