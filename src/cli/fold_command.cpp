// tazel-cli fold: see fold_command.h.
#include "cli/fold_command.h"

#include <charconv>
#include <ostream>

#include "cli/arguments.h"
#include "editor/attached_editor.h"
#include "editor/editor_caret.h"
#include "editor/editor_strings.h"
#include "editor/screen_strings.h"
#include "jcode/file_text.h"
#include "platform/cp932.h"
#include "platform/file_util.h"

namespace tazel::cli {

namespace {

const char* const kUsage =
    "usage: tazel-cli fold [--width N] [--word-break] [--hang-punctuation] [--kinsoku] [--hang-return] [--tab N] FILE\n";

// True only when the whole string is one int: "12" passes, while "", "12x" and a number too large
// for int fail; a leading '-' is accepted by from_chars, so "-3" passes.
bool ParseInt(const std::string& s, int& value) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, value);
    return ec == std::errc() && p == end && !s.empty();
}

}  // namespace

int RunFold(const Args& args, std::ostream& out, std::ostream& err) {
    // The defaults are 80 and 8; the values are handed on as parsed, and any clamping is left to
    // the wrap option and the caret.
    int width = 80, tab = 8;
    bool wordBreak = false, punctuation = false, kinsoku = false, hangReturn = false;
    std::string file;
    bool haveFile = false;
    // Options may come before or after FILE; "--" makes the next argument the file even if it
    // begins with '-'.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--width" || a == "--tab") {
            int v = 0;
            if (i + 1 >= args.size() || !ParseInt(args[i + 1], v)) {
                err << "tazel-cli fold: " << a << " needs a whole number\n" << kUsage;
                return 2;
            }
            (a == "--width" ? width : tab) = v;
            ++i;
        } else if (a == "--word-break") {
            wordBreak = true;
        } else if (a == "--hang-punctuation") {
            punctuation = true;
        } else if (a == "--kinsoku") {
            kinsoku = true;
        } else if (a == "--hang-return") {
            hangReturn = true;
        } else if (a.size() > 1 && a[0] == '-' && a != "--") {
            err << "tazel-cli fold: unknown option " << a << '\n' << kUsage;
            return 2;
        } else if (!haveFile) {
            // A trailing "--" with nothing after it is itself taken as the file name; a "--" after
            // FILE is one operand too many.
            file = a == "--" && i + 1 < args.size() ? args[++i] : a;
            haveFile = true;
        } else {
            err << kUsage;
            return 2;
        }
    }
    if (!haveFile) {
        err << kUsage;
        return 2;
    }
    try {
        TDecodedText decoded = DecodeFileText(ReadFileBytes(file), ocAuto);
        if (!decoded.Error.empty()) {
            err << "tazel-cli: " << file << ": " << decoded.Error << '\n';
            // A decoding error gives status 1 here, where find gives 2.
            return 1;
        }
        // The TAB width as the editor's caret options take it.
        TEditorCaret caret;
        caret.SetTabSpaceCount(tab);
        // The editor gets the width the caret kept, not the raw --tab value.
        TTabOnlyEditor editor(caret.TabSpaceCount());
        TEditorScreenStrings doc;
        doc.AttachEditor(editor);
        TEditorWrapOption& option = doc.WrapOption();
        // All five wrap settings are made between BeginUpdate and EndUpdate, and word wrap is
        // switched on only after EndUpdate.
        option.BeginUpdate();
        option.SetWrapByte(width);
        option.SetWordBreak(wordBreak);
        option.SetFollowPunctuation(punctuation);
        option.SetLeading(kinsoku);
        option.SetFollowRetMark(hangReturn);
        option.EndUpdate();
        doc.SetWordWrap(true);
        // The wrap options and the attached editor are in place before SetText, so the rows are
        // built once with the requested wrap.
        TEditorStrings lines(doc, &editor);
        lines.SetText(std::move(decoded.Text));
        std::string text;
        // Room for the text plus two bytes of CR LF per row: 3 rows holding 1000 bytes reserve
        // 1006.
        text.reserve(static_cast<std::size_t>(doc.GetTextLen()) + 2 * static_cast<std::size_t>(doc.Count()));
        for (int r = 0; r < doc.Count(); ++r) {
            text += doc.RowText(r);
            text += "\r\n";
        }
        // The output is Shift_JIS: characters it has no form for are written
        // in their conventional forms or as "?", never as the codes they
        // held in this run.
        text = ResolveExtensionChars(text, false);
        // The bytes are written as they are, with no conversion on the stream.
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        doc.DetachEditor(editor);
        // A failed write gives status 1 here, where find and grep give 2.
        return OutputWritten(out, err, "fold") ? 0 : 1;
    } catch (const std::exception& e) {
        err << "tazel-cli: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace tazel::cli
