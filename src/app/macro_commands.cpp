// TMacroCommands: macros: the macro dialog, running a macro, and the editor bindings.
#include "app/macro_commands.h"

#include "app/menu_item.h"
#include "app/tazel_main.h"

namespace tazel {

void TMacroCommands::AddMenuItems(TMenuItem& option1) {
    option1.Add("MacOpen1", "マクロ読み込み(&L)...");
    option1.Add("MacExe1", "マクロ実行(&E)").Enabled = false;
}
void TMacroCommands::FormCreate() {}
void TMacroCommands::EscapePressed() {}
bool TMacroCommands::Running() const { return false; }

}  // namespace tazel
