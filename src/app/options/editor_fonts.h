// Which installed font families the settings dialog offers for the editor:
// the editor puts every character in cells of one width, so a family is
// offered when its Latin letters all have one width, whatever the family
// says of itself (Japanese fonts such as VL Gothic do not call themselves
// fixed-pitch), and never a font whose letters are pictures.
#pragma once

#include <string>
#include <vector>

namespace tazel {

// What the toolkit measured of one family.
struct TFontFamilyFacts {
    std::string Family;  // UTF-8
    // The advances of A-Z and a-z in the family's own face; 0 where it has
    // no glyph for the letter.
    std::vector<double> LatinAdvances;
    bool Symbol = false;       // a symbol font: its "letters" are signs
    bool ColorGlyphs = false;  // colour glyph tables: an emoji font
};

// The letters whose advances are measured, in LatinAdvances' order.
inline constexpr char kLatinLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

bool IsEditorFont(const TFontFamilyFacts& facts);

}  // namespace tazel
