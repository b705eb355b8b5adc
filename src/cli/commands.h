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
    const char* summary;  // one line for --help, UTF-8
    int (*run)(const Args& args, std::ostream& out, std::ostream& err);
};

// Every known subcommand, in the order the usage text lists them.
const std::vector<Command>& Commands();

// The version of the program, as "tazel-cli --version" prints it.
const char* Version();

// Runs `tazel-cli ARGS...` (args[0] is the subcommand). "--help" (or "-h")
// prints the help text and "--version" the version, both to `out` with
// status 0; "SUBCOMMAND --help" prints that subcommand's usage.
int Main(const Args& args, std::ostream& out, std::ostream& err);

}  // namespace tazel::cli
