// The Qt dialogs of find, replace, comment finder and go-to-line.
#include "ui/form_dialogs.h"

namespace tazel {

void RegisterSearchDialogs() {}

}  // namespace tazel
