// The completion list: see html_completion.h. The data comes from
// html_data.inc (made by scripts/make_html_data.js).
#include "app/html/html_completion.h"

#include <algorithm>

#include "app/html/html_context.h"

namespace tazel {

namespace {

// One row of the element table. Attributes is a blank-separated word list: a bare name is an
// attribute with a free value, and "name=set" names a row of kHtmlValueSets, or "v" for a boolean
// attribute. AttributeSet and Attributes read it this way, and Obsolete is copied into the listed
// item.
struct THtmlElementData {
    std::string_view Name;
    bool Void;
    bool Obsolete;
    std::string_view Attributes;
};

// A named list of blank-separated keywords. kCssProperties has the same shape, with a property
// name and the keywords of its value.
struct THtmlValueSetData {
    std::string_view Name;
    std::string_view Values;
};

#include "app/html/html_data.inc"

// Lowers ASCII A-Z only, so every other byte, including the bytes of double-byte characters, is
// compared exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// An empty prefix matches every text, so an empty typed word lists every candidate.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != Lower(prefix[i])) return false;
    return true;
}

// Equal length plus a full-length prefix match gives equality without regard to case.
bool EqualNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && StartsWithNoCase(a, b); }

// Runs of blanks give empty spans, which are skipped: "a  b" yields "a" and "b". When no blank is
// left, end is clamped to the size and i passes it, which ends the loop.
template <class F>
void ForEachWord(std::string_view list, F&& f) {
    std::size_t i = 0;
    while (i < list.size()) {
        const std::size_t end = std::min(list.find(' ', i), list.size());
        if (end > i) f(list.substr(i, end - i));
        i = end + 1;
    }
}

// The first name that matches, ignoring case, wins. An element not in the table gives nullptr, and
// then only the global attributes apply.
const THtmlElementData* FindElement(std::string_view name) {
    for (const THtmlElementData& e : kHtmlElements)
        if (EqualNoCase(e.Name, name)) return &e;
    return nullptr;
}

// Matches the set name exactly, with case. An unknown set gives an empty view, so no values are
// offered.
std::string_view ValuesOf(std::string_view set) {
    for (const THtmlValueSetData& v : kHtmlValueSets)
        if (v.Name == set) return v.Values;
    return {};
}

// The value set of an attribute of an element ("" for a free value, "v" for
// a boolean attribute), or nothing for an attribute unknown there.
std::optional<std::string> AttributeSet(std::string_view element, std::string_view attribute) {
    // found keeps the first match. The element's own list is read before the global one, so the
    // element's entry for a name wins over a global entry of the same name.
    std::optional<std::string> found;
    auto look = [&](std::string_view list) {
        ForEachWord(list, [&](std::string_view word) {
            const std::size_t eq = word.find('=');
            const std::string_view name = word.substr(0, eq);
            if (!found && EqualNoCase(name, attribute))
                found = eq == std::string_view::npos ? std::string() : std::string(word.substr(eq + 1));
        });
    };
    if (const THtmlElementData* e = FindElement(element)) look(e->Attributes);
    look(kHtmlGlobalAttributes);
    // A name of three or more bytes starting with "on" counts as an event handler with a free
    // value, even when no table lists it. "on" alone stays unknown.
    if (!found && attribute.size() > 2 && StartsWithNoCase(attribute, "on")) found = std::string();
    return found;
}

// The input types are offered in a useful order rather than the data's.
void Sort(std::vector<TCompletionItem>& items) {
    // Current items come before obsolete ones, then items go in byte order of Label. Being stable,
    // equal labels keep the table's order.
    std::stable_sort(items.begin(), items.end(), [](const TCompletionItem& a, const TCompletionItem& b) {
        if (a.Obsolete != b.Obsolete) return !a.Obsolete;
        return a.Label < b.Label;
    });
}

// An empty list becomes no value, so a caller never gets a completion without items. wordLength is
// how many bytes before the caret the chosen Insert replaces.
std::optional<TCompletion> Finish(std::vector<TCompletionItem> items, std::size_t wordLength) {
    if (items.empty()) return std::nullopt;
    return TCompletion{std::move(items), wordLength};
}

// CaretAt is the name's length, so the caret lands right after the inserted name.
std::optional<TCompletion> Elements(std::string_view word) {
    std::vector<TCompletionItem> items;
    for (const THtmlElementData& e : kHtmlElements)
        if (StartsWithNoCase(e.Name, word)) items.push_back({std::string(e.Name), std::string(e.Name), e.Name.size(), e.Obsolete});
    Sort(items);
    return Finish(std::move(items), word.size());
}

