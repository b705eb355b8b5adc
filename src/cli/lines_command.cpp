// tazel-cli lines: see lines_command.h.
#include "cli/lines_command.h"

#include <ostream>

#include "cli/arguments.h"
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
        // The figures of the editor's rows, counted without making them: a
        // row costs the editor tens of bytes, so ten million short lines
        // would take many times the file's size to report four numbers.
        const TEditorScreenStrings::TTextShape shape = TEditorScreenStrings::MeasureUnwrappedText(decoded.Text);
        static const char* const names[] = {"rowBreak", "rowWrapped", "rowEof", "rowNone"};
        out << "rows " << shape.Rows << '\n'
            << "lines " << shape.Rows << '\n'
            << "bytes " << shape.TextLen << '\n'
            << "last " << names[shape.LastAttribute] << '\n';
        return OutputWritten(out, err, "lines") ? 0 : 1;
    } catch (const std::exception& e) {
        err << "tazel-cli: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace tazel::cli
