// The page read forward from its start up to the caret, as a browser's
// tokenizer would, with the few implied end tags that keep the list of
// open elements true to what an author means (a new <li> ends the last
// one, a block ends an open <p>).
#include "app/html/html_context.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace tazel {

namespace {

// Lowers ASCII only, so double-byte characters pass through unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The name lists checked with In are written in lower case, so names are lowered with this before
// they are compared.
std::string LowerCopy(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = Lower(c);
    return r;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// The match is exact, so lowerName must already be lower case.
bool In(std::string_view lowerName, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), lowerName) != list.end();
}

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// The form feed counts as a blank, as in HTML.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
bool IsNameChar(char c) { return IsAlpha(c) || (c >= '0' && c <= '9') || c == '-' || c == ':' || c == '_' || c == '.'; }

// Finds `what` from `from` without regard to case.
std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from) {
    if (what.empty()) return from;
    for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
        const void* p = std::memchr(text.data() + i, what[0], text.size() - i);
        const void* q = std::memchr(text.data() + i, what[0] ^ 0x20, text.size() - i);
        const char* a = static_cast<const char*>(p);
        const char* b = IsAlpha(what[0]) ? static_cast<const char*>(q) : nullptr;
        const char* hit = !a ? b : !b ? a : std::min(a, b);
        if (!hit) return std::string_view::npos;
        i = static_cast<std::size_t>(hit - text.data());
        if (i + what.size() <= text.size() && EqualNoCase(text.substr(i, what.size()), what)) return i;
    }
    return std::string_view::npos;
}

// The start of any of these implies the end of an open p.
bool IsBlockStart(std::string_view lowerName) {
    return In(lowerName, {"address", "article", "aside", "blockquote", "details", "div", "dl", "fieldset",
                          "figcaption", "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6", "header",
                          "hr", "main", "menu", "nav", "ol", "p", "pre", "section", "table", "ul"});
}

void PopTo(std::vector<std::string>& open, std::size_t size) { open.resize(size); }

// Only the innermost open element is checked, lower-cased.
bool TopIs(const std::vector<std::string>& open, std::initializer_list<std::string_view> names) {
    return !open.empty() && In(LowerCopy(open.back()), names);
}

// Implied ends look only at the top of Open. With [ul, li], a new li pops li and pushes li again.
// A tr after an open td pops td, then pops the tr under it. Void elements are never pushed, and a
// pushed name keeps its case as written.
void StartElement(std::vector<std::string>& open, std::string_view name) {
    const std::string low = LowerCopy(name);
    if (low == "li" && TopIs(open, {"li"})) open.pop_back();
    if ((low == "dt" || low == "dd") && TopIs(open, {"dt", "dd"})) open.pop_back();
    if (low == "option" && TopIs(open, {"option"})) open.pop_back();
    if ((low == "td" || low == "th" || low == "tr") && TopIs(open, {"td", "th"})) open.pop_back();
    if (low == "tr" && TopIs(open, {"tr"})) open.pop_back();
    if (IsBlockStart(low) && TopIs(open, {"p"})) open.pop_back();
    if (!IsVoidElement(low)) open.emplace_back(name);
}

// Closes the innermost element of that name together with everything inside it: [div, p, span]
// with "</p>" leaves [div].
void EndElement(std::vector<std::string>& open, std::string_view name) {
    for (std::size_t i = open.size(); i > 0; --i)
        if (EqualNoCase(open[i - 1], name)) {
            PopTo(open, i - 1);
            return;
        }
    // An end tag with no open element of its name is a stray: ignored.
}

}  // namespace

