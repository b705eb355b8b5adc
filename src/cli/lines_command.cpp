// tazel-cli lines: see lines_command.h.
#include "cli/lines_command.h"

#include <ostream>

#include "cli/arguments.h"
#include "editor/editor_strings.h"
#include "editor/screen_strings.h"
#include "jcode/file_text.h"
#include "platform/file_util.h"

namespace tazel::cli {

int RunLines(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) {
        err << "usage: tazel-cli lines FILE\n";
        return 2;
    }
    try {
        TDecodedText decoded = DecodeFileText(ReadFileBytes(args[0]), ocAuto);
        if (!decoded.Error.empty()) {
            err << "tazel-cli: " << args[0] << ": " << decoded.Error << '\n';
            return 1;
        }
        TEditorScreenStrings doc;
        TEditorStrings lines(doc);
        lines.SetText(std::move(decoded.Text));
        static const char* const names[] = {"rowBreak", "rowWrapped", "rowEof", "rowNone"};
        const int rows = doc.Count();
        out << "rows " << rows << '\n'
            << "lines " << lines.Count() << '\n'
            << "bytes " << doc.GetTextLen() << '\n'
            << "last " << names[rows > 0 ? doc.RowAttribute(rows - 1) : uint8_t{rowNone}] << '\n';
        return OutputWritten(out, err, "lines") ? 0 : 1;
    } catch (const std::exception& e) {
        err << "tazel-cli: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace tazel::cli
