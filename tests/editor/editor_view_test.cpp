// Display tests: layout, left bar numbers, end marks, the 1000-column limit,
// selection painting, default colours, token colours, extended marks,
// matching brackets, vertical lines, and the repaints after changes.
#include <gtest/gtest.h>

#include <string>

#include "display_test_util.h"

namespace tazel::test {
namespace {

// Builds n rows of "r" with a CRLF between them, and after the last row only when finalBreak is
// set; Rows(3, false) gives "r\r\nr\r\nr" and Rows(2, true) gives "r\r\nr\r\n".
std::string Rows(int n, bool finalBreak) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += "r";
        // The break after the last row is what leaves the empty trailing position that the left
        // bar cases below number as row 9, shown as "10".
        if (i + 1 < n || finalBreak) s += "\r\n";
    }
    return s;
}

using ViewTest = DisplayFixture;

// Default layout has no bars, so the text starts at 19 and 2; visible rows are (400 - 2 - 5) / 16
// = 24 whole rows and visible columns (640 - 19 - 4) / 8 = 77 whole columns of 8 pixels.
TEST_F(ViewTest, LayoutFollowsMarginsAndBars) {
    EXPECT_EQ(view.TextLeft(), 19);
    EXPECT_EQ(view.TextTop(), 2);
    EXPECT_EQ(view.RowHeight(), 16);
    EXPECT_EQ(view.VisibleRows(), (400 - 2 - 5) / 16);
    EXPECT_EQ(view.VisibleCols(), (640 - 19 - 4) / 8);
    view.Imagebar.SetVisible(true);   // 2 + 8 + 0 + 2
    view.Leftbar.SetVisible(true);    // 8 + 4 digits * 9 + 4 + 2
    view.Ruler.SetVisible(true);      // 11 with its edge
    // A character margin of 1 widens each column from 8 to 9 pixels, and a line margin of 2 raises
    // the row height from 16 to 18, as the next checks expect.
    view.Margin.SetCharacter(1);
    view.Margin.SetLine(2);
    EXPECT_EQ(view.CharWidth(), 9);
    EXPECT_EQ(view.RowHeight(), 18);
    EXPECT_EQ(view.ImagebarWidth(), 12);
    // With four digits at the new 9-pixel width: 8 + 4 * 9 + 4 + 2 = 50.
    EXPECT_EQ(view.LeftbarWidth(), 8 + 36 + 4 + 2);
    // The text moves right by both bars, 19 + 12 + 50 = 81, and down by the 11-pixel ruler, 2 + 11
    // = 13.
    EXPECT_EQ(view.TextLeft(), 19 + 12 + 50);
    EXPECT_EQ(view.TextTop(), 13);
    // The editor's own visible row count must follow the view after a layout change, since
    // scrolling and paging use it.
    EXPECT_EQ(ed.VisibleRows(), view.VisibleRows());
    view.Ruler.SetEdge(false);
    // Dropping the ruler's edge takes one pixel off its height, 11 to 10.
    EXPECT_EQ(view.RulerHeight(), 10);
}

// One left bar case: the text's row count and final break, the bar's column, zero-lead and
// zero-base settings and number mode, then the expected digit count and the text expected for one
// row.
struct LeftbarCase {
    int rows;
    bool finalBreak;
    int column;
    bool zeroLead, zeroBase;
    TShowNumberMode mode;
    int digits;
    int row;
    std::string text;
};

class LeftbarNumbers : public DisplayFixture, public ::testing::WithParamInterface<LeftbarCase> {};

// The bar is set up before Set, so the digit count is checked for the text as loaded with these
// settings in force.
TEST_P(LeftbarNumbers, DigitsAndText) {
    const LeftbarCase& c = GetParam();
    view.Leftbar.SetVisible(true);
    view.Leftbar.SetColumn(c.column);
    view.Leftbar.SetZeroLead(c.zeroLead);
    view.Leftbar.SetZeroBase(c.zeroBase);
    view.Leftbar.SetShowNumberMode(c.mode);
    Set(Rows(c.rows, c.finalBreak));
    EXPECT_EQ(view.LeftbarDigits(), c.digits);
    EXPECT_EQ(view.LeftbarText(c.row), c.text);
}

// With 12345 rows five digits are used though the column asks for one, so the column acts as a
// minimum width; with zero base 10 rows number 0 to 9 and one digit suffices; zero lead pads row 2
// of 5 to "0003"; rows past the text give "".
INSTANTIATE_TEST_SUITE_P(
    Cases, LeftbarNumbers,
    ::testing::Values(LeftbarCase{9, false, 4, false, false, TShowNumberMode::nmRow, 4, 8, "   9"},
                      LeftbarCase{9, false, 4, false, false, TShowNumberMode::nmRow, 4, 9, ""},
                      // The empty position after a final break is numbered too.
                      LeftbarCase{9, true, 1, false, false, TShowNumberMode::nmRow, 2, 9, "10"},
                      LeftbarCase{9, true, 1, false, false, TShowNumberMode::nmRow, 2, 10, ""},
                      LeftbarCase{12345, false, 1, false, false, TShowNumberMode::nmRow, 5, 0, "    1"},
                      LeftbarCase{5, false, 4, true, false, TShowNumberMode::nmRow, 4, 2, "0003"},
                      LeftbarCase{10, false, 1, false, true, TShowNumberMode::nmRow, 1, 0, "0"},
                      LeftbarCase{10, false, 1, false, true, TShowNumberMode::nmRow, 1, 9, "9"},
                      LeftbarCase{3, false, 2, false, false, TShowNumberMode::nmLine, 2, 2, " 3"}));

