// Extension characters: Unicode characters that code page 932 has no form of
// its own for (including those beyond U+FFFF, and the few that code page 932
// only holds under another Unicode value, such as U+301C, which iconv writes
// as 81 60 but reads back as U+FF5E) live inside the program as codes of the
// user-defined area, lead bytes F0-F9: 1,880 double-byte codes. A code is
// given out the first time the program meets the character and keeps its
// meaning for the rest of the run, in every document, the clipboard and every
// history, so that the character comes back as itself wherever the text goes.
//
// The user-defined area also holds a text's own user-defined characters
// (F040-F9FC, U+E000-U+E757). A code that a loaded text uses that way is
// reserved and never given out; a text that uses a code already given out
// has that character moved to a fresh code (see AdoptUserDefinedChars).
//
// A malformed byte of a UTF-8 file is kept as an extension character too
// (RawByteChar), so that saving in UTF-8 writes the same byte back.
//
// One table for the whole process, safe to use from several threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tazel {

inline constexpr int kUserDefinedCodeCount = 1880;  // 10 lead bytes x 188 trail bytes
inline constexpr char32_t kUserDefinedFirst = 0xE000;  // F040
inline constexpr char32_t kUserDefinedLast = 0xE757;   // F9FC
// Values above the Unicode range stand for a single malformed byte.
inline constexpr char32_t kRawByteBase = 0x110000;

constexpr char32_t RawByteChar(unsigned char byte) noexcept { return kRawByteBase + byte; }
constexpr bool IsRawByteChar(char32_t c) noexcept { return c >= kRawByteBase + 0x80 && c <= kRawByteBase + 0xFF; }

constexpr bool IsUserDefinedLead(unsigned char c) noexcept { return c >= 0xF0 && c <= 0xF9; }

// Index 0..1879 of a user-defined pair, or -1 when the pair is not one.
constexpr int UserDefinedIndex(unsigned char lead, unsigned char trail) noexcept {
    if (!IsUserDefinedLead(lead) || trail < 0x40 || trail > 0xFC || trail == 0x7F) return -1;
    return (lead - 0xF0) * 188 + (trail - 0x40) - (trail > 0x7F ? 1 : 0);
}
// The pair of an index, as (lead << 8 | trail).
constexpr std::uint16_t UserDefinedCode(int index) noexcept {
    const int lead = 0xF0 + index / 188;
    int trail = 0x40 + index % 188;
    if (trail >= 0x7F) ++trail;
    return static_cast<std::uint16_t>(lead << 8 | trail);
}

// The character a user-defined code stands for now: the extension character
// given out to it, or else the code's own user-defined character
// (U+E000 + index).
char32_t UserDefinedCodeMeaning(int index) noexcept;

// True when the code has been given out to an extension character (as
// opposed to free, or reserved by a loaded text).
bool IsExtensionCode(int index) noexcept;

// The user-defined code that stands for `c` (a character with no code page
// 932 form of its own, a one-way character, a user-defined character
// U+E000-U+E757, a lone surrogate or a RawByteChar), given out now if need
// be. A user-defined character keeps its own code unless that code is
// given out already. Returns -1 when the table is full.
int ExtensionIndexFor(char32_t c);

// A loaded code page 932 text's user-defined codes: a free code becomes
// reserved; a code already given out to an extension character is rewritten
// to the code of the user-defined character it stands for in the text (a
// fresh extension code). A code that cannot get one (table full) becomes
// "?" and is counted in the result.
std::size_t AdoptUserDefinedChars(std::string& sjis);

// True when code page 932 text holds a user-defined pair (lead byte F0-F9 at
// a character's start, with a byte after it). Text often holds F0-F9 as
// trail bytes; 64 bytes are judged at a time (see SjisTrailMask).
bool HasUserDefinedChars(std::string_view sjis) noexcept;

// How many codes have been given out (reserved ones not counted).
int ExtensionCharCount() noexcept;

// Forgets every given-out and reserved code. Only for tests, which need an
// empty table to start from; a running program never calls it.
void ClearExtensionCharsForTesting();

}  // namespace tazel
