// tazel-cli expand: an abbreviation ("ul>li*3", "!") expanded into HTML.
#pragma once

#include "cli/commands.h"

namespace tazel::cli {

// expand [--xhtml] ABBREVIATION: prints the expansion in UTF-8 with a TAB
// as the indent and a line feed at the end; --xhtml ends void elements in
// " />". An abbreviation that cannot be read prints one line of Japanese
// on `err` and exits 1; wrong arguments exit 2.
int RunExpand(const Args& args, std::ostream& out, std::ostream& err);

}  // namespace tazel::cli
