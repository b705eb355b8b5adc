// Caret options of the editor control: see editor_caret.h.
#include "editor/editor_caret.h"

#include <algorithm>

namespace tazel {

void TEditorCaret::Changed() {
    if (updateCount_ > 0) {
        pending_ = true;
        return;
    }
    if (OnChange) OnChange(*this);
}

void TEditorCaret::EndUpdate() {
    if (updateCount_ == 0 || --updateCount_ > 0) return;
    if (pending_) {
        pending_ = false;
        Changed();
    }
}

void TEditorCaret::SetTabSpaceCount(int v) {
    v = std::clamp(v, 2, 8);
    Set(tabSpaceCount_, v - v % 2);
}

}  // namespace tazel
