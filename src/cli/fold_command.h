// tazel-cli fold: folds a text file into rows by the editor's word-wrap rules.
#pragma once

#include "cli/commands.h"

namespace tazel::cli {

// fold [--width N] [--word-break] [--hang-punctuation] [--kinsoku]
//      [--hang-return] [--tab N] FILE
// Opens FILE with the automatic code choice, wraps it at N columns (default
// 80, clamped to 20..250 as the option is) with the chosen rules and TAB
// width (default 8, as the editor takes it: even, 2..8), and prints every row
// followed by CR LF, in code page 932.
int RunFold(const Args& args, std::ostream& out, std::ostream& err);

}  // namespace tazel::cli
