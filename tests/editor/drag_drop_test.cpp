// Dragging text in and out of the editor, without a toolkit: the source
// side (which presses start a drag, the caret after a drag that no drop
// here ended), the target side (the caret following the pointer, the
// answers, leaving) and every kind of drop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_test_util.h"
#include "editor/editor_drag_drop.h"

namespace tazel::test {
namespace {

class DragDropTest : public DisplayFixture {
protected:
    DragDropTest() : dd(input) {
        ed.Caret().SetSelDragMode(TDragMode::dmManual);
        dd.OnDropFiles = [this](const std::vector<std::string>& f, int, int) { dropped = f; };
    }
    // The client point of a position (the middle of the cell's left half,
    // which rounds to the position itself).
    int X(int col) const { return ColX(col) + 1; }
    int Y(int row) const { return RowTop(row) + 2; }
    TEditorDragDrop dd;
    std::vector<std::string> dropped;
};

TEST_F(DragDropTest, WhichPressesStartADrag) {
    Set("hello world\r\nnext");
    ed.SetSelection(0, 6, 0, 11);  // "world"
    EXPECT_TRUE(dd.CanStartDrag(X(8), Y(0)));
    EXPECT_FALSE(dd.CanStartDrag(X(2), Y(0)));       // outside the selection
    EXPECT_FALSE(dd.CanStartDrag(X(8), Y(1)));       // another row
    EXPECT_FALSE(dd.CanStartDrag(view.TextLeft() - 5, Y(0)));  // the margin
    ed.Caret().SetSelMove(false);
    EXPECT_FALSE(dd.CanStartDrag(X(8), Y(0)));
    ed.Caret().SetSelMove(true);
    ed.SetReadOnly(true);
    EXPECT_FALSE(dd.CanStartDrag(X(8), Y(0)));
    ed.SetReadOnly(false);
    ed.Caret().SetSelDragMode(TDragMode::dmAutomatic);  // the editor's own drag instead
    EXPECT_FALSE(dd.CanStartDrag(X(8), Y(0)));
    ed.Caret().SetSelDragMode(TDragMode::dmManual);
    ed.SetSelectionMode(true);  // a box is not dragged
    ed.SetSelection(0, 6, 0, 11);
    EXPECT_FALSE(dd.CanStartDrag(X(8), Y(0)));
}

// A drag of "world" to a point, with or without Ctrl: the text, the caret,
// and one undo step back.
struct OwnDropCase {
    const char* name;
    int row, col;
    bool ctrl;
    std::string expect;
    int caretRow, caretCol;
};

class OwnDrops : public DragDropTest, public ::testing::WithParamInterface<OwnDropCase> {};

TEST_P(OwnDrops, MoveOrCopyAsOneStep) {
    const OwnDropCase& c = GetParam();
    const std::string text = "hello world\r\n" + kA + "next\r\nend";
    Set(text);
    ed.SetSelection(0, 6, 0, 11);
    const std::string carried = dd.StartDrag();
    EXPECT_EQ(carried, "world");
    EXPECT_EQ(dd.TargetDragEnter({true, false, true}, X(8), Y(0), c.ctrl), c.ctrl ? TDropEffect::Copy : TDropEffect::Move);
    EXPECT_EQ(dd.TargetDragOver(X(c.col), Y(c.row), c.ctrl), c.ctrl ? TDropEffect::Copy : TDropEffect::Move);
    dd.TargetDropText(carried, X(c.col), Y(c.row), c.ctrl);
    // The platform reports the effect of a drop on ourselves too: the move
    // made here must not take the text away a second time.
    dd.DragFinished(c.ctrl ? TDropEffect::Copy : TDropEffect::Move);
    EXPECT_EQ(Text(), c.expect);
    EXPECT_FALSE(ed.Selected());
    EXPECT_EQ(ed.Row(), c.caretRow);
    EXPECT_EQ(ed.Col(), c.caretCol);
    if (c.expect != text) {
        ed.Undo();
        EXPECT_EQ(Text(), text) << "one undo step";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drops, OwnDrops,
    ::testing::Values(
        OwnDropCase{"MoveToALaterLine", 1, 2, false, "hello \r\n" + kA + "worldnext\r\nend", 1, 7},
        OwnDropCase{"MoveToTheLineStart", 0, 0, false, "worldhello \r\n" + kA + "next\r\nend", 0, 5},
        OwnDropCase{"MoveBeyondARowEnd", 2, 5, false, "hello \r\n" + kA + "next\r\nend  world", 2, 10},
        OwnDropCase{"CopyWithCtrl", 1, 2, true, "hello world\r\n" + kA + "worldnext\r\nend", 1, 7},
        OwnDropCase{"CopyBefore", 0, 2, true, "heworldllo world\r\n" + kA + "next\r\nend", 0, 7},
        OwnDropCase{"DropInsideItself", 0, 8, false, "hello world\r\n" + kA + "next\r\nend", 0, 8},
        OwnDropCase{"CopyInsideItself", 0, 8, true, "hello world\r\n" + kA + "next\r\nend", 0, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DragDropTest, MoveAcrossLinesBackwards) {
    Set("one\r\ntwo three\r\nfour");
    ed.SetSelection(1, 4, 2, 2);  // "three\r\nfo"
    const std::string carried = dd.StartDrag();
    dd.TargetDragEnter({true, false, true}, X(5), Y(1), false);
    dd.TargetDropText(carried, X(1), Y(0), false);
    dd.DragFinished();
    EXPECT_EQ(Text(), "othree\r\nfone\r\ntwo ur");
    ed.Undo();
    EXPECT_EQ(Text(), "one\r\ntwo three\r\nfour");
}

TEST_F(DragDropTest, ForeignTextGoesInAtTheDropPoint) {
    Set("abc\r\ndef");
    ed.SetFocused(true);
    ed.SetSelection(0, 0, 0, 2);
    // Another program's drag: the caret is drawn at the pointer, the answer
    // is copy; the selection stays as it was.
    EXPECT_EQ(dd.TargetDragEnter({true, false, false}, X(1), Y(1), false), TDropEffect::Copy);
    EXPECT_EQ(view.CaretShape().Rect.Left, ColX(1));
    EXPECT_EQ(view.CaretShape().Rect.Top, RowTop(1));
    EXPECT_EQ(dd.TargetDragOver(X(2), Y(1), false), TDropEffect::Copy);
    EXPECT_EQ(view.CaretShape().Rect.Left, ColX(2));
    EXPECT_EQ(ed.SelText(), "ab");
    dd.TargetDropText(kA + "x", X(2), Y(1), false);
    EXPECT_EQ(Text(), "abc\r\nde" + kA + "xf");
    EXPECT_FALSE(ed.Selected());
    EXPECT_EQ(ed.Row(), 1);
    EXPECT_EQ(ed.Col(), 5);
    EXPECT_EQ(view.CaretShape().Rect.Left, ColX(5));
    ed.Undo();
    EXPECT_EQ(Text(), "abc\r\ndef");
    // Dropped on the selection: the selection goes, the text goes in there.
    ed.SetSelection(0, 0, 0, 3);
    dd.TargetDragEnter({true, false, false}, X(1), Y(0), false);
    dd.TargetDropText("Z", X(1), Y(0), false);
    EXPECT_EQ(Text(), "aZbc\r\ndef");
    EXPECT_FALSE(ed.Selected());
    // A pointer on a double-byte character's second half drops before it.
    Set(kA + kI);
    dd.TargetDragEnter({true, false, false}, ColX(3) + 1, Y(0), false);
    dd.TargetDropText("x", ColX(3) + 1, Y(0), false);
    EXPECT_EQ(Text(), kA + "x" + kI);
}

TEST_F(DragDropTest, LeavingOrCancellingPutsTheCaretBack) {
    Set("abc\r\ndef\r\nghi");
    ed.SetFocused(true);
    ed.SetRowCol(0, 1);
    // Another program's drag passes over and leaves.
    dd.TargetDragEnter({true, false, false}, X(2), Y(2), false);
    EXPECT_EQ(view.CaretShape().Rect.Top, RowTop(2));
    dd.TargetDragLeave();
    EXPECT_EQ(view.CaretShape().Rect.Top, RowTop(0));
    EXPECT_EQ(view.CaretShape().Rect.Left, ColX(1));
    // Our own drag goes out of the window and Escape ends it: the text,
    // the selection and the caret are as before.
    ed.SetSelection(1, 0, 1, 3);
    dd.StartDrag();
    dd.TargetDragEnter({true, false, true}, X(1), Y(1), false);
    EXPECT_EQ(dd.TargetDragOver(X(1), Y(2), false), TDropEffect::Move);
    EXPECT_EQ(view.CaretShape().Rect.Top, RowTop(2));
    dd.TargetDragLeave();
    dd.DragFinished();
    EXPECT_EQ(view.CaretShape().Rect.Top, RowTop(1));
    EXPECT_EQ(view.CaretShape().Rect.Left, ColX(3));
    EXPECT_EQ(ed.SelText(), "def");
    EXPECT_EQ(Text(), "abc\r\ndef\r\nghi");
}

// Dropped in another window or program: a copy leaves the text, a move
// takes it away as one undo step; a cancelled drag (Escape) changes nothing.
// The text carried has LF line ends.
TEST_F(DragDropTest, DroppedElsewhereTheTextStaysOrGoesAsTheTargetChose) {
    const struct {
        TDropEffect effect;
        std::string after;
    } cases[] = {
        {TDropEffect::Copy, "abc\r\ndef\r\nghi"},
        {TDropEffect::None, "abc\r\ndef\r\nghi"},
        {TDropEffect::Move, "abhi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.effect));
        Set("abc\r\ndef\r\nghi");
        ed.SetSelection(0, 2, 2, 1);
        EXPECT_EQ(dd.StartDrag(), "c\ndef\ng");
        // It passes over its own window on the way out.
        dd.TargetDragEnter({true, false, true}, X(1), Y(1), false);
        dd.TargetDragLeave();
        dd.DragFinished(c.effect);
        EXPECT_EQ(Text(), c.after);
        if (c.effect != TDropEffect::Move) continue;
        EXPECT_FALSE(ed.Selected());
        ed.Undo();
        EXPECT_EQ(Text(), "abc\r\ndef\r\nghi") << "one undo step";
    }
    // A move answered by a target while the document became read-only.
    Set("abc");
    ed.SetSelection(0, 0, 0, 2);
    dd.StartDrag();
    ed.SetReadOnly(true);
    dd.DragFinished(TDropEffect::Move);
    EXPECT_EQ(Text(), "abc");
}

TEST_F(DragDropTest, FilesGoToTheMainWindow) {
    Set("abc");
    ed.SetRowCol(0, 1);
    ed.SetFocused(true);
    EXPECT_EQ(dd.TargetDragEnter({false, true, false}, X(2), Y(0), false), TDropEffect::Copy);
    EXPECT_EQ(view.CaretShape().Rect.Left, ColX(1));  // files have no drop point
    dd.TargetDropFiles({"/tmp/a.html", "/tmp/b.txt"}, X(2), Y(0));
    EXPECT_EQ(dropped, (std::vector<std::string>{"/tmp/a.html", "/tmp/b.txt"}));
    EXPECT_EQ(Text(), "abc");
    // Nothing the editor takes: refused.
    EXPECT_EQ(dd.TargetDragEnter({false, false, false}, X(2), Y(0), false), TDropEffect::None);
    EXPECT_EQ(dd.TargetDragOver(X(2), Y(0), false), TDropEffect::None);
}

TEST_F(DragDropTest, ReadOnlyTakesNoText) {
    Set("abc");
    ed.SetReadOnly(true);
    EXPECT_EQ(dd.TargetDragEnter({true, false, false}, X(2), Y(0), false), TDropEffect::None);
    dd.TargetDropText("x", X(2), Y(0), false);
    EXPECT_EQ(Text(), "abc");
}

TEST_F(DragDropTest, APressThatDoesNotDragPutsTheCaretThere) {
    Set("hello world");
    ed.SetSelection(0, 6, 0, 11);
    dd.DragNotStarted(X(8), Y(0));
    EXPECT_FALSE(ed.Selected());
    EXPECT_EQ(ed.Col(), 8);
}

}  // namespace
}  // namespace tazel::test
