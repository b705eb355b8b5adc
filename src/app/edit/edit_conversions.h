// The text conversions of the Edit menu's "変換(&N)" submenu as plain
// functions over code page 932 text: letter case, the case of tag and
// attribute names, quoting attribute values, and the character references.
// Double-byte characters are never split.
#pragma once

#include <string>
#include <string_view>

namespace tazel {

// The single-byte letters A-Z / a-z; double-byte characters stay as they
// are even where their second byte is a letter.
std::string AsciiLowerCase(std::string_view text);
std::string AsciiUpperCase(std::string_view text);

// The letters inside tags (element and attribute names, declaration
// keywords) to lower or upper case; text between tags, comments and
// attribute values are left alone.
std::string HtmlTagCase(std::string_view text, bool toLower);

// Puts double quotes around every unquoted attribute value (one that begins
// with a double-byte character as well); a value that runs to the end of the
// text gets only its opening quote.
std::string QuoteAttributeValues(std::string_view text);

// & < > " to &amp; &lt; &gt; &quot; (in that order).
std::string EscapeSpecialChars(std::string_view text);
// &amp; &lt; &gt; &quot; &nbsp; back to & < > " and a blank, one after the
// other, so "&amp;lt;" ends as "<".
std::string ResolveCharRefs(std::string_view text);

// Every occurrence of `from` (not empty) replaced by `to`, left to right.
std::string ReplaceAllBytes(std::string_view text, std::string_view from, std::string_view to);

}  // namespace tazel