// In line mode a number belongs to a line, so a row that continues a wrapped line gets no number
// while the line's first row does.
TEST_F(ViewTest, LineNumbersLeaveContinuationRowsBlank) {
    view.Leftbar.SetVisible(true);
    view.Leftbar.SetShowNumberMode(TShowNumberMode::nmLine);
    Set("aaa\r\nbbb\r\nccc");
    ed.Document().SetRowAttribute(1, rowWrapped);  // rows 1 and 2 are one line
    EXPECT_EQ(view.LeftbarText(0), "   1");
    EXPECT_EQ(view.LeftbarText(1), "   2");
    EXPECT_EQ(view.LeftbarText(2), "");
}

// The left bar ends in a white then a gray pixel column over a silver body, and row numbers start
// 8 pixels into the bar in black.
TEST_F(ViewTest, LeftbarPaintsNumbersWithEdge) {
    view.Leftbar.SetVisible(true);
    Set("a\r\nb");
    RecordingCanvas c = PaintAll();
    // r is one past the left bar's last pixel column, the sum of both bar widths.
    const int r = view.ImagebarWidth() + view.LeftbarWidth();
    EXPECT_EQ(c.ColorAt(r - 2, RowTop(1)), clWhite);
    EXPECT_EQ(c.ColorAt(r - 1, RowTop(1)), clGray);
    EXPECT_EQ(c.ColorAt(2, RowTop(1)), clSilver);
    bool found = false;
    for (const PaintOp& o : c.Texts(RowTop(1)))
        if (o.Str == "   2") found = o.X == view.ImagebarWidth() + 8 && o.Color == clBlack;
    EXPECT_TRUE(found);
}

// With no text at all the EOF mark still appears, in gray at column 0 of row 0.
TEST_F(ViewTest, EmptyDocumentShowsEofAtTheStart) {
    view.Marks.EofMark.SetVisible(true);
    Set("");
    RecordingCanvas c = PaintAll();
    bool found = false;
    for (const PaintOp& o : c.Texts(RowTop(0)))
        if (o.Str == "[EOF]") found = o.X == ColX(0) && o.Color == clGray;
    EXPECT_TRUE(found);
}

// After a final break the EOF mark sits alone at column 0 of the empty row; without one it follows
// the text at column 2 on the same row and nothing is drawn below.
TEST_F(ViewTest, EofAfterFinalBreakAndAtTheEndOfAnUnterminatedRow) {
    view.Marks.EofMark.SetVisible(true);
    Set("ab\r\n");
    RecordingCanvas c = PaintAll();
    ASSERT_EQ(c.Texts(RowTop(1)).size(), 1u);
    EXPECT_EQ(c.Texts(RowTop(1))[0].Str, "[EOF]");
    EXPECT_EQ(c.Texts(RowTop(1))[0].X, ColX(0));
    Set("ab");
    c = PaintAll();
    bool found = false;
    for (const PaintOp& o : c.Texts(RowTop(0)))
        if (o.Str == "[EOF]") found = o.X == ColX(2);
    EXPECT_TRUE(found);
    EXPECT_TRUE(c.Texts(RowTop(1)).empty());
}

// Row 0 is 1200 bytes with its break after them; with the view scrolled to column 990, no text run
// may exceed 1000 bytes, one hide mark is drawn and no return mark, because the row's break lies
// past the cut.
TEST_F(ViewTest, LongRowIsCutAtColumn1000WithTheHideMark) {
    view.Marks.RetMark.SetVisible(true);
    view.Marks.RetMark.SetColor(clRed);
    view.Marks.HideMark.SetVisible(true);
    view.Marks.HideMark.SetColor(clBlue);
    Set(std::string(1200, 'x') + "\r\nab\r\n");
    ed.SetTopCol(990);
    view.Sync();
    RecordingCanvas c = PaintAll();
    for (const PaintOp& o : c.Texts(RowTop(0))) EXPECT_LE(o.Str.size(), 1000u);
    int hide = 0, ret = 0;
    for (const PaintOp& o : c.Ops) {
        // Only line operations whose Y falls in row 0's band are counted, so marks on row 1 "ab"
        // do not count.
        if (o.K != PaintOp::Line || o.Y < RowTop(0) || o.Y >= RowTop(1)) continue;
        if (o.Color == clBlue) ++hide;
        if (o.Color == clRed) ++ret;
    }
    EXPECT_EQ(hide, 1);
    EXPECT_EQ(ret, 0);
    // The hide mark stands right of column 1000.
    const auto hideMarks = c.Select([](const PaintOp& o) { return o.K == PaintOp::Line && o.Color == clBlue; });
    ASSERT_EQ(hideMarks.size(), 1u);
    EXPECT_GE(hideMarks[0].X, ColX(1000));
}

