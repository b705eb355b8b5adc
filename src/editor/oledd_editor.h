// The editor control with drag and drop of text. Empty for now: the drag and
// drop layer fills it.
#pragma once

#include "editor/editor.h"

namespace tazel {

class TOleddEditor : public TEditor {};

}  // namespace tazel
