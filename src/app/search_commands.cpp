// TSearchCommands: the Search menu: find, replace, the comment finder, go-to-line and grep.
#include "app/search_commands.h"

#include "app/menu_item.h"
#include "app/tazel_main.h"

namespace tazel {

void TSearchCommands::BuildMenu(TMenuItem& /*find1*/) {}
void TSearchCommands::DocumentReset() {}
void TSearchCommands::FormCreate() {}

}  // namespace tazel