// Bytes 999 and 1000 are one double-byte character, straddling the cut at column 1000; the run is
// 1001 bytes long and ends with the whole character instead of half of it.
TEST_F(ViewTest, LongRowEndingWithADoubleByteCharacterAtColumn1000KeepsItWhole) {
    Set(std::string(999, 'x') + kA + std::string(300, 'y'));
    ed.SetTopCol(990);
    view.Sync();
    RecordingCanvas c = PaintAll();
    ASSERT_FALSE(c.Texts(RowTop(0)).empty());
    const std::string s = c.Texts(RowTop(0))[0].Str;
    EXPECT_EQ(s.size(), 1001u);
    EXPECT_EQ(s.substr(999), kA);
}

// Selection from (2, 5) to (4, 5): row 2 is selected from column 5 to the client's right edge, row
// 3 entirely, row 4 only before column 5, and row 1 not at all. Samples are taken one pixel below
// a row's top to stay inside its band.
TEST_F(ViewTest, StreamSelectionCoversMiddleRowsToTheRightEdge) {
    Set("row0\r\nrow1\r\nrow2 middle\r\nrow3 whole\r\nrow4 middle\r\nrow5");
    ed.SetSelection(2, 5, 4, 5);
    view.Sync();
    RecordingCanvas c = PaintAll();
    EXPECT_EQ(c.ColorAt(view.ClientWidth() - 1, RowTop(3) + 1), clNavy);
    EXPECT_EQ(c.ColorAt(ColX(0), RowTop(3) + 1), clNavy);
    EXPECT_EQ(c.ColorAt(ColX(4), RowTop(2) + 1), clWhite);
    EXPECT_EQ(c.ColorAt(ColX(5), RowTop(2) + 1), clNavy);
    EXPECT_EQ(c.ColorAt(view.ClientWidth() - 1, RowTop(2) + 1), clNavy);
    EXPECT_EQ(c.ColorAt(ColX(4), RowTop(4) + 1), clNavy);
    EXPECT_EQ(c.ColorAt(ColX(5), RowTop(4) + 1), clWhite);
    EXPECT_EQ(c.ColorAt(ColX(2), RowTop(1) + 1), clWhite);
    // Selected text is drawn in the selection's text colour.
    bool white = false;
    for (const PaintOp& o : c.Texts(RowTop(3))) white = white || o.Color == clWhite;
    EXPECT_TRUE(white);
}

// Box columns 1 to 3 over rows 0 and 1; on row 1 only columns 1 and 2 are painted, so the box's
// right column is exclusive there.
TEST_F(ViewTest, BoxSelectionTakesWholeDoubleByteCharacters) {
    Set("ab" + kA + "cd\r\nabcdefg");
    ed.SetSelectionMode(true);
    ed.SetSelection(0, 1, 1, 3);
    view.Sync();
    RecordingCanvas c = PaintAll();
    // Column 3 is the second half of あ on row 0: the box reaches column 4 there.
    EXPECT_EQ(c.ColorAt(ColX(3), RowTop(0) + 1), clNavy);
    EXPECT_EQ(c.ColorAt(ColX(3), RowTop(1) + 1), clWhite);
    EXPECT_EQ(c.ColorAt(ColX(0), RowTop(1) + 1), clWhite);
    EXPECT_EQ(c.ColorAt(ColX(1), RowTop(1) + 1), clNavy);
}

// Colours set to clNone fall back: the left bar and ruler backgrounds take the view colour
// (yellow), and the line marks, ruler lines and row numbers take the font colour (green).
TEST_F(ViewTest, NoneColoursUseTheirDefaults) {
    view.Leftbar.SetVisible(true);
    view.Leftbar.SetBkColor(clNone);
    view.Leftbar.SetColor(clNone);
    view.Ruler.SetVisible(true);
    view.Ruler.SetBkColor(clNone);
    view.Marks.RetMark.SetVisible(true);
    view.Marks.RetMark.SetColor(clNone);
    view.SetFontColor(clGreen);
    view.SetColor(clYellow);
    Set("ab\r\ncd");
    RecordingCanvas c = PaintAll();
    EXPECT_EQ(c.ColorAt(view.ImagebarWidth() + 1, RowTop(0) + 1), clYellow);  // left bar background
    EXPECT_EQ(c.ColorAt(view.TextLeft() + 1, 1), clYellow);                   // ruler background
    const auto lines = c.Select([](const PaintOp& o) { return o.K == PaintOp::Line; });
    ASSERT_FALSE(lines.empty()) << "the line-end marks and the ruler's lines are painted";
    for (const PaintOp& o : lines) EXPECT_EQ(o.Color, clGreen);
    const auto rowNumbers = c.Select([](const PaintOp& o) { return o.K == PaintOp::Text && o.Str == "   1"; });
    ASSERT_EQ(rowNumbers.size(), 1u);
    EXPECT_EQ(rowNumbers[0].Color, clGreen);
    // No drawing operation other than a fill may carry clNone itself.
    for (const PaintOp& o : c.Select([](const PaintOp& o) { return o.K != PaintOp::Fill; })) EXPECT_NE(o.Color, clNone);
}

