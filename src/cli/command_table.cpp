// The table of tazel-cli subcommands.
#include "cli/commands.h"

namespace tazel::cli {

const std::vector<Command>& Commands() {
    static const std::vector<Command> table = {
    };
    return table;
}

}  // namespace tazel::cli
