// Width mappings checked character by character against Unicode's own
// full-width/half-width correspondence, decoded through the code page 932
// tables (which come from iconv, not from the mapping under test).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "jcode/width_map.h"
#include "platform/cp932.h"

namespace {

using namespace std::string_literals;
using namespace tazel;

// Full-width counterpart of U+FF61..U+FF9F (half-width kana and punctuation).
constexpr char16_t kKanaZen[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5,
    0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC,
    0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4,
    0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C,
};

// Half-width byte (0xA1..0xDF) -> its full-width code point.
char16_t KanaZen(unsigned char b) { return kKanaZen[b - 0xA1]; }

// Half-width kana bytes that take the voiced mark 0xDE. 0xB3 is in the set only because ウ with the
// mark becomes ヴ, whose code point is not KanaZen + 1, so both callers below treat 0xB3 on its
// own.
bool TakesVoiced(unsigned char b) { return b == 0xB3 || (b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE); }
// The five kana that also take the semi-voiced mark 0xDF. Their semi-voiced full-width form is
// KanaZen + 2, for example 0x30CF + 2 = 0x30D1.
bool TakesSemiVoiced(unsigned char b) { return b >= 0xCA && b <= 0xCE; }

// What the half-width mapping must give for one full-width code point:
// empty when the character has no half-width form.
std::string ExpectedHalf(char16_t u) {
    // The ideographic space narrows to the ASCII space.
    if (u == 0x3000) return " ";
    // The full-width ASCII block lies 0xFEE0 above '!'..'~', so U+FF21 - 0xFEE0 = 0x41 'A'. This
    // range also covers U+FF3C and U+FF5E, so '\\' and '~' each have two full-width sources.
    if (u >= 0xFF01 && u <= 0xFF5E) return std::string(1, static_cast<char>(u - 0xFEE0));
    // The Japanese forms of \ ~ ' ".
    if (u == 0xFFE5) return "\\";
    if (u == 0xFFE3) return "~";
    if (u == 0x2019) return "'";
    if (u == 0x201D) return "\"";
    // Tries every half-width kana byte three ways: the plain kana gives one byte, KanaZen + 1
    // gives the byte and 0xDE, and KanaZen + 2 gives the byte and 0xDF. The first match in byte
    // order wins.
    for (int b = 0xA1; b <= 0xDF; ++b) {
        const char k = static_cast<char>(b);
        if (KanaZen(static_cast<unsigned char>(b)) == u) return std::string(1, k);
        // 0xB3 is skipped here because KanaZen(0xB3) + 1 is the small kana that byte 0xAA already
        // gives on its own, not ヴ.
        if (TakesVoiced(static_cast<unsigned char>(b)) && b != 0xB3 && KanaZen(static_cast<unsigned char>(b)) + 1 == u)
            return std::string{k, '\xDE'};
        if (TakesSemiVoiced(static_cast<unsigned char>(b)) && KanaZen(static_cast<unsigned char>(b)) + 2 == u)
            return std::string{k, '\xDF'};
    }
    // ヴ cannot come out of the loop, so it is matched after it, as ウ's byte followed by the voiced
    // mark.
    if (u == 0x30F4) return "\xB3\xDE"s;  // ヴ
    // Empty tells the caller that this character must pass through unchanged.
    return {};
}

// Walks each lead byte 0x81..0x9F and 0xE0..0xFC with each trail byte 0x40..0xFC and decodes the
// pair through the separate CP932 table. ToHalfWidth must give ExpectedHalf's bytes, or the pair
// itself when those are empty.
TEST(ToHalfWidth, EveryDoubleByteCharacter) {
    const Cp932Map& map = Cp932Tables();
    // Counts only the pairs that have a half-width form. The total at the end shows that every
    // counterpart ExpectedHalf knows was reached.
    int mapped = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        // 0xA0..0xDF are single-byte codes in CP932, never lead bytes.
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const char16_t u = map.pair[Cp932Map::PairIndex(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail))];
            // Pairs the table does not decode come back as 0 or the replacement character and have
            // nothing to check.
            if (u == 0 || u == kUnicodeReplacement) continue;
            const std::string zen{static_cast<char>(lead), static_cast<char>(trail)};
            std::string expected = ExpectedHalf(u);
            if (expected.empty()) {
                expected = zen;
            } else {
                ++mapped;
            }
            EXPECT_EQ(ToHalfWidth(zen), expected) << std::hex << lead << ' ' << trail << " U+" << static_cast<int>(u);
        }
    }
    // Every counterpart was reached: 94 ASCII forms (＂ ＇ twice), 4 Japanese
    // forms, the space, 63 kana, 21 voiced (ヴ among them) and 5 semi-voiced.
    EXPECT_EQ(mapped, 94 + 2 + 4 + 1 + 63 + 21 + 5);
}

