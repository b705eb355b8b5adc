// Histories and small text helpers of the search dialogs.
#include "app/search/search_history.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/cp932.h"
#include "platform/ini_file.h"
#include "platform/sjis.h"

namespace tazel {

void MoveToTop(std::vector<std::string>& list, const std::string& text, std::size_t limit) {
    if (text.empty()) return;
    list.erase(std::remove(list.begin(), list.end(), text), list.end());
    list.insert(list.begin(), text);
    if (list.size() > limit) list.resize(limit);
}

// Each CR LF pair becomes the four characters \r\n. A lone CR or a lone LF is copied unchanged.
std::string EscapeLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // CR and LF are never trail bytes, so a byte scan is safe here.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "\\r\\n";
            // Steps over the LF, which the escape already stands for.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string ReplaceAllSjis(std::string_view text, std::string_view from, std::string_view to) {
    // An empty `from` would match at every position without advancing `i`, so the text comes back
    // unchanged instead.
    if (from.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // compare() clamps the length at the end of the text, so a shorter tail that begins like
        // `from` does not match.
        if (text.compare(i, from.size(), from) == 0) {
            out += to;
            i += from.size();
            continue;
        }
        // A backslash may be the second byte of a double-byte character
        // (0x95 0x5C is one): step over whole characters.
        const std::size_t n = IsDBCSLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        // A lead byte that is the last byte of the text has no trail byte and is copied alone.
        out.append(text, i, n);
        i += n;
    }
    return out;
}

std::vector<std::string> ReadHistory(const TIniFile& ini, std::string_view section, std::string_view countKey,
                                     std::size_t limit, std::string_view itemKey) {
    // A missing or negative count reads nothing, and a count above `limit` is cut down. For
    // example, a count of 50 with limit 32 reads Text1 to Text32. Keys are numbered from 1.
    const int count = std::clamp(ini.ReadInteger(section, countKey, 0), 0, static_cast<int>(limit));
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        // A count larger than the keys (a file edited by hand) gives no
        // empty entries: an empty text is never kept in a history.
        std::string s = HistoryEntryFromIni(ini.ReadString(section, std::string(itemKey) + std::to_string(i), ""));
        if (!s.empty()) items.push_back(std::move(s));
    }
    return items;
}

namespace {
// The DEL byte opens each escape in a stored entry. Only a single-byte DEL counts as one when
// reading back.
constexpr char kMark = '\x7F';
}  // namespace

std::string HistoryEntryToIni(std::string_view sjis) {
    // Text with neither extension characters nor DEL is stored unchanged.
    if (!HasExtensionChars(sjis) && sjis.find(kMark) == std::string_view::npos) return std::string(sjis);
    std::string out;
    for (std::size_t i = 0; i < sjis.size();) {
        const std::size_t length = CharLengthAt(sjis, i);
        // Only two-byte characters can be user-defined. Any other length gives -1 and is copied
        // further down.
        const int index = length == 2 ? UserDefinedIndex(static_cast<unsigned char>(sjis[i]), static_cast<unsigned char>(sjis[i + 1])) : -1;
        if (index >= 0 && IsExtensionCode(index)) {
            char hex[16];
            // For a meaning of 0xE000 this writes "E000;", so the stored form is DEL "E000;".
            std::snprintf(hex, sizeof hex, "%X;", static_cast<unsigned>(UserDefinedCodeMeaning(index)));
            out += kMark;
            out += hex;
        } else if (sjis[i] == kMark) {
            out += kMark;
            out += ';';
        } else {
            out.append(sjis.substr(i, length));
        }
        i += length;
    }
    return out;
}

