// The editor's search component and line-search helpers: see awk_str_ex.h.
#include "editor/awk_str_ex.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "platform/sjis.h"
#include "search/re_char.h"

namespace tazel {

namespace {

using Byte = unsigned char;

// Lower-case partner of a character code (single byte or lead << 8 | trail).
unsigned LowerCode(unsigned c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c >= 0x8260 && c <= 0x8279) return c + 0x21;  // full-width A-Z
    if (c >= 0x839F && c <= 0x83B6) return c + 0x20;  // Greek capitals
    if (c >= 0x8440 && c <= 0x844E) return c + 0x30;  // Cyrillic A .. N
    if (c >= 0x844F && c <= 0x8460) return c + 0x31;  // Cyrillic O .. YA (0x847F is no letter)
    return c;
}

constexpr std::array<Byte, 256> MakeLowerTable() {
    std::array<Byte, 256> t{};
    for (int b = 0; b < 256; ++b) t[static_cast<std::size_t>(b)] = static_cast<Byte>(b >= 'A' && b <= 'Z' ? b + 0x20 : b);
    return t;
}
constexpr std::array<Byte, 256> kLower = MakeLowerTable();

// True when the byte at `pos` (a position after `from`, which is a
// character boundary) starts a character: the run of lead-byte values
// right before it has even length.
bool IsBoundary(std::string_view s, std::size_t from, std::size_t pos) {
    std::size_t r = pos;
    while (r > from && IsDBCSLeadByte(static_cast<Byte>(s[r - 1]))) --r;
    return ((pos - r) & 1) == 0;
}

// Start of the character that ends right before the boundary `pos`.
std::size_t PrevCharStart(std::string_view s, std::size_t pos) {
    if (pos >= 2 && !IsBoundary(s, 0, pos - 1)) return pos - 2;
    return pos - 1;
}

int ClassOfCode(unsigned c) {
    if (c < 0x100) {
        switch (c) {
        case 0: case '\t': case '\n': case '\r': case ' ':
        case '!': case '"': case '#': case '$': case '%': case '&': case '\'': case '(': case ')':
        case '=': case '~': case '^': case '\\': case '|': case '{': case '}': case '[': case ']':
        case '`': case '@': case ';': case '+': case ':': case '*': case ',': case '<': case '.':
        case '>': case '/': case '?': case '_':
        case 0x80: case 0xA0: case 0xA1: case 0xA4: case 0xA5: case 0xFD: case 0xFE: case 0xFF:
            return 0;
        default:
            break;
        }
        if (c < 0x80) return 1;
        if (c >= 0xA2 && c <= 0xDF) return 2;
        return 0;  // a lead byte standing alone
    }
    if (c >= 0x889F) return 6;
    if (c >= 0x824F && c <= 0x829A) return 3;
    if (c >= 0x8340 && c <= 0x8396) return 4;
    if (c >= 0x829F && c <= 0x82F1) return 5;
    return 0;
}

unsigned CodeAt(std::string_view s, std::size_t i) {
    const auto b = static_cast<Byte>(s[i]);
    if (CharLengthAt(s, i) == 2) return (static_cast<unsigned>(b) << 8) | static_cast<Byte>(s[i + 1]);
    return b;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

void AppendCode(std::string& out, unsigned c) {
    if (c > 0xFF) out += static_cast<char>(c >> 8);
    out += static_cast<char>(c & 0xFF);
}

void AppendHexEscape(std::string& out, unsigned c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%04X", c & 0xFFFFu);
    out += buf;
}

}  // namespace

// ---- TAWKStrEx ----

void TAWKStrEx::SetRegExp(std::string_view pattern) {
    try {
        TAWKStr::SetRegExp(pattern);
    } catch (...) {
        matcher_ = Matcher();
        throw;
    }
    matcher_ = Matcher();
}

int TAWKStrEx::FindAll(std::string_view line, std::string_view target, TSearchInfoList& hits) {
    const char* const base = target.data();
    const char* const end = base + target.size();
    const char* p = base;
    // The rest of a line does not begin a line: after the first call an
    // anchored pattern is matched inside; other patterns keep the plain
    // matcher, which finds the same matches faster.
    TMatcher m = matcher_;
    const TMatcher rest = matcher_ == &TMatchCORE::MatchAnchored ? &TMatchCORE::MatchInside : matcher_;
    int count = 0;
    while (p < end) {
        const char* s = nullptr;
        const char* e = nullptr;
        (this->*m)(p, s, e);
        m = rest;
        if (!s || s >= end) {
            // The matcher stops at a zero byte; the text goes on after it.
            const void* z = std::memchr(p, 0, static_cast<std::size_t>(end - p));
            if (!z) break;
            p = static_cast<const char*>(z) + 1;
            continue;
        }
        if (e > end) e = end;
        const auto at = static_cast<std::size_t>(s - base);
        // The matcher takes a lead byte before a zero byte for a character
        // of its own; in the text the two are one character, which a hit
        // must not split.
        if (e < end && *e == '\0' && e > s && !IsBoundary(target, at, static_cast<std::size_t>(e - base))) {
            p = e;
            continue;
        }
        if (e == s) {
            // No match starts before an empty one, and none but the empty one
            // at its place: go on after the character there.
            p = s + CharLengthAt(target, at);
            continue;
        }
        const auto len = static_cast<std::size_t>(e - s);
        TSearchInfo hit;
        hit.Start = static_cast<std::int32_t>(at + 1);
        hit.Length = static_cast<std::int32_t>(len);
        if (at < line.size()) hit.Str.assign(line.substr(at, len));
        // Bytes beyond the line are its break, which the target carries.
        if (at + len > line.size()) {
            const std::size_t from = std::max(at, line.size());
            hit.Str.append(target.substr(from, at + len - from));
        }
        hits.push_back(std::move(hit));
        ++count;
        p = e;
    }
    return count;
}

bool TAWKStrEx::IgnoresCase() {
    const TRE_DFA& d = DFA();
    for (unsigned c = 'A'; c <= 'Z'; ++c)
        if (d.ClassOfByte(static_cast<Byte>(c)) != d.ClassOfByte(static_cast<Byte>(c + 0x20))) return false;
    const std::pair<unsigned, unsigned> blocks[] = {{0x8260, 0x8279}, {0x839F, 0x83B6}, {0x8440, 0x8460}};
    for (const auto& [from, to] : blocks)
        for (unsigned c = from; c <= to; ++c)
            if (d.ClassOfCode(static_cast<std::uint16_t>(c)) != d.ClassOfCode(static_cast<std::uint16_t>(LowerCode(c))))
                return false;
    return true;
}

// ---- character classes ----

int SearchCharClass(std::string_view text, int index) {
    if (index < 1 || static_cast<std::size_t>(index) > text.size()) return 0;
    std::size_t i = static_cast<std::size_t>(index - 1);
    if (!IsBoundary(text, 0, i)) --i;
    return ClassOfCode(CodeAt(text, i));
}

bool IsWholeWordAt(std::string_view text, std::size_t start, std::size_t length) {
    if (length == 0 || start + length > text.size()) return false;
    const int first = ClassOfCode(CodeAt(text, start));
    const int before = start == 0 ? 0 : ClassOfCode(CodeAt(text, PrevCharStart(text, start)));
    if (first == before) return false;
    const std::size_t endPos = start + length;
    const int last = ClassOfCode(CodeAt(text, PrevCharStart(text, endPos)));
    const int after = endPos >= text.size() ? 0 : ClassOfCode(CodeAt(text, endPos));
    return last != after;
}

// ---- case folding ----

namespace {

// What lower-casing does at a byte that starts a character: 0 nothing (a
// single byte that stays), 1 a capital, 2 a lead byte whose characters all
// stay, 3 a lead byte with capitals among its characters.
constexpr std::array<Byte, 256> MakeFoldAction() {
    std::array<Byte, 256> t{};
    for (int b = 0; b < 256; ++b) {
        const auto i = static_cast<std::size_t>(b);
        if (b >= 'A' && b <= 'Z') t[i] = 1;
        else if (b >= 0x82 && b <= 0x84) t[i] = 3;
        else if (IsDBCSLeadByte(static_cast<Byte>(b))) t[i] = 2;
    }
    return t;
}
constexpr std::array<Byte, 256> kFoldAction = MakeFoldAction();

// For the lead bytes 0x82..0x84: what to add to each trail byte.
constexpr std::array<std::array<Byte, 256>, 3> MakeTrailDelta() {
    std::array<std::array<Byte, 256>, 3> t{};
    for (int trail = 0; trail < 256; ++trail)
        for (int k = 0; k < 3; ++k) {
            const unsigned code = (static_cast<unsigned>(0x82 + k) << 8) | static_cast<unsigned>(trail);
            unsigned lower = code;
            if (code >= 0x8260 && code <= 0x8279) lower = code + 0x21;
            else if (code >= 0x839F && code <= 0x83B6) lower = code + 0x20;
            else if (code >= 0x8440 && code <= 0x844E) lower = code + 0x30;
            else if (code >= 0x844F && code <= 0x8460) lower = code + 0x31;
            t[static_cast<std::size_t>(k)][static_cast<std::size_t>(trail)] = static_cast<Byte>(lower - code);
        }
    return t;
}
constexpr std::array<std::array<Byte, 256>, 3> kTrailDelta = MakeTrailDelta();

}  // namespace

void SearchLowerCase(std::string_view text, std::string& out) {
    out.assign(text);
    auto* d = reinterpret_cast<Byte*>(out.data());
    const std::size_t n = out.size();
    std::size_t i = 0;
    while (i < n) {
        // Runs of ASCII go eight bytes at a time while none has the high bit.
        while (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, d + i, 8);
            if (w & 0x8080808080808080ull) break;
            // A byte b is a capital when b + (0x80 - 'A') has the high bit
            // and b + (0x80 - 'Z' - 1) has not; no byte carries into the next.
            const std::uint64_t ge = w + 0x3F3F3F3F3F3F3F3Full;
            const std::uint64_t gt = w + 0x2525252525252525ull;
            const std::uint64_t caps = ge & ~gt & 0x8080808080808080ull;
            if (caps) {
                w |= caps >> 2;
                std::memcpy(d + i, &w, 8);
            }
            i += 8;
        }
        if (i >= n) break;
        const Byte b = d[i];
        switch (kFoldAction[b]) {
        case 0:
            ++i;
            break;
        case 1:
            d[i] = static_cast<Byte>(b + 0x20);
            ++i;
            break;
        case 3:
            if (i + 1 < n) d[i + 1] = static_cast<Byte>(d[i + 1] + kTrailDelta[b - 0x82u][d[i + 1]]);
            i += 2;
            break;
        default:
            i += 2;
            break;
        }
    }
}

