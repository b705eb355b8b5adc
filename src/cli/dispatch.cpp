// Chooses the subcommand of tazel-cli and prints the usage text for mistakes.
#include <ostream>

#include "cli/commands.h"

namespace tazel::cli {

namespace {
void Usage(std::ostream& err) {
    err << "usage:\n";
    for (const Command& c : Commands()) err << "  tazel-cli " << c.name << ' ' << c.usage << '\n';
}
}  // namespace

int Main(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        Usage(err);
        return 2;
    }
    for (const Command& c : Commands()) {
        if (args[0] == c.name) return c.run(Args(args.begin() + 1, args.end()), out, err);
    }
    err << "tazel-cli: unknown command: " << args[0] << '\n';
    Usage(err);
    return 2;
}

}  // namespace tazel::cli
