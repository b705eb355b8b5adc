// The subcommands of tazel-cli. Each takes its own arguments (without the
// subcommand name) and the output streams, and returns the exit status, so
// that tests can run them without starting a process.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tazel::cli {

using Args = std::vector<std::string>;

struct Command {
    const char* name;
    const char* usage;
    int (*run)(const Args& args, std::ostream& out, std::ostream& err);
};

// Every known subcommand, in the order the usage text lists them.
const std::vector<Command>& Commands();

// Runs `tazel-cli ARGS...` (args[0] is the subcommand).
int Main(const Args& args, std::ostream& out, std::ostream& err);

}  // namespace tazel::cli
