// Byte-level facts about Shift_JIS (code page 932) text that every subsystem
// needs: which bytes start a double-byte character and which are half-width kana.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/byte_masks.h"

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

// Among the 64 bytes at `p`: those that can lead a double-byte character
// (IsDBCSLeadByte) and, among them, those of the user-defined area (F0-F9).
// Whether such a byte does lead a character depends on what comes before
// it: see SjisTrailMask.
struct SjisLeadMasks {
    uint64_t leads = 0;
    uint64_t userDefined = 0;
};
inline SjisLeadMasks SjisLeadsOf(const char* p) noexcept {
    SjisLeadMasks m;
#if defined(__SSE2__)
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const uint32_t leads = detail::RangeMask16(v, 0x81, 0x9F) | detail::RangeMask16(v, 0xE0, 0xFC);
        m.leads |= uint64_t{leads} << (16 * k);
        m.userDefined |= uint64_t{detail::RangeMask16(v, 0xF0, 0xF9)} << (16 * k);
    }
#else
    for (std::size_t k = 0; k < kMaskBlock; ++k) {
        const auto c = static_cast<unsigned char>(p[k]);
        if (IsDBCSLeadByte(c)) m.leads |= uint64_t{1} << k;
        if (c >= 0xF0 && c <= 0xF9) m.userDefined |= uint64_t{1} << k;
    }
#endif
    return m;
}

// The second bytes of double-byte characters among 64 bytes, from the bytes
// that can lead one (`leads`, as SjisLeadsOf gives them) and `carry`: 1 when
// the first byte is the second byte of a character begun before the block,
// else 0; on return, the same for the byte after the block.
//
// A byte is a second byte when the run of possible lead bytes just before it,
// counted from the character boundary it starts at, is odd: the run's bytes
// pair up from its start, lead with second byte. A run that starts at an odd
// position has that bit added to it, which clears the run and carries into
// the byte after it; runs starting at even positions stay. Shifted one up,
// that tells each byte after a possible lead byte which pairing its run
// follows, and alternating bits give the second bytes.
inline uint64_t SjisTrailMask(uint64_t leads, uint64_t& carry) noexcept {
    constexpr uint64_t kEven = 0x5555555555555555ull;
    // A first byte that is a second byte leads nothing, whatever it is.
    leads &= ~carry;
    const uint64_t follows = leads << 1 | carry;
    const uint64_t oddStarts = leads & ~kEven & ~follows;
    const uint64_t sum = oddStarts + leads;
    carry = sum < leads ? 1 : 0;
    return (kEven ^ sum << 1) & follows;
}

}  // namespace tazel
