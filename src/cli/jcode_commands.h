// tazel-cli detect and convert: the character-code functions for scripts.
#pragma once

#include "cli/commands.h"

namespace tazel::cli {

// detect FILE...: one line per file, "NAME<TAB>CODE EOL", as opening it
// with the automatic choice labels it.
int RunDetect(const Args& args, std::ostream& out, std::ostream& err);

// convert [--from C] [--to C] [--eol E] [-o OUT] FILE: opens FILE as the open
// choice does and writes it as a save with those choices does.
int RunConvert(const Args& args, std::ostream& out, std::ostream& err);

}  // namespace tazel::cli
