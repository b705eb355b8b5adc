// Code page 932 (Windows Shift_JIS) <-> Unicode. The mapping is taken once
// from glibc iconv "CP932" and kept in tables, so that every conversion is a
// single table-driven pass. Bytes iconv refuses still convert: the single
// bytes 0x80, 0xA0, 0xFD-0xFF get the mapping Windows gives them (and map
// back), a lead byte without a valid trail byte and an unassigned pair become
// U+FFFD; nothing after them is lost. Characters with no code page 932 form
// become "?". Every conversion can report how many characters it replaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tazel {

// What a character with no code page 932 form becomes.
inline constexpr char kCp932DefaultChar = '?';
// What an undecodable code page 932 byte sequence becomes.
inline constexpr char16_t kUnicodeReplacement = 0xFFFD;

// The tables. Built on first use (thread-safe) and never changed afterwards.
struct Cp932Map {
    // Unicode of each single byte; meaningless for lead bytes.
    char16_t single[256];
    // Unicode of each pair, indexed by PairIndex; 0 when the trail byte is not
    // a trail byte at all (the lead then stands alone), U+FFFD when the pair
    // is well formed but unassigned.
    char16_t pair[60 * 256];
    // Code page 932 form of each BMP code point: a value below 0x100 is one
    // byte, else (lead << 8 | trail). 0 means none (U+0000 itself is byte 0).
    std::uint16_t reverse[0x10000];

    static constexpr int LeadIndex(unsigned char lead) noexcept {
        return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
    }
    static constexpr std::size_t PairIndex(unsigned char lead, unsigned char trail) noexcept {
        return static_cast<std::size_t>(LeadIndex(lead)) * 256 + trail;
    }
};

const Cp932Map& Cp932Tables();

constexpr bool IsCp932TrailByte(unsigned char c) noexcept {
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
}

// Code page 932 -> Unicode. `replaced` (when given) receives the number of
// undecodable sequences that became U+FFFD.
std::u16string Cp932ToUtf16(std::string_view sjis, std::size_t* replaced = nullptr);
std::string Cp932ToUtf8(std::string_view sjis, std::size_t* replaced = nullptr);
// Appends the UTF-16 little-endian bytes of `sjis` to `out`.
void AppendCp932AsUtf16Le(std::string& out, std::string_view sjis, std::size_t* replaced = nullptr);

// Unicode -> code page 932. `replaced` receives the number of characters that
// had no code page 932 form (a surrogate pair counts as one character).
std::string Utf16ToCp932(std::u16string_view text, std::size_t* replaced = nullptr);
// UTF-16 little-endian bytes; an odd last byte is taken as a unit of its own
// with a zero high byte.
std::string Utf16LeToCp932(std::string_view bytes, std::size_t* replaced = nullptr);
// Lenient UTF-8: a byte that does not start a well-formed sequence becomes
// one replacement character and counts as replaced.
std::string Utf8ToCp932(std::string_view utf8, std::size_t* replaced = nullptr);

// Appends the code page 932 form of one code point; returns false (and
// appends the default character) when there is none.
inline bool AppendUnicodeAsCp932(std::string& out, char32_t cp, const Cp932Map& map) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
        return true;
    }
    std::uint16_t v = cp < 0x10000 ? map.reverse[cp] : 0;
    if (v == 0) {
        out.push_back(kCp932DefaultChar);
        return false;
    }
    if (v >= 0x100) out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v & 0xFF));
    return true;
}

// Unicode of the character of `sjis` at `pos`; `length` receives its byte length.
char16_t Cp932CharAt(std::string_view sjis, std::size_t pos, std::size_t* length = nullptr);

}  // namespace tazel