// With both selection colours left as clNone, selected cells are drawn with the editor colours
// swapped: black background, white text.
TEST_F(ViewTest, NoneSelectionColoursInvertTheEditorColours) {
    class Source : public TEditorPaintSource {
    public:
        std::unique_ptr<TEditorPaintTokenizer> CreatePaintTokenizer() override { return nullptr; }
        // Both colours are clNone and the style set is empty.
        TPaintColor SelectColor() override { return {clNone, clNone, {}}; }
    };
    view.SetPaintSource(std::make_shared<Source>());
    Set("abc");
    ed.SetSelection(0, 0, 0, 2);
    view.Sync();
    RecordingCanvas c = PaintAll();
    EXPECT_EQ(c.ColorAt(ColX(0), RowTop(0) + 1), clBlack);
    const int top = RowTop(0), left = ColX(0);
    const auto selected =
        c.Select([&](const PaintOp& o) { return o.K == PaintOp::Text && o.Y == top && o.Str == "abc" && o.R.Left == left; });
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].Color, clWhite);
}

// Colours "<...>" red and, for the test of the underline, "u" underlined.
class TagTokenizer : public TEditorPaintTokenizer {
public:
    // Keeps its own copy of the row text and restarts at its first byte; the other arguments are
    // not used.
    void StartRow(std::string_view text, std::string_view, const TRowAttributeData&) override {
        text_ = std::string(text);
        pos_ = 0;
    }
    // Skips spaces and returns 0 at the row's end. A token from '<' runs through the next '>', or
    // to the row's end when none follows, and has kind 6. Any other run ends at a space or '<',
    // since a tab is not a separator here; it has kind 2 when it is exactly "u", else 11. For
    // "<b>x" the tokens are "<b>" at 0 and "x" at 3.
    uint8_t ScanToken() override {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
        if (pos_ >= text_.size()) return 0;
        start_ = pos_;
        if (text_[pos_] == '<') {
            pos_ = text_.find('>', pos_);
            pos_ = pos_ == std::string::npos ? text_.size() : pos_ + 1;
            kind_ = 6;
        } else {
            while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '<') ++pos_;
            kind_ = text_.substr(start_, pos_ - start_) == "u" ? 2 : 11;
        }
        return kind_;
    }
    // Offset and length are byte counts within the copied row text, measured from the token's
    // first byte after the skipped spaces.
    int TokenOffset() const override { return static_cast<int>(start_); }
    int TokenLength() const override { return static_cast<int>(pos_ - start_); }
    // Kind 6 gets a red foreground with clNone background, kind 2 only an underline, and every
    // other kind no colour of its own.
    std::optional<TPaintColor> TokenColor() override {
        if (kind_ == 6) return TPaintColor{clNone, clRed, {}};
        if (kind_ == 2) return TPaintColor{clNone, clNone, {fsUnderline}};
        return std::nullopt;
    }

private:
    // Row text, scan position, current token's start and its kind, all reset by StartRow except
    // start and kind, which ScanToken sets.
    std::string text_;
    std::size_t pos_ = 0, start_ = 0;
    uint8_t kind_ = 0;
};

// Hands the view a new TagTokenizer on each call, so no scan state is shared between tokenizers.
class TagSource : public TEditorPaintSource {
public:
    std::unique_ptr<TEditorPaintTokenizer> CreatePaintTokenizer() override { return std::make_unique<TagTokenizer>(); }
};

// Far below the rows whose colouring states are known, a paint scans only
// its budget: the rows are drawn plain, and the idle steps that settle the
// states end in a repaint that colours them.
TEST_F(ViewTest, AJumpFarDownPaintsPlainThenColoursOnceTheStatesSettle) {
    // The text is longer than twice the paint scan budget, and the top row is placed five rows
    // from its end, beyond what one paint may scan.
    view.SetPaintSource(std::make_shared<TagSource>());
    const int n = 2 * TEditorView::kPaintScanRows + 500;
    std::string text;
    for (int i = 0; i < n; ++i) text += "<b>x</b>\r\n";
    Set(text);
    ed.SetTopRow(n - 5);
    view.Sync();
    auto redTexts = [&](const RecordingCanvas& c) {
        return c.Select([](const PaintOp& o) { return o.K == PaintOp::Text && o.Color == clRed; }).size();
    };
    EXPECT_EQ(redTexts(PaintAll()), 0u);
    ASSERT_TRUE(view.StatesPending());
    // Cleared so that only the rectangles invalidated by settling are checked afterwards.
    invalid.clear();
    int steps = 0;
    while (view.SettleStates()) ASSERT_LT(++steps, n);
    EXPECT_GE(steps, 1);
    EXPECT_FALSE(view.StatesPending());
    ASSERT_FALSE(invalid.empty()) << "the settled rows are repainted";
    EXPECT_GT(redTexts(PaintAll()), 0u);
    EXPECT_FALSE(view.StatesPending());
}

