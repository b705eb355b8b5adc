// Selection, byte offsets and editing operations of the editor control.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_ex.h"
#include "editor_test_util.h"
#include "fake_editor.h"

namespace tazel {
namespace {

using test::EditorFixture;
using test::kA;
using test::kI;
using test::kWsp;

class OffsetTest : public EditorFixture {};

// The offset counts the bytes of earlier rows plus 2 for each CR LF, so (1,0) is 2 + 2 = 4 and
// (2,2) is 4 + 2 + 2 + 2 = 10; a column past the row's text counts as the row's end, so (0,9)
// gives 2.
TEST_F(OffsetTest, SelStartCountsBreaksAsTwoAndWrapsAsNothing) {
    Set("ab\r\ncd\r\nef");  // rows ab|B cd|B ef|E
    struct Case {
        int row, col;
        int64_t offset;
    };
    const std::vector<Case> cases = {{0, 0, 0}, {0, 2, 2}, {0, 9, 2}, {1, 0, 4}, {1, 1, 5}, {2, 2, 10}};
    for (const Case& c : cases) {
        ed.SetRowCol(c.row, c.col);
        EXPECT_EQ(ed.SelStart(), c.offset) << c.row << "," << c.col;
    }
    // Once row 0 is wrapped, "ab" and "cd" form one line with no break bytes between them, so
    // (1,1) is 2 + 1 = 3 and the total length falls from 10 to 8.
    Wrap({0});  // "ab" continues in "cd"
    ed.SetRowCol(1, 1);
    EXPECT_EQ(ed.SelStart(), 3);
    EXPECT_EQ(ed.GetTextLen(), 8);
}

TEST_F(OffsetTest, SettingSelStartWalksTheRows) {
    struct Case {
        std::string text;
        std::vector<int> wrapped;
        int64_t offset;
        int row, col;
    };
    // Each case maps an offset back to a row and column: bytes inside a break resolve to the end
    // of the row before it, and offsets out of range are clamped to the first or last caret
    // position; for kA + kI, offset 2 lands just after the first two-byte character.
    const std::vector<Case> cases = {
        {"ab\r\ncd\r\nef", {}, 0, 0, 0},
        {"ab\r\ncd\r\nef", {}, 2, 0, 2},
        {"ab\r\ncd\r\nef", {}, 3, 0, 2},  // between CR and LF: the row's end
        {"ab\r\ncd\r\nef", {}, 4, 1, 0},
        {"ab\r\ncd\r\nef", {}, 10, 2, 2},
        {"ab\r\ncd\r\nef", {}, 99, 2, 2},  // never below a rowEof row
        {"ab\r\ncd\r\n", {}, 99, 2, 0},    // past the end: the row count
        {"ab\r\ncd\r\n", {}, -5, 0, 0},
        {"ab\r\ncd\r\nef", {0}, 2, 1, 0},  // a wrap boundary belongs to the next row
        {"ab\r\ncd\r\nef", {0}, 3, 1, 1},
        {kA + kI + "\r\nx", {}, 2, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " @" + std::to_string(c.offset));
        Set(c.text);
        // The wrap flag is set straight on the document's row attributes, after Set, so each case
        // starts from unwrapped text and wraps only the rows it lists.
        for (int r : c.wrapped) ed.Document().SetRowAttribute(r, rowWrapped);
        ed.SetSelStart(c.offset);
        EXPECT_EQ(ed.Row(), c.row);
        EXPECT_EQ(ed.Col(), c.col);
    }
}

// From offset 1, a length of 5 covers "b" (1), the CR LF (2) and "cd" (2).
TEST_F(OffsetTest, SelLengthSelectsForwardFromTheStart) {
    Set("ab\r\ncd\r\nef");
    ed.SetSelStart(1);
    ed.SetSelLength(5);
    EXPECT_TRUE(ed.Selected());
    EXPECT_EQ(ed.SelStart(), 1);
    EXPECT_EQ(ed.SelLength(), 5);
    EXPECT_EQ(ed.SelText(), "b\r\ncd");
    // Setting a zero length drops the selection but keeps the caret at the start offset, so
    // SelStart still reads 1.
    ed.SetSelLength(0);  // the caret goes to the selection's start
    EXPECT_FALSE(ed.Selected());
    EXPECT_EQ(ed.SelStart(), 1);
    ed.SelectAll();
    EXPECT_EQ(ed.SelText(), "ab\r\ncd\r\nef");
    EXPECT_EQ(ed.SelLength(), ed.GetTextLen());
}

// The second editor shares the document, so its edits must move this editor's offsets: (3,2) is 3
// rows of 6 bytes + 2 = 20, then 23 once "xyz" goes into row 0.
TEST_F(OffsetTest, OffsetsFollowEditsOfAnotherEditorAndNestedUpdates) {
    Set("aaaa\r\nbbbb\r\ncccc\r\ndddd\r\n");
    TEditor other;
    other.ShareDocument(ed);
    ed.SetRowCol(3, 2);
    EXPECT_EQ(ed.SelStart(), 20);
    other.SetRowCol(0, 0);
    other.InsertText("xyz");
    EXPECT_EQ(ed.SelStart(), 23);
    // Two edits inside one update of the lines: the broadcast names the last only.
    ed.Lines().BeginUpdate();
    ed.SetRowCol(0, 0);
    ed.InsertText("12");
    ed.SetRowCol(2, 0);
    ed.InsertText("3");
    ed.Lines().EndUpdate();
    // The caret is set again after the update so the offset is computed from the new rows:
    // "12xyzaaaa" (11 with its break) + "bbbb" (6) + "3cccc" (7) + 2 = 26.
    ed.SetRowCol(3, 2);
    EXPECT_EQ(ed.SelStart(), 26);
    // Emptying row 1 removes its 4 bytes, so the same position gives 26 - 4 = 22.
    ed.Lines().Put(1, "");
    ed.SetRowCol(3, 2);
    EXPECT_EQ(ed.SelStart(), 22);
}

// ColToLineOffset answers the byte offset within the whole line: row 1 follows "abc" on the
// wrapped line, so (1,2) is 3 + 2 = 5 and a column past the end stops at 6; a row that does not
// exist gives -1.
TEST_F(OffsetTest, ColToLineOffsetAndLineConversions) {
    Set("abc\r\ndef\r\ngh");
    ed.Document().SetWordWrap(true);
    Wrap({0});
    EXPECT_EQ(ed.ColToLineOffset(1, 2), 5);
    EXPECT_EQ(ed.ColToLineOffset(1, 9), 6);
    EXPECT_EQ(ed.ColToLineOffset(2, 1), 1);
    EXPECT_EQ(ed.ColToLineOffset(3, 0), -1);
    EXPECT_EQ(ed.ColToLineOffset(-1, 0), -1);
    EXPECT_EQ(ed.RowToLine(2), 1);
    EXPECT_EQ(ed.LineToRow(1), 2);
    // Asking for row 7, past the last row, gives rowEof and an empty text rather than failing.
    EXPECT_EQ(ed.RowAttributes(7), rowEof);
    EXPECT_EQ(ed.Rows(7), "");
}

class SelectionTest : public EditorFixture {};

// Rows are "abcdef", kA + "cdef", "ab", "abcdef"; the stream length counts each CR LF as 2, e.g.
// "ef\r\n" (4) + kA + "cdef\r\n" (8) + "a" (1) = 13.
TEST_F(SelectionTest, StreamAndBoxSelectedText) {
    Set("abcdef\r\n" + kA + "cdef\r\nab\r\nabcdef");
    struct Case {
        bool box;
        int r1, c1, r2, c2;
        std::string text;
        int64_t length;
    };
    // A box's text ends every row with CR LF, even the last, so columns 1..3 on four rows give 4 +
    // 3 + 3 + 4 = 14.
    const std::vector<Case> cases = {
        {false, 0, 2, 0, 4, "cd", 2},
        {false, 0, 4, 2, 1, "ef\r\n" + kA + "cdef\r\na", 13},
        {false, 2, 1, 0, 4, "ef\r\n" + kA + "cdef\r\na", 13},  // ordered whatever the direction
        {false, 0, 3, 1, 0, "def\r\n", 5},
        // Box columns 1..3: the double-byte character that starts at column 0 stays out,
        // a row shorter than the box gives what it has.
        {true, 0, 1, 3, 3, "bc\r\nc\r\nb\r\nbc\r\n", 14},
        {true, 3, 3, 0, 1, "bc\r\nc\r\nb\r\nbc\r\n", 14},
        {true, 0, 1, 1, 0, "a\r\n" + kA + "\r\n", 7},  // and is taken whole when it starts inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ed.SetSelectionMode(c.box);
        ed.SetSelection(c.r1, c.c1, c.r2, c.c2);
        EXPECT_EQ(ed.SelText(), c.text);
        EXPECT_EQ(ed.SelLength(), c.length);
    }
}

// A shift move from the caret's own position only starts a selection and raises no event; each
// change of a real selection raises one, and plain movement ends it with false.
TEST_F(SelectionTest, StatesAndEvents) {
    Set("abc\r\ndef");
    std::vector<bool> events;
    ed.OnSelectionChange = [&](TEditor&, bool selected) { events.push_back(selected); };
    int modeChanges = 0;
    ed.OnSelectionModeChange = [&](TEditor&) { ++modeChanges; };
    ed.MoveCaret(0, 0, true);
    EXPECT_EQ(ed.SelectionState(), TSelectionState::sstStarted);
    EXPECT_TRUE(events.empty());
    ed.MoveCaret(1, 2, true);
    EXPECT_EQ(ed.SelectionState(), TSelectionState::sstSelected);
    ed.MoveCaret(1, 1, true);
    EXPECT_EQ(ed.SelText(), "abc\r\nd");
    ed.MoveCaret(1, 0, false);
    EXPECT_EQ(ed.SelectionState(), TSelectionState::sstNone);
    EXPECT_EQ(events, (std::vector<bool>{true, true, false}));
    // Setting the same mode twice raises the mode event once, since the second call changes
    // nothing.
    ed.SetSelectionMode(true);
    ed.SetSelectionMode(true);
    EXPECT_EQ(modeChanges, 1);
}

// A row is selected with its break, so row 1 gives "cd\r\n" while the last row, which has none,
// gives "ef".
TEST_F(SelectionTest, SelectRowTakesTheWholeRow) {
    Set("ab\r\ncd\r\nef");
    ed.SelectRow(1);
    EXPECT_EQ(ed.SelText(), "cd\r\n");
    EXPECT_TRUE(ed.RowSelecting());
    ed.SelectRow(2);
    EXPECT_EQ(ed.SelText(), "ef");
    ed.SelectRow(3);  // no such row: nothing changes
    EXPECT_EQ(ed.SelText(), "ef");
}

class EditTest : public EditorFixture {};

TEST_F(EditTest, InsertTextAtTheCaret) {
    struct Case {
        std::string name, text;
        int row, col;
        bool overwrite;
        std::string typed, after;
        int caretRow, caretCol;
    };
    // Each case sets the mode and caret, types, then checks the text and where the caret ends;
    // padding fills from the row's end to the caret column, e.g. col 10 on "abc" adds 7 spaces.
    const std::vector<Case> cases = {
        {"middle", "abc", 0, 1, false, "xy", "axybc", 0, 3},
        {"past the end pads with spaces", "abc", 0, 10, false, "x", "abc       x", 0, 11},
        {"break splits the row", "abc", 0, 1, false, "\r\n", "a\r\nbc", 1, 0},
        {"on the empty last position", "a\r\n", 1, 0, false, "z", "a\r\nz", 1, 1},
        {"empty document", "", 0, 0, false, kA, kA, 0, 2},
        {"overwrite", "abcd", 0, 1, true, "xy", "axyd", 0, 3},
        {"overwrite the first half of a double-byte character", kA + "b", 0, 0, true, "a", "a b", 0, 1},
        {"overwrite a double-byte character whole", kA + "b", 0, 0, true, "xy", "xyb", 0, 2},
        {"overwrite at the row end appends", "ab\r\ncd", 0, 1, true, "xyz", "axyz\r\ncd", 0, 4},
        {"overwrite past the end pads", "ab", 0, 4, true, "x", "ab  x", 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(c.text);
        ed.SetOverWrite(c.overwrite);
        ed.SetRowCol(c.row, c.col);
        ed.InsertText(c.typed);
        EXPECT_EQ(Text(), c.after);
        EXPECT_EQ(ed.Row(), c.caretRow);
        EXPECT_EQ(ed.Col(), c.caretCol);
        EXPECT_TRUE(ed.Modified());
    }
}

// Overwrite does not stop at the wrap: from (0,2), "1234" replaces "c" and then "def" on the next
// row of the same line, leaving one line "ab1234".
TEST_F(EditTest, OverwriteGoesOnOverTheRowsOfAWrappedLine) {
    Set("abc\r\ndef\r\nxy");
    Wrap({0});
    ed.SetOverWrite(true);
    ed.SetRowCol(0, 2);
    ed.InsertText("1234");
    EXPECT_EQ(ed.Document().GetText(), "ab1234\r\nxy");
}

// The stream selection "bc\r\ndef\r\ng" is replaced by "XY\r\nZ"; the caret ends after the
// inserted text at (1,1), and the whole change is a single undo entry.
TEST_F(EditTest, SetSelTextBufReplacesTheSelectionInOneStep) {
    Set("abc\r\ndef\r\nghi");
    ed.SetSelection(0, 1, 2, 1);
    ed.SetSelTextBuf("XY\r\nZ");
    EXPECT_EQ(Text(), "aXY\r\nZhi");
    EXPECT_EQ(ed.Row(), 1);
    EXPECT_EQ(ed.Col(), 1);
    EXPECT_FALSE(ed.Selected());
    EXPECT_EQ(ed.Document().UndoObj().UndoList().size(), 1u);
    // Overwrite mode does not change what SetSelTextBuf does.
    ed.SetOverWrite(true);
    // With no selection and overwrite on, "Q" is inserted before "a" rather than replacing it.
    ed.SetRowCol(0, 0);
    ed.SetSelTextBuf("Q");
    EXPECT_EQ(Text(), "QaXY\r\nZhi");
    // An empty text deletes the selection.
    ed.SetSelection(0, 0, 0, 2);
    ed.SetSelTextBuf("");
    EXPECT_EQ(Text(), "XY\r\nZhi");
}

// Box columns 1..3 on rows 0..1 lose "bc" and "fg"; the replacement "X" goes in only at the box's
// top-left corner, so row 1 is left as "eh".
TEST_F(EditTest, BoxSelectionIsReplacedWhereItBegan) {
    Set("abcd\r\nefgh\r\nijkl");
    ed.SetSelectionMode(true);
    ed.SetSelection(0, 1, 1, 3);
    ed.SetSelTextBuf("X");
    EXPECT_EQ(Text(), "aXd\r\neh\r\nijkl");
    // Deleting the box of column 0 on rows 1..2 removes one character from each row and puts the
    // caret at the box's top-left corner.
    ed.SetSelection(1, 0, 2, 1);
    ed.DeleteSelection();
    EXPECT_EQ(Text(), "aXd\r\nh\r\njkl");
    EXPECT_EQ(ed.Row(), 1);
    EXPECT_EQ(ed.Col(), 0);
}

TEST_F(EditTest, DeleteSelectionAcrossRows) {
    struct Case {
        std::string text;
        int r1, c1, r2, c2;
        std::string after;
    };
    // After each delete the caret is checked against the selection's start, (r1, c1).
    const std::vector<Case> cases = {
        {"ab\r\ncd\r\nef", 0, 1, 2, 1, "af"},
        {"ab\r\ncd\r\n", 0, 0, 2, 0, ""},          // everything: no rows remain
        {"ab\r\ncd", 0, 2, 1, 0, "abcd"},          // the break only
        {"ab\r\ncd\r\nef", 1, 0, 2, 0, "ab\r\nef"},  // a whole line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Set(c.text);
        ed.SetSelection(c.r1, c.c1, c.r2, c.c2);
        ed.DeleteSelection();
        EXPECT_EQ(Text(), c.after);
        EXPECT_EQ(ed.Row(), c.r1);
        EXPECT_EQ(ed.Col(), c.c1);
    }
}

TEST_F(EditTest, BoxPastePadsShortRowsAndAppendsMissingRows) {
    struct Case {
        std::string name, text;
        int row, col;
        std::string box, after;
        int caretRow, caretCol;
    };
    // The box's rows go in at the same column on successive rows; a final break in the box ends it
    // rather than adding a row, and the caret ends on the box's last row at the start column plus
    // its width, e.g. 1 + 2 = 3.
    const std::vector<Case> cases = {
        {"inside the rows", "abcd\r\nefgh\r\n", 0, 1, "12\r\n34\r\n", "a12bcd\r\ne34fgh\r\n", 1, 3},
        {"short rows are padded", "abcd\r\ne\r\n", 0, 3, "1\r\n2", "abc1d\r\ne  2\r\n", 1, 4},
        {"missing rows are appended", "abcd\r\n", 0, 2, "1\r\n2\r\n3", "ab1cd\r\n  2\r\n  3\r\n", 2, 3},
        {"no final break stays so", "abcd", 0, 2, "1\r\n2", "ab1cd\r\n  2", 1, 3},
        {"a double-byte character is not split", "ab\r\n" + kA + "c\r\n", 0, 1, "1\r\n2", "a1b\r\n" + kA + "2c\r\n", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(c.text);
        ed.SetRowCol(c.row, c.col);
        ed.SetSelTextBox(c.box);
        EXPECT_EQ(Text(), c.after);
        EXPECT_EQ(ed.Row(), c.caretRow);
        EXPECT_EQ(ed.Col(), c.caretCol);
        EXPECT_EQ(ed.Document().UndoObj().UndoList().size(), 1u);
    }
}

// A box copy puts LF-ended text plus the box format; a later paste honours that format even in
// stream mode, so "bc" and "fg" go in as a box at (2,0) and (3,0).
TEST_F(EditTest, BoxCopyPutsBothFormatsAndPastesARectangle) {
    auto clip = std::make_shared<TMemoryClipboard>();
    ed.SetClipboard(clip);
    Set("abcd\r\nefgh\r\nijkl\r\n");
    ed.SetSelectionMode(true);
    ed.SetSelection(0, 1, 1, 3);
    ed.CopyToClipboard();
    EXPECT_EQ(clip->GetText(), "bc\nfg\n") << "LF line ends on the clipboard";
    EXPECT_TRUE(clip->HasFormat(kBoxClipboardFormat));
    ed.SetSelectionMode(false);
    ed.MoveCaret(2, 0, false);
    ed.PasteFromClipboard();
    EXPECT_EQ(Text(), "abcd\r\nefgh\r\nbcijkl\r\nfg\r\n");

    // A stream copy is plain text only, and pastes as a stream.
    ed.SetSelection(0, 0, 0, 2);
    ed.CutToClipboard();
    EXPECT_FALSE(clip->HasFormat(kBoxClipboardFormat));
    EXPECT_EQ(Text(), "cd\r\nefgh\r\nbcijkl\r\nfg\r\n");
    ed.SetRowCol(1, 4);
    ed.PasteFromClipboard();
    EXPECT_EQ(Text(), "cd\r\nefghab\r\nbcijkl\r\nfg\r\n");
    // The popup's box paste makes a rectangle of plain text.
    clip->SetText("1\r\n2", false);
    ed.SetRowCol(0, 0);
    ed.PasteBoxFromClipboard();
    EXPECT_EQ(Text(), "1cd\r\n2efghab\r\nbcijkl\r\nfg\r\n");
}

// Other programs get LF line ends from a copy or a cut; a paste takes CR LF,
// CR and LF alike, as a stream and as a box.
TEST_F(EditTest, ClipboardTextHasLfLineEndsAndPasteTakesAnyBreak) {
    auto clip = std::make_shared<TMemoryClipboard>();
    ed.SetClipboard(clip);
    Set("ab\r\ncd\r\nef");
    // The selection "b\r\ncd\r\ne" reaches the clipboard as "b\ncd\ne", for a copy and a cut
    // alike.
    ed.SetSelection(0, 1, 2, 1);
    ed.CopyToClipboard();
    EXPECT_EQ(clip->GetText(), "b\ncd\ne");
    ed.CutToClipboard();
    EXPECT_EQ(clip->GetText(), "b\ncd\ne");
    EXPECT_EQ(Text(), "af");
    struct Case {
        const char* clip;
        bool box;
        const char* after;
    };
    // Whatever the break, a stream paste at (0,0) splits "ab" onto row 1, while a box paste puts
    // "1" before "ab" and appends a second row "2" without a final break, as "ab" had none.
    const Case cases[] = {
        {"1\r\n2", false, "1\r\n2ab"}, {"1\r2", false, "1\r\n2ab"}, {"1\n2", false, "1\r\n2ab"},
        {"1\r\n2", true, "1ab\r\n2"},  {"1\r2", true, "1ab\r\n2"},  {"1\n2", true, "1ab\r\n2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.clip) + (c.box ? " box" : " stream"));
        Set("ab");
        clip->SetText(c.clip, c.box);
        ed.PasteFromClipboard();
        EXPECT_EQ(Text(), c.after);
    }
}

// Every editing command is tried on a selected read-only document; the text, the modified flag and
// even the clipboard, which Cut would have overwritten, must stay as they were.
TEST_F(EditTest, ReadOnlyBlocksEveryChange) {
    Set("abc\r\ndef");
    ed.SetReadOnly(true);
    auto clip = std::make_shared<TMemoryClipboard>();
    clip->SetText("zz", false);
    ed.SetClipboard(clip);
    ed.SetSelection(0, 0, 0, 2);
    ed.InsertText("x");
    ed.SetSelTextBuf("x");
    ed.SetSelTextBox("x");
    ed.DeleteSelection();
    ed.CutToClipboard();
    ed.PasteFromClipboard();
    ed.TabIndent();
    ed.DeleteRow(0);
    EXPECT_EQ(Text(), "abc\r\ndef");
    EXPECT_FALSE(ed.Modified());
    EXPECT_EQ(clip->GetText(), "zz");
}

TEST_F(EditTest, DeleteRowAndExpandTabs) {
    Set("ab\r\ncd\r\nef");
    ed.SetRowCol(1, 1);
    // After deleting a middle row the caret goes to column 0 of the row that moved up into its
    // place.
    ed.DeleteRow(1);
    EXPECT_EQ(Text(), "ab\r\nef");
    EXPECT_EQ(ed.Row(), 1);
    EXPECT_EQ(ed.Col(), 0);
    ed.DeleteRow(1);  // the last row, without a break: the caret to the end of the row before
    EXPECT_EQ(Text(), "ab\r\n");
    EXPECT_EQ(ed.Row(), 0);
    EXPECT_EQ(ed.Col(), 2);
    ed.DeleteRow(5);
    EXPECT_EQ(Text(), "ab\r\n");

    // With tab 4, "a\tb" pads the tab from column 1 to 4 (3 spaces); on the second row the tab
    // takes 4 spaces, kA columns 4-5, and the next tab fills 6-7 (2 spaces).
    ed.Caret().SetTabSpaceCount(4);
    EXPECT_EQ(ed.ExpandTabs("a\tb\r\n\t" + kA + "\tc"), "a   b\r\n    " + kA + "  c");
}

TEST_F(EditTest, IndentationCommands) {
    struct Case {
        std::string name;
        bool box;
        void (TEditor::*command)();
        std::string before;
        int r1, c1, r2, c2;
        std::string after;
    };
    const std::string text = "ab\r\n\tcd\r\n  " + kWsp + "ef\r\ngh";
    // Tab commands add or remove one leading tab per row; space commands rewrite leading
    // whitespace as spaces one column wider or narrower, e.g. row 1's tab becomes 8 + 1 = 9 or 8 -
    // 1 = 7 spaces; box cases work at the box's left column and skip rows that end there.
    const std::vector<Case> cases = {
        {"tab indent", false, &TEditor::TabIndent, text, 0, 1, 2, 2, "\tab\r\n\t\tcd\r\n\t  " + kWsp + "ef\r\ngh"},
        {"end row at column 0 is left alone", false, &TEditor::TabIndent, text, 0, 0, 2, 0, "\tab\r\n\t\tcd\r\n  " + kWsp + "ef\r\ngh"},
        {"tab unindent", false, &TEditor::TabUnIndent, text, 0, 0, 3, 1, "ab\r\ncd\r\n  " + kWsp + "ef\r\ngh"},
        {"space indent", false, &TEditor::SpaceIndent, text, 1, 0, 2, 1, "ab\r\n         cd\r\n     ef\r\ngh"},
        {"space unindent", false, &TEditor::SpaceUnIndent, text, 0, 0, 3, 1, "ab\r\n       cd\r\n   ef\r\ngh"},
        {"box tab indent", true, &TEditor::TabIndent, "abc\r\nd\r\nefg", 0, 1, 2, 2, "a\tbc\r\nd\r\ne\tfg"},
        {"box space indent", true, &TEditor::SpaceIndent, "abc\r\ndef", 0, 1, 1, 1, "a bc\r\nd ef"},
        {"box tab unindent", true, &TEditor::TabUnIndent, "a\tb\r\nc d", 0, 1, 1, 1, "ab\r\nc d"},
        {"box space unindent", true, &TEditor::SpaceUnIndent, "a\tb\r\nc d\r\nx" + kWsp, 0, 1, 2, 1, "ab\r\ncd\r\nx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(c.before);
        ed.SetSelectionMode(c.box);
        ed.SetSelection(c.r1, c.c1, c.r2, c.c2);
        (ed.*c.command)();
        EXPECT_EQ(Text(), c.after);
        // Each command keeps a selection, records exactly one undo entry, and Undo brings back the
        // text it started from.
        EXPECT_TRUE(ed.Selected());
        EXPECT_EQ(ed.Document().UndoObj().UndoList().size(), 1u);
        ed.Undo();
        EXPECT_EQ(Text(), c.before);
    }
}

TEST_F(EditTest, IndentationKeepsTheSelectionOnTheText) {
    Set("ab\r\ncd\r\nef");
    // The selection follows its text: after the tab goes in, "b" is still the first selected
    // character.
    ed.SetSelection(0, 1, 1, 1);
    ed.TabIndent();
    EXPECT_EQ(ed.SelText(), "b\r\n\tc");
    // A selection starting at column 0 takes in the tabs it adds, so rows 0 and 1 now show two
    // tabs each.
    ed.SetSelection(0, 0, 2, 0);
    ed.TabIndent();
    EXPECT_EQ(ed.SelText(), "\t\tab\r\n\t\tcd\r\n");
    // Nothing to remove: no edit, no undo step.
    Set("ab\r\ncd");
    ed.SetSelection(0, 0, 1, 1);
    // Neither row starts with a tab, so nothing is edited and no undo entry is recorded.
    ed.TabUnIndent();
    EXPECT_FALSE(ed.CanUndo());
    ed.CleanSelection();
    ed.TabIndent();  // needs a selection
    EXPECT_EQ(Text(), "ab\r\ncd");
}

// With WrapByte 20, only "ghi" gets a tab: the wrapped line "abc"/"def" and the 15-column row are
// left as they were.
TEST_F(EditTest, IndentationLeavesWrappedRowsAndWideRowsAlone) {
    Set("abc\r\ndef\r\nghi\r\n" + std::string(15, 'x') + "\r\n");
    ed.Document().SetWordWrap(true);
    ed.Document().WrapOption().SetWrapByte(20);
    Wrap({0});
    ed.SetSelection(0, 0, 4, 0);
    ed.TabIndent();
    EXPECT_EQ(ed.Document().GetText(), "abcdef\r\n\tghi\r\n" + std::string(15, 'x') + "\r\n");
}

// OnChange fires for each edit and for an undo; an undo after SetModified(false) marks the
// document modified again.
TEST_F(EditTest, ChangeEventsAndModified) {
    Set("abc");
    int changes = 0;
    ed.OnChange = [&](TEditor&) { ++changes; };
    ed.InsertText("x");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(ed.Modified());
    ed.SetModified(false);
    ed.Undo();
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(ed.Modified()) << "undoing back to the loaded text still counts as a change";
    ed.Lines().SetText("new");
    EXPECT_EQ(changes, 2) << "setting the text is no edit";
}

TEST_F(EditTest, MarksMoveAndStayUnique) {
    Set("a\r\nb\r\nc\r\nd\r\n");
    // Moving mark 3 to row 2 takes it off row 1.
    ed.PutMark(1, 3);
    ed.PutMark(2, 3);  // a bookmark is on one row only
    EXPECT_EQ(ed.RowMarks(1), 0);
    EXPECT_EQ(ed.RowMarks(2), 1 << 3);
    ed.PutMark(0, 12);
    ed.PutMark(3, 12);  // marks from 10 on may stand on several rows
    EXPECT_EQ(ed.RowMarks(0), 1 << 12);
    // Deleting mark 12 from one row keeps its bit in PlacedMarks while another row still carries
    // it.
    ed.DeleteMark(0, 12);
    EXPECT_TRUE(ed.Document().PlacedMarks() & (1 << 12)) << "row 3 still carries mark 12";
    ed.DeleteMark(3, 12);
    EXPECT_FALSE(ed.Document().PlacedMarks() & (1 << 12));
    // Row 9 is past the five rows of the text and mark 16 is never recorded, so only mark 3's bit
    // remains.
    ed.PutMark(9, 1);
    ed.PutMark(0, 16);
    EXPECT_EQ(ed.Document().PlacedMarks(), 1 << 3);

    std::string text;
    for (int i = 0; i < 100; ++i) text += "row\r\n";
    Set(text);
    ed.SetVisibleRows(10);
    ed.SetRowCol(0, 2);
    // Going to a mark out of view scrolls so the row sits half the 10 visible rows below the top,
    // 60 - 5 = 55, and keeps the caret's column 2.
    ed.PutMark(60, 4);
    ed.GotoMark(4);
    EXPECT_EQ(ed.Row(), 60);
    EXPECT_EQ(ed.Col(), 2);
    EXPECT_EQ(ed.TopRow(), 55);
    ed.PutMark(58, 5);
    ed.GotoMark(5);  // in view: no scrolling
    EXPECT_EQ(ed.TopRow(), 55);
    EXPECT_EQ(ed.Row(), 58);
    ed.GotoMark(6);  // not placed
    EXPECT_EQ(ed.Row(), 58);
}

// Tokens of "<a href>" as tag, word, tag: a stand-in for the fountain's parser.
class WordTokenizer : public TEditorTokenizer {
public:
    // Each row is scanned from its start; the view must stay valid until the row is scanned out.
    void StartRow(std::string_view text, const TRowAttributeData&) override {
        text_ = text;
        pos_ = 0;
    }
    // Takes the longest run of spaces (kind 1) or of other bytes (kind 11) from the current
    // position, and returns 0 once the row's text is used up.
    uint8_t ScanToken() override {
        if (pos_ >= text_.size()) return 0;
        from_ = pos_;
        const bool space = text_[pos_] == ' ';
        while (pos_ < text_.size() && (text_[pos_] == ' ') == space) ++pos_;
        return space ? 1 : 11;
    }
    int TokenOffset() const override { return static_cast<int>(from_); }
    int TokenLength() const override { return static_cast<int>(pos_ - from_); }

private:
    std::string_view text_;
    std::size_t pos_ = 0, from_ = 0;
};

// Every row gets the plain row parser and a word tokenizer, whatever the flag passed in.
class WordFactory : public TEditorParserFactory {
public:
    std::unique_ptr<TRowParser> CreateRowParser() override { return std::make_unique<TPlainRowParser>(); }
    std::unique_ptr<TEditorTokenizer> CreateTokenizer(bool) override { return std::make_unique<WordTokenizer>(); }
};

// Tokens are scanned over the whole line, so across the wrap "two" and "three", with no space
// between, form one token of kind 11 even with the caret on row 1.
TEST_F(EditTest, TokenQueriesReadTheWholeLine) {
    Set("one two\r\nthree four");
    EXPECT_EQ(ed.TokenAtCaret(), "") << "no parser factory: no tokens";
    ed.SetParserFactory(std::make_shared<WordFactory>());
    Wrap({0});  // "one two" continues in "three four"
    ed.SetRowCol(1, 2);
    EXPECT_EQ(ed.TokenAtCaret(), "twothree");
    EXPECT_EQ(ed.TokenKindAtCaret(), 11);
    ed.SelectTokenAtCaret();
    EXPECT_EQ(ed.SelText(), "twothree");
    // Column 30 lies past the line's text, so no token is found and its kind is 0.
    EXPECT_EQ(ed.TokenAt(1, 30).Kind, 0);
}

}  // namespace
}  // namespace tazel