bool HasCaseLetters(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); i += CharLengthAt(text, i)) {
        const unsigned c = CodeAt(text, i);
        if (LowerCode(c) != c) return true;
        if (c >= 'a' && c <= 'z') return true;
        if ((c >= 0x8281 && c <= 0x829A) || (c >= 0x83BF && c <= 0x83D6) || (c >= 0x8470 && c <= 0x8491)) return true;
    }
    return false;
}

bool IsAsciiText(std::string_view text) {
    for (char c : text)
        if (static_cast<Byte>(c) >= 0x80) return false;
    return true;
}

std::size_t FindAsciiNoCase(std::string_view text, std::string_view p, std::size_t from) {
    const std::size_t n = text.size(), m = p.size();
    if (m == 0) return from <= n ? from : std::string_view::npos;
    if (m > n) return std::string_view::npos;
    const std::size_t lastStart = n - m;
    const auto c0 = static_cast<Byte>(p[0]);
    const bool letter = c0 >= 'a' && c0 <= 'z';
    const char* base = text.data();
    // The next occurrences of the first character in either case; each
    // stream only moves forward, so the text is scanned once per case.
    auto next = [&](Byte c, std::size_t at) -> std::size_t {
        if (at > lastStart) return std::string_view::npos;
        const void* f = std::memchr(base + at, c, lastStart + 1 - at);
        return f ? static_cast<std::size_t>(static_cast<const char*>(f) - base) : std::string_view::npos;
    };
    std::size_t lo = next(c0, from);
    std::size_t up = letter ? next(static_cast<Byte>(c0 - 0x20), from) : std::string_view::npos;
    for (;;) {
        const std::size_t at = std::min(lo, up);
        if (at == std::string_view::npos) return at;
        std::size_t k = 1;
        while (k < m && kLower[static_cast<Byte>(base[at + k])] == static_cast<Byte>(p[k])) ++k;
        if (k == m) return at;
        if (at == lo) lo = next(c0, at + 1);
        else up = next(static_cast<Byte>(c0 - 0x20), at + 1);
    }
}

