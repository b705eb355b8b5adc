// Full-width <-> half-width mapping of code page 932 text, as the Japanese
// Windows width mapping does it: used by the Edit menu's width conversions and
// by the macro functions Zen2Han / Han2Zen. Text in and out is code page 932.
#pragma once

#include <string>
#include <string_view>

// HanKanaToZen (half-width katakana only, voiced marks merged) lives with the
// other code conversions; it is part of this family as well.
#include "jcode/kanji_code.h"

namespace tazel {

// Full-width letters, digits and symbols, the ideographic space, katakana
// (voiced ones split into the kana and a voiced mark) and the kana
// punctuation become their half-width forms. Characters without a half-width
// counterpart (hiragana, kanji, ヮ ヰ ヱ ヵ ヶ, ...) stay as they are. A
// double-byte character is never split; a lone lead byte at the end is kept.
std::string ToHalfWidth(std::string_view sjis);

// ASCII (0x20-0x7E) and half-width katakana become full-width; a voiced or
// semi-voiced mark after a kana that takes it is merged into one character.
// In Japanese text 0x5C is the yen sign and 0x7E the overline, and ' and "
// have no JIS X 0208 full-width form, so they widen to ￥ ￣ ’ ” (and
// ToHalfWidth maps those back).
std::string ToFullWidth(std::string_view sjis);

}  // namespace tazel
