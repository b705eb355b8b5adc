// Case mapping and comparison of Shift_JIS text for the macro language.
#include "macro/sjis_case.h"

#include <algorithm>

#include "platform/sjis.h"

namespace tazel {
namespace {

// One double-byte code (lead << 8 | trail) to its upper-case partner, or the
// code itself.
unsigned UpperDouble(unsigned c) {
    if (c >= 0x8281 && c <= 0x829A) return c - 0x21;  // full-width a-z
    if (c >= 0x83BF && c <= 0x83D6) return c - 0x20;  // Greek small letters
    if (c >= 0x8470 && c <= 0x847E) return c - 0x30;  // Cyrillic a .. n
    if (c >= 0x8480 && c <= 0x8491) return c - 0x31;  // Cyrillic o .. ya
    return c;
}

unsigned LowerDouble(unsigned c) {
    if (c >= 0x8260 && c <= 0x8279) return c + 0x21;
    if (c >= 0x839F && c <= 0x83B6) return c + 0x20;
    if (c >= 0x8440 && c <= 0x844E) return c + 0x30;
    if (c >= 0x844F && c <= 0x8460) return c + 0x31;
    return c;
}

template <bool Upper>
std::string MapCase(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size();) {
        const auto b = static_cast<unsigned char>(out[i]);
        if (CharLengthAt(out, i) == 2) {
            const unsigned code = (b << 8) | static_cast<unsigned char>(out[i + 1]);
            const unsigned mapped = Upper ? UpperDouble(code) : LowerDouble(code);
            out[i + 1] = static_cast<char>(mapped & 0xFF);
            i += 2;
            continue;
        }
        if (Upper && b >= 'a' && b <= 'z') out[i] = static_cast<char>(b - 0x20);
        if (!Upper && b >= 'A' && b <= 'Z') out[i] = static_cast<char>(b + 0x20);
        ++i;
    }
    return out;
}

int CompareBytes(std::string_view a, std::string_view b) {
    const int c = a.compare(b);  // char_traits<char> compares as unsigned char
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

std::string SjisUpperCase(std::string_view text) { return MapCase<true>(text); }
std::string SjisLowerCase(std::string_view text) { return MapCase<false>(text); }

int SjisCompareText(std::string_view a, std::string_view b) {
    return CompareBytes(SjisUpperCase(a), SjisUpperCase(b));
}

bool SjisSameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && SjisCompareText(a, b) == 0;
}

int SjisCompareStr(std::string_view a, std::string_view b) {
    if (const int primary = SjisCompareText(a, b); primary != 0) return primary;
    // Equal but for case (case mapping keeps lengths): at the first byte that
    // differs, the lower-case letter sorts first.
    const std::string upperA = SjisUpperCase(a);
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) return a[i] != upperA[i] ? -1 : 1;
    }
    return CompareBytes(a, b);
}

bool AsciiSameText(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 0x20);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 0x20);
        if (x != y) return false;
    }
    return true;
}

}  // namespace tazel
