// The editor control of the main window: adds the extended marks and search
// to the drag-and-drop editor. Empty for now: the marks and search layers
// fill it.
#pragma once

#include "editor/oledd_editor.h"

namespace tazel {

class TEditorEx : public TOleddEditor {};

}  // namespace tazel
