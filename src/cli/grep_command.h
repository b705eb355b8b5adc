// tazel-cli grep: the grep window's search without the window.
#pragma once

#include "cli/commands.h"

namespace tazel::cli {

// grep [--fuzzy] [--no-subdirs] [--ext LIST] PATTERN FOLDER: searches the
// files under FOLDER (sub-folders too unless --no-subdirs; LIST filters by
// extension as the window's box does) for PATTERN, given in UTF-8, and
// prints PATH:LINE:TEXT for each reported line. Each file's code is
// recognised as opening it would; TEXT is the line as the file's own bytes.
// Status 0 when something was found, 1 when nothing was, 2 for a usage
// mistake, a bad pattern or a missing folder (the window's message on err),
// and 2 also when a file or folder could not be read (named in one warning
// on err; the hits found are still printed).
int RunGrep(const Args& args, std::ostream& out, std::ostream& err);

}  // namespace tazel::cli
