// tazel-cli lines: a document as the editor holds it, for scripts.
#pragma once

#include "cli/commands.h"

namespace tazel::cli {

// lines FILE: opens FILE with the automatic code choice and prints what the
// editor holds once that text is set (without word wrap): "rows N",
// "lines N", "bytes N" (the length of Lines.Text) and "last ATTR" (the last
// row's attribute: rowBreak, rowWrapped, rowEof, or rowNone for an empty
// document), one per line.
int RunLines(const Args& args, std::ostream& out, std::ostream& err);

}  // namespace tazel::cli
