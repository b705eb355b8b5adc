// Chooses the subcommand of tazel-cli, and answers --help and --version.
#include <ostream>

#include "cli/arguments.h"
#include "cli/commands.h"

#ifndef TAZEL_VERSION
// A build that defines TAZEL_VERSION supplies the version string; otherwise "--version" prints
// "0".
#define TAZEL_VERSION "0"
#endif

namespace tazel::cli {

namespace {

// This goes to `err` because it is shown only after a mistake, and the caller then returns status
// 2.
void Usage(std::ostream& err) {
    err << "usage:\n";
    for (const Command& c : Commands()) err << "  tazel-cli " << c.name << ' ' << c.usage << '\n';
}

// Asked-for help goes to `out`.
void Help(std::ostream& out) {
    out << "使い方: tazel-cli SUBCOMMAND [OPTION...] ARG...\n"
           "        tazel-cli --help | --version\n"
           "HTML エディタ Tazel の機能 (文字コード、折り返し、検索、grep、マクロ) をスクリプトから使う。\n"
           "文書の内容はシフト JIS で出力し (convert と macro は指定の文字コード)、パターンは UTF-8 で与える。\n\n"
           "サブコマンド:\n";
    for (const Command& c : Commands())
        out << "  " << c.name << ' ' << c.usage << "\n      " << c.summary << '\n';
    out << "\n終了状態: 0 成功 (find と grep では一致あり)、1 失敗 (find と grep では一致なし)、\n"
           "          2 使い方の誤り、読めないファイル、不正なパターン。\n"
           "詳しくは man tazel-cli を参照。\n";
}

}  // namespace

const char* Version() { return TAZEL_VERSION; }

int Main(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        Usage(err);
        return 2;
    }
    // Only the first argument is checked here. For example, "fold --version" passes "--version" on
    // to fold.
    if (args[0] == "--help" || args[0] == "-h") {
        Help(out);
        // The help was produced, but output lost on the way gives status 1.
        return OutputWritten(out, err, "--help") ? 0 : 1;
    }
    if (args[0] == "--version") {
        out << "tazel-cli " << Version() << '\n';
        return OutputWritten(out, err, "--version") ? 0 : 1;
    }
    for (const Command& c : Commands()) {
        if (args[0] != c.name) continue;
        // Only exactly "NAME --help" is answered here. "NAME --help FILE" and "NAME -h" go to the
        // subcommand itself.
        if (args.size() == 2 && args[1] == "--help") {
            out << "usage: tazel-cli " << c.name << ' ' << c.usage << "\n  " << c.summary << '\n';
            return OutputWritten(out, err, c.name) ? 0 : 1;
        }
        // The subcommand gets its arguments without its own name. For example,
        // {"fold","--width","40","a.txt"} runs fold with {"--width","40","a.txt"}.
        return c.run(Args(args.begin() + 1, args.end()), out, err);
    }
    err << "tazel-cli: unknown command: " << args[0] << '\n';
    Usage(err);
    return 2;
}

}  // namespace tazel::cli
