// The one place that talks to the HTML Tidy library: UTF-8 text in, its
// warnings and errors out, each with tidy's message key and arguments so
// that callers can word the message in their own language.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tazel {

struct TTidyReport {
    std::string Key;  // tidy's message key, e.g. "MISSING_ENDTAG_FOR"
    // 1-based; 0 for a message about the document as a whole. The column
    // counts characters (code points), a TAB as one.
    int Line = 0;
    int Column = 0;
    bool Error = false;              // an error rather than a warning
    std::string Text;                // tidy's own wording (UTF-8)
    std::vector<std::string> Args;   // each argument as tidy formats it into Text
};

// Checks `utf8` as an HTML5 document and gives the warnings and errors in
// the order of their place in the text. Raises std::runtime_error (Japanese
// text) when the library cannot check it at all.
std::vector<TTidyReport> TidyCheck(std::string_view utf8);

}  // namespace tazel
