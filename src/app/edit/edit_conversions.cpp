// Text conversions of the Edit menu: a single walk over the bytes for the
// case and quoting of tags, plain replacements for the references.
#include "app/edit/edit_conversions.h"

#include <vector>

#include "platform/sjis.h"

namespace tazel {
namespace {

// Copies the text and applies f to each single byte. A lead byte and its trail byte are skipped
// together. A lead byte that is the last byte is passed to f, and the case functions leave it
// unchanged.
template <class F>
std::string MapSingleBytes(std::string_view text, F f) {
    std::string out(text);
    const std::size_t n = out.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        if (IsDBCSLeadByte(c) && i + 1 < n) {
            ++i;
            continue;
        }
        out[i] = static_cast<char>(f(c));
    }
    return out;
}

// Unquoted is never returned by Step; only QuoteAttributeValues enters it, for a value it has
// started quoting.
enum class TagState { Text, Comment, Tag, SingleQuoted, DoubleQuoted, AfterEquals, Unquoted };

bool StartsWith(std::string_view text, std::size_t i, std::string_view what) {
    return text.substr(i, what.size()) == what;
}

// One step of the walk shared by both tag commands, for a single-byte
// character at `i` (double-byte characters never reach it). The after-equals
// state of the case walk keeps its state on any other byte; the quoting walk
// handles that state itself.
TagState Step(TagState s, std::string_view text, std::size_t i) {
    const char c = text[i];
    switch (s) {
        case TagState::Text:
            // "<!--" starts a comment; any other "<" starts a tag, including declarations such as
            // "<!DOCTYPE".
            if (c == '<') return StartsWith(text, i, "<!--") ? TagState::Comment : TagState::Tag;
            return s;
        case TagState::Comment:
            // The comment ends at the first "-" of "-->". The remaining "->" is then walked in the
            // Text state, where it has no effect.
            return c == '-' && StartsWith(text, i, "-->") ? TagState::Text : s;
        case TagState::Tag:
            if (c == '"') return TagState::DoubleQuoted;
            if (c == '\'') return TagState::SingleQuoted;
            // After "=", HtmlTagCase's walk leaves an unquoted value's letters alone until a blank
            // or ">" follows.
            if (c == '=') return TagState::AfterEquals;
            if (c == '>') return TagState::Text;
            return s;
        case TagState::SingleQuoted:
            return c == '\'' ? TagState::Tag : s;
        case TagState::DoubleQuoted:
            return c == '"' ? TagState::Tag : s;
        case TagState::AfterEquals:
            if (c == ' ') return TagState::Tag;
            if (c == '"') return TagState::DoubleQuoted;
            if (c == '\'') return TagState::SingleQuoted;
            if (c == '>') return TagState::Text;
            return s;
        case TagState::Unquoted:
            if (c == ' ') return TagState::Tag;
            if (c == '>') return TagState::Text;
            return s;
    }
    return s;
}

// Like the lead-byte test in MapSingleBytes, except that a NUL after the lead byte is not taken as
// its trail byte.
bool SkipsPair(std::string_view text, std::size_t i) {
    return IsDBCSLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() && text[i + 1] != '\0';
}

}  // namespace

std::string AsciiLowerCase(std::string_view text) {
    return MapSingleBytes(text, [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
}

std::string AsciiUpperCase(std::string_view text) {
    return MapSingleBytes(text, [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
}

std::string HtmlTagCase(std::string_view text, bool toLower) {
    std::string out(text);
    TagState s = TagState::Text;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (SkipsPair(text, i)) {
            ++i;
            continue;
        }
        // The case is changed before Step runs, so "<" is seen in Text. The name letters after it
        // are seen in Tag and change, while attribute values in quote or after-equals states do
        // not.
        if (s == TagState::Tag) {
            char& c = out[i];
            if (toLower && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            if (!toLower && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        }
        s = Step(s, text, i);
    }
    return out;
}

std::string QuoteAttributeValues(std::string_view text) {
    std::vector<std::size_t> quotes;
    TagState s = TagState::Text;
    // Records the positions where a quote goes, then builds the output in one pass.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (SkipsPair(text, i)) {
            // A value may begin with a double-byte character too: it is
            // quoted as a whole, not from its first single byte on.
            if (s == TagState::AfterEquals) {
                quotes.push_back(i);
                s = TagState::Unquoted;
            }
            ++i;
            continue;
        }
        const char c = text[i];
        // The first byte of an unquoted value gets an opening quote. The walk skips Step for it,
        // because it now handles Unquoted itself.
        if (s == TagState::AfterEquals && c != ' ' && c != '"' && c != '\'' && c != '>') {
            quotes.push_back(i);
            s = TagState::Unquoted;
            continue;
        }
        // A blank or ">" closes the value. In "<a href=x.htm>", quotes go before indices 8 and 13,
        // which gives "<a href=\"x.htm\">".
        if (s == TagState::Unquoted && (c == ' ' || c == '>')) quotes.push_back(i);
        s = Step(s, text, i);
    }
    std::string out;
    out.reserve(text.size() + quotes.size());
    std::size_t from = 0;
    // Each quote is inserted in front of its recorded byte, so positions in the input stay valid
    // throughout.
    for (std::size_t at : quotes) {
        out.append(text.substr(from, at - from));
        out.push_back('"');
        from = at;
    }
    out.append(text.substr(from));
    return out;
}

std::string ReplaceAllBytes(std::string_view text, std::string_view from, std::string_view to) {
    // An empty pattern would match everywhere, so the text is returned as it is.
    if (from.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    // Matches are found left to right and do not overlap; searching resumes after each match.
    for (std::size_t hit; (hit = text.find(from, pos)) != std::string_view::npos; pos = hit + from.size()) {
        out.append(text.substr(pos, hit - pos));
        out.append(to);
    }
    out.append(text.substr(pos));
    return out;
}

std::string EscapeSpecialChars(std::string_view text) {
    // "&" is escaped first, so that the "&" of a later "&lt;" is not escaped again. "<" becomes
    // "&lt;", not "&amp;lt;".
    std::string s = ReplaceAllBytes(text, "&", "&amp;");
    s = ReplaceAllBytes(s, "<", "&lt;");
    s = ReplaceAllBytes(s, ">", "&gt;");
    return ReplaceAllBytes(s, "\"", "&quot;");
}

std::string ResolveCharRefs(std::string_view text) {
    std::string s = ReplaceAllBytes(text, "&amp;", "&");
    s = ReplaceAllBytes(s, "&lt;", "<");
    s = ReplaceAllBytes(s, "&gt;", ">");
    s = ReplaceAllBytes(s, "&quot;", "\"");
    return ReplaceAllBytes(s, "&nbsp;", " ");
}

}  // namespace tazel
