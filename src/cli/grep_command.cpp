// tazel-cli grep: see grep_command.h.
#include "cli/grep_command.h"

#include <sys/stat.h>

#include <ostream>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "search/file_list_up.h"
#include "search/grep.h"

namespace tazel::cli {

namespace {
constexpr const char* kUsage = "usage: tazel-cli grep [--fuzzy] [--no-subdirs] [--ext LIST] PATTERN FOLDER\n";
}

int RunGrep(const Args& args, std::ostream& out, std::ostream& err) {
    // Sub-folders are searched unless --no-subdirs is given.
    bool fuzzy = false, recurse = true;
    std::string ext;
    const auto operands = SplitArguments(args, "grep", kUsage, err, false, [&](const std::string& a, const TTakeValue& takeValue) {
        if (a == "--fuzzy") {
            fuzzy = true;
        } else if (a == "--no-subdirs") {
            recurse = false;
        } else if (a == "--ext") {
            const std::string* value = takeValue();
            if (!value) return TOptionAnswer::MissingValue;
            ext = *value;
        } else if (a.rfind("--ext=", 0) == 0) {
            ext = a.substr(6);
        } else {
            return TOptionAnswer::Unknown;
        }
        return TOptionAnswer::Known;
    });
    if (!operands) return 2;
    if (operands->size() != 2) {
        err << kUsage;
        return 2;
    }
    const std::string& folder = (*operands)[1];
    // The folder is checked before the pattern, so with a missing folder a bad pattern is not
    // reported.
    if (folder.empty()) {
        err << grep_msg::NoFolder << '\n';
        return 2;
    }
    struct stat st {};
    // stat follows symbolic links, so a link to a folder is accepted as FOLDER.
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        err << grep_msg::FolderNotFound(folder) << '\n';
        return 2;
    }
    const auto pattern = PatternOperand((*operands)[0], "grep", err);
    if (!pattern) return 2;

    TGrep grep;
    try {
        grep.SetUseFuzzyCharDic(fuzzy);
        grep.SetRegExp(*pattern);
    } catch (const ERegExpParser& e) {
        err << e.what() << '\n';
        return 2;
    }
    std::vector<std::string> listed;
    FileListUp(folder, listed, recurse);
    const std::vector<std::string> files = SelectGrepFiles(listed, ext);  // names are the file system's bytes

    // Points into files and is set by GrepFiles' callback; OnMatch dereferences it, so that
    // callback must have run for a file before any of its matches are reported.
    const std::string* current = nullptr;
    std::size_t hits = 0;
    grep.OnMatch = [&](TGrep& g, RE_LineInfo_t& info) {
        out << *current << ':' << info.LineNo << ':' << info.Line << '\n';
        ++hits;
        // Output that cannot be written ends the search.
        if (!out) g.Cancel = true;
    };
    std::vector<std::string> unreadable;
    try {
        // EGrepCancel, raised once OnMatch sets Cancel, is swallowed so the hits already printed
        // and the unreadable warning still follow.
        GrepFiles(grep, files, unreadable, [&](std::size_t i) { current = &files[i]; });
    } catch (const EGrepCancel&) {
    }
    // All unreadable names go into one message.
    if (!unreadable.empty()) err << grep_msg::Unreadable(unreadable) << '\n';
    if (!OutputWritten(out, err, "grep")) return 2;
    // A failed write gives 2 even after hits; otherwise 0 for any hit, 1 for none.
    return hits > 0 ? 0 : 1;
}

}  // namespace tazel::cli