// Attributes already in the tag and repeated names are skipped. A boolean attribute inserts its
// bare name. Any other inserts name="" with the caret between the quotes: "href" gives href=""
// with CaretAt 6.
std::optional<TCompletion> Attributes(const THtmlContext& c) {
    std::vector<TCompletionItem> items;
    auto add = [&](std::string_view list) {
        ForEachWord(list, [&](std::string_view word) {
            const std::size_t eq = word.find('=');
            const std::string name(word.substr(0, eq));
            if (!StartsWithNoCase(name, c.Word)) return;
            // c.Attributes holds lower-case names and this test is exact, so a table name is
            // skipped only when it is written the same way.
            if (std::find(c.Attributes.begin(), c.Attributes.end(), name) != c.Attributes.end()) return;
            for (const TCompletionItem& i : items)
                if (i.Label == name) return;
            const bool boolean = eq != std::string_view::npos && word.substr(eq + 1) == "v";
            items.push_back(boolean ? TCompletionItem{name, name, name.size()}
                                    : TCompletionItem{name, name + "=\"\"", name.size() + 2});
        });
    };
    std::vector<TCompletionItem> own;
    if (const THtmlElementData* e = FindElement(c.Element)) add(e->Attributes);
    // The element's own attributes are moved out of items and sorted as a group of their own.
    own.swap(items);
    Sort(own);
    // The element's own attributes first, then the global ones.
    std::vector<TCompletionItem> global;
    // items is refilled with the own group so that add, checking items for repeats, does not list
    // a global attribute the element already names. Everything past ownCount is then the global
    // group, which is cut off, sorted and appended.
    items = own;
    const std::size_t ownCount = items.size();
    add(kHtmlGlobalAttributes);
    global.assign(items.begin() + static_cast<std::ptrdiff_t>(ownCount), items.end());
    items.resize(ownCount);
    Sort(global);
    items.insert(items.end(), global.begin(), global.end());
    return Finish(std::move(items), c.Word.size());
}

std::optional<TCompletion> Values(const THtmlContext& c) {
    const std::optional<std::string> set = AttributeSet(c.Element, c.Attribute);
    // Unknown, free ("") and boolean ("v") attributes offer no values; only one naming a set does.
    if (!set || set->empty() || *set == "v") return std::nullopt;
    // In a list of words (rel="stylesheet ic") the last one is being typed.
    const std::size_t blank = c.Word.find_last_of(" \t");
    const std::string_view word = blank == std::string::npos ? std::string_view(c.Word)
                                                              : std::string_view(c.Word).substr(blank + 1);
    std::vector<TCompletionItem> items;
    // WordLength counts only the last word, so the words before it in the value are kept.
    ForEachWord(ValuesOf(*set), [&](std::string_view v) {
        if (StartsWithNoCase(v, word)) items.push_back({std::string(v), std::string(v), v.size()});
    });
    return Finish(std::move(items), word.size());
}

// Walks Open from the innermost element outward, so the nearest open element is listed first, and
// a name open twice is listed once. Insert adds ">" and the caret goes after it: "</d" with div
// open gives "div>", CaretAt 4.
std::optional<TCompletion> EndTags(const THtmlContext& c) {
    std::vector<TCompletionItem> items;
    for (std::size_t i = c.Open.size(); i > 0; --i) {
        const std::string& name = c.Open[i - 1];
        if (!StartsWithNoCase(name, c.Word)) continue;
        bool seen = false;
        for (const TCompletionItem& it : items) seen = seen || it.Label == name;
        if (!seen) items.push_back({name, name + ">", name.size() + 1});
    }
    return Finish(std::move(items), c.Word.size());
}

bool IsCssWordChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'; }

