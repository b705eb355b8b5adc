// The Qt dialogs of the macro list.
#include "ui/form_dialogs.h"

namespace tazel {

void RegisterMacroDialogs() {}

}  // namespace tazel