// The whole row is drawn first as one black run, then the tokens with colours are drawn again over
// it.
TEST_F(ViewTest, TokensInTheirColoursOverTheRow) {
    view.SetPaintSource(std::make_shared<TagSource>());
    Set("ab <b>x</b>\tu");
    RecordingCanvas c = PaintAll();
    const auto texts = c.Texts(RowTop(0));
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].Str, "ab <b>x</b>     u");  // TAB expanded to column 16
    EXPECT_EQ(texts[0].Color, clBlack);
    const int top = RowTop(0);
    const auto red = c.Select([&](const PaintOp& o) { return o.K == PaintOp::Text && o.Y == top && o.Color == clRed; });
    ASSERT_EQ(red.size(), 2u);
    for (const PaintOp& o : red) {
        EXPECT_TRUE(o.Str == "<b>" || o.Str == "</b>");
        // "<b>" begins at column 3 after "ab " and "</b>" at column 7 after "x".
        EXPECT_EQ(o.X, ColX(o.Str == "<b>" ? 3 : 7));
        EXPECT_EQ(o.Bk, clWhite);  // opaque in the editor colour
    }
    // The font's underline is never asked for: a dotted line of our own is
    // drawn at the last pixel row of the font, starting with a text pixel.
    for (const PaintOp& o : c.Ops) EXPECT_FALSE(o.K == PaintOp::Text && o.Style.Contains(fsUnderline));
    // The underline is looked for at row top + 15, the last of the 16 pixel rows; from column 16,
    // where "u" lies after the TAB, pixels alternate black, white, black.
    const int uy = RowTop(0) + 15;
    EXPECT_EQ(c.ColorAt(ColX(16), uy), clBlack);
    EXPECT_EQ(c.ColorAt(ColX(16) + 1, uy), clWhite);
    EXPECT_EQ(c.ColorAt(ColX(16) + 2, uy), clBlack);
}

// The draw-line event fires once per painted row with that row's text, column 0's x and the row's
// top, and not selected when no selection exists.
TEST_F(ViewTest, DrawLineEventForEachRow) {
    Set("ab\r\ncd");
    std::vector<std::pair<int, std::string>> seen;
    view.OnDrawLine = [&](const std::string& text, int x, int y, int row, const TRect&, bool selected) {
        EXPECT_EQ(x, ColX(0));
        EXPECT_EQ(y, RowTop(row));
        EXPECT_FALSE(selected);
        seen.emplace_back(row, text);
    };
    PaintAll();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], (std::pair<int, std::string>{1, "cd"}));
}

// Row 1 carries marks 0 and 11 and row 2 mark 11; the caret is on row 3. Each row's background
// shows which of the visible extended marks wins.
TEST_F(ViewTest, RowBackgroundPrecedence) {
    Set("a\r\nb\r\nc\r\nd");
    ed.PutMark(1, 0);
    ed.PutMark(1, 11);
    ed.PutMark(2, 11);
    ed.SetRowCol(3, 0);
    view.ExMarks.DigitLine.SetVisible(true);
    view.ExMarks.DigitLine.SetColor(clRed);
    view.ExMarks.Img1Line.SetVisible(true);
    view.ExMarks.Img1Line.SetColor(clBlue);
    view.ExMarks.ImageLine.SetVisible(true);
    view.ExMarks.ImageLine.SetColor(clGreen);
    view.ExMarks.CurrentLine.SetVisible(true);
    view.ExMarks.CurrentLine.SetColor(clTeal);
    view.ExMarks.EvenLine.SetVisible(true);
    view.ExMarks.EvenLine.SetColor(clSilver);
    view.Sync();
    RecordingCanvas c = PaintAll();
    EXPECT_EQ(c.ColorAt(ColX(5), RowTop(1) + 1), clRed);    // bookmark beats mark 11
    EXPECT_EQ(c.ColorAt(ColX(5), RowTop(2) + 1), clBlue);   // Img1Line beats ImageLine
    EXPECT_EQ(c.ColorAt(ColX(5), RowTop(3) + 1), clTeal);   // the caret row beats the even row
    // Even and odd follow the row number shown, not the row index; with zero base row 0 is
    // numbered 0 and so takes the even colour.
    EXPECT_EQ(c.ColorAt(ColX(5), RowTop(0) + 1), clWhite);  // row number 1 is odd
    view.ExMarks.CurrentLine.SetVisible(false);
    c = PaintAll();
    EXPECT_EQ(c.ColorAt(ColX(5), RowTop(3) + 1), clSilver);  // number 4
    view.Leftbar.SetZeroBase(true);
    c = PaintAll();
    EXPECT_EQ(c.ColorAt(ColX(5), RowTop(0) + 1), clSilver);  // number 0
}