TAsciiNoCaseFinder::TAsciiNoCaseFinder(std::string_view text, std::string_view lowerPattern)
    : text_(text), p_(lowerPattern) {
    none_ = p_.empty() || p_.size() > text_.size();
    if (none_) return;
    lastStart_ = text_.size() - p_.size();
    c0_ = static_cast<Byte>(p_[0]);
    letter_ = c0_ >= 'a' && c0_ <= 'z';
    c0up_ = static_cast<Byte>(c0_ - 0x20);
}

std::size_t TAsciiNoCaseFinder::Next(unsigned char c, std::size_t at) const {
    if (at > lastStart_) return std::string_view::npos;
    const void* f = std::memchr(text_.data() + at, c, lastStart_ + 1 - at);
    return f ? static_cast<std::size_t>(static_cast<const char*>(f) - text_.data()) : std::string_view::npos;
}

std::size_t TAsciiNoCaseFinder::Find(std::size_t from) {
    if (p_.empty()) return from <= text_.size() ? from : std::string_view::npos;
    if (none_) return std::string_view::npos;
    const std::size_t npos = std::string_view::npos;
    // A kept place is still right when it is at or after `from` (or there
    // was none from an earlier point on).
    if (!started_ || (lo_ != npos && lo_ < from) || from < loFrom_) {
        lo_ = Next(c0_, from);
        loFrom_ = from;
    }
    if (!letter_) {
        up_ = npos;
    } else if (!started_ || (up_ != npos && up_ < from) || from < upFrom_) {
        up_ = Next(c0up_, from);
        upFrom_ = from;
    }
    started_ = true;
    const std::size_t m = p_.size();
    for (;;) {
        const std::size_t at = std::min(lo_, up_);
        if (at == npos) return at;
        std::size_t k = 1;
        while (k < m && kLower[static_cast<Byte>(text_[at + k])] == static_cast<Byte>(p_[k])) ++k;
        if (k == m) return at;
        if (at == lo_) {
            lo_ = Next(c0_, at + 1);
            loFrom_ = at + 1;
        } else {
            up_ = Next(c0up_, at + 1);
            upFrom_ = at + 1;
        }
    }
}