// s is the style text up to the caret. A comment or string left unclosed means the caret is inside
// it, and nothing is offered.
std::optional<TCompletion> Css(std::string_view s) {
    // Where the caret is: in a comment, a selector, or a declaration (from its start).
    int depth = 0;
    std::size_t declaration = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char ch = s[i];
        if (ch == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const std::size_t end = s.find("*/", i + 2);
            if (end == std::string_view::npos) return std::nullopt;
            i = end + 1;
            continue;
        }
        if (ch == '"' || ch == '\'') {
            const std::size_t end = s.find(ch, i + 1);
            if (end == std::string_view::npos) return std::nullopt;
            i = end;
            continue;
        }
        // declaration is where the current declaration starts: just after the last "{", "}" or
        // ";". depth counts open braces and never goes below zero; at 0 the caret is in a selector
        // or outside any rule.
        if (ch == '{') {
            ++depth;
            declaration = i + 1;
        } else if (ch == '}') {
            depth = std::max(0, depth - 1);
            declaration = i + 1;
        } else if (ch == ';') {
            declaration = i + 1;
        }
    }
    if (depth == 0) return std::nullopt;
    const std::string_view d = s.substr(declaration);
    // The word is the run of word characters ending at the caret: "  color: bl" gives "bl".
    std::size_t wordStart = d.size();
    while (wordStart > 0 && IsCssWordChar(d[wordStart - 1])) --wordStart;
    const std::string_view word = d.substr(wordStart);
    const std::size_t colon = d.find(':');
    std::vector<TCompletionItem> items;
    // With no colon the caret is still in the property name. Insert is "name: " with CaretAt
    // size+2, after the blank.
    if (colon == std::string_view::npos) {
        // A property name: nothing but blanks before the word.
        if (d.substr(0, wordStart).find_first_not_of(" \t\r\n") != std::string_view::npos) return std::nullopt;
        for (const THtmlValueSetData& p : kCssProperties)
            if (StartsWithNoCase(p.Name, word)) items.push_back({std::string(p.Name), std::string(p.Name) + ": ", p.Name.size() + 2});
        return Finish(std::move(items), word.size());
    }
    // The property name is trimmed of blanks on both sides before it is looked up.
    std::string_view property = d.substr(0, colon);
    while (!property.empty() && (property.front() == ' ' || property.front() == '\t' || property.front() == '\r' || property.front() == '\n'))
        property.remove_prefix(1);
    while (!property.empty() && (property.back() == ' ' || property.back() == '\t')) property.remove_suffix(1);
    // Every table row with the property's name adds its keywords.
    for (const THtmlValueSetData& p : kCssProperties) {
        if (!EqualNoCase(p.Name, property)) continue;
        ForEachWord(p.Values, [&](std::string_view v) {
            if (StartsWithNoCase(v, word)) items.push_back({std::string(v), std::string(v), v.size()});
        });
    }
    return Finish(std::move(items), word.size());
}

}  // namespace

// A style sheet is read as CSS throughout. Otherwise HtmlContextAt classifies the caret and the
// place chooses the list; text, comments and declarations fall to the default and offer nothing.
std::optional<TCompletion> CompletionAt(std::string_view before, TCompletionSyntax syntax) {
    if (syntax == TCompletionSyntax::Css) return Css(before);
    const THtmlContext c = HtmlContextAt(before);
    switch (c.Place) {
    case THtmlPlace::TagName: return Elements(c.Word);
    case THtmlPlace::EndTagName: return EndTags(c);
    case THtmlPlace::InTag:
        // Right after the name there is no blank yet: nothing to offer.
        if (before.empty() || (c.Word.empty() && before.back() != ' ' && before.back() != '\t' &&
                               before.back() != '\r' && before.back() != '\n'))
            return std::nullopt;
        return Attributes(c);
    case THtmlPlace::AttrValue: return Values(c);
    case THtmlPlace::RawText: {
        if (!EqualNoCase(c.Element, "style")) return std::nullopt;
        // The style sheet starts after the last "<style...>".
        std::size_t open = before.size();
        for (std::size_t i = before.size(); i-- > 0;)
            if (before[i] == '<' && StartsWithNoCase(before.substr(i), "<style")) {
                open = i;
                break;
            }
        const std::size_t gt = before.find('>', open);
        return Css(gt == std::string_view::npos ? std::string_view() : before.substr(gt + 1));
    }
    default: return std::nullopt;
    }
}

// The same characters count for both syntaxes. Where a character does not start a place,
// CompletionAt still returns nothing.
bool OpensCompletion(char typed) {
    switch (typed) {
    case '<': case '/': case ' ': case '=': case '"': case '\'': case '{': case ';': case ':':
        return true;
    default:
        return false;
    }
}

// The ".css" suffix is compared without case, so "A.CSS" is a style sheet. A name shorter than
// four bytes is HTML.
TCompletionSyntax CompletionSyntaxOf(std::string_view fileName) {
    return fileName.size() >= 4 && EqualNoCase(fileName.substr(fileName.size() - 4), ".css") ? TCompletionSyntax::Css
                                                                                                : TCompletionSyntax::Html;
}

}  // namespace tazel
