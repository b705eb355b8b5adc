// Recognition of codes and line ends, and the JIS / EUC-JP / UTF-8 conversions.
#include <gtest/gtest.h>

#include <stdexcept>

#include "jcode/kanji_code.h"

namespace {

using namespace std::string_literals;
using namespace tazel;

// The last byte is not examined, so a trailing 0xFF or a lone high byte leaves kcAscii. 0xFF
// elsewhere, or a control byte even past 512 bytes, gives kcBinary. ESC $ B gives kcJis and ESC $
// @ gives kcJisOld. ESC ( B alone or a cut-short ESC $ stays kcAscii. UTF-8 あ comes out kcSjis.
TEST(DetectKanjiCode, Cases) {
    // Bytes that fit both codes give kcEucOrSjis. An EUC-only byte decides kcEuc, and a Shift_JIS
    // lead decides kcSjis. Inside a run of high bytes, 0x9D is not taken as a lead, though it is
    // one as a first byte. A byte below 0x40 ends the run, and the scan goes on.
    struct Case {
        const char* what;
        std::string text;
        TKanjiCode expected;
    } cases[] = {
        {"empty", "", kcAscii},
        {"7-bit", "<p>text</p>\r\n", kcAscii},
        {"0xFF as the last byte is never looked at", "A\xFF"s, kcAscii},
        {"0xFF elsewhere", "\xFF" "A"s, kcBinary},
        {"control byte", "ab\x01x"s, kcBinary},
        {"control byte past 512 bytes, found by the main scan", std::string(600, 'a') + "\x02x"s, kcBinary},
        {"ESC ( B without ESC $", "\x1b(Babc", kcAscii},
        {"ESC $ B", "a\x1b$B$\"\x1b(J", kcJis},
        {"ESC $ @", "\x1b$@$\"", kcJisOld},
        {"ESC $ cut short", "ab\x1b$", kcAscii},
        {"Shift_JIS kanji", "\x88\x9F"s, kcSjis},
        {"EUC or Shift_JIS goes on to the end", "\xB0\xA1"s, kcEucOrSjis},
        {"EUC-only second byte", "\xB0\xF0"s, kcEuc},
        {"EUC-only first byte", "a\xF0\xA1"s, kcEuc},
        {"UTF-8 あ", "\xE3\x81\x82"s, kcSjis},
        {"UTF-8 with a second byte A1-BF stays undecided", "\xEF\xBD\xA1"s, kcEucOrSjis},
        {"SS2 then half-width kana", "\x8E\xB1 "s, kcEucOrSjis},
        {"0x8E then an ASCII byte", "\x8E\x41"s, kcSjis},
        {"half-width kana then ASCII", "\xB1 "s, kcSjis},
        {"0x80 and 0xA0 decide nothing", "\x80\xA0 "s, kcAscii},
        {"run: a Shift_JIS lead byte decides", "\xB0\xE0\x40\x88"s, kcSjis},
        {"run: 0xFD decides EUC", "\xB0\xE0\xC0\xFD"s, kcEuc},
        {"run: 0x9D is no lead inside a run", "\xB0\xE0\x9D\x9E"s, kcEucOrSjis},
        {"0x9D as a first byte is a lead", "\x9D\x40"s, kcSjis},
        {"run ends below 0x40 and the scan goes on", "\xB0\xE0 \xF0\xA1"s, kcEuc},
        {"lone high byte", "\xB0"s, kcAscii},
    };
    for (const Case& c : cases) EXPECT_EQ(DetectKanjiCode(c.text), c.expected) << c.what;
}

// Two JIS rows share one Shift_JIS lead byte. Row 0x21 gives lead 0x81 with trails from 0x40, and
// the even row 0x24 gives lead 0x82 with trails from 0x9F, so 0x24 0x22 becomes 0x82 0xA0. The
// pair 0x21 0x60 lands on trail 0x80, skipping 0x7F.
TEST(PairArithmetic, KnownPairs) {
    // あ, 亜, the last JIS X 0208 character, and a row-even character.
    struct Case {
        unsigned char j1, j2, s1, s2;
    } cases[] = {{0x24, 0x22, 0x82, 0xA0}, {0x30, 0x21, 0x88, 0x9F}, {0x74, 0x26, 0xEA, 0xA4}, {0x21, 0x21, 0x81, 0x40},
                 {0x25, 0x74, 0x83, 0x94}, {0x21, 0x60, 0x81, 0x80}};
    for (const Case& c : cases) {
        EXPECT_EQ(JisPairToSjis(c.j1, c.j2), std::make_pair(c.s1, c.s2));
        EXPECT_EQ(SjisPairToJis(c.s1, c.s2), std::make_pair(c.j1, c.j2));
    }
}

// HalfKanaToJis moves pos past the kana, and also past a following sound mark when the two
// combine. A mark that cannot combine is left for the next call. A pos at the end throws
// out_of_range, and a byte that is not half-width kana throws invalid_argument.
TEST(HalfKanaToJis, MergesMarksAndAdvances) {
    struct Case {
        std::string text;
        unsigned char j1, j2;
        std::size_t next;
    } cases[] = {
        {"\xB6\xDE"s, 0x25, 0x2C, 2},  // ｶﾞ -> ガ
        {"\xCA\xDF"s, 0x25, 0x51, 2},  // ﾊﾟ -> パ
        {"\xB3\xDE"s, 0x25, 0x74, 2},  // ｳﾞ -> ヴ
        {"\xB1\xDE"s, 0x25, 0x22, 1},  // ｱ: the mark stays
        {"\xB6\xDF"s, 0x25, 0x2B, 1},  // ｶ takes no semi-voiced mark
        {"\xCA"s, 0x25, 0x4F, 1},      // ﾊ at the end
        {"\xA1"s, 0x21, 0x23, 1},      // ｡ in the symbol row
        {"\xB0"s, 0x21, 0x3C, 1},      // ｰ
        {"\xDE"s, 0x21, 0x2B, 1},      // ﾞ alone
    };
    for (const Case& c : cases) {
        std::size_t pos = 0;
        EXPECT_EQ(HalfKanaToJis(c.text, pos), std::make_pair(c.j1, c.j2)) << c.text;
        EXPECT_EQ(pos, c.next) << c.text;
    }
    std::size_t pos = 1;
    // pos 1 is the end of the one-byte text.
    EXPECT_THROW(HalfKanaToJis("\xB1", pos), std::out_of_range);
    pos = 0;
    EXPECT_THROW(HalfKanaToJis("a", pos), std::invalid_argument);
}

// Bytes that do not form a whole character are copied through, for example a cut-short escape, a
// lone byte in two-byte mode, or an EUC lead or SS2 at the end. JisToSjis pairs CR LF like any two
// bytes while in two-byte mode. HanKanaToZen merges a mark where a combined form exists, otherwise
// writes the mark separately, and leaves trail bytes alone.
TEST(Conversions, Cases) {
    struct Case {
        const char* what;
        std::string (*convert)(std::string_view);
        std::string in, out;
    } cases[] = {
        {"JIS: two-byte run", JisToSjis, "a\x1b$B$\"$$\x1b(Jb", "a\x82\xA0\x82\xA2" "b"s},
        {"JIS: old designation converts too", JisToSjis, "\x1b$@$\"\x1b(B", "\x82\xA0"s},
        {"JIS: a line end inside two-byte mode is paired", JisToSjis, "\x1b$B\r\n", "\x77\x29"s},
        {"JIS: ESC ( I is not interpreted", JisToSjis, "\x1b(I1", "1"},
        {"JIS: escape cut short is kept", JisToSjis, "a\x1b$", "a\x1b$"},
        {"JIS: lone byte in two-byte mode is kept", JisToSjis, "\x1b$B$\"$", "\x82\xA0$"s},
        {"EUC: kanji and SS2 kana", EucToSjis, "\xA4\xA2\x8E\xB1z"s, "\x82\xA0\xB1z"s},
        {"EUC: 0x80 and 0xFF are copied", EucToSjis, "\x80\xFF"s, "\x80\xFF"s},
        {"EUC: lead at the end is kept", EucToSjis, "a\xA4"s, "a\xA4"s},
        {"EUC: SS2 at the end is kept", EucToSjis, "a\x8E"s, "a\x8E"s},
        {"to JIS: kana widened, closed before the line end", SjisToJis, "\xB6\xDE\r\n"s, "\x1b$B%,\x1b(J\r\n"},
        {"to JIS: closed before ASCII", SjisToJis, "\x82\xA0" "a"s, "\x1b$B$\"\x1b(Ja"},
        {"to JIS: closed at the end of the text", SjisToJis, "a\x82\xA0"s, "a\x1b$B$\"\x1b(J"},
        {"to JIS: lone lead at the end dropped", SjisToJis, "\x82\xA0\x82"s, "\x1b$B$\"\x1b(J"},
        {"to EUC: kanji and kana", SjisToEuc, "\x82\xA0\xB1"s, "\xA4\xA2\x8E\xB1"s},
        {"to EUC: kana at the very end", SjisToEuc, "a\xB1"s, "a\x8E\xB1"s},
        {"to EUC: lone lead at the end kept", SjisToEuc, "a\x82"s, "a\x82"s},
        {"widen: ﾊﾟ", HanKanaToZen, "\xCA\xDF"s, "\x83\x70"s},
        {"widen: ｳﾞ", HanKanaToZen, "\xB3\xDE"s, "\x83\x94"s},
        {"widen: ｱﾞ is two characters", HanKanaToZen, "\xB1\xDE"s, "\x83\x41\x81\x4A"s},
        {"widen: ﾎﾞﾟ", HanKanaToZen, "\xCE\xDE\xDF"s, "\x83\x7B\x81\x4B"s},
        {"widen: ｯｰﾝ｡", HanKanaToZen, "\xAF\xB0\xDD\xA1"s, "\x83\x62\x81\x5B\x83\x93\x81\x42"s},
        {"widen: trail bytes in the kana range stay", HanKanaToZen, "\x88\xB1\xB1"s, "\x88\xB1\x83\x41"s},
        {"widen: lone lead at the end", HanKanaToZen, "\xB1\x88"s, "\x83\x41\x88"s},
    };
    for (const Case& c : cases) EXPECT_EQ(c.convert(c.in), c.out) << c.what;
}

// IsUtf8Text is true only when a well-formed multi-byte sequence occurs and no malformed one does.
// ASCII alone is false. A lead in the last byte is not tested, so E3 81 82 C3 is true.
TEST(Utf8, Recognition) {
    struct Case {
        std::string text;
        bool utf8;
    } cases[] = {
        {"\xE3\x81\x82"s, true},
        {"ascii only", false},
        {"\xC3\xA9x"s, true},
        {"\xE3\x81"s, false},                 // cut short
        {"\xE3\x81\x82\xC3"s, true},          // the last byte never starts a test
        {"\xF0\x9F\x98\x80"s, true},          // four-byte sequences count
        {"\xEF\xBB\xBF\xF0\xA0\xAE\xB7"s, true},  // 𠮷 after a mark
        // Overlong forms, surrogates and values beyond U+10FFFF are malformed.
        {"\xC0\xBCscript\xC0\xBE"s, false},
        {"\xE0\x80\xBC"s, false},
        {"\xF0\x80\x80\xBC"s, false},
        {"\xED\xA0\x80"s, false},
        {"\xF4\x90\x80\x80"s, false},
        {"\xF5\x80\x80\x80"s, false},
        {"\x82\xA0"s, false},                 // Shift_JIS
        {"\xE3\x81\x82\x82\xA0"s, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsUtf8Text(c.text), c.utf8) << c.text;
        // The one-pass test-and-decode agrees with the test followed by the decode.
        auto both = c.utf8 ? Utf8ToSjis(c.text) : std::nullopt;
        EXPECT_EQ(Utf8TextToSjis(c.text), both) << c.text;
    }
}

// Utf8ToSjis returns nothing for malformed input, including cut-short, broken, stray and five-byte
// sequences. replaced is checked only where decoding succeeds.
TEST(Utf8, DecodingFailsOnMalformedTextAndCountsReplacements) {
    struct Case {
        std::string utf8;
        std::optional<std::string> sjis;
        std::size_t replaced;
    } cases[] = {
        {"a\xE3\x81\x82z"s, "a\x82\xA0z"s, 0},
        {"\xEF\xBD\xB1"s, "\xB1"s, 0},  // half-width ｱ
        {"\xC0\xBC"s, std::nullopt, 0},
        {"\xE0\x80\xBC"s, std::nullopt, 0},
        {"\xE3\x81"s, std::nullopt, 0},
        {"\xE3\x41\x82"s, std::nullopt, 0},
        {"\x80"s, std::nullopt, 0},
        {"\xF8\x80\x80\x80\x80"s, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        std::size_t replaced = 0;
        EXPECT_EQ(Utf8ToSjis(c.utf8, &replaced), c.sjis) << c.utf8;
        if (c.sjis) {
            EXPECT_EQ(replaced, c.replaced) << c.utf8;
        }
    }
    EXPECT_EQ(SjisToUtf8("a\x82\xA0\xB1"s), "a\xE3\x81\x82\xEF\xBD\xB1"s);
    // Characters without a Shift_JIS form of their own come back.
    for (const std::string& utf8 : {"\xF0\x9F\x98\x80!"s, "\xC3\xA9"s, "\xE3\x80\x9C"s}) {
        // Starting at 99 shows that Utf8ToSjis writes the 0 itself.
        std::size_t replaced = 99;
        auto sjis = Utf8ToSjis(utf8, &replaced);
        ASSERT_TRUE(sjis) << utf8;
        EXPECT_EQ(replaced, 0u);
        EXPECT_EQ(SjisToUtf8(*sjis), utf8);
    }
}

// A file that is UTF-8 but for a few malformed bytes.
TEST(Utf8, MostlyUtf8) {
    const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE";  // 日本語の
    struct Case {
        std::string text;
        bool mostly;
    } cases[] = {
        {japanese + "caf\xE9", true},
        {japanese + japanese + "\xE9\xE9", true},
        {japanese + "\xE9\xE9", false},
        {"caf\xE9", false},
        {"\x93\xFA\x96\x7B\x8C\xEA\x82\xCC"s, false},      // 日本語の in Shift_JIS
        {"\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xCE"s, false},      // in EUC-JP
        {"\xC3\xBD\xC4\xC3\xBD\xC4"s, false},              // ﾃｽﾄﾃｽﾄ in Shift_JIS
        // Fifty stray bytes early in a long UTF-8 text, each after a few
        // good characters.
        {[&] {
             std::string s;
             for (int i = 0; i < 50; ++i) s += japanese + "\xE9";
             for (int i = 0; i < 2000; ++i) s += japanese;
             return s;
         }(),
         true},
        // Shift_JIS text long enough to be settled before its end.
        {[] {
             std::string s;
             for (int i = 0; i < 2000; ++i) s += "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC abc "s;
             return s;
         }(),
         false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsMostlyUtf8Text(c.text), c.mostly) << c.text;
}

// Where the declared value stands, for rewriting it: the value alone, as
// written, also when it runs over the first 1,024 bytes.
TEST(Utf8, DeclarationValuePlaces) {
    struct Case {
        std::string text;
        std::string value;  // empty: none found
        TDeclaredCode code;
    } cases[] = {
        {"<meta charset=\"EUC-JP\">", "EUC-JP", dcEuc},
        {"<META CHARSET = 'Shift_JIS' >", "Shift_JIS", dcSjis},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html;charset=UTF-8\">", "UTF-8", dcUtf8},
        {"<?xml version=\"1.0\" encoding=\"iso-2022-jp\"?>", "iso-2022-jp", dcJis},
        {"<meta charset=\"koi8-r\">", "koi8-r", dcNone},
        {"<meta charset=\"\"><meta charset=\"utf-8\">", "utf-8", dcUtf8},
        {"<p>no declaration</p>", "", dcNone},
        {std::string(1010, ' ') + "<meta charset=\"Shift_JIS\">", "", dcNone},
        {std::string(1000, ' ') + "<meta charset=\"Shift_JIS\">", "Shift_JIS", dcSjis},
    };
    for (const Case& c : cases) {
        const TCodeDeclaration d = FindCodeDeclaration(c.text);
        EXPECT_EQ(d.Found, !c.value.empty()) << c.text;
        if (d.Found) {
            // Offset and Length cut out the value exactly as written, case included.
            EXPECT_EQ(c.text.substr(d.Offset, d.Length), c.value) << c.text;
        }
        EXPECT_EQ(d.Code, c.code) << c.text;
    }
}

// x-sjis counts as Shift_JIS. A declaration after an unrelated meta tag is still found. charset=
// in plain text is not a declaration, and one starting at byte 1,024 is not seen.
TEST(Utf8, DeclaredCodes) {
    struct Case {
        std::string text;
        TDeclaredCode code;
    } cases[] = {
        {"<meta charset=\"EUC-JP\">", dcEuc},
        {"<META CHARSET=shift_jis>", dcSjis},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=x-sjis\">", dcSjis},
        {"<?xml version=\"1.0\" encoding='ISO-2022-JP'?>", dcJis},
        {"<?xml version=\"1.0\"?><meta charset=\"utf-8\">", dcUtf8},
        {"<meta name=\"x\"><meta charset=\"euc-jp\">", dcEuc},
        {"<meta charset=\"koi8-r\">", dcNone},
        {"<p>charset=euc-jp</p>", dcNone},
        {std::string(1024, ' ') + "<meta charset=\"euc-jp\">", dcNone},
    };
    for (const Case& c : cases) EXPECT_EQ(DeclaredCodeOf(c.text), c.code) << c.text;
    // DecodesWithoutError fails the Shift_JIS あ under EUC-JP and the unassigned 0x85 0x40 under
    // Shift_JIS. It also fails an odd byte left in JIS two-byte mode, and an overlong UTF-8 form.
    EXPECT_TRUE(DecodesWithoutError("\xA5\xC6\xA5\xB9\xA5\xC8"s, dcEuc));
    EXPECT_FALSE(DecodesWithoutError("\x82\xA0"s, dcEuc));
    EXPECT_TRUE(DecodesWithoutError("\x82\xA0\xB1"s, dcSjis));
    EXPECT_FALSE(DecodesWithoutError("\x85\x40"s, dcSjis));  // unassigned
    EXPECT_TRUE(DecodesWithoutError("\x1b$B$\"\x1b(B"s, dcJis));
    EXPECT_FALSE(DecodesWithoutError("\x1b$B$\x1b(B"s, dcJis));
    EXPECT_FALSE(DecodesWithoutError("\xC0\xBC"s, dcUtf8));
}

// DetectReturnCode names the first line end it meets, so a CR before an LF gives rcCr.
TEST(ReturnCode, DetectAndConvert) {
    struct Detect {
        std::string text;
        TReturnCode rc;
    } detects[] = {{"", rcNone}, {"ab", rcNone}, {"a\nb", rcLf}, {"a\r\nb", rcCrLf}, {"a\r", rcCr}, {"a\rb\n", rcCr}};
    for (const Detect& d : detects) EXPECT_EQ(DetectReturnCode(d.text), d.rc) << d.text;

    struct Convert {
        std::string text;
        TReturnCode target;
        std::string out;
    } converts[] = {
        {"a\r\nb\r\n", rcLf, "a\nb\n"},
        {"a\r\nb\r\n", rcCr, "a\rb\r"},
        {"a\r\nb", rcCrLf, "a\r\nb"},
        {"a\nb\n", rcCrLf, "a\r\nb\r\n"},
        {"a\rb", rcLf, "a\nb"},
        {"no end", rcLf, "no end"},
        {"a\r\nb\nc", rcCr, "a\rb\nc"},  // only the kind found first
    };
    // ConvertReturnCode rewrites only line ends of the detected kind and leaves text without a
    // line end unchanged.
    for (const Convert& c : converts) EXPECT_EQ(ConvertReturnCode(c.text, c.target), c.out) << c.text;
}

}  // namespace
