// The table of tazel-cli subcommands.
#include "cli/commands.h"
#include "cli/expand_command.h"
#include "cli/find_command.h"
#include "cli/fold_command.h"
#include "cli/grep_command.h"
#include "cli/jcode_commands.h"
#include "cli/lines_command.h"
#include "cli/macro_command.h"

namespace tazel::cli {

const std::vector<Command>& Commands() {
    // The table is built on the first call and every later call returns the same one. Its order is
    // the order in which the usage text and the help text list the subcommands. Main matches a
    // subcommand by exact name and runs the first entry that matches.
    static const std::vector<Command> table = {
        {"detect", "FILE...", "ファイルの文字コードと改行コードを判定して表示する", RunDetect},
        {"convert", "[--from auto|SJIS|JIS|EUC|UTF-8|UTF-8N|Unicode] [--to SJIS|JIS|EUC|UTF-8N|Unicode|UTF-8] [--eol CRLF|CR|LF] [--ncr] [-o OUT] FILE",
         "文字コードと改行コードを変換する", RunConvert},
        {"lines", "FILE", "エディタが保持する行数・論理行数・バイト数・最終行の属性を表示する", RunLines},
        {"fold", "[--width N] [--word-break] [--hang-punctuation] [--kinsoku] [--hang-return] [--tab N] FILE",
         "エディタの折り返し規則で行を折り返して表示する", RunFold},
        {"grep", "[--fuzzy] [--no-subdirs] [--ext LIST] PATTERN FOLDER", "フォルダ内のファイルを正規表現で検索する", RunGrep},
        {"find", "[--regexp] [--fuzzy] [--match-case] [--word] PATTERN FILE", "ファイル内を検索して一致位置を表示する", RunFind},
        {"macro", "MACRO.p2a [FILE] [-o OUT]", "マクロを文書に実行して結果を書き出す", RunMacro},
        {"expand", "[--xhtml] ABBREVIATION", "略記 (ul>li*3 など) を HTML に展開して表示する", RunExpand},
    };
    // The usage strings are printed as they stand by the usage text, the help text and "NAME
    // --help".
    return table;
}

}  // namespace tazel::cli
