// The table of tazel-cli subcommands.
#include "cli/commands.h"
#include "cli/find_command.h"
#include "cli/fold_command.h"
#include "cli/grep_command.h"
#include "cli/jcode_commands.h"
#include "cli/lines_command.h"
#include "cli/macro_command.h"

namespace tazel::cli {

const std::vector<Command>& Commands() {
    static const std::vector<Command> table = {
        {"detect", "FILE...", RunDetect},
        {"convert", "[--from auto|SJIS|JIS|EUC|UTF-8|UTF-8N|Unicode] [--to SJIS|JIS|EUC|UTF-8N|Unicode|UTF-8] [--eol CRLF|CR|LF] [--ncr] [-o OUT] FILE", RunConvert},
        {"lines", "FILE", RunLines},
        {"fold", "[--width N] [--word-break] [--hang-punctuation] [--kinsoku] [--hang-return] [--tab N] FILE", RunFold},
        {"grep", "[--fuzzy] [--no-subdirs] [--ext LIST] PATTERN FOLDER", RunGrep},
        {"find", "[--regexp] [--fuzzy] [--match-case] [--word] PATTERN FILE", RunFind},
        {"macro", "MACRO.p2a [FILE] [-o OUT]", RunMacro},
    };
    return table;
}

}  // namespace tazel::cli
