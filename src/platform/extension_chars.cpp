// The process-wide table of extension characters.
#include "platform/extension_chars.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "platform/sjis.h"

namespace tazel {

namespace {

// meaning[i]: 0 while code i is free; kUserDefinedFirst + i once a loaded
// text uses it as its own user-defined character (reserved); any other value
// is the extension character it was given out to. Read without the lock:
// a code, once given out or reserved, never changes.
struct Table {
    std::atomic<char32_t> meaning[kUserDefinedCodeCount] = {};
    std::mutex lock;
    std::unordered_map<char32_t, int> indexOf;  // extension character -> code
    int next = 0;                               // no free code below this
    int given = 0;
};

Table& TheTable() {
    static Table table;
    return table;
}

// With the lock held: the code already given out to `c`, or a fresh one.
int GiveOut(Table& t, char32_t c) {
    if (auto it = t.indexOf.find(c); it != t.indexOf.end()) return it->second;
    while (t.next < kUserDefinedCodeCount && t.meaning[t.next].load(std::memory_order_relaxed) != 0) ++t.next;
    if (t.next == kUserDefinedCodeCount) return -1;
    const int index = t.next++;
    t.meaning[index].store(c, std::memory_order_release);
    t.indexOf.emplace(c, index);
    ++t.given;
    return index;
}

constexpr char32_t OwnMeaning(int index) noexcept { return kUserDefinedFirst + static_cast<char32_t>(index); }

}  // namespace

char32_t UserDefinedCodeMeaning(int index) noexcept {
    const char32_t m = TheTable().meaning[index].load(std::memory_order_acquire);
    return m != 0 ? m : OwnMeaning(index);
}

bool IsExtensionCode(int index) noexcept {
    const char32_t m = TheTable().meaning[index].load(std::memory_order_acquire);
    return m != 0 && m != OwnMeaning(index);
}

int ExtensionIndexFor(char32_t c) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    if (c >= kUserDefinedFirst && c <= kUserDefinedLast) {
        const int own = static_cast<int>(c - kUserDefinedFirst);
        char32_t m = t.meaning[own].load(std::memory_order_relaxed);
        if (m == 0) {
            t.meaning[own].store(c, std::memory_order_release);
            m = c;
        }
        if (m == c) return own;
        // Its own code stands for another character already.
    }
    return GiveOut(t, c);
}

#if defined(__x86_64__) && defined(__GNUC__)
namespace {

// The bytes of the 64 in `a` and `b` that lie in [lo, hi] (unsigned).
__attribute__((target("avx2"))) inline uint64_t RangeMask64(__m256i a, __m256i b, unsigned char lo,
                                                            unsigned char hi) noexcept {
    const __m256i from = _mm256_set1_epi8(static_cast<char>(lo)), span = _mm256_set1_epi8(static_cast<char>(hi - lo));
    const __m256i x = _mm256_sub_epi8(a, from), y = _mm256_sub_epi8(b, from);
    const auto low = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(x, span), x)));
    const auto high = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(y, span), y)));
    return uint64_t{low} | uint64_t{high} << 32;
}

// The whole blocks of HasUserDefinedChars, 32 bytes compared at a time:
// answers where it stopped (at a block holding a pair when `found`).
__attribute__((target("avx2"))) std::size_t ScanBlocksAvx2(const char* s, std::size_t n, uint64_t& carry,
                                                            bool& found) noexcept {
    std::size_t i = 0;
    for (; n - i > kMaskBlock; i += kMaskBlock) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 32));
        if (_mm256_movemask_epi8(_mm256_or_si256(a, b)) == 0) {
            carry = 0;
            continue;
        }
        const uint64_t leads = RangeMask64(a, b, 0x81, 0x9F) | RangeMask64(a, b, 0xE0, 0xFC);
        const uint64_t trails = SjisTrailMask(leads, carry);
        if ((RangeMask64(a, b, 0xF0, 0xF9) & ~trails) != 0) {
            found = true;
            return i;
        }
    }
    return i;
}

}  // namespace
#endif

bool HasUserDefinedChars(std::string_view sjis) noexcept {
    const char* const s = sjis.data();
    const std::size_t n = sjis.size();
    std::size_t i = 0;
    // Whole blocks of 64 bytes while a byte follows the block, so that a
    // user-defined lead byte anywhere in it has its second byte. F0-F9 are
    // often second bytes (of ん, for one); which bytes are is worked out for
    // the whole block at once from where the possible lead bytes lie.
    uint64_t carry = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    // Where the processor can, the blocks 32 bytes at a time first (the
    // whole-file scan of every opened text).
    if (n > kMaskBlock && __builtin_cpu_supports("avx2")) {
        bool found = false;
        i = ScanBlocksAvx2(s, n, carry, found);
        if (found) return true;
    }
#endif
    while (n - i > kMaskBlock) {
        if (MaskOfHigh(s + i) == 0) {
            carry = 0;
        } else {
            const SjisLeadMasks m = SjisLeadsOf(s + i);
            const uint64_t trails = SjisTrailMask(m.leads, carry);
            if ((m.userDefined & ~trails) != 0) return true;
        }
        i += kMaskBlock;
    }
    // The rest a character at a time.
    i += carry;
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (!IsDBCSLeadByte(c) || i + 1 >= n) {
            ++i;
            continue;
        }
        if (IsUserDefinedLead(c)) return true;
        i += 2;
    }
    return false;
}

std::size_t AdoptUserDefinedChars(std::string& sjis) {
    // Most texts hold no user-defined character; only those need the walk.
    if (!HasUserDefinedChars(sjis)) return 0;
    std::string out;
    bool rebuilt = false;
    std::size_t lost = 0;
    const std::size_t n = sjis.size();
    std::size_t i = 0, copied = 0;
    while (i < n) {
        const std::size_t length = CharLengthAt(sjis, i);
        const int index = length == 2 ? UserDefinedIndex(static_cast<unsigned char>(sjis[i]),
                                                         static_cast<unsigned char>(sjis[i + 1]))
                                      : -1;
        if (index < 0) {
            i += length;
            continue;
        }
        int now = ExtensionIndexFor(OwnMeaning(index));
        if (now != index) {
            if (now >= 0) {
                const std::uint16_t code = UserDefinedCode(now);
                sjis[i] = static_cast<char>(code >> 8);
                sjis[i + 1] = static_cast<char>(code & 0xFF);
            } else {
                if (!rebuilt) out.reserve(n);
                rebuilt = true;
                out.append(sjis, copied, i - copied);
                out.push_back('?');
                copied = i + 2;
                ++lost;
            }
        }
        i += length;
    }
    if (rebuilt) {
        out.append(sjis, copied, std::string::npos);
        sjis = std::move(out);
    }
    return lost;
}

int ExtensionCharCount() noexcept {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.given;
}

void ClearExtensionCharsForTesting() {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    for (auto& m : t.meaning) m.store(0, std::memory_order_relaxed);
    t.indexOf.clear();
    t.next = 0;
    t.given = 0;
}

}  // namespace tazel
