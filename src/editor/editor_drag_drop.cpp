// Dragging text: see editor_drag_drop.h.
#include "editor/editor_drag_drop.h"

#include <algorithm>

#include "editor/editor_clipboard.h"

namespace tazel {

bool TEditorDragDrop::CanStartDrag(int x, int y) {
    TEditor& ed = input_.Editor();
    TEditorView& v = input_.View();
    if (ed.Caret().SelDragMode() != TDragMode::dmManual || ed.ReadOnly() || !ed.Caret().SelMove()) return false;
    if (!ed.Selected() || ed.SelectionMode()) return false;
    // Presses in the margins, left of TextLeft or above TextTop, never start a drag, even over a
    // selected row.
    if (x < v.TextLeft() || y < v.TextTop()) return false;
    int row, col;
    v.PointToRowCol(x, y, false, row, col);
    return input_.PointInSelection(row, col);
}

std::string TEditorDragDrop::StartDrag() {
    // dragging_ lets TargetDragEnter treat a drag as this editor's own only while it is under way;
    // droppedHere_ is cleared for the new drag.
    dragging_ = true;
    droppedHere_ = false;
    return WithLfLineEnds(input_.Editor().SelText());
}

void TEditorDragDrop::DragNotStarted(int x, int y) {
    int row, col;
    DropPosition(x, y, row, col);
    input_.Editor().MoveCaret(row, col, false);
    input_.View().Sync();
}

void TEditorDragDrop::DragFinished(TDropEffect effect) {
    // Taken before the flags are reset: a drop on this editor set droppedHere_ and already moved
    // the text through DropSelection, so clearing the selection again would delete text a second
    // time.
    const bool movedOut = dragging_ && !droppedHere_ && effect == TDropEffect::Move;
    dragging_ = false;
    droppedHere_ = false;
    input_.View().HideDropCaret();
    // The target has the text now; a drop on this editor made its own move.
    if (movedOut && !input_.Editor().ReadOnly() && input_.Editor().Selected()) input_.Clear();
}

void TEditorDragDrop::DropPosition(int x, int y, int& row, int& col) {
    TEditor& ed = input_.Editor();
    input_.View().PointToRowCol(x, y, true, row, col);
    row = std::clamp(row, 0, ed.RowCount());
    // Pointing below the last row gives row RowCount; if that row ends with rowEof, the drop stays
    // on it, e.g. with 3 rows row 3 becomes 2.
    if (row == ed.RowCount() && row > 0 && ed.RowAttributes(row - 1) == rowEof) --row;
    const TColumnMap m = ed.ColumnMap(row);
    if (col > m.Width() && !ed.Caret().FreeCaret()) col = m.Width();
    // Never inside a double-byte character or a TAB's filler.
    while (col > 0 && (m.At(col) == TColumnKind::DoubleTrail || m.At(col) == TColumnKind::TabFill)) --col;
}

TDropEffect TEditorDragDrop::TargetDragEnter(const TDragData& data, int x, int y, bool ctrl) {
    over_ = data;
    // The platform's FromSelf counts only while this editor's own drag is running, which decides
    // Move against Copy in TargetDragOver.
    over_.FromSelf = data.FromSelf && dragging_;
    return TargetDragOver(x, y, ctrl);
}

TDropEffect TEditorDragDrop::TargetDragOver(int x, int y, bool ctrl) {
    if (over_.HasText && !input_.Editor().ReadOnly()) {
        int row, col;
        DropPosition(x, y, row, col);
        input_.View().ShowDropCaret(row, col);
        return !over_.FromSelf || ctrl ? TDropEffect::Copy : TDropEffect::Move;
    }
    // A read-only editor still accepts files as Copy, because dropped files only go to
    // OnDropFiles.
    return over_.HasFiles ? TDropEffect::Copy : TDropEffect::None;
}

void TEditorDragDrop::TargetDragLeave() {
    input_.View().HideDropCaret();
    over_ = {};
}

void TEditorDragDrop::TargetDropText(std::string_view text, int x, int y, bool ctrl) {
    // Read before TargetDragLeave, which resets over_ and would lose FromSelf.
    const bool fromSelf = over_.FromSelf;
    if (fromSelf) droppedHere_ = true;
    TargetDragLeave();
    DropText(text, fromSelf, x, y, ctrl);
}

void TEditorDragDrop::TargetDropFiles(const std::vector<std::string>& files, int x, int y) {
    TargetDragLeave();
    DropFiles(files, x, y);
}

void TEditorDragDrop::DropText(std::string_view text, bool fromSelf, int x, int y, bool copy) {
    if (input_.Editor().ReadOnly()) return;
    int row, col;
    DropPosition(x, y, row, col);
    if (fromSelf) input_.DropSelection(row, col, copy);
    else input_.InsertAt(row, col, text);
}

void TEditorDragDrop::DropFiles(const std::vector<std::string>& files, int x, int y) {
    if (OnDropFiles) OnDropFiles(files, x, y);
}

}  // namespace tazel
