// The Qt dialogs of the Edit menu.
#include "ui/form_dialogs.h"

namespace tazel {

void RegisterEditDialogs() {}

}  // namespace tazel
