// Argument handling the subcommands share.
#include "cli/arguments.h"

#include <ostream>

#include "platform/cp932.h"

namespace tazel::cli {

// Walks the arguments once, in order. The `option` callback may call `takeValue` to use up the
// next argument as its value, and that value is then never seen as an operand. Options and
// operands may come in any order until "--".
std::optional<std::vector<std::string>> SplitArguments(
    const Args& args, std::string_view name, std::string_view usage, std::ostream& err, bool singleDash,
    const std::function<TOptionAnswer(const std::string& option, const TTakeValue& takeValue)>& option) {
    std::vector<std::string> operands;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            // Everything after "--" is an operand, even text that starts with "-".
            operands.insert(operands.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
        // A lone "-" is always an operand. Without `singleDash`, "-x" is an operand and "--width"
        // is an option; with `singleDash`, "-o" is an option too.
        const bool isOption = a.size() > 1 && a[0] == '-' && (singleDash || a[1] == '-');
        if (!isOption) {
            operands.push_back(a);
            continue;
        }
        // This shares `i` with the loop, so each call moves past one more argument. At the end of
        // the arguments it still moves `i` and gives null, and the loop then stops.
        const TTakeValue takeValue = [&]() -> const std::string* { return ++i < args.size() ? &args[i] : nullptr; };
        switch (option(a, takeValue)) {
        case TOptionAnswer::Known: break;
        case TOptionAnswer::Unknown:
            err << "tazel-cli " << name << ": unknown option: " << a << '\n' << usage;
            return std::nullopt;
        case TOptionAnswer::MissingValue:
            err << usage;
            return std::nullopt;
        }
    }
    return operands;
}

// Flushing first makes buffered bytes reach the stream before its state is checked, so a write
// that failed only at flush still counts as lost output.
bool OutputWritten(std::ostream& out, std::ostream& err, std::string_view name) {
    out.flush();
    if (out) return true;
    err << "tazel-cli " << name << ": cannot write the output\n";
    return false;
}

std::optional<std::string> PatternOperand(const std::string& utf8, std::string_view name, std::ostream& err) {
    std::size_t replaced = 0;
    // `replaced` counts the characters the conversion could not map. Any count above zero rejects
    // the whole pattern rather than searching for a changed one.
    std::string pattern = Utf8ToCp932(utf8, &replaced);
    if (replaced != 0) {
        err << "tazel-cli " << name << ": the pattern has characters that Shift_JIS cannot hold\n";
        return std::nullopt;
    }
    return pattern;
}

}  // namespace tazel::cli
