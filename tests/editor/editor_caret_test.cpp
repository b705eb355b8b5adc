// The caret of the editor control: its options, the column map of a row, and
// the clamping and normalisation of Row and Col.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor_test_util.h"

namespace tazel {
namespace {

using test::EditorFixture;
using test::KindDigits;
using test::kA;

TEST(EditorCaretOptions, TabSpaceCountIsEvenBetweenTwoAndEight) {
    const std::vector<std::pair<int, int>> cases = {{5, 4}, {9, 8}, {1, 2}, {-3, 2}, {2, 2}, {7, 6}, {8, 8}, {100, 8}};
    for (auto [set, want] : cases) {
        TEditorCaret c;
        c.SetTabSpaceCount(set);
        EXPECT_EQ(c.TabSpaceCount(), want) << set;
    }
}

TEST(EditorCaretOptions, ChangesNotifyOnceOutsideAnUpdate) {
    TEditorCaret c;
    int calls = 0;
    c.OnChange = [&](const void* sender) {
        EXPECT_EQ(sender, &c);
        ++calls;
    };
    c.SetFreeCaret(true);  // unchanged value: no notice
    EXPECT_EQ(calls, 0);
    c.SetFreeCaret(false);
    EXPECT_EQ(calls, 1);
    c.BeginUpdate();
    c.SetInTab(true);
    c.SetKeepCaret(true);
    EXPECT_EQ(calls, 1);
    c.EndUpdate();
    EXPECT_EQ(calls, 2);
    // The constructed values differ from the main window's in SelDragMode.
    EXPECT_EQ(TEditorCaret().SelDragMode(), TDragMode::dmAutomatic);
    EXPECT_TRUE(TEditorCaret().FreeCaret());
    EXPECT_FALSE(TEditorCaret().KeepCaret());
}

class ColumnMapTest : public EditorFixture {};

TEST_F(ColumnMapTest, MapsEveryDisplayColumn) {
    struct Case {
        std::string text;
        int tab;
        std::string map;
        std::vector<int> bytes;
    };
    const std::vector<Case> cases = {
        {"ab", 8, "11", {0, 1}},
        {"a\tb", 4, "12331", {0, 1, 1, 1, 2}},
        {"\t", 2, "23", {0, 0}},
        {"abcd\t", 4, "11112333", {0, 1, 2, 3, 4, 4, 4, 4}},
        {kA + "x", 8, "451", {0, 1, 2}},
        {"a.b_", 8, "1211", {0, 1, 2, 3}},
        {"\xb1\xa0 ", 8, "122", {0, 1, 2}},  // half-width kana is a word character; 0xA0 is not
        {"\x82", 8, "1", {0}},                // a lone lead byte at the end is one column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ed.Caret().SetTabSpaceCount(c.tab);
        const TColumnMap m = ed.ColumnMapOf(c.text);
        EXPECT_EQ(KindDigits(m), c.map);
        std::vector<int> bytes(m.Bytes.begin(), m.Bytes.begin() + static_cast<long>(c.bytes.size()));
        EXPECT_EQ(bytes, c.bytes);
    }
}

TEST_F(ColumnMapTest, WordDelimitersAreTheListedBytes) {
    for (int c = 0; c < 256; ++c) {
        const bool word = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
                          (c >= 129 && c <= 159) || (c >= 166 && c <= 252);
        EXPECT_EQ(ed.IsDelimiter(static_cast<unsigned char>(c)), !word) << c;
    }
}

TEST_F(ColumnMapTest, StopsAtTheColumnLimit) {
    Set(std::string(1500, 'x'));
    EXPECT_EQ(ed.ColumnMap(0).Width(), 1000);
    ed.SetRowCol(0, 5000);
    EXPECT_EQ(ed.Col(), 1000);
}

TEST_F(ColumnMapTest, ColumnsAndBytesConvert) {
    Set("a\tb" + kA + "c");  // tab 8: a TAB at 1..7, b 8, あ 9-10, c 11
    const std::vector<std::pair<int, int>> colToByte = {{0, 0}, {1, 1}, {5, 1}, {8, 2}, {9, 3}, {10, 4}, {11, 5}, {12, 6}, {15, 9}};
    for (auto [col, byte] : colToByte) EXPECT_EQ(ed.ColToByte(0, col), byte) << col;
    const std::vector<std::pair<int, int>> byteToCol = {{0, 0}, {1, 1}, {2, 8}, {3, 9}, {5, 11}, {6, 12}, {99, 12}};
    for (auto [byte, col] : byteToCol) EXPECT_EQ(ed.ByteToCol(0, byte), col) << byte;
}

class CaretTest : public EditorFixture {};

TEST_F(CaretTest, ColumnIsNormalisedOnDoubleByteAndTabColumns) {
    struct Case {
        std::string name;
        bool freeCaret, inTab;
        int from, to, want;
    };
    // Row: "a" TAB(1..7) "b"(8) あ(9,10) "c"(11), width 12.
    const std::vector<Case> cases = {
        {"second half from the left goes on", true, false, 0, 10, 11},
        {"second half from the right goes back", true, false, 11, 10, 9},
        {"filler from the left leaves the tab", true, false, 0, 4, 8},
        {"filler from the right stops on the tab", true, false, 8, 4, 1},
        {"in-tab keeps the filler column", true, true, 0, 4, 4},
        {"free caret goes past the end", true, false, 0, 20, 20},
        {"without free caret the end holds it", false, false, 0, 20, 12},
        {"far past the limit", true, false, 0, 5000, 1000},
        {"negative", true, false, 3, -4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set("a\tb" + kA + "c");
        ed.Caret().SetFreeCaret(c.freeCaret);
        ed.Caret().SetInTab(c.inTab);
        ed.SetCol(c.from);
        ed.SetCol(c.to);
        EXPECT_EQ(ed.Col(), c.want);
    }
}

TEST_F(CaretTest, RowIsClampedToTheLastCaretRow) {
    struct Case {
        std::string text;
        int set, want;
    };
    const std::vector<Case> cases = {
        {"a\r\nb", 5, 1},      // the last row has no break: the caret cannot go below it
        {"a\r\nb\r\n", 5, 2},  // after a final break: the empty position
        {"a\r\nb\r\n", -1, 0},
        {"", 3, 0},
    };
    for (const Case& c : cases) {
        Set(c.text);
        ed.SetRow(c.set);
        EXPECT_EQ(ed.Row(), c.want) << c.text;
        ed.SetRowCol(c.set, 0);
        EXPECT_EQ(ed.Row(), c.want) << c.text;
    }
}

TEST_F(CaretTest, VerticalMovesOverADoubleByteCharacterReturnToTheColumn) {
    Set("abcd\r\n" + kA + kA + "\r\nabcd");
    ed.SetRowCol(0, 3);
    ed.SetRow(1);
    EXPECT_EQ(ed.Col(), 2);  // column 3 is the second half of the second あ
    ed.SetRow(2);
    EXPECT_EQ(ed.Col(), 3);
    ed.SetRow(1);
    ed.SetCol(0);  // a horizontal move forgets the column
    ed.SetRow(2);
    EXPECT_EQ(ed.Col(), 0);
}

TEST_F(CaretTest, KeepCaretReturnsThroughShortRows) {
    Set("abcdefgh\r\nab\r\nabcdefgh");
    ed.Caret().SetFreeCaret(false);
    ed.SetRowCol(0, 6);
    ed.SetRow(1);
    EXPECT_EQ(ed.Col(), 2);
    ed.SetRow(2);
    EXPECT_EQ(ed.Col(), 2) << "without KeepCaret the column is given up";

    ed.Caret().SetKeepCaret(true);
    ed.SetRowCol(0, 6);
    ed.SetRow(1);
    EXPECT_EQ(ed.Col(), 2);
    ed.SetRow(2);
    EXPECT_EQ(ed.Col(), 6);

    // FreeRow keeps the column beyond a short row's end on vertical moves.
    ed.Caret().SetFreeRow(true);
    ed.SetRowCol(0, 6);
    ed.SetRow(1);
    EXPECT_EQ(ed.Col(), 6);
}

TEST_F(CaretTest, WrappedRowsHoldTheCaretInsideTheirText) {
    Set("abcdef\r\ngh\r\nxyz");
    ed.Document().SetWordWrap(true);
    ed.Document().WrapOption().SetWrapByte(20);
    Wrap({0});  // "abcdef" continues in "gh"
    ed.SetRowCol(0, 10);
    EXPECT_EQ(ed.Col(), 5) << "a wrapped row has no position after its last column";
    ed.SetRowCol(1, 10);
    EXPECT_EQ(ed.Col(), 10) << "the last row of a line stays free below WrapByte";
    ed.SetRowCol(1, 30);
    EXPECT_EQ(ed.Col(), 19) << "no further than WrapByte - 1";
}

TEST_F(CaretTest, CaretMovedIsRaisedOncePerMove) {
    Set("abc\r\ndef");
    int moves = 0;
    ed.OnCaretMoved = [&](TEditor&) { ++moves; };
    ed.SetRowCol(1, 2);
    EXPECT_EQ(moves, 1);
    ed.SetRowCol(1, 2);
    EXPECT_EQ(moves, 1);
    ed.SelectAll();
    EXPECT_EQ(moves, 2);
    ed.SetSelTextBuf("x\r\ny");
    EXPECT_EQ(moves, 3);
}

TEST_F(CaretTest, ScrollRowsMovesViewAndCaretTogether) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "row\r\n";
    Set(text);
    ed.SetVisibleRows(10);
    ed.SetRowCol(5, 1);
    int topChanges = 0;
    ed.OnTopRowChange = [&](TEditor&) { ++topChanges; };
    ed.ScrollRows(4);
    EXPECT_EQ(ed.TopRow(), 4);
    EXPECT_EQ(ed.Row(), 9);
    ed.ScrollRows(-10);  // only 4 rows up are possible
    EXPECT_EQ(ed.TopRow(), 0);
    EXPECT_EQ(ed.Row(), 5);
    ed.ScrollRows(-1);  // at the top: the caret goes to row 0
    EXPECT_EQ(ed.Row(), 0);
    EXPECT_EQ(topChanges, 2);
    ed.ScrollRows(100);
    EXPECT_EQ(ed.TopRow(), 30);
    EXPECT_EQ(ed.Row(), 30);

    Set("a\r\nb");
    ed.SetTopRow(1);
    ed.SetRow(1);
    ed.ScrollRows(3);  // the top row is the last, rowEof row
    EXPECT_EQ(ed.TopRow(), 1);
}

}  // namespace
}  // namespace tazel
