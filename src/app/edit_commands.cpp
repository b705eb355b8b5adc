// TEditCommands: the Edit menu, the editor's popup menu, bookmarks and the text conversions.
#include "app/edit_commands.h"

#include "app/menu_item.h"
#include "app/tazel_main.h"

namespace tazel {

void TEditCommands::BuildMenu(TMenuItem& /*edit1*/) {}
void TEditCommands::BuildPopupMenu(TMenuItem& /*popupMenu1*/) {}
void TEditCommands::DocumentReset() {}
void TEditCommands::FormCreate() {}

}  // namespace tazel
