// What the main window tells and asks about a document's character code when
// it opens or saves it: the warnings after opening, the question before
// saving characters a Japanese code has no form for, and the choices the
// save-as dialog starts with. Kept apart from the window's logic, which only
// shows the texts and acts on the answers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_host.h"
#include "jcode/file_text.h"

namespace tazel {

// .htm, .html and .xhtml documents (any case): characters their code has no
// form for can be written as character references.
bool IsHtmlDocumentPath(std::string_view path);

// The warnings to show after opening, in order (none when all went well).
std::vector<std::string> OpenWarnings(const TDecodedText& decoded);

// The question to ask before saving `text` in `codeChoice`, when the code has
// no form for some of its characters; nothing when there are none.
struct TUnwritableQuestion {
    std::string text;
    TMsgDlgBtn defaultButton = mbNo;
    // Yes means: write character references (else: write "?").
    bool references = false;
};
std::optional<TUnwritableQuestion> UnwritableCharsQuestion(std::string_view text, int codeChoice, std::string_view path);

// The save-as dialog starts with the document's own name, code and line end
// (an untitled document: no name, Shift_JIS, CR+LF).
TSaveDialogRequest SaveAsRequest(std::string filter, std::string initialDir, std::string_view path, bool untitled,
                                 std::string_view codeLabel, std::string_view returnLabel);

}  // namespace tazel
