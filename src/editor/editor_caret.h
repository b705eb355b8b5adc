// The caret options of the editor control (`Caret`): where the caret may
// stand, how indentation and Tab behave, and how a selection can be dragged.
// Setting any property notifies the editor, which repaints.
#pragma once

#include "editor/notify_persistent.h"

namespace tazel {

// CanStartDrag lets a press start a drag of the selection only when SelDragMode is dmManual; with
// dmAutomatic it always answers false.
enum class TDragMode { dmManual, dmAutomatic };
enum class TEditorCaretStyle { csDefault, csBrief };

// Cursor shapes; the widget maps them to its own cursors.
enum class TEditorCursor { crIBeam, crArrow, crDrag, crDragSelCopy, crRightArrow, crHandPoint };

// The defaulted operator== lets Set compare a whole cursor set, so passing an identical set to
// SetCursors sends no notification.
struct TEditorCursors {
    TEditorCursor DefaultCursor = TEditorCursor::crIBeam;
    TEditorCursor DragSelCursor = TEditorCursor::crDrag;
    TEditorCursor DragSelCopyCursor = TEditorCursor::crDragSelCopy;
    TEditorCursor InSelCursor = TEditorCursor::crArrow;
    TEditorCursor LeftMarginCursor = TEditorCursor::crRightArrow;
    TEditorCursor TopMarginCursor = TEditorCursor::crArrow;
    bool operator==(const TEditorCursors&) const = default;
};

// OnChange (from TNotifyPersistent) tells the editor after every change,
// and once at the end of an update.
class TEditorCaret : public TNotifyPersistent {
public:
    // Every setter goes through Set, so assigning the value a property already has changes nothing
    // and does not call Changed.
    bool AutoCursor() const noexcept { return autoCursor_; }
    void SetAutoCursor(bool v) { Set(autoCursor_, v); }
    bool AutoIndent() const noexcept { return autoIndent_; }
    void SetAutoIndent(bool v) { Set(autoIndent_, v); }
    bool BackSpaceUnIndent() const noexcept { return backSpaceUnIndent_; }
    void SetBackSpaceUnIndent(bool v) { Set(backSpaceUnIndent_, v); }
    const TEditorCursors& Cursors() const noexcept { return cursors_; }
    void SetCursors(const TEditorCursors& v) { Set(cursors_, v); }
    bool FreeCaret() const noexcept { return freeCaret_; }
    void SetFreeCaret(bool v) { Set(freeCaret_, v); }
    bool FreeRow() const noexcept { return freeRow_; }
    void SetFreeRow(bool v) { Set(freeRow_, v); }
    bool InTab() const noexcept { return inTab_; }
    void SetInTab(bool v) { Set(inTab_, v); }
    bool KeepCaret() const noexcept { return keepCaret_; }
    void SetKeepCaret(bool v) { Set(keepCaret_, v); }
    bool LockScroll() const noexcept { return lockScroll_; }
    void SetLockScroll(bool v) { Set(lockScroll_, v); }
    bool NextLine() const noexcept { return nextLine_; }
    void SetNextLine(bool v) { Set(nextLine_, v); }
    bool PrevSpaceIndent() const noexcept { return prevSpaceIndent_; }
    void SetPrevSpaceIndent(bool v) { Set(prevSpaceIndent_, v); }
    bool RowSelect() const noexcept { return rowSelect_; }
    void SetRowSelect(bool v) { Set(rowSelect_, v); }
    TDragMode SelDragMode() const noexcept { return selDragMode_; }
    void SetSelDragMode(TDragMode v) { Set(selDragMode_, v); }
    bool SelMove() const noexcept { return selMove_; }
    void SetSelMove(bool v) { Set(selMove_, v); }
    bool SoftTab() const noexcept { return softTab_; }
    void SetSoftTab(bool v) { Set(softTab_, v); }
    TEditorCaretStyle Style() const noexcept { return style_; }
    void SetStyle(TEditorCaretStyle v) { Set(style_, v); }
    bool TabIndent() const noexcept { return tabIndent_; }
    void SetTabIndent(bool v) { Set(tabIndent_, v); }
    // The setter clamps and then evens its argument, so this is always 2, 4, 6 or 8:
    // SetTabSpaceCount(7) stores 6, SetTabSpaceCount(1) stores 2 and SetTabSpaceCount(11) stores
    // 8.
    int TabSpaceCount() const noexcept { return tabSpaceCount_; }
    // Clamped to 2..8 and rounded down to an even width.
    void SetTabSpaceCount(int v);
    bool TokenEndStop() const noexcept { return tokenEndStop_; }
    void SetTokenEndStop(bool v) { Set(tokenEndStop_, v); }

private:
    // Requires T to support == and assignment; the field is written and Changed is called only
    // when the new value differs, so one notification follows each real change.
    template <class T>
    void Set(T& field, const T& v) {
        if (field == v) return;
        field = v;
        Changed();
    }

    // These initial values hold until a setter changes them; no setter other than SetTabSpaceCount
    // reshapes its argument.
    bool autoCursor_ = true;
    bool autoIndent_ = true;
    bool backSpaceUnIndent_ = true;
    TEditorCursors cursors_;
    // When true, DropPosition leaves a column past the end of the row's text as it is instead of
    // pulling it back to the row's width.
    bool freeCaret_ = true;
    bool freeRow_ = false;
    bool inTab_ = false;
    bool keepCaret_ = false;
    bool lockScroll_ = false;
    bool nextLine_ = false;
    bool prevSpaceIndent_ = false;
    bool rowSelect_ = true;
    // With this default CanStartDrag refuses every drag until SelDragMode is set to dmManual.
    TDragMode selDragMode_ = TDragMode::dmAutomatic;
    bool selMove_ = true;
    bool softTab_ = false;
    TEditorCaretStyle style_ = TEditorCaretStyle::csDefault;
    bool tabIndent_ = false;
    // The default already lies in the 2..8 even range that SetTabSpaceCount enforces.
    int tabSpaceCount_ = 8;
    bool tokenEndStop_ = false;
};

}  // namespace tazel
