// Byte-level facts about Shift_JIS (code page 932) text that every subsystem
// needs: which bytes start a double-byte character and which are half-width kana.
#pragma once

#include <cstddef>
#include <string_view>

namespace tazel {

// Code page 932 lead bytes. The trail byte of a pair is whatever follows.
constexpr bool IsDBCSLeadByte(unsigned char c) noexcept {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

constexpr bool IsHalfKana(unsigned char c) noexcept { return c >= 0xA1 && c <= 0xDF; }

// Length in bytes of the character that starts at `pos`: 2 for a lead byte
// with a byte after it, else 1. Never reaches past the end of `text`.
constexpr std::size_t CharLengthAt(std::string_view text, std::size_t pos) noexcept {
    if (pos + 1 < text.size() && IsDBCSLeadByte(static_cast<unsigned char>(text[pos]))) return 2;
    return 1;
}

// True when the byte at `pos` is the second byte of a double-byte character,
// judged by walking from the start of the text.
constexpr bool IsTrailByteAt(std::string_view text, std::size_t pos) noexcept {
    std::size_t i = 0;
    while (i < pos) i += CharLengthAt(text, i);
    return i > pos;
}

}  // namespace tazel
