// The font families the editor can use: see editor_fonts.h.
#include "app/options/editor_fonts.h"

#include <algorithm>
#include <string_view>

namespace tazel {

bool IsEditorFont(const TFontFamilyFacts& f) {
    // "@" families are vertical-writing variants.
    if (f.Family.empty() || f.Family.front() == '@' || f.Symbol || f.ColorGlyphs) return false;
    if (f.LatinAdvances.size() != std::string_view(kLatinLetters).size()) return false;
    const auto [low, high] = std::minmax_element(f.LatinAdvances.begin(), f.LatinAdvances.end());
    // Measured at a large size, a monospaced face's advances are equal to
    // the last bit; hinting may round one of them by a fraction.
    return *low > 0 && *high - *low <= *high / 256;
}

}  // namespace tazel
