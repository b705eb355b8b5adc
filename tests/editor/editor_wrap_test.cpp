// The editor control on word-wrapped rows: where the caret may stand, byte
// offsets across wrap boundaries, edits that rewrap their line, undo of them,
// box selections over wrapped rows and indentation that leaves them alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor_test_util.h"
#include "fake_editor.h"

namespace tazel {
namespace {

using test::KindDigits;
using test::RowsOf;
using Rows = std::vector<std::string>;

class WrapEditTest : public test::EditorFixture {
protected:
    // Both wrap settings are applied before Set, so the text is laid out at a 20-byte wrap width
    // as it is loaded; every test here starts through this helper.
    void SetWrapped(std::string text) {
        ed.Document().WrapOption().SetWrapByte(20);
        ed.Document().SetWordWrap(true);
        Set(std::move(text));
    }
};

// Thirty bytes at a 20-byte wrap become a wrapped row of 20 'a' (W) and a row of 10 'b' ending the
// line (B), as the first test asserts.
const std::string k30 = std::string(20, 'a') + std::string(10, 'b');

TEST_F(WrapEditTest, CaretStaysInsideWrappedRows) {
    SetWrapped(k30 + "\r\nxy");
    ASSERT_EQ(RowsOf(ed.Document()), (Rows{std::string(20, 'a') + "|W", std::string(10, 'b') + "|B", "xy|E"}));
    struct Case {
        int row, col, want;
    };
    // A wrapped row has bytes at columns 0 to 19, so columns past it clamp to 19. The line's last
    // row clamps only at the wrap width: 15 stands, while 25 and 40 become 19.
    const std::vector<Case> cases = {
        {0, 25, 19},  // no position after the last column of a wrapped row
        {1, 15, 15},  // the line's last row is free below WrapByte
        {1, 25, 19},
        {2, 40, 19},
    };
    for (const Case& c : cases) {
        ed.SetRowCol(c.row, c.col);
        EXPECT_EQ(ed.Col(), c.want) << c.row << "," << c.col;
    }
}

TEST_F(WrapEditTest, TabsStopAtTheWrapWidth) {
    SetWrapped(std::string(18, 'a') + "\tb");
    // After 18 letters the tab gives just two column entries, ending at column 20 where the row
    // wraps.
    EXPECT_EQ(KindDigits(ed.ColumnMap(0)), std::string(18, '1') + "23");
}

TEST_F(WrapEditTest, OffsetsCrossWrapBoundariesAtNoCost) {
    SetWrapped(k30 + "\r\nxy");
    ed.SetRowCol(1, 0);
    // Row 1 starts at byte 20 because the wrap adds no bytes. Row 2, column 1 is 30 bytes, plus 2
    // for CRLF, plus 1, giving 33.
    EXPECT_EQ(ed.SelStart(), 20);
    ed.SetRowCol(2, 1);
    EXPECT_EQ(ed.SelStart(), 33);
    ed.SetSelStart(20);
    EXPECT_EQ(ed.Row(), 1);
    EXPECT_EQ(ed.Col(), 0);
    // Columns 18 to 19 of row 0 and 0 to 1 of row 1 give "aabb". Row 1 begins 20 bytes into its
    // line, so its column 3 is line offset 23.
    ed.SetSelection(0, 18, 1, 2);
    EXPECT_EQ(ed.SelText(), "aabb");
    EXPECT_EQ(ed.RowToLine(2), 1);
    EXPECT_EQ(ed.ColToLineOffset(1, 3), 23);
}

TEST_F(WrapEditTest, TypingRewrapsTheLineAndUndoRestoresItsRows) {
    SetWrapped(k30 + "\r\nxy");
    const Rows before = RowsOf(ed.Document());
    ed.SetRowCol(0, 5);
    for (int i = 0; i < 12; ++i) ed.InsertText("c");
    EXPECT_EQ(ed.Lines().Text(), std::string(5, 'a') + std::string(12, 'c') + std::string(15, 'a') + std::string(10, 'b') + "\r\nxy");
    EXPECT_EQ(ed.RowCount(), 4);
    EXPECT_EQ(ed.Row(), 0);
    EXPECT_EQ(ed.Col(), 17);
    // With 20 bytes before the caret, it lands at the start of the next row.
    ed.InsertText("ccc");  // the caret passes the wrap
    EXPECT_EQ(ed.Row(), 1);
    EXPECT_EQ(ed.Col(), 0);
    EXPECT_EQ(ed.SelStart(), 20);
    while (ed.CanUndo()) ed.Undo();
    EXPECT_EQ(RowsOf(ed.Document()), before);
    EXPECT_EQ(ed.Row(), 0);
    EXPECT_EQ(ed.Col(), 5);
}

TEST_F(WrapEditTest, DeletingAcrossTheWrapJoinsAndRewraps) {
    SetWrapped(k30 + "\r\nxy");
    // Removing 10 'a' and 5 'b' leaves a 15-byte line, which fits in one row, so rows drop from 3
    // to 2.
    ed.SetSelection(0, 10, 1, 5);
    ed.DeleteSelection();
    EXPECT_EQ(RowsOf(ed.Document()), (Rows{std::string(10, 'a') + std::string(5, 'b') + "|B", "xy|E"}));
    ed.Undo();
    EXPECT_EQ(ed.Lines().Text(), k30 + "\r\nxy");
    EXPECT_EQ(ed.RowCount(), 3);
}

TEST_F(WrapEditTest, BoxSelectionTakesScreenRows) {
    SetWrapped(k30 + "\r\nxyz");
    ed.SetSelectionMode(true);
    ed.SetSelection(0, 1, 2, 3);
    // Each screen row gives columns 1 to 3, and the wrapped continuation counts as its own row.
    EXPECT_EQ(ed.SelText(), "aa\r\nbb\r\nyz\r\n");
}

TEST_F(WrapEditTest, IndentationLeavesWrappedLinesAlone) {
    SetWrapped("ab\r\n" + k30 + "\r\ncd\r\n");
    // Rows 0 to 3 are "ab", the two rows of k30 and "cd". Only the one-row lines get a tab.
    ed.SetSelection(0, 0, 4, 0);
    ed.TabIndent();
    EXPECT_EQ(ed.Lines().Text(), "\tab\r\n" + k30 + "\r\n\tcd\r\n");
}

}  // namespace
}  // namespace tazel
