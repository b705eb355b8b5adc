// Undo and redo: replaying items restores text, row attributes and caret;
// the list limit; what empties the lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor_test_util.h"
#include "fake_editor.h"

namespace tazel {
namespace {

using test::EditorFixture;
using test::kA;
using test::RowsOf;
using Rows = std::vector<std::string>;

class UndoTest : public EditorFixture {};

TEST_F(UndoTest, EveryReplaceRowsIsUndoneAndRedoneExactly) {
    struct Case {
        std::string before;
        int row, count;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"a\r\nb\r\nc", 1, 1, "X\r\n"},        // joins the following line
        {"a\r\nb\r\nc\r\n", 1, 1, ""},         // pure deletion of a line
        {"a\r\nb\r\nc\r\n", 0, 3, ""},         // every row
        {"a\r\n", 1, 0, "z"},                  // insertion after the final break
        {"a\r\nb", 1, 1, "b!\r"},              // the last row gains a break
        {"a\r\nb\r\n", 1, 1, "b"},             // ... and loses it
        {"", 0, 0, "x\r\ny"},                  // into an empty document
        {"a\r\nb\r\nc", 0, 2, "1\r\n2\r\n3\r\n4\r\n"},
        {"a\r\nb\r\nc", 2, 1, kA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.before) + " " + testing::PrintToString(c.text));
        Set(c.before);
        const Rows before = RowsOf(ed.Document());
        ed.Document().ReplaceRows(c.row, c.count, c.text);
        const Rows after = RowsOf(ed.Document());
        ASSERT_TRUE(ed.CanUndo());
        ed.Undo();
        EXPECT_EQ(RowsOf(ed.Document()), before);
        EXPECT_FALSE(ed.CanUndo());
        ASSERT_TRUE(ed.CanRedo());
        ed.Redo();
        EXPECT_EQ(RowsOf(ed.Document()), after);
        EXPECT_FALSE(ed.CanRedo());
        ed.Undo();
        EXPECT_EQ(RowsOf(ed.Document()), before);
    }
}

TEST_F(UndoTest, TypingThreeCharactersUndoesInThreeSteps) {
    Set("ab");
    ed.SetRowCol(0, 1);
    for (const char* s : {"x", "y", "z"}) ed.InsertText(s);
    EXPECT_EQ(Text(), "axyzb");
    const std::vector<std::pair<std::string, int>> steps = {{"axyb", 3}, {"axb", 2}, {"ab", 1}};
    for (const auto& [text, col] : steps) {
        ed.Undo();
        EXPECT_EQ(Text(), text);
        EXPECT_EQ(ed.Col(), col) << "the caret returns to where it was before the edit";
    }
    EXPECT_FALSE(ed.CanUndo());
    ed.Undo();
    EXPECT_EQ(Text(), "ab");
    // Redo returns the caret to where it was before the undo.
    ed.SetRowCol(0, 0);
    ed.Redo();
    EXPECT_EQ(Text(), "axb");
    EXPECT_EQ(ed.Col(), 2);
    ed.SetRowCol(0, 0);
    ed.Undo();
    EXPECT_EQ(ed.Col(), 0) << "the undo item made by the redo holds the caret before the redo";
}

TEST_F(UndoTest, TheListKeepsTheNewestSixtyFour) {
    Set("");
    ed.SetUndoListMax(10);
    EXPECT_EQ(ed.UndoListMax(), 64);
    for (int i = 0; i < 65; ++i) ed.InsertText("x");
    int undone = 0;
    while (ed.CanUndo()) {
        ed.Undo();
        ++undone;
    }
    EXPECT_EQ(undone, 64);
    EXPECT_EQ(Text(), "x");

    // Lowering the limit drops the oldest items at once.
    Set("");
    ed.SetUndoListMax(100);
    for (int i = 0; i < 90; ++i) ed.InsertText("x");
    ed.SetUndoListMax(64);
    EXPECT_EQ(ed.Document().UndoObj().UndoList().size(), 64u);
    ed.InsertText("x");
    EXPECT_EQ(ed.Document().UndoObj().UndoList().size(), 64u);
}

TEST_F(UndoTest, ANewEditEmptiesTheRedoList) {
    Set("ab");
    ed.InsertText("x");
    ed.InsertText("y");
    ed.Undo();
    EXPECT_TRUE(ed.CanRedo());
    ed.Redo();
    ed.Undo();
    ed.InsertText("z");
    EXPECT_FALSE(ed.CanRedo());
    EXPECT_EQ(Text(), "xzab");
}

TEST_F(UndoTest, UndoAtTheEndRestoresTheMissingFinalBreak) {
    Set("a\r\nb");
    ed.SetRowCol(1, 1);
    ed.InsertText("\r\n");
    EXPECT_EQ(RowsOf(ed.Document()), (Rows{"a|B", "b|B"}));
    EXPECT_EQ(ed.Row(), 2);
    ed.Undo();
    EXPECT_EQ(RowsOf(ed.Document()), (Rows{"a|B", "b|E"}));
    EXPECT_EQ(ed.Row(), 1);
    EXPECT_EQ(ed.Col(), 1);
}

TEST_F(UndoTest, ListsAreEmptiedByWordWrapAndByNewText) {
    Set("abc");
    ed.InsertText("x");
    ed.Document().SetWordWrap(true);
    EXPECT_FALSE(ed.CanUndo());
    ed.InsertText("y");
    ed.Undo();
    EXPECT_TRUE(ed.CanRedo());
    ed.Lines().SetText("new");
    EXPECT_FALSE(ed.CanUndo());
    EXPECT_FALSE(ed.CanRedo());
}

