// tazel-cli expand: see expand_command.h.
#include "cli/expand_command.h"

#include <ostream>

#include "app/html/abbreviation.h"
#include "cli/arguments.h"

namespace tazel::cli {

// Returns 0 once the expansion is written, 1 when the abbreviation cannot be expanded or the
// output fails, and 2 for wrong arguments.
int RunExpand(const Args& args, std::ostream& out, std::ostream& err) {
    static constexpr std::string_view kUsage = "usage: tazel-cli expand [--xhtml] ABBREVIATION\n";
    TAbbreviationOptions options;
    // The callback claims only --xhtml; any other option is answered Unknown, which leaves
    // SplitArguments to report it and return an empty result.
    const auto operands = SplitArguments(args, "expand", kUsage, err, false,
                                         [&](const std::string& option, const TTakeValue&) {
                                             if (option != "--xhtml") return TOptionAnswer::Unknown;
                                             options.Xhtml = true;
                                             return TOptionAnswer::Known;
                                         });
    if (!operands) return 2;
    // Exactly one operand is taken: none, or two or more, prints the usage and gives status 2.
    if (operands->size() != 1) {
        err << kUsage;
        return 2;
    }
    const TAbbreviationResult result = ExpandAbbreviation((*operands)[0], options);
    // A failed expansion writes only the error line, so nothing reaches out.
    if (!result.Ok) {
        err << "tazel-cli expand: " << result.Error << '\n';
        return 1;
    }
    out << result.Text << '\n';
    return OutputWritten(out, err, "expand") ? 0 : 1;
}

}  // namespace tazel::cli
