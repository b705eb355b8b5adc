// Well-formed UTF-8 checked 16 bytes at a time: each byte is judged with the
// byte before it through three 16-entry tables (the first byte's high and
// low nibble, the second byte's high nibble), whose entries are bit sets of
// the faults the pair could show; a fault is there when all three agree.
// Continuation bytes that must be a third or fourth byte are checked against
// the leads two and three bytes back. The tables follow the rules of
// Utf8SequenceAt (overlong forms, surrogates and values past U+10FFFF are
// malformed, as iconv has them).
#include "jcode/utf8_check.h"

#include <cstdint>
#include <cstring>

#include "platform/cp932.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TAZEL_UTF8_SSSE3 1
#endif

namespace tazel {

TUtf8Facts CheckUtf8Plain(std::string_view text) noexcept {
    TUtf8Facts f;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    f.hasCr = std::memchr(s, '\r', n) != nullptr;
    f.hasZero = std::memchr(s, 0, n) != nullptr;
    for (std::size_t i = 0; i < n;) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        f.multiByte = true;
        char32_t cp;
        const std::size_t length = Utf8SequenceAt(s, n, i, cp);
        if (length == 0) return f;
        i += length;
    }
    f.wellFormed = true;
    return f;
}

#ifdef TAZEL_UTF8_SSSE3
namespace {

constexpr char kTooShort = 1 << 0;    // a lead not followed by a continuation
constexpr char kTooLong = 1 << 1;     // a continuation after an ASCII byte
constexpr char kOverlong3 = 1 << 2;   // E0 80-9F
constexpr char kTooLarge = 1 << 3;    // F4 90-BF, F5-FF
constexpr char kSurrogate = 1 << 4;   // ED A0-BF
constexpr char kOverlong2 = 1 << 5;   // C0, C1
constexpr char kTooLarge1000 = 1 << 6;  // F5-FF 80-8F
constexpr char kOverlong4 = 1 << 6;     // F0 80-8F
constexpr char kTwoConts = static_cast<char>(1 << 7);  // a continuation after a continuation
constexpr char kCarry = kTooShort | kTooLong | kTwoConts;

struct TState {
    __m128i prev = _mm_setzero_si128();
    __m128i incomplete = _mm_setzero_si128();
    __m128i error = _mm_setzero_si128();
    __m128i high = _mm_setzero_si128();
    __m128i cr = _mm_setzero_si128();
    __m128i zero = _mm_setzero_si128();
};

__attribute__((target("ssse3"))) inline void Block(TState& st, __m128i in) {
    st.cr = _mm_or_si128(st.cr, _mm_cmpeq_epi8(in, _mm_set1_epi8('\r')));
    st.zero = _mm_or_si128(st.zero, _mm_cmpeq_epi8(in, _mm_setzero_si128()));
    if (_mm_movemask_epi8(in) == 0) {
        // ASCII only: a sequence left open by the block before is cut short.
        st.error = _mm_or_si128(st.error, st.incomplete);
        st.incomplete = _mm_setzero_si128();
        st.prev = in;
        return;
    }
    st.high = _mm_or_si128(st.high, in);
    const __m128i byte1High = _mm_setr_epi8(kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
                                            kTooLong, kTwoConts, kTwoConts, kTwoConts, kTwoConts,
                                            kTooShort | kOverlong2, kTooShort, kTooShort | kOverlong3 | kSurrogate,
                                            kTooShort | kTooLarge | kTooLarge1000 | kOverlong4);
    const __m128i byte1Low = _mm_setr_epi8(
        kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry, kCarry | kTooLarge,
        kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000 | kSurrogate, kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000);
    constexpr char kCont8 = kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4;
    constexpr char kCont9 = kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge;
    constexpr char kContAB = kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge;
    const __m128i byte2High = _mm_setr_epi8(kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
                                            kTooShort, kTooShort, kCont8, kCont9, kContAB, kContAB, kTooShort,
                                            kTooShort, kTooShort, kTooShort);
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i prev1 = _mm_alignr_epi8(in, st.prev, 15);
    const __m128i prev2 = _mm_alignr_epi8(in, st.prev, 14);
    const __m128i prev3 = _mm_alignr_epi8(in, st.prev, 13);
    const __m128i special = _mm_and_si128(
        _mm_and_si128(_mm_shuffle_epi8(byte1High, _mm_and_si128(_mm_srli_epi16(prev1, 4), nibble)),
                      _mm_shuffle_epi8(byte1Low, _mm_and_si128(prev1, nibble))),
        _mm_shuffle_epi8(byte2High, _mm_and_si128(_mm_srli_epi16(in, 4), nibble)));
    // High bit set where the byte must be a third (lead E0-FF two back) or
    // fourth (lead F0-FF three back) byte.
    const __m128i third = _mm_subs_epu8(prev2, _mm_set1_epi8(static_cast<char>(0xE0 - 0x80)));
    const __m128i fourth = _mm_subs_epu8(prev3, _mm_set1_epi8(static_cast<char>(0xF0 - 0x80)));
    const __m128i must = _mm_and_si128(_mm_or_si128(third, fourth), _mm_set1_epi8(static_cast<char>(0x80)));
    st.error = _mm_or_si128(st.error, _mm_xor_si128(must, special));
    // Leads too close to the block's end for their continuations.
    const __m128i most = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xEF),
                                       static_cast<char>(0xDF), static_cast<char>(0xBF));
    st.incomplete = _mm_subs_epu8(in, most);
    st.prev = in;
}

__attribute__((target("ssse3"))) TUtf8Facts CheckSsse3(const unsigned char* s, std::size_t n) noexcept {
    TState st;
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        Block(st, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
        // Settled at the first fault: the rest need not be read.
        if ((i & 0xFFF) == 0 && _mm_movemask_epi8(_mm_cmpeq_epi8(st.error, _mm_setzero_si128())) != 0xFFFF) break;
    }
    TUtf8Facts f;
    if (i + 16 <= n) {
        // Stopped early at a fault.
        f.multiByte = true;
        f.hasCr = std::memchr(s, '\r', n) != nullptr;
        f.hasZero = std::memchr(s, 0, n) != nullptr;
        return f;
    }
    // The rest, padded with zero bytes, which also close any sequence left
    // open (a cut sequence is malformed); the padding is no zero byte of the
    // text.
    alignas(16) unsigned char last[16] = {};
    const std::size_t rest = n - i;
    std::memcpy(last, s + i, rest);
    const __m128i zeroBefore = st.zero;
    Block(st, _mm_load_si128(reinterpret_cast<const __m128i*>(last)));
    const __m128i padding = _mm_cmplt_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                                           _mm_set1_epi8(static_cast<char>(rest)));
    st.zero = _mm_or_si128(zeroBefore, _mm_and_si128(padding, _mm_cmpeq_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(last)),
                                                                               _mm_setzero_si128())));
    f.wellFormed = _mm_movemask_epi8(_mm_cmpeq_epi8(st.error, _mm_setzero_si128())) == 0xFFFF;
    f.multiByte = _mm_movemask_epi8(st.high) != 0;
    f.hasCr = _mm_movemask_epi8(st.cr) != 0;
    f.hasZero = _mm_movemask_epi8(st.zero) != 0;
    return f;
}

}  // namespace
#endif

TUtf8Facts CheckUtf8(std::string_view text) noexcept {
#ifdef TAZEL_UTF8_SSSE3
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3) return CheckSsse3(reinterpret_cast<const unsigned char*>(text.data()), text.size());
#endif
    return CheckUtf8Plain(text);
}

}  // namespace tazel