std::string SearchLowerCase(std::string_view text) {
    std::string out;
    SearchLowerCase(text, out);
    return out;
}

std::string SearchLowerCasePattern(std::string_view p) {
    std::string out;
    out.reserve(p.size());
    std::size_t i = 0;
    const std::size_t n = p.size();
    auto copyChar = [&](std::size_t at) {
        const std::size_t len = CharLengthAt(p, at);
        AppendCode(out, LowerCode(CodeAt(p, at)));
        return at + len;
    };
    while (i < n) {
        if (p[i] != '\\') {
            i = copyChar(i);
            continue;
        }
        if (i + 1 >= n) {  // a trailing backslash: the parser reports it
            out += '\\';
            break;
        }
        const char c = p[i + 1];
        if (c == 'x') {
            std::size_t j = i + 2;
            unsigned v = 0;
            while (j < n && j < i + 6 && IsHexDigit(p[j])) v = v * 16 + static_cast<unsigned>(HexValue(p[j++]));
            if (j > i + 2 && LowerCode(v) != v) AppendHexEscape(out, LowerCode(v));
            else out.append(p.substr(i, j - i));
            i = j;
        } else if (c >= '0' && c <= '7') {
            std::size_t j = i + 1;
            unsigned v = 0;
            while (j < n && j < i + 7 && p[j] >= '0' && p[j] <= '7') v = v * 8 + static_cast<unsigned>(p[j++] - '0');
            if (v <= 0xFFFF && LowerCode(v) != v) AppendHexEscape(out, LowerCode(v));
            else out.append(p.substr(i, j - i));
            i = j;
        } else if (c >= 'A' && c <= 'Z') {
            // An escaped capital stands for itself. Its small letter may be
            // an escape of its own (\b \n \r \t \x): write it bare, which
            // means the same letter anywhere in a pattern.
            const char lower = static_cast<char>(c + 0x20);
            if (std::strchr("bnrtx", lower) == nullptr) out += '\\';
            out += lower;
            i += 2;
        } else {
            out += '\\';
            i = copyChar(i + 1);
        }
    }
    return out;
}

}  // namespace tazel