// Indicated stays false when only the hit colour is set and becomes true once a mark such as the
// space mark is visible.
TEST_F(ViewTest, OnlyTheHitColourLeavesTheMarksOff) {
    Set("a b");
    view.ExMarks.Hit.SetBkColor(clYellow);
    EXPECT_FALSE(view.ExMarks.Indicated());
    view.ExMarks.SpaceMark.SetVisible(true);
    EXPECT_TRUE(view.ExMarks.Indicated());
}

// Layout of "a b", TAB, full-width space, "c": the space is at column 1, the TAB at column 3 runs
// to the stop at 8, and the full-width space fills columns 8 and 9, 16 pixels wide.
TEST_F(ViewTest, CharacterMarksForSpacesTabsAndFullWidthSpaces) {
    Set("a b\t" + kWsp + "c");
    view.ExMarks.SpaceMark.SetVisible(true);
    view.ExMarks.SpaceMark.SetColor(clRed);
    view.ExMarks.TabMark.SetVisible(true);
    view.ExMarks.TabMark.SetColor(clBlue);
    view.ExMarks.DBSpaceMark.SetVisible(true);
    view.ExMarks.DBSpaceMark.SetColor(clGreen);
    RecordingCanvas c = PaintAll();
    std::vector<TPoint> space, tab, frame;
    for (const PaintOp& o : c.Ops) {
        if (o.K != PaintOp::Line) continue;
        // Each line of a given colour overwrites the last, so the last line drawn in each colour
        // is what gets compared.
        if (o.Color == clRed) space = o.Points;
        if (o.Color == clBlue) tab = o.Points;
        if (o.Color == clGreen) frame = o.Points;
    }
    const int y = RowTop(0), x1 = ColX(1), x3 = ColX(3), x8 = ColX(8);
    // The space mark is a cup from x + 1 to x + 6 near the row's bottom; the TAB mark an arrowhead
    // pointing right at mid-height; the full-width space a frame from (x, y + 1) to (x + 15, y +
    // 14).
    EXPECT_EQ(space, (std::vector<TPoint>{{x1 + 1, y + 11}, {x1 + 1, y + 13}, {x1 + 6, y + 13}, {x1 + 6, y + 10}}));
    EXPECT_EQ(tab, (std::vector<TPoint>{{x3 + 2, y + 7}, {x3 + 5, y + 8}, {x3 + 2, y + 9}}));
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame[0], (TPoint{x8, y + 1}));
    EXPECT_EQ(frame[2], (TPoint{x8 + 15, y + 14}));
}

// Rows "f(a,", "  (b)" and ")x"; the '(' at row 0 byte 1 pairs with the ')' at row 2 byte 0,
// skipping the nested "(b)" on row 1.
TEST_F(ViewTest, MatchingBracketsAcrossRows) {
    Set("f(a,\r\n  (b)\r\n)x");
    view.ExMarks.ParenMark.SetVisible(true);
    view.ExMarks.ParenMark.SetColor(clYellow);
    ed.SetRowCol(2, 1);  // right after the closing parenthesis
    view.Sync();
    int r1, b1, r2, b2;
    ASSERT_TRUE(view.BracketPair(r1, b1, r2, b2));
    // The first pair is the bracket the caret found, the second its partner, each as row and byte.
    EXPECT_EQ(std::tuple(r1, b1, r2, b2), std::tuple(2, 0, 0, 1));
    RecordingCanvas c = PaintAll();
    const auto marked = c.Select(
        [](const PaintOp& o) { return o.K == PaintOp::Text && o.Bk == clYellow && o.Style.Contains(fsBold); });
    ASSERT_EQ(marked.size(), 2u);
    for (const PaintOp& o : marked)
        EXPECT_TRUE((o.Y == RowTop(0) && o.X == ColX(1)) || (o.Y == RowTop(2) && o.X == ColX(0)));
    ed.SetRowCol(0, 1);  // on the opener: scans forward over the nested pair
    ASSERT_TRUE(view.BracketPair(r1, b1, r2, b2));
    EXPECT_EQ(std::tuple(r2, b2), std::tuple(2, 0));
}

TEST_F(ViewTest, BracketPairsOfDoubleByteBracketsAndUnmatched) {
    // Two-byte brackets: the opener occupies bytes 1 and 2, あ bytes 3 and 4, and the closer starts
    // at byte 5, the b2 expected.
    const std::string open = "\x81\x75", close = "\x81\x76";  // 「 」
    Set("a" + open + kA + close);
    ed.SetRowCol(0, 1);
    int r1, b1, r2, b2;
    ASSERT_TRUE(view.BracketPair(r1, b1, r2, b2));
    EXPECT_EQ(b2, 5);
    Set("(((a)");
    ed.SetRowCol(0, 0);
    // At byte 0 the outermost '(' of "(((a)" has no partner, so no pair is found.
    EXPECT_FALSE(view.BracketPair(r1, b1, r2, b2));
    ed.SetRowCol(0, 3);  // on 'a': the '(' before it is taken
    ASSERT_TRUE(view.BracketPair(r1, b1, r2, b2));
    EXPECT_EQ(std::tuple(b1, b2), std::tuple(2, 4));
}

