// Find marks: every hit of a painted row underlined and redrawn in the hit
// colours, errors while computing hits swallowed.
#include <gtest/gtest.h>

#include "display_test_util.h"

namespace tazel::test {
namespace {

class FindMarkTest : public DisplayFixture {
protected:
    FindMarkTest() {
        view.ExMarks.FindMark.SetVisible(true);
        view.ExMarks.FindMark.SetColor(clRed);
        view.ExMarks.Hit.SetBkColor(clYellow);
    }
    // The hit pieces drawn on the yellow background and the red underlines
    // of a row, as "col+width" in text columns.
    std::string Marks(const RecordingCanvas& c, int row) const {
        std::string s;
        const int y = RowTop(row);
        for (const PaintOp& o : c.Ops) {
            if (o.K == PaintOp::Text && o.Y == y && o.Bk == clYellow)
                s += "text " + std::to_string((o.X - ColX(0)) / 8) + ":" + o.Str + " ";
            if (o.K == PaintOp::Fill && o.Color == clRed && o.R.Top == y + 15 && o.R.Bottom == y + 16)
                s += "line " + std::to_string((o.R.Left - ColX(0)) / 8) + "+" + std::to_string(o.R.Width() / 8) + " ";
        }
        return s;
    }
};

TEST_F(FindMarkTest, EveryHitOfTheRowIsMarked) {
    Set("xabx AB\r\n\tab");
    ed.SetFindString("ab");
    const RecordingCanvas c = PaintAll();
    EXPECT_EQ(Marks(c, 0), "text 1:ab line 1+2 text 5:AB line 5+2 ");
    EXPECT_EQ(Marks(c, 1), "text 8:ab line 8+2 ");  // after the TAB's columns
    // Only soMatchCase makes the search case-sensitive.
    ed.SetExSearchOptions(soMatchCase);
    EXPECT_EQ(Marks(PaintAll(), 0), "text 1:ab line 1+2 ");
}

TEST_F(FindMarkTest, HitColoursFallBackToTheEditorsColours) {
    Set("ab");
    ed.SetFindString("ab");
    view.ExMarks.Hit.SetBkColor(clNone);
    view.ExMarks.Hit.SetColor(clNone);
    view.ExMarks.Hit.SetStyle({fsBold});
    const RecordingCanvas c = PaintAll();
    bool drawn = false;
    for (const PaintOp& o : c.Ops)
        if (o.K == PaintOp::Text && o.Str == "ab" && o.Style.Contains(fsBold)) {
            EXPECT_EQ(o.Color, view.FontColor());
            EXPECT_EQ(o.Bk, view.Color());
            drawn = true;
        }
    EXPECT_TRUE(drawn);
}

TEST_F(FindMarkTest, HitAcrossWrappedRowsIsMarkedOnBoth) {
    ed.Document().WrapOption().SetWrapByte(20);
    ed.Document().SetWordWrap(true);
    Set(std::string(18, 'x') + "abcd");
    ASSERT_EQ(ed.RowCount(), 2);
    ed.SetFindString("abcd");
    const RecordingCanvas c = PaintAll();
    EXPECT_EQ(Marks(c, 0), "text 18:ab line 18+2 ");
    EXPECT_EQ(Marks(c, 1), "text 0:cd line 0+2 ");
}

// A long wrapped line used to be searched again for each of its painted
// rows; a repaint now works out its hits once.
TEST_F(FindMarkTest, ALongWrappedLineIsSearchedOncePerRepaint) {
    ed.Document().WrapOption().SetWrapByte(20);
    ed.Document().SetWordWrap(true);
    std::string text;
    for (int i = 0; i < 300; ++i) text += "xxxxxxxxxxxxxxxxxAB";  // 19 bytes: hits move along the rows
    Set(text + "\r\nab");
    ed.SetFindString("ab");
    const std::size_t before = ed.LineSearchCount();
    const RecordingCanvas c = PaintAll();
    EXPECT_EQ(ed.LineSearchCount() - before, 1u);
    EXPECT_EQ(Marks(c, 0), "text 17:AB line 17+2 ");
    EXPECT_EQ(Marks(c, 1), "text 16:AB line 16+2 ");
    // Row 17 ends in the first half of a hit that row 18 begins with.
    EXPECT_EQ(Marks(c, 17), "text 0:AB line 0+2 text 19:A line 19+1 ");
    EXPECT_EQ(Marks(c, 18), "text 0:B line 0+1 text 18:AB line 18+2 ");
    ed.SetTopRow(ed.RowCount() - 3);
    const RecordingCanvas end = PaintAll();
    EXPECT_EQ(Marks(end, ed.RowCount() - 1), "text 0:ab line 0+2 ");
}

TEST_F(FindMarkTest, SelectedRowKeepsItsColoursButGetsTheLine) {
    Set("ab ab");
    ed.SetFindString("ab");
    ed.SetSelection(0, 0, 0, 5);
    EXPECT_EQ(Marks(PaintAll(), 0), "line 0+2 line 3+2 ");
}

TEST_F(FindMarkTest, NothingWhenHiddenOrWhenThePatternIsBad) {
    Set("ab (a");
    ed.SetFindString("ab");
    view.ExMarks.FindMark.SetVisible(false);
    EXPECT_EQ(Marks(PaintAll(), 0), "");
    view.ExMarks.FindMark.SetVisible(true);
    ed.SetExSearchOptions(soRegexp);
    ed.SetFindString("(a");
    RecordingCanvas c;
    EXPECT_NO_THROW(c = PaintAll());
    EXPECT_EQ(Marks(c, 0), "");
    EXPECT_TRUE(c.HasText("ab (a"));  // the row itself is painted
}

TEST_F(FindMarkTest, ChangingTheSearchRepaintsOnlyWhileMarksAreShown) {
    Set("ab");
    ed.SetFindString("ab");
    EXPECT_FALSE(invalid.empty());
    invalid.clear();
    ed.SetFindString("ab");  // the same value: nothing to do
    ed.SetExSearchOptions(0);
    EXPECT_TRUE(invalid.empty());
    ed.SetExSearchOptions(soMatchCase);
    EXPECT_FALSE(invalid.empty());
    view.ExMarks.FindMark.SetVisible(false);
    invalid.clear();
    ed.SetFindString("x");
    EXPECT_TRUE(invalid.empty());
}

}  // namespace
}  // namespace tazel::test