bool IsVoidElement(std::string_view name) {
    return In(LowerCopy(name), {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img",
                                "input", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// Reads the text tag by tag from the start and returns at the first construct that the end of s
// leaves unfinished; that construct is the caret's place. Only when no "<" remains is the place
// Text, with Open as built so far.
THtmlContext HtmlContextAt(std::string_view s) {
    THtmlContext c;
    const std::size_t n = s.size();
    std::size_t i = 0;
    for (;;) {
        // The text between tags is skipped in one jump to the next "<".
        const void* lt = i < n ? std::memchr(s.data() + i, '<', n - i) : nullptr;
        if (!lt) {
            c.Place = THtmlPlace::Text;
            return c;
        }
        i = static_cast<std::size_t>(static_cast<const char*>(lt) - s.data());
        const std::string_view rest = s.substr(i);
        if (rest.substr(0, 4) == "<!--") {
            const std::size_t end = s.find("-->", i + 4);
            if (end == std::string_view::npos) {
                c.Place = THtmlPlace::Comment;
                return c;
            }
            i = end + 3;
            continue;
        }
        // "<!" and "<?" constructs run to the first ">".
        if (rest.size() >= 2 && (rest[1] == '!' || rest[1] == '?')) {
            const std::size_t end = s.find('>', i + 2);
            if (end == std::string_view::npos) {
                c.Place = THtmlPlace::Declaration;
                return c;
            }
            i = end + 1;
            continue;
        }
        // When the text ends in the name or before any ">", the caret is in an end tag: "</di"
        // gives Word "di", and "</div " gives Word "div".
        if (rest.size() >= 2 && rest[1] == '/') {
            std::size_t j = i + 2;
            while (j < n && IsNameChar(s[j])) ++j;
            const std::string_view name = s.substr(i + 2, j - i - 2);
            if (j == n) {
                c.Place = THtmlPlace::EndTagName;
                c.Word = std::string(name);
                return c;
            }
            const std::size_t end = s.find('>', j);
            if (end == std::string_view::npos) {
                c.Place = THtmlPlace::EndTagName;
                c.Word = std::string(name);
                return c;
            }
            EndElement(c.Open, name);
            i = end + 1;
            continue;
        }
        // A "<" as the very last byte is a tag name with an empty Word.
        if (rest.size() == 1) {
            c.Place = THtmlPlace::TagName;
            return c;
        }
        // A "<" not followed by a letter, as in "a < b", is text; only the "<" is skipped.
        if (!IsAlpha(rest[1])) {
            ++i;
            continue;
        }
        // A start tag: its name, then its attributes.
        std::size_t j = i + 1;
        while (j < n && IsNameChar(s[j])) ++j;
        const std::string_view name = s.substr(i + 1, j - i - 1);
        if (j == n) {
            c.Place = THtmlPlace::TagName;
            c.Word = std::string(name);
            return c;
        }
        std::vector<std::string> attributes;
        bool selfClosing = false;
        bool ended = false;
        // selfClosing is set by "/" and cleared by a blank or an attribute, so only a "/" right
        // before ">" (as in "<br/>") marks the tag self-closing.
        while (j < n) {
            const char ch = s[j];
            if (IsBlank(ch)) {
                ++j;
                selfClosing = false;
                continue;
            }
            if (ch == '>') {
                ended = true;
                ++j;
                break;
            }
            if (ch == '/') {
                selfClosing = true;
                ++j;
                continue;
            }
            selfClosing = false;
            const std::size_t a = j;
            while (j < n && !IsBlank(s[j]) && s[j] != '=' && s[j] != '>' && s[j] != '/') ++j;
            const std::string attr = LowerCopy(s.substr(a, j - a));
            // The caret is in an attribute name. Word keeps the name as typed, not lowered.
            if (j == n) {
                c.Place = THtmlPlace::InTag;
                c.Element = std::string(name);
                c.Attributes = std::move(attributes);
                c.Word = std::string(s.substr(a));
                return c;
            }
            std::size_t k = j;
            while (k < n && IsBlank(s[k])) ++k;
            if (k < n && s[k] == '=') {
                ++k;
                while (k < n && IsBlank(s[k])) ++k;
                // After "=" with nothing typed yet: AttrValue with Quote 0 and an empty Word.
                if (k == n) {
                    c.Place = THtmlPlace::AttrValue;
                    c.Element = std::string(name);
                    c.Attributes = std::move(attributes);
                    c.Attribute = attr;
                    return c;
                }
                // For a quoted value with no closing quote, the caret is inside it, and Word
                // leaves out the opening quote.
                if (s[k] == '"' || s[k] == '\'') {
                    const std::size_t close = s.find(s[k], k + 1);
                    if (close == std::string_view::npos) {
                        c.Place = THtmlPlace::AttrValue;
                        c.Element = std::string(name);
                        c.Attributes = std::move(attributes);
                        c.Attribute = attr;
                        c.Quote = s[k];
                        c.Word = std::string(s.substr(k + 1));
                        return c;
                    }
                    k = close + 1;
                } else {
                    const std::size_t v = k;
                    while (k < n && !IsBlank(s[k]) && s[k] != '>') ++k;
                    if (k == n) {
                        c.Place = THtmlPlace::AttrValue;
                        c.Element = std::string(name);
                        c.Attributes = std::move(attributes);
                        c.Attribute = attr;
                        c.Word = std::string(s.substr(v));
                        return c;
                    }
                }
                j = k;
            }
            // Attributes with and without a value are both recorded, lowered, and repeats are
            // kept.
            attributes.push_back(attr);
        }
        // The text ended inside the tag after a blank or "/": InTag with an empty Word.
        if (!ended) {
            c.Place = THtmlPlace::InTag;
            c.Element = std::string(name);
            c.Attributes = std::move(attributes);
            c.SelfClosing = selfClosing;
            return c;
        }
        i = j;
        // A self-closing start tag such as "<div/>" leaves Open unchanged.
        if (selfClosing) continue;
        StartElement(c.Open, name);
        const std::string low = LowerCopy(name);
        // i jumps to "</script" or "</style", found without regard to case. The next pass reads it
        // as an end tag and pops the element. When no such end tag follows, the caret is in the
        // raw text.
        if (low == "script" || low == "style") {
            // Their text is not markup: it runs to the matching end tag.
            const std::size_t end = FindNoCase(s, "</" + low, i);
            if (end == std::string_view::npos) {
                c.Place = THtmlPlace::RawText;
                c.Element = std::string(name);
                return c;
            }
            i = end;
        }
    }
}

}  // namespace tazel
