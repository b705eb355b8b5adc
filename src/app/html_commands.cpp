// THtmlCommands: the HTML tag menu: tag insertion, document templates and head elements.
#include "app/html_commands.h"

#include "app/menu_item.h"
#include "app/tazel_main.h"

namespace tazel {

void THtmlCommands::BuildMenu(TMenuItem& /*htmlTag1*/) {}
void THtmlCommands::FormCreate() {}

}  // namespace tazel