// A vertical line stays tied to text column 40: at top column 10 it sits 30 columns of 8 pixels
// right of the text's left edge, at top column 40 on that edge, and at 41 it is scrolled out and
// not drawn.
TEST_F(ViewTest, VerticalLineStaysOnItsColumnWhileScrolling) {
    Set(std::string(300, 'x'));
    view.VerticalLines.Add().SetPosition(40);
    auto lineX = [&]() {
        RecordingCanvas c = PaintAll();
        int x = -1;
        for (const PaintOp& o : c.Ops)
            if (o.K == PaintOp::Fill && o.Color == clBlack && o.R.Width() == 1 && o.R.Height() > 100) x = o.R.Left;
        return x;
    };
    EXPECT_EQ(lineX(), ColX(40));
    view.SetTopCol(10);
    EXPECT_EQ(lineX(), view.TextLeft() + 30 * 8);
    view.SetTopCol(41);
    EXPECT_EQ(lineX(), -1);
    view.SetTopCol(40);
    EXPECT_EQ(lineX(), view.TextLeft());
}

// Three marks on row 1 give only two images, at x 2 and 10 inside the 12-pixel image bar, each 2
// pixels below the row's top.
TEST_F(ViewTest, ImagebarShowsTheLowestMarks) {
    view.Imagebar.SetVisible(true);
    Set("a\r\nb");
    ed.PutMark(1, 3);
    ed.PutMark(1, 1);
    ed.PutMark(1, 14);
    RecordingCanvas c = PaintAll();
    const auto images = c.Select([](const PaintOp& o) { return o.K == PaintOp::Image; });
    ASSERT_EQ(images.size(), 2u);
    for (const PaintOp& o : images) {
        EXPECT_EQ(o.Y, RowTop(1) + 2);
        EXPECT_TRUE(o.X == 2 || o.X == 10);
    }
}

// The insert caret is a 2-pixel bar the row's height; in overwrite mode on a double-byte character
// it spans both of its 8-pixel columns; the brief caret is a 2-pixel strip at the row's bottom,
// also 16 wide here; without focus it is hidden.
TEST_F(ViewTest, CaretShapes) {
    Set("a" + kA);
    ed.SetFocused(true);
    ed.SetRowCol(0, 1);
    EXPECT_EQ(view.CaretShape().Rect, (TRect{ColX(1), RowTop(0), ColX(1) + 2, RowTop(0) + 16}));
    EXPECT_TRUE(view.CaretShape().Visible);
    ed.SetOverWrite(true);
    EXPECT_EQ(view.CaretShape().Rect.Width(), 16);  // the first half of a double-byte character
    ed.SetOverWrite(false);
    ed.Caret().SetStyle(TEditorCaretStyle::csBrief);
    EXPECT_EQ(view.CaretShape().Rect, (TRect{ColX(1), RowTop(0) + 14, ColX(1) + 16, RowTop(0) + 16}));
    ed.SetFocused(false);
    EXPECT_FALSE(view.CaretShape().Visible);
}

// In caret hit style SelectHit(4) selects "word" from column 9 as a hit, leaves the caret at 9,
// and makes the caret a block 4 * 8 = 32 pixels wide.
TEST_F(ViewTest, HitStyleCaretIsABlockAsWideAsTheHit) {
    Set("find the word here");
    ed.SetFocused(true);
    view.SetHitStyle(TEditorHitStyle::hsCaret);
    ed.SetRowCol(0, 9);
    view.SelectHit(4);
    EXPECT_EQ(ed.SelectionState(), TSelectionState::sstHit);
    EXPECT_EQ(ed.Col(), 9);
    EXPECT_EQ(view.CaretShape().Rect.Width(), 32);
    EXPECT_EQ(ed.SelText(), "word");
    RecordingCanvas c = PaintAll();
    EXPECT_EQ(c.ColorAt(ColX(10), RowTop(0) + 1), clWhite);  // the caret block shows the hit
    // Switching to drawn hits clears the selection; SelectHit then moves the caret to the hit's
    // end, 9 + 4 = 13, and paints the hit in the hit colours.
    view.SetHitStyle(TEditorHitStyle::hsDraw);
    EXPECT_FALSE(ed.Selected());
    ed.SetRowCol(0, 9);
    view.SelectHit(4);
    EXPECT_EQ(ed.Col(), 13);
    c = PaintAll();
    EXPECT_EQ(c.ColorAt(ColX(10), RowTop(0) + 1), clYellow);  // drawn in the hit colours
    EXPECT_EQ(c.ColorAt(ColX(14), RowTop(0) + 1), clWhite);
}