// The lists know which text was saved: undoing or redoing back to it is
// "unmodified" again, whatever route led there.
TEST_F(UndoTest, TheSavedTextIsKnownAgainAfterUndoAndRedo) {
    TEditorUndoObj& u = ed.Document().UndoObj();
    Set("ab");
    u.MarkSaved();
    EXPECT_TRUE(u.AtSavedState());
    ed.SetRowCol(0, 2);
    ed.InsertText("x");
    ed.InsertText("y");
    EXPECT_FALSE(u.AtSavedState());
    ed.Undo();
    EXPECT_FALSE(u.AtSavedState()) << Text();
    ed.Undo();
    EXPECT_EQ(Text(), "ab");
    EXPECT_TRUE(u.AtSavedState()) << "undone back to the saved text";
    ed.Redo();
    EXPECT_FALSE(u.AtSavedState()) << "redone away from it";
    ed.Undo();
    EXPECT_TRUE(u.AtSavedState());

    // Saved in the middle of the list: both directions lead away from it.
    ed.Redo();
    u.MarkSaved();
    ed.Undo();
    EXPECT_FALSE(u.AtSavedState());
    ed.Redo();
    EXPECT_TRUE(u.AtSavedState());
    ed.Redo();
    EXPECT_EQ(Text(), "abxy");
    EXPECT_FALSE(u.AtSavedState());
    ed.Undo();
    EXPECT_TRUE(u.AtSavedState());

    // The same text reached by another edit after an undo is a new text:
    // the item that led to the saved one is gone with the redo list.
    ed.Undo();
    ed.InsertText("x");
    EXPECT_EQ(Text(), "abx");
    EXPECT_FALSE(u.AtSavedState());
    ed.Undo();
    ed.Redo();
    EXPECT_FALSE(u.AtSavedState());
}

TEST_F(UndoTest, TheSavedTextSurvivesARewrapButNotNewTextOrTheListLimit) {
    TEditorUndoObj& u = ed.Document().UndoObj();
    Set("abc");
    ed.InsertText("x");
    u.MarkSaved();
    ed.Document().SetWordWrap(true);  // empties the lists, keeps the text
    EXPECT_TRUE(u.AtSavedState());
    ed.InsertText("y");
    ed.Undo();
    EXPECT_TRUE(u.AtSavedState());

    ed.Lines().SetText("xabc");
    EXPECT_FALSE(u.AtSavedState()) << "a text put in place is not the saved one, even if equal";

    // The saved text fell off the bottom of the list: undoing everything
    // that is left stops one edit after it.
    Set("");
    u.MarkSaved();
    for (int i = 0; i < 65; ++i) ed.InsertText("x");
    while (ed.CanUndo()) ed.Undo();
    EXPECT_EQ(Text(), "x");
    EXPECT_FALSE(u.AtSavedState());
}

TEST_F(UndoTest, UndoCancelsTheSelectionAndClampsTheCaret) {
    Set("abc\r\ndef\r\nghi");
    ed.SetRowCol(2, 3);
    ed.Document().ReplaceRows(1, 2, "");  // made with the caret on row 2
    ed.SetSelection(0, 0, 0, 2);
    ed.Undo();
    EXPECT_FALSE(ed.Selected());
    EXPECT_EQ(Text(), "abc\r\ndef\r\nghi");
    EXPECT_EQ(ed.Row(), 2);
    EXPECT_EQ(ed.Col(), 3);
    // Redo: its caret is the one before the undo; the row no longer exists.
    ed.Redo();
    EXPECT_EQ(Text(), "abc\r\n");
    EXPECT_LE(ed.Row(), 1);
}

TEST_F(UndoTest, MarksOfRowsTakenOutByUndoStayInTheDocument) {
    Set("a\r\nb\r\n");
    ed.SetRowCol(2, 0);
    ed.InsertText("c\r\nd\r\n");
    ed.PutMark(3, 4);
    ed.Undo();
    EXPECT_EQ(Text(), "a\r\nb\r\n");
    EXPECT_EQ(ed.RowMarks(1), 1 << 4);
    // Undoing the only rows there are forgets their marks.
    Set("");
    ed.InsertText("x\r\n");
    ed.PutMark(0, 2);
    ed.Undo();
    EXPECT_EQ(ed.RowCount(), 0);
    EXPECT_EQ(ed.Document().PlacedMarks(), 0);
}

TEST(UndoDocument, TheActiveEditorHidesItsCaretWhileAnItemIsApplied) {
    TEditorScreenStrings doc;
    test::FakeEditor fake;
    doc.AttachEditor(fake);
    doc.SetTextRows("a\r\nb");
    fake.row = 1;
    fake.col = 1;
    doc.ReplaceRows(0, 1, "xy\r\n");
    fake.changes.clear();
    fake.row = fake.col = 0;
    doc.Undo();
    EXPECT_EQ(fake.hidden, 0);
    EXPECT_EQ(fake.row, 1);
    EXPECT_EQ(fake.col, 1);
    ASSERT_EQ(fake.changes.size(), 1u);
    EXPECT_EQ(fake.changes[0].row, 0);
    EXPECT_EQ(fake.changes[0].oldCount, 2);
    EXPECT_EQ(fake.changes[0].newCount, 2);
    EXPECT_TRUE(fake.changes[0].pending);
    EXPECT_EQ(doc.GetText(), "a\r\nb");
}

}  // namespace
}  // namespace tazel
