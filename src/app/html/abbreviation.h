// Abbreviations in the syntax web authors know from Emmet: "ul>li*3",
// "a.more[title=x]", "table>.row*2>.cell", "!" and the common snippets,
// expanded into HTML. Toolkit-free and free of the editor: the text in and
// out is UTF-8, so the editor converts from and to code page 932 around it
// (a double-byte character's second byte may be "[", "\" or "{").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tazel {

struct TAbbreviationOptions {
    std::string Indent = "\t";     // one level of indentation
    std::string LineBreak = "\n";
    std::string LinePrefix;        // written after every line break (the indent of the caret's line)
    bool Xhtml = false;            // void elements end in " />", as the tag commands write them in XHTML mode
    std::string Charset = "UTF-8"; // the page's character code, for "!" and "html:5"
    std::string Lang = "ja";
};

struct TAbbreviationResult {
    bool Ok = false;
    std::string Text;
    std::size_t Caret = 0;  // byte offset in Text of the first empty place to fill (else its end)
    std::string Error;      // why it could not be read: one line of Japanese
};

// Expands one abbreviation. A text that is not an abbreviation (an operator
// with nothing before it, a stray ")", a blank outside brackets, a result
// too large to be meant) gives Ok false and changes nothing.
TAbbreviationResult ExpandAbbreviation(std::string_view abbreviation, const TAbbreviationOptions& options = {});

// Where the abbreviation that ends at `end` of `line` starts: after the last
// blank or tag before it; blanks inside "[...]" and "{...}" belong to it.
std::size_t AbbreviationStart(std::string_view line, std::size_t end);

}  // namespace tazel
