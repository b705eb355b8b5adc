// The help pages: where they are, their titles and text, and the search.
#include "app/help/help_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/file_util.h"

namespace tazel {

namespace fs = std::filesystem;

namespace {

// Only ASCII letters change and every byte keeps its place. A copy made with it therefore has the
// same length as the original, so an index found in one is valid in the other.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = LowerAscii(c);
    return out;
}

// Vertical tab is not a blank here.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// NUL, values above U+10FFFF and surrogate halves become U+FFFD. Example: 0xE9 gives C3 A9
// (0xC0|3, 0x80|0x29).
void AppendUtf8(std::string& out, unsigned long cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decodes the reference starting at html[i] ('&'); returns the bytes used,
// 0 when it is no reference (the '&' then stands for itself).
std::size_t DecodeReference(std::string_view html, std::size_t i, std::string& out) {
    // The ';' must lie within 10 bytes of the '&'. A lone '&' or an unknown name is therefore left
    // as text.
    const std::size_t semi = html.find(';', i);
    if (semi == std::string_view::npos || semi - i > 10) return 0;
    const std::string_view name = html.substr(i + 1, semi - i - 1);
    // "#65" is decimal, "#x41" or "#X41" is hex, and both give "A". "&#;" and "&#x;" have no
    // digits and stay text.
    if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string digits(name.substr(hex ? 2 : 1));
        if (digits.empty()) return 0;
        unsigned long cp = 0;
        for (char c : digits) {
            int d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else return 0;
            cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(d);
            // Once past the Unicode range the value is pinned at 0x110000. Further digits cannot
            // overflow, and AppendUtf8 turns it into U+FFFD.
            if (cp > 0x10FFFF) cp = 0x110000;
        }
        AppendUtf8(out, cp);
        return semi - i + 1;
    }
    static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
        {"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}, {"copy", "©"},
    };
    for (const auto& [n, v] : kNamed)
        if (name == n) {
            out += v;
            return semi - i + 1;
        }
    return 0;
}

// The position after the end of the element whose contents are not text
// (`tag` lower-case, e.g. "script"), searched from `from`.
std::size_t SkipRawElement(std::string_view html, std::string_view lowerHtml, std::size_t from, std::string_view tag) {
    // The closing tag is searched in the lower-case copy, so "</SCRIPT>" ends "script". An element
    // never closed hides the rest of the page.
    const std::size_t end = lowerHtml.find("</" + std::string(tag), from);
    if (end == std::string_view::npos) return html.size();
    const std::size_t close = html.find('>', end);
    return close == std::string_view::npos ? html.size() : close + 1;
}

// Leading and trailing blanks vanish, because a space is only added before the next non-blank
// character. Example: "  a \n b  " gives "a b".
std::string CollapseBlanks(std::string_view s) {
    std::string out;
    bool blank = false;
    for (char c : s) {
        if (IsBlank(c)) {
            blank = !out.empty();
            continue;
        }
        if (blank) out.push_back(' ');
        blank = false;
        out.push_back(c);
    }
    return out;
}

// Moves `pos` back to the start of a UTF-8 character.
std::size_t CharStart(std::string_view s, std::size_t pos) {
    while (pos > 0 && pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) --pos;
    // A position at or past the end is returned as it is.
    return pos;
}

// Example: "Grep 検索" gives {"grep", "検索"}. Only ASCII letters are lowered, matching the page text
// lowered the same way.
std::vector<std::string> SplitWords(std::string_view query) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < query.size()) {
        while (i < query.size() && IsBlank(query[i])) ++i;
        std::size_t j = i;
        while (j < query.size() && !IsBlank(query[j])) ++j;
        // The ideographic space separates words too.
        std::string_view word = query.substr(i, j - i);
        std::size_t k;
        while ((k = word.find("\xE3\x80\x80")) != std::string_view::npos) {
            if (k > 0) words.emplace_back(LowerAscii(word.substr(0, k)));
            word.remove_prefix(k + 3);
        }
        if (!word.empty()) words.emplace_back(LowerAscii(word));
        i = j;
    }
    return words;
}

// Matches do not overlap: "aa" occurs twice in "aaaa". The word must not be empty, and SplitWords
// never yields an empty one.
int CountOccurrences(std::string_view text, std::string_view word) {
    int n = 0;
    for (std::size_t p = text.find(word); p != std::string_view::npos; p = text.find(word, p + word.size())) ++n;
    return n;
}

}  // namespace

// Pads to six digits: 18 gives "HLP000018". A context of seven digits widens the name instead of
// being cut.
std::string HelpContextTopic(int context) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "HLP%06d", context);
    return buf;
}

// An empty program folder yields the relative "HELP/".
std::string HelpFolder(const std::string& programFolder) {
    std::string folder = programFolder;
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    return folder + std::string(kHelpFolderName) + "/";
}

std::string HelpTopicPath(const std::string& programFolder, std::string_view topic) {
    return HelpFolder(programFolder) + std::string(topic) + ".html";
}

