// tazel-cli macro: runs a macro on a document without a window.
#pragma once

#include "cli/commands.h"

namespace tazel::cli {

// macro MACRO.p2a [FILE] [-o OUT]: sets up the main window's logic with a
// host that writes message boxes to err (answering with their default button)
// and gives input boxes their default, and an editor with an 80-column by
// 25-row view; opens FILE with the automatic code choice (or starts with an
// untitled document), runs the macro, and writes the document as a plain save
// would (in the document's code and line end) to OUT, or to out. A macro
// error exits with status 1 and its message (UTF-8) on err; usage mistakes
// and files that cannot be read or written exit with 2.
int RunMacro(const Args& args, std::ostream& out, std::ostream& err);

}  // namespace tazel::cli