std::string HistoryEntryFromIni(std::string_view stored) {
    // Without DEL the stored value needs no decoding.
    if (stored.find(kMark) == std::string_view::npos) return std::string(stored);
    std::string out;
    for (std::size_t i = 0; i < stored.size();) {
        const std::size_t length = CharLengthAt(stored, i);
        if (stored[i] != kMark || length != 1) {
            out.append(stored.substr(i, length));
            i += length;
            continue;
        }
        const std::size_t end = stored.find(';', i + 1);
        // A DEL with no later ';' is not an escape: the rest is copied as it stands.
        if (end == std::string_view::npos) {
            out.append(stored.substr(i));
            break;
        }
        const std::string_view hex = stored.substr(i + 1, end - i - 1);
        char32_t value = 0;
        // More than six digits, or any character outside 0-9 and A-F (lower-case letters
        // included), marks the escape as invalid.
        bool ok = hex.size() <= 6;
        for (char h : hex) {
            const int d = h >= '0' && h <= '9' ? h - '0' : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
            if (d < 0) ok = false;
            value = value * 16 + static_cast<char32_t>(d < 0 ? 0 : d);
        }
        // Values above 0x10FFFF are accepted only where IsRawByteChar allows them.
        if (value > 0x10FFFF && !IsRawByteChar(value)) ok = false;
        // An invalid escape is copied unchanged, its ';' included.
        if (hex.empty()) out += kMark;
        else if (ok) AppendUnicodeAsCp932(out, value, Cp932Tables());
        else out.append(stored.substr(i, end + 1 - i));
        // Reading resumes after the ';' that closed the escape.
        i = end + 1;
    }
    return out;
}

void WriteIfChanged(TIniFile& ini, std::string_view section, std::string_view key, std::string_view value) {
    // A missing key is always written, even when `value` is empty.
    if (ini.ValueExists(section, key) && ini.ReadString(section, key, "") == value) return;
    ini.WriteString(section, key, value);
}

void WriteBoolIfChanged(TIniFile& ini, std::string_view section, std::string_view key, bool value) {
    WriteIfChanged(ini, section, key, value ? "1" : "0");
}

void WriteHistory(TIniFile& ini, std::string_view section, std::string_view countKey,
                  const std::vector<std::string>& items, std::string_view itemKey, bool quoted) {
    // The count is written before the entries.
    WriteIfChanged(ini, section, countKey, std::to_string(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A settings line cannot hold a line break; such an entry (pasted
        // text) is kept with blanks in their place.
        // Texts are quoted; folder names are file-system bytes and stay as they are.
        std::string value = quoted ? HistoryEntryToIni(items[i]) : items[i];
        // Blanks replace line breaks only after escaping, so the comparison below uses the form
        // the file will hold.
        std::replace_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        // Entry keys are numbered from 1, matching ReadHistory.
        const std::string key = std::string(itemKey) + std::to_string(i + 1);
        if (ini.ValueExists(section, key) && ini.ReadString(section, key, "") == value) continue;
        ini.WriteString(section, key, quoted ? "\"" + value + "\"" : value);
    }
}

void ClearHistory(TIniFile& ini, std::string_view section, std::string_view countKey) {
    // Every TextN key, also those beyond the count that an older, longer
    // history left behind.
    for (const std::string& key : ini.ReadSection(section)) {
        // The prefix is matched without case and must be followed only by digits. "Text12" and
        // "text3" are removed, while "Text" and "Text1a" stay. The prefix is always "Text",
        // whatever item key was used for writing.
        if (key.size() > 4 && SameTextAscii(key.substr(0, 4), "Text") &&
            std::all_of(key.begin() + 4, key.end(), [](char c) { return c >= '0' && c <= '9'; }))
            ini.DeleteKey(section, key);
    }
    // The count is written as "0" even if it already held that value.
    ini.WriteString(section, countKey, "0");
}

std::string_view FileExtension(std::string_view path) {
    // Only '/' separates folders. A dot inside a folder name gives no extension: "dir.v2/readme"
    // returns "".
    const std::size_t slash = path.find_last_of('/');
    const std::size_t name = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos || dot < name) return {};
    // Only the last dot counts: "a/b.tar.gz" gives ".gz", and "a/.profile" gives ".profile".
    return path.substr(dot);
}

bool SameTextAscii(std::string_view a, std::string_view b) {
    // Each byte is cast to unsigned char before tolower, so bytes above 0x7F are valid arguments.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace tazel
