// tazel-cli find: see find_command.h.
#include "cli/find_command.h"

#include <ostream>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "editor/editor_ex.h"
#include "jcode/file_text.h"
#include "platform/file_util.h"
#include "search/re_char.h"

namespace tazel::cli {

namespace {
constexpr const char* kUsage = "usage: tazel-cli find [--regexp] [--fuzzy] [--match-case] [--word] PATTERN FILE\n";
}

int RunFind(const Args& args, std::ostream& out, std::ostream& err) {
    // A bit set: each flag option ORs in its bit, so giving an option twice changes nothing.
    TExSearchOptions options = 0;
    const auto operands = SplitArguments(args, "find", kUsage, err, false, [&](const std::string& a, const TTakeValue&) {
        if (a == "--regexp") options |= soRegexp;
        else if (a == "--fuzzy") options |= soFuzzy;
        else if (a == "--match-case") options |= soMatchCase;
        else if (a == "--word") options |= soWholeWord;
        else return TOptionAnswer::Unknown;
        return TOptionAnswer::Known;
    });
    if (!operands) return 2;
    if (operands->size() != 2) {
        err << kUsage;
        return 2;
    }
    // An empty result ends with status 2, the same as a usage mistake.
    const auto pattern = PatternOperand((*operands)[0], "find", err);
    if (!pattern) return 2;
    const std::string& file = (*operands)[1];
    TEditorEx ed;
    try {
        // The file is decoded with the automatic code choice; a decoding error and any exception
        // while reading both give status 2, with the file name in the message when the decoder
        // reports it.
        TDecodedText decoded = DecodeFileText(ReadFileBytes(file), ocAuto);
        if (!decoded.Error.empty()) {
            err << "tazel-cli: " << file << ": " << decoded.Error << '\n';
            return 2;
        }
        ed.Lines().SetText(std::move(decoded.Text));
    } catch (const std::exception& e) {
        err << "tazel-cli: " << e.what() << '\n';
        return 2;
    }
    ed.SetExSearchOptions(options);
    ed.SetFindString(*pattern);
    std::size_t found = 0;
    try {
        std::string buf;
        // Rows are walked and turned into line numbers with RowToLine, plus one so the first line
        // prints as 1.
        const int rows = ed.RowCount();
        for (int row = 0; row < rows; ++row) {
            // SearchInfoList is read right after GetLineHits for the same row, so it is taken as
            // that row's hits; rows with no hits are skipped before the line number is even worked
            // out.
            if (ed.GetLineHits(row) == 0) continue;
            const int line = ed.RowToLine(row) + 1;
            for (const TSearchInfo& h : ed.SearchInfoList()) {
                buf += std::to_string(line);
                buf += ':';
                buf += std::to_string(h.Start);
                buf += ':';
                buf += std::to_string(h.Length);
                buf += '\n';
                ++found;
            }
            // Output is gathered and flushed once it reaches 65536 bytes; after a flush, a failed
            // stream ends the scan so the rest of the file is not searched for nothing.
            if (buf.size() >= 1 << 16) {
                out << buf;
                buf.clear();
                if (!out) break;
            }
        }
        out << buf;
    } catch (const ERegExpParser& e) {
        err << e.what() << '\n';
        return 2;
    }
    if (!OutputWritten(out, err, "find")) return 2;
    // A failed write gives 2 even when hits were found; otherwise 0 for any hit and 1 for none.
    return found > 0 ? 0 : 1;
}

}  // namespace tazel::cli
