// Dragging text: the editor as the source of a drag (its selection) and as
// the target of one (text from itself or from another program, and files),
// without a toolkit. The widget runs the platform's drag and drop and calls
// these at each step; positions are client points.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_input.h"

namespace tazel {

// What a drop would do, as the target answers the source.
enum class TDropEffect { None, Copy, Move };

// What a drag offers, as far as the editor cares.
struct TDragData {
    bool HasText = false;
    bool HasFiles = false;
    bool FromSelf = false;  // the drag this editor started
};

class TEditorDragDrop {
public:
    explicit TEditorDragDrop(TEditorInput& input) : input_(input) {}

    // ---- the editor as the source ----
    // Whether a press at the point starts a drag of the selection: only when
    // drags are started by hand (dmManual), the selection can be dragged
    // (not read-only, a stream selection, SelMove) and the point lies in the
    // text area inside it.
    bool CanStartDrag(int x, int y);
    // The selected text the drag carries (code page 932, LF line ends).
    std::string StartDrag();
    // A press inside the selection that did not become a drag: the caret
    // goes to the point and the selection goes.
    void DragNotStarted(int x, int y);
    // The drag is over, dropped or not, with the effect the target chose
    // (None: cancelled with Escape, or refused); the caret shows where it
    // was. Moved to another window or program, the selected text goes, as
    // one undo step; copied, dropped here or cancelled, it stays.
    void DragFinished(TDropEffect effect = TDropEffect::None);
    bool Dragging() const noexcept { return dragging_; }

    // ---- the editor as the target ----
    // While a drag is over the window the caret follows the pointer (the
    // view draws it at the drop point; the caret itself and the selection
    // stay, so that leaving or Escape puts the caret back as it was).
    // The answer None refuses the drag: nothing the editor takes.
    TDropEffect TargetDragEnter(const TDragData& data, int x, int y, bool ctrl);
    // Own text moves unless Ctrl is held; text from elsewhere is copied.
    TDropEffect TargetDragOver(int x, int y, bool ctrl);
    void TargetDragLeave();
    // A drop of what TargetDragEnter saw: text (code page 932) or files.
    void TargetDropText(std::string_view text, int x, int y, bool ctrl);
    void TargetDropFiles(const std::vector<std::string>& files, int x, int y);

    // Text dropped at a point. Own text is moved there (copied with
    // `copy`); dropped on the selection itself nothing changes but the
    // selection goes. Text from elsewhere goes in at the point, the
    // selection given up. Each change is one undo step.
    void DropText(std::string_view text, bool fromSelf, int x, int y, bool copy);
    // Files dropped: handed to OnDropFiles; the text stays as it is.
    void DropFiles(const std::vector<std::string>& files, int x, int y);
    std::function<void(const std::vector<std::string>& files, int x, int y)> OnDropFiles;

    // The text position a drop at a client point goes to (the nearest
    // column boundary, never inside a character or a TAB).
    void DropPosition(int x, int y, int& row, int& col);

private:
    TEditorInput& input_;
    bool dragging_ = false;  // a drag this editor started is under way
    bool droppedHere_ = false;  // ... and it was dropped on this editor
    TDragData over_;         // the drag over the window (nothing: none)
};

}  // namespace tazel
