// Bit masks over a block of 64 bytes, for the scans that walk a whole file
// (line breaks, double-byte characters): bit k of a mask stands for byte k
// of the block. One test of a whole block replaces 64 tests of a byte, and a
// block with nothing in it is passed over at once. With SSE2 (every x86-64
// processor) the bytes are compared 16 at a time; elsewhere one at a time,
// with the same results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace tazel {

inline constexpr std::size_t kMaskBlock = 64;

namespace detail {

#if defined(__SSE2__)
// A 16-bit mask of the bytes of `v` in [lo, hi] (unsigned): after taking lo
// away, those are the bytes at most hi - lo.
inline uint32_t RangeMask16(__m128i v, unsigned char lo, unsigned char hi) noexcept {
    const __m128i x = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(lo)));
    const __m128i in = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(static_cast<char>(hi - lo))), x);
    return static_cast<uint32_t>(_mm_movemask_epi8(in));
}
#endif

}  // namespace detail

// The bytes equal to `a` or `b` among the 64 at `p`.
inline uint64_t MaskOfEither(const char* p, char a, char b) noexcept {
    uint64_t mask = 0;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b);
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const auto m = static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb))));
        mask |= uint64_t{m} << (16 * k);
    }
#else
    for (std::size_t k = 0; k < kMaskBlock; ++k)
        if (p[k] == a || p[k] == b) mask |= uint64_t{1} << k;
#endif
    return mask;
}

// The bytes equal to `a` among the 64 at `p`.
inline uint64_t MaskOf(const char* p, char a) noexcept {
    uint64_t mask = 0;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a);
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        mask |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, va)))} << (16 * k);
    }
#else
    for (std::size_t k = 0; k < kMaskBlock; ++k)
        if (p[k] == a) mask |= uint64_t{1} << k;
#endif
    return mask;
}

// The bytes at 0x80 and above among the 64 at `p`.
inline uint64_t MaskOfHigh(const char* p) noexcept {
    uint64_t mask = 0;
#if defined(__SSE2__)
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        mask |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(v))} << (16 * k);
    }
#else
    for (std::size_t k = 0; k < kMaskBlock; ++k)
        if (static_cast<unsigned char>(p[k]) >= 0x80) mask |= uint64_t{1} << k;
#endif
    return mask;
}

// The number of set bits of a mask, without the library call a popcount
// is on the baseline x86-64 processor.
inline int CountBits(uint64_t m) noexcept {
    m -= (m >> 1) & 0x5555555555555555ull;
    m = (m & 0x3333333333333333ull) + ((m >> 2) & 0x3333333333333333ull);
    m = (m + (m >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((m * 0x0101010101010101ull) >> 56);
}

// The position of the lowest set bit of a mask that is not zero.
inline int LowestBit(uint64_t mask) noexcept { return __builtin_ctzll(mask); }

// Copies the last bytes of a text (fewer than 64) into a block padded with
// zero bytes, so that the masks above can look at them too.
struct PaddedBlock {
    alignas(16) char bytes[kMaskBlock];
    PaddedBlock(const char* p, std::size_t n) noexcept {
        std::memset(bytes, 0, sizeof bytes);
        std::memcpy(bytes, p, n < kMaskBlock ? n : kMaskBlock);
    }
};

#if defined(__x86_64__) && defined(__GNUC__)
// The mask of the bytes equal to those of `value` in a block held as two
// halves of 32 bytes, for the scans that compare 32 bytes at a time where
// the processor has AVX2 (only functions built for AVX2 may call it).
__attribute__((target("avx2"))) inline uint64_t EqualMask64(__m256i low, __m256i high, __m256i value) noexcept {
    return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, value)))} |
           uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, value)))} << 32;
}
#endif

}  // namespace tazel
