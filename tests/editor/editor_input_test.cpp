// Key, input-method, mouse, popup-menu and edit-control tests of the editor.
#include <gtest/gtest.h>

#include <string>

#include "display_test_util.h"

namespace tazel::test {
namespace {

using InputTest = DisplayFixture;

TKeyState Shift() { return {true, false, false}; }
TKeyState Ctrl() { return {false, true, false}; }

struct EditCase {
    const char* name;
    std::string text;
    int row, col;
    std::vector<int> wrapped;  // rows marked rowWrapped
    std::function<void(TEditorInput&)> act;
    std::string expect;
    int row2, col2;
};

class EditKeys : public DisplayFixture, public ::testing::WithParamInterface<EditCase> {};

// Marks the listed rows wrapped on the freshly loaded text before placing the caret, so the single
// action sees both the wrap marks and the caret position.
TEST_P(EditKeys, TextAndCaret) {
    const EditCase& c = GetParam();
    Set(c.text);
    for (int r : c.wrapped) ed.Document().SetRowAttribute(r, rowWrapped);
    ed.SetRowCol(c.row, c.col);
    c.act(input);
    EXPECT_EQ(Text(), c.expect);
    EXPECT_EQ(ed.Row(), c.row2);
    EXPECT_EQ(ed.Col(), c.col2);
}

// Shared one-key actions for the table; plain Enter passes false, and the Shift+Enter case passes
// true inline.
const auto bs = [](TEditorInput& i) { i.Backspace(); };
const auto del = [](TEditorInput& i) { i.Delete(); };
const auto enter = [](TEditorInput& i) { i.Enter(false); };

// Worked cases: in BackspaceUnindentSplitsATab the caret sits at column 16 after two tabs of width
// 8, and the row above is indented 9, so the first tab stays and the second becomes one space,
// leaving the caret at 9. In DeleteJoinsTheNextRowPaddingToTheCaret the caret is at column 4, past
// the end of "ab", so two spaces fill the gap before "cd" joins. The name lambda turns each case
// name into the test name, so names must be valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditKeys,
    ::testing::Values(
        // A continuation row: the last character of the row above goes, no join.
        EditCase{"BackspaceAtContinuationRow", "abc" + kA + "\r\ndef", 1, 0, {0}, bs, "abcdef", 0, 3},
        EditCase{"BackspaceAtContinuationRowSingle", "abc\r\ndef", 1, 0, {0}, bs, "abdef", 0, 2},
        EditCase{"BackspaceJoinsRows", "ab\r\ncd", 1, 0, {}, bs, "abcd", 0, 2},
        EditCase{"BackspaceDeletesADoubleByteCharacter", "a" + kA + "b", 0, 3, {}, bs, "ab", 0, 1},
        EditCase{"BackspaceDeletesTheTabBeforeTheCaret", "a\tb", 0, 8, {}, bs, "ab", 0, 1},
        EditCase{"BackspaceUnindentsToTheRowAbove", "  a\r\n      b", 1, 6, {}, bs, "  a\r\n  b", 1, 2},
        EditCase{"BackspaceUnindentSplitsATab", "         a\r\n\t\tb", 1, 16, {}, bs, "         a\r\n\t b", 1, 9},
        EditCase{"BackspaceUnindentToZero", "a\r\n    b", 1, 4, {}, bs, "a\r\nb", 1, 0},
        EditCase{"BackspaceMidRowIsPlain", "  abc", 0, 4, {}, bs, "  ac", 0, 3},
        // Enter with auto-indent inside the indentation indents by the caret column.
        EditCase{"EnterAutoIndentAtColumn1", "  abc", 0, 1, {}, enter, " \r\n  abc", 1, 1},
        EditCase{"EnterAutoIndentKeepsTheIndentation", "  abc", 0, 4, {}, enter, "  ab\r\n  c", 1, 2},
        EditCase{"EnterAfterTheLastBreak", "ab\r\n", 1, 0, {}, enter, "ab\r\n\r\n", 2, 0},
        EditCase{"ShiftEnterInsertsALineBefore", "  abc", 0, 4, {}, [](TEditorInput& i) { i.Enter(true); },
                 "  \r\n  abc", 0, 2},
        EditCase{"DeleteAtTheEndOfAnUnterminatedDocument", "ab\r\ncd", 1, 2, {}, del, "ab\r\ncd", 1, 2},
        EditCase{"DeleteJoinsTheNextRowPaddingToTheCaret", "ab\r\ncd", 0, 4, {}, del, "ab  cd", 0, 4},
        EditCase{"DeleteADoubleByteCharacter", kA + "b", 0, 0, {}, del, "b", 0, 0},
        EditCase{"DeleteATab", "a\tb", 0, 1, {}, del, "ab", 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The blank row 1 gives no indentation of its own, so the four spaces of "    a" are copied and
// the caret lands at column 4.
TEST_F(InputTest, EnterWithPrevSpaceIndentTakesTheLineAbove) {
    ed.Caret().SetPrevSpaceIndent(true);
    Set("    a\r\n\r\nx");
    ed.SetRowCol(1, 0);
    input.Enter(false);
    EXPECT_EQ(Text(), "    a\r\n\r\n    \r\nx");
    EXPECT_EQ(ed.Col(), 4);
}

// With 4-column tabs, the 6-column indentation is rebuilt as one tab (4 columns) plus two spaces.
TEST_F(InputTest, EnterWithTabIndent) {
    ed.Caret().SetTabIndent(true);
    ed.Caret().SetTabSpaceCount(4);
    Set("      ab");
    ed.SetRowCol(0, 8);
    input.Enter(false);
    EXPECT_EQ(Text(), "      ab\r\n\t  ");
}

// Settings build up across the three steps: a hard tab first, then soft tab fills columns 1 to 4
// with three spaces, then overwrite (with soft tab still on) only moves the caret to the next
// 4-column stop and leaves the text alone.
TEST_F(InputTest, TabKeyVariants) {
    ed.Caret().SetTabSpaceCount(4);
    Set("ab");
    ed.SetRowCol(0, 1);
    input.Tab();
    EXPECT_EQ(Text(), "a\tb");
    ed.Caret().SetSoftTab(true);
    Set("ab");
    ed.SetRowCol(0, 1);
    input.Tab();
    EXPECT_EQ(Text(), "a   b");
    ed.SetOverWrite(true);
    Set("abcdef");
    ed.SetRowCol(0, 1);
    input.Tab();
    EXPECT_EQ(Text(), "abcdef");
    EXPECT_EQ(ed.Col(), 4);
}

// Each of the four editing paths is tried in turn, and none may change the text while read-only.
TEST_F(InputTest, ReadOnlyRefusesTextKeys) {
    Set("ab\r\ncd");
    ed.SetReadOnly(true);
    ed.SetRowCol(1, 0);
    input.Backspace();
    input.Enter(false);
    input.Delete();
    input.TypeText("x");
    EXPECT_EQ(Text(), "ab\r\ncd");
}

// CharMessage returns true only when a character is inserted; a lead byte with an unusable trail
// byte, or with none, returns false and leaves the text unchanged.
TEST_F(InputTest, DoubleByteCharacterMessagesPair) {
    Set("");
    EXPECT_TRUE(input.CharMessage(0x82, 0xa0));
    EXPECT_EQ(Text(), kA);
    // A lead byte without a usable trail inserts nothing.
    EXPECT_FALSE(input.CharMessage(0x82, 0x20));
    EXPECT_FALSE(input.CharMessage(0x82));
    EXPECT_EQ(Text(), kA);
    input.TypeText("a" + kI + "\xb1");  // half-width katakana is one byte
    EXPECT_EQ(Text(), kA + "a" + kI + "\xb1");
}

// ImeResult inserts its text and counts its bytes to swallow: kA is two bytes plus "x" makes 3.
// The echoed typing uses up those 3 bytes, so "y" goes in normally, and the caret ends at column
// 4: kA is two columns wide, then x and y.
TEST_F(InputTest, InputMethodResultSwallowsTheEchoedCharacters) {
    Set("");
    input.ImeResult(kA + "x");
    EXPECT_EQ(Text(), kA + "x");
    EXPECT_EQ(input.SwallowCount(), 3);
    input.TypeText(kA + "x");  // the system's echo: dropped
    EXPECT_EQ(Text(), kA + "x");
    EXPECT_EQ(input.SwallowCount(), 0);
    input.TypeText("y");
    EXPECT_EQ(Text(), kA + "xy");
    EXPECT_EQ(ed.Col(), 4);
}

// Typing held while a find runs goes in, in order, only when applied; a
// commit's replacement range (counted from the caret) holds only while the
// caret is where it was when the typing came.
TEST_F(InputTest, HeldTypingGoesInInOrderWhenApplied) {
    Set("abc\r\ndef");
    ed.SetRowCol(0, 3);
    // The range is counted from the caret at column 3: offset -1, length 1 covers the "c". On
    // apply, kA replaces it, then "x" follows, Enter splits the row, and "y" starts the new row.
    input.HoldImeCommit(kA, -1, 1);  // replaces the "c" before the caret
    input.HoldText("x");
    input.HoldKey(TEditorKey::Enter, {});
    input.HoldImeCommit("y");
    EXPECT_TRUE(input.HasHeldInput());
    EXPECT_EQ(Text(), "abc\r\ndef");
    input.ApplyHeldInput();
    EXPECT_FALSE(input.HasHeldInput());
    EXPECT_EQ(Text(), "ab" + kA + "x\r\ny\r\ndef");

    // The find moved the caret: the range would point at other text.
    Set("abc\r\ndef");
    ed.SetRowCol(0, 3);
    input.HoldImeCommit(kA, -1, 1);
    // Moving the caret before applying makes the held range stale, so kA is inserted at the new
    // caret, the end of "def", without replacing anything.
    ed.SetRowCol(1, 3);
    input.ApplyHeldInput();
    EXPECT_EQ(Text(), "abc\r\ndef" + kA);
    input.ApplyHeldInput();  // nothing held: nothing happens
    EXPECT_EQ(Text(), "abc\r\ndef" + kA);
}

// The selection grows from the anchor at (0,0) with each Shift move; an unmodified Home drops it,
// and Ctrl+End goes to the last character of the document, (1,3).
TEST_F(InputTest, NavigationWithShiftSelects) {
    Set("abc\r\ndef");
    input.KeyDown(TEditorKey::Right, Shift());
    input.KeyDown(TEditorKey::Right, Shift());
    EXPECT_EQ(ed.SelText(), "ab");
    input.KeyDown(TEditorKey::End, Shift());
    EXPECT_EQ(ed.SelText(), "abc");
    input.KeyDown(TEditorKey::Down, Shift());
    EXPECT_EQ(ed.SelText(), "abc\r\ndef");
    input.KeyDown(TEditorKey::Home, {});
    EXPECT_FALSE(ed.Selected());
    EXPECT_EQ(ed.Col(), 0);
    input.KeyDown(TEditorKey::End, Ctrl());
    EXPECT_EQ(ed.Row(), 1);
    EXPECT_EQ(ed.Col(), 3);
    input.KeyDown(TEditorKey::Home, Ctrl());
    EXPECT_EQ(std::pair(ed.Row(), ed.Col()), std::pair(0, 0));
}

TEST_F(InputTest, LeftAndRightAcrossRows) {
    Set("ab\r\ncd");
    ed.SetRowCol(1, 0);
    input.KeyDown(TEditorKey::Left, {});
    EXPECT_EQ(ed.Row(), 1);  // without NextLine the caret stays
    ed.Caret().SetNextLine(true);
    input.KeyDown(TEditorKey::Left, {});
    EXPECT_EQ(std::pair(ed.Row(), ed.Col()), std::pair(0, 2));
    // NextLine stays on from the step above; with FreeCaret off, Right at the end of row 0 moves
    // to the start of row 1.
    ed.Caret().SetFreeCaret(false);
    input.KeyDown(TEditorKey::Right, {});
    EXPECT_EQ(std::pair(ed.Row(), ed.Col()), std::pair(1, 0));
}

TEST_F(InputTest, DownStopsOnTheLastRow) {
    Set("ab\r\ncd");
    ed.SetRowCol(1, 0);
    input.KeyDown(TEditorKey::Down, {});
    EXPECT_EQ(ed.Row(), 1);
}

// Integer division runs before the multiply: with 20 visible rows and a range of 1, the step is 19
// / 2 * 1 = 9. The top row and the caret move by the same step.
TEST_F(InputTest, PageDownScrollsByHalfAViewTimesTheRange) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "r\r\n";
    Set(text);
    const int step = (view.VisibleRows() - 1) / 2 * view.Speed.PageVerticalRange();
    input.KeyDown(TEditorKey::PageDown, {});
    EXPECT_EQ(ed.TopRow(), step);
    EXPECT_EQ(ed.Row(), step);
}

// With no paint source set, Ctrl+Right past the last token of a row goes to the row end. The next
// Ctrl+Right goes to the first non-space of the next row, at column 2.
TEST_F(InputTest, TokenMovesWithoutAFountainStopAtWords) {
    Set("foo  bar.baz\r\n  next");
    input.KeyDown(TEditorKey::Right, Ctrl());
    EXPECT_EQ(ed.Col(), 5);
    input.KeyDown(TEditorKey::Right, Ctrl());
    EXPECT_EQ(ed.Col(), 12);  // past the last token: the row end
    input.KeyDown(TEditorKey::Right, Ctrl());
    EXPECT_EQ(std::pair(ed.Row(), ed.Col()), std::pair(1, 2));
    input.KeyDown(TEditorKey::Left, Ctrl());
    EXPECT_EQ(std::pair(ed.Row(), ed.Col()), std::pair(0, 12));  // stops at the end of a rowBreak row
    input.KeyDown(TEditorKey::Left, Ctrl());
    EXPECT_EQ(ed.Col(), 5);
}

// Tokens: words, and single symbol bytes as kind 1.
class SymbolTokenizer : public TEditorPaintTokenizer {
public:
    // Copies the row text and restarts scanning at its first byte; the second text view and the
    // row attributes are ignored.
    void StartRow(std::string_view text, std::string_view, const TRowAttributeData&) override {
        text_ = std::string(text);
        pos_ = 0;
    }
    // Skips spaces and returns 0 at the row end. A single non-alphanumeric byte is a token of kind
    // 1, and a run of alphanumerics is a token of kind 11. start_ is recorded after the spaces, so
    // offsets are byte positions in the row copy.
    uint8_t ScanToken() override {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
        if (pos_ >= text_.size()) return 0;
        start_ = pos_;
        if (!std::isalnum(static_cast<unsigned char>(text_[pos_]))) {
            ++pos_;
            return 1;
        }
        while (pos_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        return 11;
    }
    // Offset and length describe the token returned by the latest ScanToken call.
    int TokenOffset() const override { return static_cast<int>(start_); }
    int TokenLength() const override { return static_cast<int>(pos_ - start_); }
    // Supplies no colour for any token.
    std::optional<TPaintColor> TokenColor() override { return std::nullopt; }

private:
    std::string text_;
    std::size_t pos_ = 0, start_ = 0;
};

// Over "ab.cd ef" the tokenizer yields ab at 0-2, "." at 2-3 (kind 1), cd at 3-5 and ef at 6-8.
// The expected columns follow from these bounds: the symbol is skipped unless TokenEndStop makes
// token ends into stops.
TEST_F(InputTest, TokenMovesSkipSymbolsUnlessTokenEndStop) {
    class Source : public TEditorPaintSource {
    public:
        // Hands out a new tokenizer on each call, so no scan state is shared between callers.
        std::unique_ptr<TEditorPaintTokenizer> CreatePaintTokenizer() override {
            return std::make_unique<SymbolTokenizer>();
        }
    };
    // The paint source is installed before the text is set, so token moves use SymbolTokenizer
    // from the first key.
    view.SetPaintSource(std::make_shared<Source>());
    Set("ab.cd ef");
    input.KeyDown(TEditorKey::Right, Ctrl());
    EXPECT_EQ(ed.Col(), 3);  // the '.' is no stop
    ed.Caret().SetTokenEndStop(true);
    ed.SetRowCol(0, 0);
    input.KeyDown(TEditorKey::Right, Ctrl());
    EXPECT_EQ(ed.Col(), 2);  // the end of "ab"
    ed.SetRowCol(0, 8);
    input.KeyDown(TEditorKey::Left, Ctrl());
    EXPECT_EQ(ed.Col(), 6);
    input.KeyDown(TEditorKey::Left, Ctrl());
    EXPECT_EQ(ed.Col(), 5);  // the end of "cd"
}

// The click is 5 pixels into column 2 and lands on boundary 3, so 5 pixels is past the middle of a
// character here. The Shift+click then extends from the caret at (1,3) back to (0,1).
TEST_F(InputTest, ClickPlacesTheCaretAtTheNearestBoundary) {
    Set("abcdef\r\nxyz");
    input.MouseDown(ColX(2) + 5, RowTop(1) + 3, false, false);
    input.MouseUp(ColX(2) + 5, RowTop(1) + 3, false);
    EXPECT_EQ(std::pair(ed.Row(), ed.Col()), std::pair(1, 3));
    input.MouseDown(ColX(1) + 2, RowTop(0) + 3, true, false);  // Shift+click extends
    EXPECT_EQ(ed.SelText(), "bcdef\r\nxyz");
}

// A 3-pixel move from the click point does not start a selection; reaching the edge of column 4
// selects columns 1 to 3.
TEST_F(InputTest, DragSelectStartsAfterHalfACharacter) {
    Set("abcdef");
    input.MouseDown(ColX(1), RowTop(0) + 3, false, false);
    input.MouseMove(ColX(1) + 3, RowTop(0) + 3, true, false);
    EXPECT_FALSE(ed.Selected());
    input.MouseMove(ColX(4), RowTop(0) + 3, true, false);
    EXPECT_EQ(ed.SelText(), "bcd");
    input.MouseUp(ColX(4), RowTop(0) + 3, false);
}

// x = 2 lies in the left margin: a click selects the whole row including its break, and dragging
// extends by rows. Row 2 has no break, so the selection ends at "ef".
TEST_F(InputTest, LeftMarginSelectsRows) {
    Set("ab\r\ncd\r\nef");
    input.MouseDown(2, RowTop(1) + 3, false, false);
    EXPECT_EQ(ed.SelText(), "cd\r\n");
    input.MouseMove(2, RowTop(2) + 3, true, false);
    EXPECT_EQ(ed.SelText(), "cd\r\nef");
    EXPECT_EQ(input.CursorAt(2, RowTop(1), false), TEditorCursor::crRightArrow);
}

// Three runs, in order. A drag without the copy flag removes "abc" and drops it at the end. With
// the last flag true it copies instead, and the cursor shows the copy shape. A press and release
// in place only clears the selection.
TEST_F(InputTest, DraggingTheSelectionMovesOrCopiesIt) {
    Set("abc def");
    ed.SetSelection(0, 0, 0, 3);
    view.Sync();
    EXPECT_EQ(input.CursorAt(ColX(1), RowTop(0) + 2, false), TEditorCursor::crArrow);
    input.MouseDown(ColX(1), RowTop(0) + 2, false, false);
    EXPECT_EQ(input.DragState(), TDragState::Pending);
    input.MouseMove(ColX(7), RowTop(0) + 2, true, false);
    EXPECT_EQ(input.DragState(), TDragState::Dragging);
    input.MouseUp(ColX(7), RowTop(0) + 2, false);
    EXPECT_EQ(Text(), " defabc");
    Set("abc def");
    ed.SetSelection(0, 0, 0, 3);
    input.MouseDown(ColX(1), RowTop(0) + 2, false, false);
    input.MouseMove(ColX(7), RowTop(0) + 2, true, true);
    EXPECT_EQ(input.CursorAt(ColX(7), RowTop(0) + 2, true), TEditorCursor::crDragSelCopy);
    input.MouseUp(ColX(7), RowTop(0) + 2, true);
    EXPECT_EQ(Text(), "abc defabc");
    // A pending drag released in place clears the selection.
    Set("abc def");
    ed.SetSelection(0, 0, 0, 3);
    input.MouseDown(ColX(1), RowTop(0) + 2, false, false);
    input.MouseUp(ColX(1), RowTop(0) + 2, false);
    EXPECT_FALSE(ed.Selected());
    EXPECT_EQ(Text(), "abc def");
}

// The drop point, column 3, lies inside the selected columns 0 to 4, so nothing moves.
TEST_F(InputTest, DropInsideTheSelectionCancels) {
    Set("abcdef");
    ed.SetSelection(0, 0, 0, 4);
    input.MouseDown(ColX(1), RowTop(0) + 2, false, false);
    input.MouseMove(ColX(3), RowTop(0) + 2, true, false);
    input.MouseUp(ColX(3), RowTop(0) + 2, false);
    EXPECT_EQ(Text(), "abcdef");
}

TEST_F(InputTest, PopupMenuEnablingAndChecks) {
    Set("abc");
    // Returns a default-constructed item when the command is absent, so a missing entry reads as
    // disabled and unchecked.
    auto find = [](const std::vector<TEditorMenuItem>& items, int cmd) {
        for (const TEditorMenuItem& i : items)
            if (i.Command == cmd) return i;
        return TEditorMenuItem{};
    };
    std::vector<TEditorMenuItem> m = input.PopupMenu();
    ASSERT_EQ(m[0].Caption, "マーク設定");
    ASSERT_EQ(m[0].Items.size(), 10u);
    EXPECT_EQ(m[0].Items[3].ShortCut, "Shift+Ctrl+3");
    EXPECT_EQ(m[1].Items[3].ShortCut, "Ctrl+3");
    EXPECT_EQ(m[2].Caption, "-");
    EXPECT_FALSE(find(m, kCmdCopy).Enabled);
    EXPECT_FALSE(find(m, kCmdUndo).Enabled);
    EXPECT_TRUE(find(m, kCmdSelectAll).Enabled);
    EXPECT_EQ(find(m, kCmdRedo).ShortCut, "Ctrl+A");
    // Setting mark 3 checks item 3 in both of the first two submenus, and select-all gives Cut
    // something to act on.
    input.PopupCommand(kCmdMarkSet + 3);
    input.PopupCommand(kCmdSelectAll);
    m = input.PopupMenu();
    EXPECT_TRUE(m[0].Items[3].Checked);
    EXPECT_TRUE(m[1].Items[3].Checked);
    EXPECT_TRUE(find(m, kCmdCut).Enabled);
    input.PopupCommand(kCmdCut);
    m = input.PopupMenu();
    EXPECT_TRUE(find(m, kCmdPaste).Enabled);
    EXPECT_TRUE(find(m, kCmdUndo).Enabled);
    // Read-only disables Paste and Undo, yet the box-mode command still toggles its check.
    ed.SetReadOnly(true);
    m = input.PopupMenu();
    EXPECT_FALSE(find(m, kCmdPaste).Enabled);
    EXPECT_FALSE(find(m, kCmdUndo).Enabled);
    input.PopupCommand(kCmdBoxMode);
    EXPECT_TRUE(find(input.PopupMenu(), kCmdBoxMode).Checked);
}

// Offsets count CRLF as two characters: row 0 spans 0-3, row 1 starts at 4, and row 2 starts at 9.
// A row index past the end gives -1, and an offset past the end clamps to the last row.
TEST_F(InputTest, EditControlOffsets) {
    Set("ab\r\ncde\r\nf");
    EXPECT_EQ(input.GetLineCount(), 3);
    EXPECT_EQ(input.LineIndex(0), 0);
    EXPECT_EQ(input.LineIndex(2), 9);
    EXPECT_EQ(input.LineIndex(3), -1);
    EXPECT_EQ(input.LineFromChar(3), 0);  // the LF of row 0
    EXPECT_EQ(input.LineFromChar(4), 1);
    EXPECT_EQ(input.LineFromChar(100), 2);
    EXPECT_EQ(input.LineLength(5), 3);
    EXPECT_EQ(input.GetLine(1, 2), "cd");
    EXPECT_EQ(input.GetLine(7, 10), "");
    input.SetSel(5, 6);
    int64_t s, e;
    input.GetSel(s, e);
    EXPECT_EQ(s, 5);
    EXPECT_EQ(e, 6);
    // With a selection, LineLength(-1) counts the unselected characters on the rows the selection
    // touches.
    EXPECT_EQ(input.LineLength(-1), 1 + 1);  // "c" before and "e" after the selection
    EXPECT_EQ(input.PosFromChar(5), (TPoint{ColX(1), RowTop(1)}));
    // The result packs the character offset into the low 16 bits and the row into the high bits; a
    // point outside the text gives -1.
    EXPECT_EQ(input.CharFromPos(ColX(1) + 1, RowTop(1) + 1), 5 | (1 << 16));
    EXPECT_EQ(input.CharFromPos(-1, 0), -1);
    // An end of -1 selects to the end of the document, while a start of -1 clears the selection.
    input.SetSel(0, -1);
    EXPECT_EQ(ed.SelLength(), ed.GetTextLen());
    input.SetSel(-1, 0);
    EXPECT_FALSE(ed.Selected());
}

TEST_F(InputTest, EditControlClipboardAndReadOnly) {
    Set("abc");
    // value_or("x") tells an emptied clipboard apart from one holding no text.
    input.Copy();  // nothing selected: the clipboard is emptied
    EXPECT_EQ(ed.Clipboard().GetText().value_or("x"), "");
    input.SetSel(0, 2);
    input.Cut();
    EXPECT_EQ(Text(), "c");
    input.Paste();
    EXPECT_EQ(Text(), "abc");
    EXPECT_TRUE(input.CanUndo());
    // Undo reverts the paste, so the text is back to "c" for the read-only checks that follow.
    EXPECT_TRUE(input.UndoMessage());
    ed.SetReadOnly(true);
    EXPECT_FALSE(input.CanUndo());
    // While read-only, SetText is refused and SetModify(false) is ignored, so the document stays
    // modified.
    input.SetText("zzz");
    EXPECT_EQ(Text(), "c");
    input.SetModify(false);
    EXPECT_TRUE(input.GetModify());
    ed.SetReadOnly(false);
    input.EmptyUndoBuffer();
    EXPECT_FALSE(input.CanUndo());
    EXPECT_EQ(input.GetDlgCode() & TEditorInput::dlgcWantTab, TEditorInput::dlgcWantTab);
}

}  // namespace
}  // namespace tazel::test