// The vertical range runs to RowCount + visible - 1; the horizontal to half the visible columns
// plus 1000, which with the default 77 columns is 38 + 1000 = 1038, while the top column clamps to
// 1000 - 38 = 962.
TEST_F(ViewTest, ScrollRanges) {
    Set(Rows(100, true));
    const int vis = view.VisibleRows();
    ASSERT_EQ(ed.RowCount(), 100);
    EXPECT_EQ(view.VerticalScroll(), (TScrollInfo{0, 100 + vis - 1, vis, 0}));
    EXPECT_EQ(view.HorizontalScroll(), (TScrollInfo{0, view.VisibleCols() / 2 + 1000, view.VisibleCols(), 0}));
    view.SetTopRow(1000);
    EXPECT_EQ(ed.TopRow(), 100);  // the empty position after the final break at the top
    view.SetTopCol(5000);
    EXPECT_EQ(ed.TopCol(), 1000 - view.VisibleCols() / 2);
    ed.SetRowCol(100, 0);
    // With scroll locked, paging up moves the top row and the caret row together by one page.
    ed.Caret().SetLockScroll(true);
    view.VerticalScrollAction(TEditorView::TScrollCode::PageUp);
    EXPECT_EQ(ed.TopRow(), 100 - vis);
    EXPECT_EQ(ed.Row(), 100 - vis);
}

// Typing on row 1 invalidates from that row's top down past at least row 1, and at most through
// the rows rescanned after the change, never reaching row 4.
TEST_F(ViewTest, RepaintAfterAChangeCoversTheChangedRowsOnly) {
    Set("a\r\nb\r\nc\r\nd");
    ed.SetRowCol(1, 1);
    input.TypeText("x");
    ASSERT_FALSE(invalid.empty());
    TRect all;
    for (const TRect& r : invalid) all = all.Union(r);
    EXPECT_EQ(all.Top, RowTop(1));
    // The row and those whose states were rescanned after it.
    EXPECT_GE(all.Bottom, RowTop(2));
    EXPECT_LE(all.Bottom, RowTop(1) + view.RowHeight() * (1 + ed.Document().ChangeRescanCount + 1));
    EXPECT_LT(all.Bottom, RowTop(4));
    invalid.clear();
    // Existing comment covers the reason; the invalid area must start at row 1 and reach at least
    // the last visible row.
    input.Enter(false);  // a new row: everything below moves
    all = {};
    for (const TRect& r : invalid) all = all.Union(r);
    EXPECT_EQ(all.Top, RowTop(1));
    EXPECT_GE(all.Bottom, RowTop(view.VisibleRows()));
}

// Nine rows need one digit; Enter at the end of row 8 makes ten, the bar grows by one 8-pixel
// digit, and the whole 640 by 400 client is invalidated because every row's text moves right.
TEST_F(ViewTest, MoreLeftbarDigitsRepaintEverything) {
    view.Leftbar.SetVisible(true);
    view.Leftbar.SetColumn(1);
    Set(Rows(9, false));
    const int left = view.TextLeft();
    ed.SetRowCol(8, 1);
    input.Enter(false);
    EXPECT_EQ(view.LeftbarDigits(), 2);
    EXPECT_EQ(view.TextLeft(), left + 8);
    TRect all;
    for (const TRect& r : invalid) all = all.Union(r);
    EXPECT_EQ(all, (TRect{0, 0, 640, 400}));
}

// The underline is drawn 16 pixels below the caret row's top; moving the caret down must
// invalidate that spot on row 1 so the old underline is erased.
TEST_F(ViewTest, UnderlineFollowsTheCaretRow) {
    view.Marks.Underline.SetVisible(true);
    view.Marks.Underline.SetColor(clRed);
    Set("a\r\nb\r\nc");
    ed.SetRowCol(1, 0);
    view.Sync();
    RecordingCanvas c = PaintAll();
    EXPECT_EQ(c.ColorAt(ColX(3), RowTop(1) + 16), clRed);
    invalid.clear();
    ed.SetRowCol(2, 0);
    view.Sync();
    bool erased = false;
    for (const TRect& r : invalid) erased = erased || r.Contains(ColX(3), RowTop(1) + 16);
    EXPECT_TRUE(erased);
}

// On the ruler the caret's column 2 shows a black marker near the bottom, column 4 shows the
// silver ground, and its labels are drawn as images at y 0.
TEST_F(ViewTest, RulerLabelsAndCaretMarker) {
    view.Ruler.SetVisible(true);
    Set("abc");
    ed.SetRowCol(0, 2);
    RecordingCanvas c = PaintAll();
    EXPECT_EQ(c.ColorAt(ColX(2) + 1, view.RulerHeight() - 2), clBlack);
    EXPECT_EQ(c.ColorAt(ColX(4) + 1, view.RulerHeight() - 3), clSilver);
    int glyphs = 0;
    for (const PaintOp& o : c.Ops)
        if (o.K == PaintOp::Image && o.Y == 0) ++glyphs;
    EXPECT_GT(glyphs, 0);
}

}  // namespace
}  // namespace tazel::test
