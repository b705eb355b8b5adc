// Caret options of the editor control: see editor_caret.h.
#include "editor/editor_caret.h"

#include <algorithm>

namespace tazel {

void TEditorCaret::SetTabSpaceCount(int v) {
    v = std::clamp(v, 2, 8);
    Set(tabSpaceCount_, v - v % 2);
}

}  // namespace tazel
