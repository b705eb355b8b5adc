// The Qt dialogs of the HTML tag menu.
#include "ui/form_dialogs.h"

namespace tazel {

void RegisterHtmlDialogs() {}

}  // namespace tazel