// Decodes ToFullWidth's output with Cp932ToUtf16 so that the expectation can be written in code
// points. The special characters are tested before the offset rule, which would otherwise send
// space to U+FF00 and '\\' to U+FF3C.
TEST(ToFullWidth, EverySingleByteCharacter) {
    for (int b = 0; b <= 0xFF; ++b) {
        const std::string han(1, static_cast<char>(b));
        const std::u16string wide = Cp932ToUtf16(ToFullWidth(han));
        std::u16string expected;
        if (b == 0x20) {
            expected = u"\u3000";
        } else if (b == '\\') {
            expected = u"\uFFE5";
        } else if (b == '~') {
            expected = u"\uFFE3";
        } else if (b == '\'') {
            expected = u"\u2019";
        } else if (b == '"') {
            expected = u"\u201D";
        } else if (b > 0x20 && b < 0x7F) {
            expected = std::u16string(1, static_cast<char16_t>(b + 0xFEE0));
        } else if (b >= 0xA1 && b <= 0xDF) {
            expected = std::u16string(1, KanaZen(static_cast<unsigned char>(b)));
        } else {
            // These bytes must come back as the same single byte, so they are compared raw rather
            // than decoded.
            EXPECT_EQ(ToFullWidth(han), han) << b;  // controls, 0x7F, 0x80, 0xA0, lone lead bytes, 0xFD-0xFF
            continue;
        }
        EXPECT_EQ(wide, expected) << std::hex << b;
    }
}

// Each half-width kana is followed by each mark. A kana that takes the mark becomes one full-width
// character. Any other pair widens both bytes separately, and the mark becomes KanaZen(0xDE) or
// KanaZen(0xDF).
TEST(ToFullWidth, VoicedMarksMergeWhereTheKanaTakesThem) {
    for (int b = 0xA1; b <= 0xDF; ++b) {
        const unsigned char k = static_cast<unsigned char>(b);
        for (int mark : {0xDE, 0xDF}) {
            const std::string han{static_cast<char>(b), static_cast<char>(mark)};
            std::u16string expected;
            // ウ followed by ﾞ is the one voiced merge that does not land at KanaZen + 1.
            if (mark == 0xDE && b == 0xB3) {
                expected = u"\u30F4";
            } else if (mark == 0xDE && TakesVoiced(k)) {
                expected = std::u16string(1, static_cast<char16_t>(KanaZen(k) + 1));
            } else if (mark == 0xDF && TakesSemiVoiced(k)) {
                expected = std::u16string(1, static_cast<char16_t>(KanaZen(k) + 2));
            } else {
                expected = {KanaZen(k), KanaZen(static_cast<unsigned char>(mark))};
            }
            EXPECT_EQ(Cp932ToUtf16(ToFullWidth(han)), expected) << std::hex << b << ' ' << mark;
            // And back: a merged character splits into the same two bytes.
            EXPECT_EQ(ToHalfWidth(ToFullWidth(han)), han) << std::hex << b << ' ' << mark;
        }
    }
}

TEST(WidthMap, RoundTripOfPrintableAscii) {
    std::string ascii;
    for (int c = 0x20; c < 0x7F; ++c) ascii.push_back(static_cast<char>(c));
    EXPECT_EQ(ToHalfWidth(ToFullWidth(ascii)), ascii);
}

// Each case gives one input and what both directions must return. A trail byte such as 0x5C or 'A'
// belongs to its pair. In the lone-lead case 'a' widens to 82 81 and the final 0x82 is kept.
TEST(WidthMap, CharacterBoundariesInMixedText) {
    struct Case {
        const char* what;
        std::string in;
        std::string half;
        std::string full;
    } cases[] = {
        {"trail byte 0x5C of 表 is not a yen sign", "\x95\x5C"s, "\x95\x5C"s, "\x95\x5C"s},
        {"trail byte A of a pair is not widened", "\x82\x41"s /* an unassigned pair whose trail byte is A */, "\x82\x41"s, "\x82\x41"s},
        {"lone lead byte at the end is kept", "a\x82"s, "a\x82"s, "\x82\x81\x82"s},
        {"hiragana and kanji stay", "\x82\xA0\x88\x9F"s /* あ亜 */, "\x82\xA0\x88\x9F"s, "\x82\xA0\x88\x9F"s},
        {"ヵ ヶ ヮ ヰ ヱ have no half-width form", "\x83\x95\x83\x96\x83\x8E\x83\x90\x83\x91"s,
         "\x83\x95\x83\x96\x83\x8E\x83\x90\x83\x91"s, "\x83\x95\x83\x96\x83\x8E\x83\x90\x83\x91"s},
        {"mixed", "A\x83\x4B" "1 \x81\x40"s /* Aガ1 　 */, "A\xB6\xDE" "1  "s,
         "\x82\x60\x83\x4B\x82\x50\x81\x40\x81\x40"s},
        {"kana mark after a double-byte character is not merged", "\x82\xA0\xDE"s, "\x82\xA0\xDE"s,
         "\x82\xA0\x81\x4A"s},
        {"empty", "", "", ""},
    };
    // Both directions are checked on the same input.
    for (const Case& c : cases) {
        EXPECT_EQ(ToHalfWidth(c.in), c.half) << c.what;
        EXPECT_EQ(ToFullWidth(c.in), c.full) << c.what;
    }
}

// An extension character is a double-byte character with no other width.
TEST(WidthMap, ExtensionCharactersStayAsTheyAre) {
    // Cleared before and after, so extension characters left by other tests neither affect this
    // one nor outlive it.
    ClearExtensionCharsForTesting();
    // Whatever bytes these two become, they must pass through both mappings unchanged while the
    // 'A' between them changes width.
    const std::string smile = Utf8ToCp932("😀"), dash = Utf8ToCp932("—");
    EXPECT_EQ(ToHalfWidth(smile + "\x82\x60" + dash), smile + "A" + dash);
    EXPECT_EQ(ToFullWidth(smile + "A" + dash), smile + "\x82\x60" + dash);
    ClearExtensionCharsForTesting();
}

}  // namespace
