// Argument handling the subcommands share: options before operands, "--"
// ending the options, and a pattern operand taken into code page 932.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"

namespace tazel::cli {

enum class TOptionAnswer { Known, Unknown, MissingValue };

// Takes the argument after the option; null when there is none.
using TTakeValue = std::function<const std::string*()>;

// Splits ARGS into options and operands. An argument starting with "--"
// (with `singleDash`, any "-x") is an option and goes to `option`. An unknown
// option prints "tazel-cli NAME: unknown option: A" and the usage, a missing
// value the usage alone; both answer nothing, for exit status 2.
std::optional<std::vector<std::string>> SplitArguments(
    const Args& args, std::string_view name, std::string_view usage, std::ostream& err, bool singleDash,
    const std::function<TOptionAnswer(const std::string& option, const TTakeValue& takeValue)>& option);

// Flushes `out` and answers whether everything written to it arrived (a full
// disk, /dev/full or a closed pipe lose output); when not, says so on `err`
// as "tazel-cli NAME: cannot write the output".
bool OutputWritten(std::ostream& out, std::ostream& err, std::string_view name);

// A pattern given in UTF-8, in code page 932; nothing (with a message) when
// Shift_JIS cannot hold one of its characters.
std::optional<std::string> PatternOperand(const std::string& utf8, std::string_view name, std::ostream& err);

}  // namespace tazel::cli
