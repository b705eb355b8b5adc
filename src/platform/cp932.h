// Code page 932 (Windows Shift_JIS) <-> Unicode. The mapping is taken once
// from glibc iconv "CP932" and kept in tables, so that every conversion is a
// single table-driven pass. Bytes iconv refuses still convert: the single
// bytes 0x80, 0xA0, 0xFD-0xFF get the mapping Windows gives them (and map
// back), a lead byte without a valid trail byte and an unassigned pair become
// U+FFFD; nothing after them is lost.
//
// Every conversion goes through the extension characters
// (platform/extension_chars.h): a Unicode character with no code page 932
// form of its own becomes a user-defined code given out for it, and that code
// becomes the same character again, so that nothing a user opens, types or
// pastes is lost. Only when the table of extension characters is full does a
// character become "?"; every conversion reports how many did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/extension_chars.h"

namespace tazel {

// What a character becomes when it has no code page 932 form and the table of
// extension characters is full.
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
    // Code page 932 form of each BMP code point that has one of its own (the
    // form reads back as the same code point): a value below 0x100 is one
    // byte, else (lead << 8 | trail). 0 means none (U+0000 itself is byte 0).
    // The user-defined characters U+E000-U+E757 have none here: their codes
    // go through the extension table.
    std::uint16_t reverse[0x10000];
    // The form iconv writes for each BMP code point, including the one-way
    // characters (U+301C -> 81 60, which reads back as U+FF5E): what a file
    // in a Japanese code gets for an extension character.
    std::uint16_t conventional[0x10000];
    // The UTF-8 bytes of each single byte and each pair, packed for one
    // unaligned store: the bytes in order from the lowest, the length in the
    // top byte. 0 where the character needs more than a look-up (an
    // undecodable sequence, a lead byte without a trail byte, a user-defined
    // pair, whose meaning the extension table decides).
    std::uint32_t singleUtf8[256];
    std::uint32_t pairUtf8[60 * 256];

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

// The Unicode character (or RawByteChar) that a user-defined pair stands for
// in code page 932 text: the extension character given out to it, else the
// pair's own user-defined character.
inline char32_t UserDefinedPairMeaning(char16_t pairUnicode) noexcept {
    const char32_t index = static_cast<char32_t>(pairUnicode) - kUserDefinedFirst;
    return index < static_cast<char32_t>(kUserDefinedCodeCount) ? UserDefinedCodeMeaning(static_cast<int>(index))
                                                                : pairUnicode;
}

// Code page 932 -> Unicode. `replaced` (when given) receives the number of
// undecodable sequences that became U+FFFD, and of extension characters that
// the target cannot hold (a malformed UTF-8 byte, or a lone surrogate in
// UTF-8), which become U+FFFD too.
std::u16string Cp932ToUtf16(std::string_view sjis, std::size_t* replaced = nullptr);
std::string Cp932ToUtf8(std::string_view sjis, std::size_t* replaced = nullptr);
// Appends the UTF-8 of `sjis` to `out`; adds the count Cp932ToUtf8 reports
// to `replaced`. With `adoptLost`, the text is a loaded file's: the UTF-8 of
// AdoptUserDefinedChars(sjis), with what that returns added to `adoptLost`.
void AppendCp932AsUtf8(std::string& out, std::string_view sjis, std::size_t& replaced,
                       std::size_t* adoptLost = nullptr);
// Appends the UTF-16 little-endian bytes of `sjis` to `out`.
void AppendCp932AsUtf16Le(std::string& out, std::string_view sjis, std::size_t* replaced = nullptr);

// Unicode -> code page 932. `replaced` receives the number of characters that
// had no code page 932 form (a surrogate pair counts as one character).
std::string Utf16ToCp932(std::u16string_view text, std::size_t* replaced = nullptr);
// UTF-16 little-endian bytes; an odd last byte is taken as a unit of its own
// with a zero high byte.
std::string Utf16LeToCp932(std::string_view bytes, std::size_t* replaced = nullptr);
// Lenient UTF-8: a byte that does not start a well-formed sequence is kept
// as an extension character of its own (RawByteChar), which Cp932ToUtf8
// writes back as the same byte.
std::string Utf8ToCp932(std::string_view utf8, std::size_t* replaced = nullptr);

// Copies eight bytes from `s` to `p` when all eight are ASCII (one byte
// for one in every code here, so a converter's room for the rest of its
// input covers the copy); false, copying nothing, otherwise.
inline bool CopyAsciiWord(const unsigned char* s, char* p) noexcept {
    std::uint64_t word;
    std::memcpy(&word, s, 8);
    if (word & 0x8080808080808080ull) return false;
    std::memcpy(p, &word, 8);
    return true;
}

// The well-formed UTF-8 sequence at `i` of `s` (length `n`): its length 1-4
// and code point, or 0 when the byte at `i` does not start one (a stray
// continuation byte, C0/C1 and other overlong forms, surrogates, values
// beyond U+10FFFF, F5-FF, a sequence cut short), as iconv judges them.
inline std::size_t Utf8SequenceAt(const unsigned char* s, std::size_t n, std::size_t i, char32_t& cp) noexcept {
    const unsigned char c = s[i];
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    std::size_t more;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        more = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        more = 2;
        cp = c & 0x0F;
        if (c == 0xE0) low = 0xA0;
        else if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        more = 3;
        cp = c & 0x07;
        if (c == 0xF0) low = 0x90;
        else if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (more >= n - i) return 0;
    const unsigned char second = s[i + 1];
    if (second < low || second > high) return 0;
    cp = (cp << 6) | (second & 0x3F);
    for (std::size_t k = 2; k <= more; ++k) {
        const unsigned char t = s[i + k];
        if ((t & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (t & 0x3F);
    }
    return more + 1;
}

// Appends the user-defined code of an extension character; returns false
// (and appends the default character) when the table is full.
bool AppendExtensionChar(std::string& out, char32_t c);

// Appends the code page 932 form of one code point (or RawByteChar): its own
// form, else its extension code; returns false (and appends the default
// character) when it has neither because the table is full.
inline bool AppendUnicodeAsCp932(std::string& out, char32_t cp, const Cp932Map& map) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
        return true;
    }
    std::uint16_t v = cp < 0x10000 ? map.reverse[cp] : 0;
    if (v == 0) return AppendExtensionChar(out, cp);
    if (v >= 0x100) out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v & 0xFF));
    return true;
}

// Unicode (or RawByteChar) of the character of `sjis` at `pos`; `length`
// receives its byte length.
char32_t Cp932CharAt(std::string_view sjis, std::size_t pos, std::size_t* length = nullptr);

// The extension characters of code page 932 text resolved for a file in a
// Japanese code (Shift_JIS, EUC-JP, JIS): each takes its conventional code
// page 932 form where it has one (U+301C -> 81 60, U+E005 -> F0 45), else
// `&#x...;` when `references` is set and it is a character, else "?".
// `unwritable` receives the number of characters that had no form.
std::string ResolveExtensionChars(std::string_view sjis, bool references, std::size_t* unwritable = nullptr);
// The number of characters ResolveExtensionChars would find without a form.
std::size_t CountUnwritableChars(std::string_view sjis);
// True when the text holds an extension character (a given-out user-defined code).
bool HasExtensionChars(std::string_view sjis);

}  // namespace tazel
