// Where the caret stands in an HTML page, read from the text before it: in
// text, a comment, the text of a script or style element, the name of a
// start or end tag being typed, among a tag's attributes, or inside an
// attribute's value; and which elements are still open. The typing helps
// (end tags, the completion list) ask it. Bytes are code page 932 or UTF-8:
// every character that matters here is ASCII, and no second byte of a
// double-byte character is "<", ">", "/", "=" or a quote.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tazel {

enum class THtmlPlace {
    Text,         // page text (also right after a finished tag)
    Comment,      // inside <!-- -->
    Declaration,  // inside <!DOCTYPE ...> or <?...?>
    RawText,      // the text of script or style (Element says which)
    TagName,      // "<" and the start of a name (Word)
    EndTagName,   // "</" and the start of a name (Word)
    InTag,        // a start tag's attributes: at a blank or an attribute name being typed (Word)
    AttrValue,    // inside an attribute's value (Attribute, Quote, Word: the value so far)
};

struct THtmlContext {
    THtmlPlace Place = THtmlPlace::Text;
    std::string Element;                  // the tag being written; the raw-text element
    std::vector<std::string> Attributes;  // attributes already written in this tag (lower case)
    std::string Attribute;                // AttrValue: whose value (lower case)
    char Quote = 0;                       // AttrValue: '"' or '\'', 0 for an unquoted value
    std::string Word;                     // what is typed of the name or value before the caret
    bool SelfClosing = false;             // InTag: the tag so far ends in "/"
    std::vector<std::string> Open;        // open elements, outermost first, as written
};

THtmlContext HtmlContextAt(std::string_view before);

// Elements without an end tag.
bool IsVoidElement(std::string_view name);

}  // namespace tazel
