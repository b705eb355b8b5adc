// tazel-cli find: the editor's search over one file, without the window.
#pragma once

#include "cli/commands.h"

namespace tazel::cli {

// find [--regexp] [--fuzzy] [--match-case] [--word] PATTERN FILE: opens FILE
// as the editor does (code recognised, word wrap off), sets the search
// options as the Find dialog's boxes would (--fuzzy counts only with
// --regexp, --word only without it) and prints every hit of every line as
// LINE:START:LENGTH (1-based line, 1-based byte position in the line, bytes),
// PATTERN given in UTF-8. Status 0 when something was found, 1 when nothing
// was, 2 for a usage mistake, a malformed pattern (the engine's message on
// err) or a file that cannot be read.
int RunFind(const Args& args, std::ostream& out, std::ostream& err);

}  // namespace tazel::cli
