// End tags while typing: see html_typing.h.
#include "app/html/html_typing.h"

#include "app/html/html_context.h"

namespace tazel {

namespace {

// Only ASCII letters are folded to lower case. Every other byte, including code page 932 bytes,
// must match exactly.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i], b = prefix[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

}  // namespace

std::optional<TTypedInsertion> EndTagForTyped(char typed, std::string_view before, std::string_view after,
                                              const THtmlTypingSwitches& switches) {
    if (typed == '>' && switches.EndTagOnClose) {
        // Most ">" end no tag: a look back to the nearest "<" or ">" settles
        // that before the page is read.
        const std::size_t mark = before.find_last_of("<>");
        // If the last "<" or ">" before the caret is a ">", or there is none, the typed ">" cannot
        // close a start tag.
        if (mark == std::string_view::npos || before[mark] != '<') return std::nullopt;
        const THtmlContext c = HtmlContextAt(before);
        // A ">" ends the tag in the name, between attributes, or in an unquoted value. Inside a
        // quoted value (Quote != 0) it is plain text.
        const bool endsTag = c.Place == THtmlPlace::TagName || c.Place == THtmlPlace::InTag ||
                             (c.Place == THtmlPlace::AttrValue && c.Quote == 0);
        // While the name is still being typed, the element is not yet known, so the word at the
        // caret is used as the name.
        const std::string& name = c.Place == THtmlPlace::TagName ? c.Word : c.Element;
        if (!endsTag || name.empty() || c.SelfClosing || IsVoidElement(name)) return std::nullopt;
        const std::string end = "</" + name + ">";
        // The match is case-blind, so "</DIV>" already after the caret suppresses "</div>".
        if (StartsWithNoCase(after, end)) return std::nullopt;
        return TTypedInsertion{">" + end, 1};
    }
    if (typed == '/' && switches.EndTagOnSlash) {
        if (before.empty() || before.back() != '<') return std::nullopt;
        // The context is read before the "<" just typed, so that "<" is not taken as the start of
        // a tag.
        const THtmlContext c = HtmlContextAt(before.substr(0, before.size() - 1));
        std::string name;
        // In script or style text the element itself is closed. In ordinary text the innermost
        // element still open is closed.
        if (c.Place == THtmlPlace::RawText) name = c.Element;
        else if (c.Place == THtmlPlace::Text && !c.Open.empty()) name = c.Open.back();
        if (name.empty()) return std::nullopt;
        // The "<" is already in the document, so the typed "/" is replaced by "/name>".
        const std::string text = "/" + name + ">";
        return TTypedInsertion{text, text.size()};
    }
    return std::nullopt;
}

}  // namespace tazel
