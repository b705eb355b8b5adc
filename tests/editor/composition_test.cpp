// The input method's side of the editor: the composition (its clauses and
// cursor converted from UTF-16 units), its layout in the caret's line and on
// the screen, commits with a replacement range, and the surrounding text the
// input method reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_test_util.h"
#include "editor/composition.h"
#include "platform/cp932.h"

namespace tazel::test {
namespace {

using F = TCompositionFormat;
const std::string kU = "\x82\xa4";  // う

std::vector<std::string> RowTexts(TEditor& ed) {
    std::vector<std::string> out;
    for (int r = 0; r < ed.RowCount(); ++r) out.push_back(ed.Rows(r));
    return out;
}

TEST(CompositionTest, UnitsBecomeBytes) {
    // a あ い う: clauses over "a", "あい" (the focused one) and "う".
    const TComposition c = MakeComposition(u"aあいう", {{0, 1, F::Clause}, {1, 2, F::Focused}, {3, 1, F::Clause}}, 3);
    EXPECT_EQ(c.Text, "a" + kA + kI + kU);
    EXPECT_EQ(c.Spans, (std::vector<TCompositionSpan>{{0, 1, F::Clause}, {1, 4, F::Focused}, {5, 2, F::Clause}}));
    EXPECT_EQ(c.Cursor, 5);
    // Input methods may lay a plain underline over the whole text and the
    // focus over one clause, in either order: the focus shows.
    for (const auto& spans : {std::vector<TUnitSpan>{{0, 4, F::Clause}, {1, 2, F::Focused}},
                              std::vector<TUnitSpan>{{1, 2, F::Focused}, {0, 4, F::Clause}}}) {
        const TComposition d = MakeComposition(u"aあいう", spans, -1);
        EXPECT_EQ(d.Spans, (std::vector<TCompositionSpan>{{0, 1, F::Clause}, {1, 4, F::Focused}, {5, 2, F::Clause}}));
        EXPECT_EQ(d.Cursor, -1);
    }
    // Out of range spans are clipped, a cursor past the end stops there,
    // bytes outside any span have none.
    const TComposition e = MakeComposition(u"あい", {{1, 9, F::Focused}, {-3, 2, F::Clause}}, 99);
    EXPECT_EQ(e.Spans, (std::vector<TCompositionSpan>{{2, 2, F::Focused}}));
    EXPECT_EQ(e.Cursor, 4);
}

// The formats IBus and fcitx5 send for Mozc's states, as Qt's modules hand
// them over: only the focused clause is highlighted under either.
TEST(CompositionTest, FormatsOfEachFramework) {
    using U = TImeTextFormat;
    const auto ibus = TInputMethodFramework::Other, fcitx = TInputMethodFramework::Fcitx;
    struct Case {
        const char* name;
        TInputMethodFramework framework;
        std::vector<TImeTextFormat> formats;
        std::vector<F> shown;
    };
    const std::vector<Case> cases = {
        {"IBus typing: single underline", ibus, {{0, 4, U::Single, false}}, {F::Clause}},
        {"IBus converting: the focus double underlined", ibus,
         {{0, 2, U::Other, false}, {2, 3, U::Single, false}}, {F::Focused, F::Clause}},
        {"IBus one clause converted", ibus, {{0, 3, U::Other, false}}, {F::Focused}},
        {"IBus engine with colours", ibus, {{0, 2, U::Single, true}, {2, 3, U::Single, false}},
         {F::Focused, F::Clause}},
        {"fcitx5 typing: dashed", fcitx, {{0, 4, U::Other, false}}, {F::Input}},
        {"fcitx5 converting: the focus highlighted, the others dashed", fcitx,
         {{0, 2, U::None, true}, {2, 3, U::Other, false}}, {F::Focused, F::Clause}},
        {"fcitx5 one clause converted", fcitx, {{0, 3, U::None, true}}, {F::Focused}},
        // Without the framework's name, a highlight still wins over dashes.
        {"fcitx5 formats under an unknown name", ibus, {{0, 2, U::Other, false}, {2, 3, U::None, true}},
         {F::Clause, F::Focused}},
        {"no underline, no colour", fcitx, {{0, 3, U::None, false}}, {F::Input}},
    };
    for (const Case& c : cases) {
        const std::vector<TUnitSpan> spans = CompositionSpansOf(c.formats, c.framework);
        ASSERT_EQ(spans.size(), c.formats.size()) << c.name;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(spans[i].Start, c.formats[i].Start) << c.name;
            EXPECT_EQ(spans[i].Length, c.formats[i].Length) << c.name;
            EXPECT_EQ(spans[i].Format, c.shown[i]) << c.name << ", span " << i;
        }
    }
    // The module names Qt knows the frameworks by.
    for (const char* name : {"fcitx", "fcitx5"}) EXPECT_EQ(InputMethodFrameworkOf(name), fcitx) << name;
    for (const char* name : {"ibus", "compose", ""}) EXPECT_EQ(InputMethodFrameworkOf(name), ibus) << name;
}

TEST(CompositionTest, UnitsInsideACharacterRoundToItsEdges) {
    // A character beyond the Basic Multilingual Plane is two units: a span
    // or cursor that splits it covers or stands before all of it.
    const std::u16string text = u"a\U0001F600b";
    const std::string bytes = Utf16ToCp932(text);
    const int emoji = static_cast<int>(Utf16ToCp932(u"\U0001F600").size());
    const TComposition c = MakeComposition(text, {{2, 1, F::Focused}}, 2);
    EXPECT_EQ(c.Text, bytes);
    EXPECT_EQ(c.Spans, (std::vector<TCompositionSpan>{{1, emoji, F::Focused}}));
    EXPECT_EQ(c.Cursor, 1);
}

TEST(CompositionTest, Utf16UnitsOfCodePage932Text) {
    const std::string s = "a" + kA + "b" + kI;
    EXPECT_EQ(Utf16Units(s), 4);
    EXPECT_EQ(BytesOfUnits(s, 0), 0u);
    EXPECT_EQ(BytesOfUnits(s, 2), 3u);
    EXPECT_EQ(BytesOfUnits(s, 3), 4u);
    EXPECT_EQ(BytesOfUnits(s, 99), s.size());
    EXPECT_EQ(Utf16Units("\xb1\xb2"), 2);  // half-width kana are single bytes
}

using LayoutTest = DisplayFixture;

TEST_F(LayoutTest, CompositionStandsInTheLine) {
    Set("abcdef\r\nxyz");
    ed.SetRowCol(0, 3);
    const TComposition c{kA + kI, {{0, 2, F::Focused}, {2, 2, F::Clause}}, 2};
    const TCompositionLayout L = LayoutComposition(ed, c);
    EXPECT_EQ(L.FirstRow, 0);
    EXPECT_EQ(L.OldRows, 1);
    ASSERT_EQ(L.Rows.size(), 1u);
    EXPECT_EQ(L.Rows[0].Text, "abc" + kA + kI + "def");
    EXPECT_EQ(L.Rows[0].Spans, (std::vector<int>{-1, -1, -1, 0, 0, 1, 1, -1, -1, -1}));
    EXPECT_EQ(L.StartCol, 3);
    EXPECT_EQ(L.EndCol, 7);
    EXPECT_EQ(L.CursorCol, 5);
    EXPECT_TRUE(L.CursorVisible);
    EXPECT_EQ(L.Extra(), 0);
    EXPECT_EQ(Text(), "abcdef\r\nxyz");  // the document is untouched
}

TEST_F(LayoutTest, CaretBeyondTheRowEndAndAfterTheLastBreak) {
    Set("ab\r\n");
    ed.SetRowCol(0, 5);  // free caret: typing would pad with spaces
    TCompositionLayout L = LayoutComposition(ed, {"X", {}, -1});
    EXPECT_EQ(L.Rows[0].Text, "ab   X");
    EXPECT_EQ(L.Rows[0].Spans, (std::vector<int>{-1, -1, -1, -1, -1, 0}));  // outside every span
    EXPECT_EQ(L.CursorCol, 6);
    EXPECT_FALSE(L.CursorVisible);
    ed.SetRowCol(1, 0);  // the empty place after the final break
    L = LayoutComposition(ed, {kA, {}, 0});
    EXPECT_EQ(L.FirstRow, 1);
    EXPECT_EQ(L.Rows[0].Text, kA);
    EXPECT_EQ(L.CursorCol, 0);
}

// The composed line must be cut exactly as the document cuts the line once
// the same text is typed: otherwise the text jumps at the commit.
struct WrapCase {
    const char* name;
    std::string text;
    int row, col;
    std::string typed;
};

class LayoutWraps : public DisplayFixture, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(LayoutWraps, AsTypedTextWraps) {
    const WrapCase& w = GetParam();
    ed.Document().WrapOption().SetWrapByte(20);
    ed.Document().SetWordWrap(true);
    Set(w.text);
    ed.SetRowCol(w.row, w.col);
    const TCompositionLayout L = LayoutComposition(ed, {w.typed, {}, -1});
    const int first = L.FirstRow;
    const std::vector<std::string> before = RowTexts(ed);
    ed.InsertText(w.typed);
    const std::vector<std::string> after = RowTexts(ed);
    ASSERT_EQ(static_cast<int>(after.size()), static_cast<int>(before.size()) + L.Extra());
    for (std::size_t i = 0; i < L.Rows.size(); ++i) {
        EXPECT_EQ(L.Rows[i].Text, after[static_cast<std::size_t>(first) + i]) << "row " << i;
        EXPECT_EQ(L.Rows[i].Wrapped, ed.RowAttributes(first + static_cast<int>(i)) == rowWrapped);
    }
    // The hidden cursor stands where the caret goes after typing.
    EXPECT_EQ(first + L.CursorRow, ed.Row());
    EXPECT_EQ(L.CursorCol, ed.Col());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LayoutWraps,
    ::testing::Values(WrapCase{"ShortLineGrows", std::string(15, 'a') + "\r\nz", 0, 10, kA + kI + kU + kA},
                      WrapCase{"MiddleOfWrappedLine", std::string(30, 'b') + "\r\nz", 1, 4, "xyz" + kA},
                      WrapCase{"WordsKeptWhole", "one two three four five six\r\n", 0, 8, "seven eight "},
                      WrapCase{"PunctuationHangs", std::string(18, 'c'), 0, 18, kA + "\x81\x42" + kI},
                      WrapCase{"ManyRows", "x", 0, 1, std::string(70, 'y')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, PaintsTheComposedLineAndMovesTheRestDown) {
    ed.Document().WrapOption().SetWrapByte(20);
    ed.Document().SetWordWrap(true);
    Set(std::string(16, 'a') + "tail\r\nnext");
    ed.SetRowCol(0, 10);
    ed.SetFocused(true);
    view.SetComposition({kA + kI + kU, {{0, 4, F::Focused}, {4, 2, F::Clause}}, 4});
    const RecordingCanvas c = PaintAll();
    // Row 0: ten a's, then the focused clause in the selection's colours.
    EXPECT_TRUE(c.HasText(std::string(10, 'a')));
    EXPECT_EQ(c.ColorAt(ColX(10) + 1, RowTop(0) + 2), clNavy);
    EXPECT_EQ(c.ColorAt(ColX(15) + 1, RowTop(0) + 2), clWhite);
    // The text after the composition went right and wrapped: "next" moved
    // a row down.
    bool nextMoved = false, tailShown = false;
    for (const PaintOp& o : c.Ops) {
        if (o.K != PaintOp::Text) continue;
        if (o.Str.find("next") != std::string::npos) nextMoved = o.Y == RowTop(2);
        if (o.Str.find("tail") != std::string::npos || o.Str.find("ail") != std::string::npos) tailShown = true;
    }
    EXPECT_TRUE(nextMoved);
    EXPECT_TRUE(tailShown);
    // Clauses are underlined one by one: the underline of "う" leaves its
    // first pixel free.
    const int uy = RowTop(0) + view.FontHeight() - 1;
    EXPECT_EQ(c.ColorAt(ColX(14) + 1, uy), clBlack);
    EXPECT_NE(c.ColorAt(ColX(14), uy), clBlack);
    // The caret is the composition's cursor.
    const TCaretShape s = view.CaretShape();
    EXPECT_TRUE(s.Visible);
    EXPECT_EQ(s.Rect.Left, ColX(14));
    EXPECT_EQ(s.Rect.Top, RowTop(0));
    EXPECT_EQ(Text(), std::string(16, 'a') + "tail\r\nnext");
    // Cancelled: the line is drawn from the document again.
    view.SetComposition({});
    EXPECT_EQ(view.CaretShape().Rect.Left, ColX(10));
    EXPECT_TRUE(PaintAll().HasText("next"));
}

TEST_F(LayoutTest, LeftBarAndMarksFollowTheMovedRows) {
    ed.Document().WrapOption().SetWrapByte(20);
    ed.Document().SetWordWrap(true);
    view.Leftbar.SetVisible(true);
    view.Leftbar.SetShowNumber(true);
    view.Leftbar.SetShowNumberMode(TShowNumberMode::nmLine);
    Set("abc\r\nnext\r\n");
    ed.SetRowCol(0, 3);
    view.SetComposition({std::string(30, 'x'), {}, -1});
    EXPECT_NE(view.LeftbarScreenText(0).find('1'), std::string::npos);
    EXPECT_EQ(view.LeftbarScreenText(1), "");  // the composed line's second row
    EXPECT_NE(view.LeftbarScreenText(2).find('2'), std::string::npos);
}

TEST_F(LayoutTest, ScrollsToKeepTheCompositionInView) {
    // Without word wrap: a long composition near the right edge.
    Set(std::string(70, 'a'));
    ed.SetRowCol(0, 70);
    view.SetComposition({std::string(30, 'x'), {}, 20});
    view.ScrollComposition();
    EXPECT_GT(ed.TopCol(), 0);
    EXPECT_LE(ed.TopCol(), 90);
    EXPECT_LT(90, ed.TopCol() + view.VisibleCols());
    // With word wrap: the composition pushes its cursor below the last
    // visible row.
    view.SetComposition({});
    ed.SetTopCol(0);
    ed.Document().WrapOption().SetWrapByte(20);
    ed.Document().SetWordWrap(true);
    std::string text;
    for (int i = 0; i < view.VisibleRows(); ++i) text += "row\r\n";
    Set(text);
    ed.SetRowCol(view.VisibleRows() - 1, 3);
    view.SetComposition({std::string(40, 'x'), {}, -1});
    view.ScrollComposition();
    const TCompositionLayout& L = view.CompositionLayout();
    EXPECT_EQ(ed.TopRow(), L.FirstRow + L.CursorRow - view.VisibleRows() + 1);
    EXPECT_GT(ed.TopRow(), 0);
}

// ---- commits ----

struct CommitCase {
    const char* name;
    int from, length;
    std::string commit;
    std::string expect;
    int caretCol;
};

class ImeCommits : public DisplayFixture, public ::testing::WithParamInterface<CommitCase> {};

// "abあいcd" with the caret after い (units 4, bytes 6).
TEST_P(ImeCommits, ReplaceRangeThenCommitAsOneStep) {
    const CommitCase& c = GetParam();
    const std::string line = "ab" + kA + kI + "cd";
    Set(line + "\r\nnext");
    ed.SetRowCol(0, 6);
    input.ImeCommit(c.commit, c.from, c.length);
    EXPECT_EQ(Text(), c.expect + "\r\nnext");
    EXPECT_EQ(ed.Row(), 0);
    EXPECT_EQ(ed.Col(), c.caretCol);
    ed.Undo();
    EXPECT_EQ(Text(), line + "\r\nnext");
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, ImeCommits,
    ::testing::Values(CommitCase{"Plain", 0, 0, "X", "ab" + kA + kI + "Xcd", 7},
                      CommitCase{"BeforeCaret", -2, 2, kU, "ab" + kU + "cd", 4},
                      CommitCase{"UndoCommit", -2, 2, "", "abcd", 2},
                      CommitCase{"AfterCaret", 0, 1, "X", "ab" + kA + kI + "Xd", 7},
                      CommitCase{"AcrossCaret", -1, 2, "X", "ab" + kA + "Xd", 5},
                      CommitCase{"GapBefore", -3, 1, "X", "aX" + kA + kI + "cd", 6},
                      CommitCase{"GapAfter", 1, 1, "X", "ab" + kA + kI + "cX", 6},
                      CommitCase{"ClampedToTheLine", -10, 3, "", kI + "cd", 2},
                      CommitCase{"PastTheLineEnd", 1, 50, kU, "ab" + kA + kI + "c" + kU, 6}),
    [](const auto& info) { return std::string(info.param.name); });

using ImeTest = DisplayFixture;

TEST_F(ImeTest, CommitTakesTheSelectionOutFirst) {
    for (bool caretAtEnd : {true, false}) {
        Set("abcdef");
        ed.SetRowCol(0, caretAtEnd ? 2 : 4);
        ed.MoveCaret(0, caretAtEnd ? 4 : 2, true);
        input.ImeCommit("X", -1, 1);  // the unit before the selection: b
        EXPECT_EQ(Text(), "aXef");
        EXPECT_EQ(ed.Col(), 2);
        EXPECT_FALSE(ed.Selected());
        ed.Undo();
        EXPECT_EQ(Text(), "abcdef");
    }
}

TEST_F(ImeTest, CommitReplacesAcrossWrappedRows) {
    Set("abc\r\ndef\r\nnext");
    ed.Document().SetRowAttribute(0, rowWrapped);  // one line: abcdef
    ed.SetRowCol(1, 1);
    input.ImeCommit(kA, -2, 2);
    EXPECT_EQ(Text(), "ab" + kA + "ef\r\nnext");
    ed.Undo();
    EXPECT_EQ(Text(), "abcdef\r\nnext");
}

TEST_F(ImeTest, ReadOnlyTakesNoCommit) {
    Set("abc");
    ed.SetRowCol(0, 3);
    ed.SetReadOnly(true);
    input.ImeCommit("X");
    input.ImeCommit("X", -1, 1);
    EXPECT_EQ(Text(), "abc");
}

TEST_F(ImeTest, SurroundingTextIsTheLogicalLine) {
    Set("xyz\r\nab" + kA + "\r\ncd" + kI + "\r\nlast");
    ed.Document().SetRowAttribute(1, rowWrapped);  // line 2: abあcdい
    ed.SetRowCol(2, 2);
    TEditorInput::TSurroundingText t = input.SurroundingText();
    EXPECT_EQ(t.Text, "ab" + kA + "cd" + kI);
    EXPECT_EQ(t.Cursor, 5);
    EXPECT_EQ(t.Anchor, 5);
    ed.MoveCaret(1, 1, true);  // selection "bあcd", caret at its start
    t = input.SurroundingText();
    EXPECT_EQ(t.Cursor, 1);
    EXPECT_EQ(t.Anchor, 5);
    EXPECT_EQ(input.InputMethodSelection(), "b" + kA + "cd");
    // A selection reaching into another line: the anchor stops at the
    // line's end or start.
    ed.CleanSelection();
    ed.SetRowCol(3, 2);
    ed.MoveCaret(1, 1, true);
    t = input.SurroundingText();
    EXPECT_EQ(t.Cursor, 1);
    EXPECT_EQ(t.Anchor, 6);
    ed.CleanSelection();
    ed.SetRowCol(1, 1);
    ed.MoveCaret(3, 2, true);
    t = input.SurroundingText();
    EXPECT_EQ(t.Text, "last");
    EXPECT_EQ(t.Cursor, 2);
    EXPECT_EQ(t.Anchor, 0);
    ed.SetSelectionMode(true);
    EXPECT_EQ(input.InputMethodSelection(), "");  // a box is no text for an input method
    ed.SetSelectionMode(false);
    Set("ab\r\n");
    ed.SetRowCol(1, 0);  // after the last line break: nothing around
    EXPECT_EQ(ed.Row(), 1);
    EXPECT_EQ(input.SurroundingText().Text, "");
}

TEST_F(ImeTest, SurroundingTextIsBoundedAroundTheCaret) {
    ed.Document().WrapOption().SetWrapByte(20);
    ed.Document().SetWordWrap(true);
    std::string line;
    for (int i = 0; i < 6000; ++i) line += i % 3 == 0 ? "a" : kA;
    Set(line);
    ed.SetRowCol(ed.RowCount() / 2, 0);
    const TEditorInput::TSurroundingText t = input.SurroundingText();
    EXPECT_LE(t.Text.size(), static_cast<std::size_t>(TEditorInput::kSurroundingBytes) + 2);
    EXPECT_GE(t.Text.size(), static_cast<std::size_t>(TEditorInput::kSurroundingBytes) - 2);
    // Cut at characters: the text converts without a broken character.
    std::size_t bad = 0;
    Cp932ToUtf16(t.Text, &bad);
    EXPECT_EQ(bad, 0u);
    EXPECT_EQ(Utf16Units(t.Text.substr(0, BytesOfUnits(t.Text, t.Cursor))), t.Cursor);
    // The text at the cursor is the text at the caret.
    const std::string atCaret = ed.Rows(ed.Row()).substr(0, 4);
    EXPECT_EQ(t.Text.substr(BytesOfUnits(t.Text, t.Cursor), 4), atCaret);
    // A selection too long for an input method is not offered.
    ed.SelectAll();
    EXPECT_EQ(input.InputMethodSelection(), "");
}

TEST_F(ImeTest, AbsolutePositionAndSelectionInTheSurroundingText) {
    Set("ab\r\n" + kA + "c\r\n");
    ed.SetRowCol(1, 2);
    EXPECT_EQ(input.AbsolutePosition(), 4);  // a b, the break, あ
    Set("a" + kA + kI + "b");
    input.SelectInSurroundingText(1, 2);
    EXPECT_EQ(ed.SelText(), kA + kI);
    EXPECT_EQ(ed.Col(), 5);
    input.SelectInSurroundingText(3, 0);
    EXPECT_FALSE(ed.Selected());
    EXPECT_EQ(ed.Col(), 5);
}

}  // namespace
}  // namespace tazel::test
