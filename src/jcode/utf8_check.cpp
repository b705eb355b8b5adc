// Well-formed UTF-8 checked 16 or 32 bytes at a time: each byte is judged with the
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
    f.hasCr = std::memchr(s, '\r', n) != nullptr;
    f.hasZero = std::memchr(s, 0, n) != nullptr;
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

// The three tables: the first byte's high and low nibble, the second
// byte's high nibble, each entry the faults the pair could show.
__attribute__((target("ssse3"))) inline __m128i Byte1High() {
    return _mm_setr_epi8(kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
                                            kTooLong, kTwoConts, kTwoConts, kTwoConts, kTwoConts,
                                            kTooShort | kOverlong2, kTooShort, kTooShort | kOverlong3 | kSurrogate,
                                            kTooShort | kTooLarge | kTooLarge1000 | kOverlong4);
}

__attribute__((target("ssse3"))) inline __m128i Byte1Low() {
    return _mm_setr_epi8(
        kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry, kCarry | kTooLarge,
        kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000 | kSurrogate, kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000);
}

__attribute__((target("ssse3"))) inline __m128i Byte2High() {
    constexpr char kCont8 = kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4;
    constexpr char kCont9 = kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge;
    constexpr char kContAB = kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge;
    return _mm_setr_epi8(kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
                                            kTooShort, kTooShort, kCont8, kCont9, kContAB, kContAB, kTooShort,
                                            kTooShort, kTooShort, kTooShort);
}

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
    const __m128i byte1High = Byte1High();
    const __m128i byte1Low = Byte1Low();
    const __m128i byte2High = Byte2High();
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
    if (i + 16 <= n) return f;  // stopped early at a fault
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


// The same check 32 bytes at a time: each 128-bit half looks up the same
// tables, and the bytes before a block's upper half are the lower half's.
// Set up inside the AVX2 function: a constructor would be compiled without it.
struct TState2 {
    __m256i prev, incomplete, error, high, cr, zero;
};

__attribute__((target("avx2"))) inline void Block2(TState2& st, __m256i in) {
    st.cr = _mm256_or_si256(st.cr, _mm256_cmpeq_epi8(in, _mm256_set1_epi8('\r')));
    st.zero = _mm256_or_si256(st.zero, _mm256_cmpeq_epi8(in, _mm256_setzero_si256()));
    if (_mm256_movemask_epi8(in) == 0) {
        st.error = _mm256_or_si256(st.error, st.incomplete);
        st.incomplete = _mm256_setzero_si256();
        st.prev = in;
        return;
    }
    st.high = _mm256_or_si256(st.high, in);
    const __m256i byte1High = _mm256_broadcastsi128_si256(Byte1High());
    const __m256i byte1Low = _mm256_broadcastsi128_si256(Byte1Low());
    const __m256i byte2High = _mm256_broadcastsi128_si256(Byte2High());
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    // The previous block's upper half before this block's lower half.
    const __m256i before = _mm256_permute2x128_si256(st.prev, in, 0x21);
    const __m256i prev1 = _mm256_alignr_epi8(in, before, 15);
    const __m256i prev2 = _mm256_alignr_epi8(in, before, 14);
    const __m256i prev3 = _mm256_alignr_epi8(in, before, 13);
    const __m256i special = _mm256_and_si256(
        _mm256_and_si256(_mm256_shuffle_epi8(byte1High, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), nibble)),
                         _mm256_shuffle_epi8(byte1Low, _mm256_and_si256(prev1, nibble))),
        _mm256_shuffle_epi8(byte2High, _mm256_and_si256(_mm256_srli_epi16(in, 4), nibble)));
    const __m256i third = _mm256_subs_epu8(prev2, _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80)));
    const __m256i fourth = _mm256_subs_epu8(prev3, _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
    const __m256i must = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
    st.error = _mm256_or_si256(st.error, _mm256_xor_si256(must, special));
    const __m256i most = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                          -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xEF),
                                          static_cast<char>(0xDF), static_cast<char>(0xBF));
    st.incomplete = _mm256_subs_epu8(in, most);
    st.prev = in;
}

__attribute__((target("avx2"))) TUtf8Facts CheckAvx2(const unsigned char* s, std::size_t n) noexcept {
    TState2 st;
    st.prev = st.incomplete = st.error = st.high = st.cr = st.zero = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        Block2(st, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)));
        if ((i & 0xFFF) == 0 && !_mm256_testz_si256(st.error, st.error)) break;
    }
    TUtf8Facts f;
    if (i + 32 <= n) return f;  // stopped early at a fault
    alignas(32) unsigned char last[32] = {};
    const std::size_t rest = n - i;
    std::memcpy(last, s + i, rest);
    const __m256i zeroBefore = st.zero;
    const __m256i tail = _mm256_load_si256(reinterpret_cast<const __m256i*>(last));
    Block2(st, tail);
    const __m256i padding = _mm256_cmpgt_epi8(
        _mm256_set1_epi8(static_cast<char>(rest)),
        _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                         26, 27, 28, 29, 30, 31));
    st.zero = _mm256_or_si256(zeroBefore, _mm256_and_si256(padding, _mm256_cmpeq_epi8(tail, _mm256_setzero_si256())));
    f.wellFormed = _mm256_testz_si256(st.error, st.error) != 0;
    f.multiByte = _mm256_movemask_epi8(st.high) != 0;
    f.hasCr = _mm256_movemask_epi8(st.cr) != 0;
    f.hasZero = _mm256_movemask_epi8(st.zero) != 0;
    return f;
}
}  // namespace
#endif

bool Utf8KernelAvailable(TUtf8Kernel kernel) noexcept {
    switch (kernel) {
    case TUtf8Kernel::Plain: return true;
#ifdef TAZEL_UTF8_SSSE3
    case TUtf8Kernel::Ssse3: return __builtin_cpu_supports("ssse3");
    case TUtf8Kernel::Avx2: return __builtin_cpu_supports("avx2");
#endif
    default: return false;
    }
}

TUtf8Facts CheckUtf8With(TUtf8Kernel kernel, std::string_view text) noexcept {
    if (!Utf8KernelAvailable(kernel)) kernel = TUtf8Kernel::Plain;
#ifdef TAZEL_UTF8_SSSE3
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    if (kernel == TUtf8Kernel::Avx2) return CheckAvx2(s, text.size());
    if (kernel == TUtf8Kernel::Ssse3) return CheckSsse3(s, text.size());
#endif
    return CheckUtf8Plain(text);
}

TUtf8Facts CheckUtf8(std::string_view text) noexcept {
    static const TUtf8Kernel best = Utf8KernelAvailable(TUtf8Kernel::Avx2)    ? TUtf8Kernel::Avx2
                                    : Utf8KernelAvailable(TUtf8Kernel::Ssse3) ? TUtf8Kernel::Ssse3
                                                                              : TUtf8Kernel::Plain;
    return CheckUtf8With(best, text);
}

}  // namespace tazel