// The program folder's own copy always wins. With no copy anywhere, its path is still returned so
// the missing-help message names it.
std::string ResolveHelpFolder(const std::string& programFolder, const std::vector<std::string>& installed) {
    const std::string own = HelpFolder(programFolder);
    std::error_code ec;
    if (fs::is_directory(own, ec)) return own;
    for (const std::string& folder : installed) {
        if (folder.empty()) continue;
        const std::string help = HelpFolder(folder);
        if (fs::is_directory(help, ec)) return help;
    }
    return own;
}

// Positions found in `lower` index `html` directly, because LowerAscii keeps the length. The title
// goes through HelpPageText, so its references are decoded and its blanks collapsed.
std::string HelpPageTitle(std::string_view html) {
    const std::string lower = LowerAscii(html);
    const std::size_t open = lower.find("<title");
    if (open == std::string::npos) return {};
    const std::size_t start = lower.find('>', open);
    if (start == std::string::npos) return {};
    const std::size_t end = lower.find("</title", start);
    if (end == std::string::npos) return {};
    return HelpPageText(html.substr(start + 1, end - start - 1));
}

std::string HelpPageText(std::string_view html) {
    // Tags and comments are matched in the lower-case copy while the text is copied from `html` at
    // the same positions.
    const std::string lower = LowerAscii(html);
    std::string text;
    std::size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<') {
            if (lower.compare(i, 4, "<!--") == 0) {
                const std::size_t end = html.find("-->", i + 4);
                i = end == std::string_view::npos ? html.size() : end + 3;
                continue;
            }
            // A '<' without a later '>' ends the text there.
            const std::size_t close = html.find('>', i);
            if (close == std::string_view::npos) break;
            const std::string_view tag = std::string_view(lower).substr(i + 1, close - i - 1);
            i = close + 1;
            // The name must end the tag or be followed by a blank. "<script src=…>" is skipped,
            // "<scripts>" is not.
            auto named = [&](std::string_view n) {
                return tag.substr(0, n.size()) == n && (tag.size() == n.size() || IsBlank(tag[n.size()]));
            };
            // The <title> is skipped as well, so it is not part of the page text. SearchHelp
            // counts it separately without counting it twice.
            if (named("script")) i = SkipRawElement(html, lower, i, "script");
            else if (named("style")) i = SkipRawElement(html, lower, i, "style");
            else if (named("title")) i = SkipRawElement(html, lower, i, "title");
            // Block ends separate the words on either side.
            text.push_back(' ');
            continue;
        }
        if (c == '&') {
            // A return of 0 falls through, and the '&' is copied as an ordinary character.
            if (std::size_t used = DecodeReference(html, i, text)) {
                i += used;
                continue;
            }
        }
        text.push_back(c);
        ++i;
    }
    return CollapseBlanks(text);
}

// The pages are only the folder's direct entries whose extension is exactly ".html". A folder that
// cannot be listed sets `ec`, ends the loop and gives no hits.
std::vector<THelpHit> SearchHelp(const std::string& helpFolder, std::string_view query) {
    std::vector<THelpHit> hits;
    const std::vector<std::string> words = SplitWords(query);
    if (words.empty()) return hits;
    std::error_code ec;
    std::vector<fs::path> pages;
    for (fs::directory_iterator it(helpFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() == ".html" && p.filename() != kHelpContentsPage) pages.push_back(p);
    }
    // Sorting the paths gives the file-name order that the stable sort below keeps among pages
    // with equal counts.
    std::sort(pages.begin(), pages.end());
    for (const fs::path& page : pages) {
        std::string html;
        try {
            // A read that throws skips only this page; the search goes on.
            html = ReadFileBytes(page.string());
        } catch (const std::exception&) {
            continue;  // an unreadable page is no hit
        }
        const std::string text = HelpPageText(html);
        const std::string lower = LowerAscii(text);
        const std::string title = HelpPageTitle(html);
        const std::string lowerTitle = LowerAscii(title);
        int total = 0;
        bool all = true;
        for (const std::string& w : words) {
            // A word counts on the page's text and its title together. One word found nowhere
            // rules the page out.
            const int n = CountOccurrences(lower, w) + CountOccurrences(lowerTitle, w);
            if (n == 0) {
                all = false;
                break;
            }
            total += n;
        }
        if (!all) continue;
        THelpHit hit{page.filename().string(), title, total, {}};
        // The excerpt centres on the first word's first place in the text. A word found only in
        // the title leaves the excerpt empty.
        const std::size_t at = lower.find(words.front());
        if (at != std::string::npos) {
            // The excerpt runs from 40 bytes before the word to 60 after it, both ends moved back
            // to a character start. Example: at 100 with a 4-byte word, bytes 60 to 164. An
            // ellipsis marks each end that was cut.
            const std::size_t from = CharStart(text, at > 40 ? at - 40 : 0);
            const std::size_t to = CharStart(text, std::min(text.size(), at + words.front().size() + 60));
            hit.excerpt = (from > 0 ? "…" : "") + text.substr(from, to - from) + (to < text.size() ? "…" : "");
        }
        hits.push_back(std::move(hit));
    }
    // Most occurrences first. The stable sort keeps the earlier file-name order for ties.
    std::stable_sort(hits.begin(), hits.end(), [](const THelpHit& a, const THelpHit& b) { return a.count > b.count; });
    return hits;
}

}  // namespace tazel
