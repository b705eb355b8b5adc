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

// The same counted over a document given in pieces (each ending after a line
// end), so that a large document is not copied whole to ask.
class TUnwritableCount {
public:
    void Add(std::string_view piece);
    std::optional<TUnwritableQuestion> Question(int codeChoice, std::string_view path) const;

private:
    std::size_t total_ = 0;          // characters without a form in a Japanese code
    std::size_t questionMarks_ = 0;  // of them, those that not even a reference can write
};

// An HTML document whose declared code (<meta charset>, the http-equiv
// content's charset, the XML declaration's encoding, in its first 1,024
// bytes) is not the code it is being saved in: the question to ask, and the
// value to put in place of the declared one when the answer is Yes.
struct TDeclarationQuestion {
    std::string text;
    std::size_t offset = 0;  // of the declared value in the document
    std::size_t length = 0;
    std::string name;        // the saved code's name
};
// Nothing for other documents, for one without a declaration or whose
// declaration names the saved code, and for UTF-16, whose mark decides for
// every browser.
std::optional<TDeclarationQuestion> DeclarationQuestion(std::string_view text, int codeChoice, std::string_view path);

// The save-as dialog starts with the document's own name, code and line end
// (an untitled document: no name, the code it was made with, CR+LF).
TSaveDialogRequest SaveAsRequest(std::string filter, std::string initialDir, std::string_view path, bool untitled,
                                 std::string_view codeLabel, std::string_view returnLabel);

}  // namespace tazel
