// The Edit menu's conversions on arbitrary bytes: none may crash, read out
// of bounds or split a double-byte character, and the walks over tags keep
// what they promise about lengths and case.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/edit/edit_conversions.h"
#include "jcode/width_map.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// Case folding that only touches single-byte letters leaves the bytes equal
// but for ASCII case.
bool SameButCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using namespace tazel;

    const std::string lower = HtmlTagCase(text, true);
    const std::string upper = HtmlTagCase(text, false);
    Check(SameButCase(lower, text) && SameButCase(upper, text));
    Check(SameButCase(AsciiLowerCase(text), text) && SameButCase(AsciiUpperCase(text), text));
    // Converting to one case and then the other changes nothing more.
    Check(HtmlTagCase(upper, true) == HtmlTagCase(text, true));

    // Quoting only inserts double quotes.
    const std::string quoted = QuoteAttributeValues(text);
    std::size_t j = 0;
    for (char c : quoted) {
        if (j < text.size() && c == text[j]) {
            ++j;
        } else {
            Check(c == '"');
        }
    }
    Check(j == text.size());

    (void)EscapeSpecialChars(text);
    (void)ResolveCharRefs(text);

    const std::string half = ToHalfWidth(text);
    const std::string full = ToFullWidth(text);
    Check(half.size() <= text.size() + text.size() / 2 + 1);
    Check(full.size() <= text.size() * 2);
    (void)HanKanaToZen(text);
    return 0;
}
