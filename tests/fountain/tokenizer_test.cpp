// Cutting single rows into tokens: every token kind with its boundaries, for
// the plain parser and for the editor's fountain with its optional scanners.
#include <gtest/gtest.h>

#include "fountain/editor_fountain.h"
#include "fountain/token_parser.h"
#include "fountain_test_util.h"

namespace tazel {
namespace {

using test::ScanAll;
using test::Tok;

// One parameter row for the plain parser. name labels the instance, text is the row to cut, and
// tokens lists the expected tokens in order as kind and text. An empty list means the row gives no
// token.
struct ScanCase {
    // Used only by PrintTo, so a failing instance is reported by this label rather than by the
    // row's raw bytes.
    const char* name;
    std::string text;
    std::vector<Tok> tokens;
};

// gtest finds this PrintTo through argument-dependent lookup when it prints a parameter. It prints
// just the case name, because the rows hold control and lead bytes that would print as unreadable
// escapes.
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

// The fixture holds no state of its own. Each CutsTheRow instance receives one ScanCase through
// GetParam.
class PlainTokens : public testing::TestWithParam<ScanCase> {};

TEST_P(PlainTokens, CutsTheRow) {
    // A fresh parser for every instance, so nothing left over from an earlier case's row can
    // change how this row is cut.
    TTokenParser p;
    // The whole token list is compared at once. A token cut one byte early or late fails just as a
    // wrong kind or a missing token does.
    EXPECT_EQ(ScanAll(p, GetParam().text), GetParam().tokens);
}

// Shift_JIS bytes used below:
//   82 A0 あ, 82 A2 い, 82 9F ぁ, 82 F1 ん, 83 41 ア, 83 94 ヴ, 83 96 ヶ, 83 D6 ω,
//   81 5B ー, 81 7C －, 81 41 、, 81 43 ，, 81 44 ．, 82 4F ０, 82 50 １, 82 51 ２,
//   82 60 Ａ, 82 81 ａ, 82 79 Ｚ, 8A BF 漢, 8E 9A 字, 84 9F ─, B1 B2 ｱｲ, A1 ｡, B0 ｰ.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PlainTokens,
    testing::Values(
        ScanCase{"Identifiers", "abc_1 X9", {{tkAnk, "abc_1"}, {tkAnk, "X9"}}},
        ScanCase{"Integer", "123+4", {{tkInteger, "123"}, {tkSymbol, "+"}, {tkInteger, "4"}}},
        ScanCase{"FloatWithSignedExponent", "12.5e+3;", {{tkFloat, "12.5e+3"}, {tkSymbol, ";"}}},
        ScanCase{"FullStopNotFollowedByDigit", "12. ", {{tkFloat, "12"}, {tkSymbol, "."}}},
        ScanCase{"DigitThenLetterE", "1e", {{tkFloat, "1e"}}},
        ScanCase{"ExponentRightAfterStop", "1.e5", {{tkFloat, "1.e5"}}},
        ScanCase{"ExponentWithoutFraction", "7E-2x", {{tkFloat, "7E-2"}, {tkAnk, "x"}}},
        ScanCase{"FractionStopsAtSecondStop", "1.2.3", {{tkFloat, "1.2"}, {tkSymbol, "."}, {tkInteger, "3"}}},
        ScanCase{"Tabs", "a\tb\t", {{tkAnk, "a"}, {tkTab, "\t"}, {tkAnk, "b"}, {tkTab, "\t"}}},
        ScanCase{"ControlBytesAreBlanks", "\x01" "a\x08\x1f" "b", {{tkAnk, "a"}, {tkAnk, "b"}}},
        ScanCase{"Symbols", "<@>", {{tkSymbol, "<"}, {tkSymbol, "@"}, {tkSymbol, ">"}}},
        ScanCase{"Hiragana", "\x82\xa0\x82\xa2\x82\x9f\x82\xf1" "a",
                 {{tkDbHiragana, "\x82\xa0\x82\xa2\x82\x9f\x82\xf1"}, {tkAnk, "a"}}},
        ScanCase{"HiraganaTakesLongVowelAndMinus", "\x82\xa0\x81\x5b\x81\x7c\x82\xa2",
                 {{tkDbHiragana, "\x82\xa0\x81\x5b\x81\x7c\x82\xa2"}}},
        ScanCase{"KatakanaWithLongVowel", "\x83\x41\x81\x5b\x83\x94\x83\x96",
                 {{tkDbKatakana, "\x83\x41\x81\x5b\x83\x94\x83\x96"}}},
        ScanCase{"KatakanaStopsAtHiragana", "\x83\x41\x82\xa0",
                 {{tkDbKatakana, "\x83\x41"}, {tkDbHiragana, "\x82\xa0"}}},
        ScanCase{"LongVowelAloneIsASymbol", "\x81\x5b", {{tkDbSymbol, "\x81\x5b"}}},
        ScanCase{"FullWidthDigitsWithCommaAndStop", "\x82\x50\x81\x43\x82\x51\x81\x44\x82\x4f",
                 {{tkDbDigit, "\x82\x50\x81\x43\x82\x51\x81\x44\x82\x4f"}}},
        ScanCase{"CommaDoesNotStartDigits", "\x81\x43\x82\x50",
                 {{tkDbSymbol, "\x81\x43"}, {tkDbDigit, "\x82\x50"}}},
        ScanCase{"FullWidthLetters", "\x82\x60\x82\x81\x82\x79\x82\x50",
                 {{tkDbAlpha, "\x82\x60\x82\x81\x82\x79"}, {tkDbDigit, "\x82\x50"}}},
        ScanCase{"GreekIsASymbol", "\x83\xd6\x83\xd6", {{tkDbSymbol, "\x83\xd6"}, {tkDbSymbol, "\x83\xd6"}}},
        ScanCase{"BoxDrawingIsASymbol", "\x84\x9f", {{tkDbSymbol, "\x84\x9f"}}},
        ScanCase{"Punctuation", "\x81\x41", {{tkDbSymbol, "\x81\x41"}}},
        ScanCase{"Kanji", "\x8a\xbf\x8e\x9a\x82\xa0", {{tkDbKanji, "\x8a\xbf\x8e\x9a"}, {tkDbHiragana, "\x82\xa0"}}},
        ScanCase{"HalfWidthKana", "\xb1\xb2\xb0\xa1\xb1",
                 {{tkKana, "\xb1\xb2\xb0"}, {tkKanaSymbol, "\xa1"}, {tkKana, "\xb1"}}},
        ScanCase{"KanaSymbolsOneByOne", "\xa1\xa5", {{tkKanaSymbol, "\xa1"}, {tkKanaSymbol, "\xa5"}}},
        // Invalid Shift_JIS: only the lead byte is taken, the next byte is
        // scanned in its own right.
        ScanCase{"InvalidTrailAfter82", "\x82\x30", {{tkDbSymbol, "\x82"}, {tkInteger, "0"}}},
        ScanCase{"InvalidTrailAfter83", "\x83\xf5 a", {{tkDbSymbol, "\x83"}, {tkDbKanji, "\xf5"}, {tkAnk, "a"}}},
        ScanCase{"InvalidTrailAfter81", "\x81" "0", {{tkDbSymbol, "\x81"}, {tkInteger, "0"}}},
        ScanCase{"KanjiLeadWithAsciiTrail", "\x88\x30", {{tkDbKanji, "\x88"}, {tkInteger, "0"}}},
        ScanCase{"LeadByteAtRowEnd", "a\x82", {{tkAnk, "a"}, {tkDbSymbol, "\x82"}}},
        ScanCase{"KanjiLeadAtRowEnd", "\x8a", {{tkDbKanji, "\x8a"}}},
        ScanCase{"NulEndsTheRow", std::string("ab\0cd", 5), {{tkAnk, "ab"}}},
        // The plain parser knows no quotes, URLs or mail addresses.
        ScanCase{"QuotesAreSymbols", "'a'", {{tkSymbol, "'"}, {tkAnk, "a"}, {tkSymbol, "'"}}},
        ScanCase{"NoUrlWithoutFountain", "http:x",
                 {{tkAnk, "http"}, {tkSymbol, ":"}, {tkAnk, "x"}}}));

// After the row's last token, ScanToken keeps answering tkEof instead of running past the row. The
// same parser is then reused for a row of blanks and for an empty row, so a parser that has
// already hit tkEof must still start each new row afresh.
TEST(FountainParser, EndOfRowRepeatsAndBlankRowsHaveNoTokens) {
    TTokenParser p;
    p.StartRow("x");
    EXPECT_EQ(p.ScanToken(), tkAnk);
    EXPECT_EQ(p.ScanToken(), tkEof);
    EXPECT_EQ(p.ScanToken(), tkEof);
    EXPECT_TRUE(ScanAll(p, "   ").empty());
    EXPECT_TRUE(ScanAll(p, "").empty());
}

// Offsets and lengths count bytes from the start of the row. In "  ab 12" the two leading blanks
// put ab at offset 2 with length 2, and the blank after ab puts 12 at offset 5. ASSERT_EQ stops
// the test on a wrong kind, because the offsets would then belong to another token.
TEST(FountainParser, TokenPositions) {
    TTokenParser p;
    p.StartRow("  ab 12");
    ASSERT_EQ(p.ScanToken(), tkAnk);
    EXPECT_EQ(p.TokenOffset(), 2);
    EXPECT_EQ(p.TokenLength(), 2);
    ASSERT_EQ(p.ScanToken(), tkInteger);
    EXPECT_EQ(p.TokenOffset(), 5);
    EXPECT_EQ(p.TokenText(), "12");
}

// Building the editor parser without a fountain must throw EFountainError carrying exactly this
// message. Reaching FAIL means the constructor returned normally, and an exception of any other
// type escapes the catch and is reported by gtest as an error.
TEST(FountainParser, NeedsAFountain) {
    try {
        TEditorParser p(nullptr);
        FAIL() << "no error";
    } catch (const EFountainError& e) {
        EXPECT_STREQ(e.what(), "TFountainParser.Create need instance of TFountain");
    }
}

// ------------------------------------------------- the editor's fountain

struct EditorCase {
    const char* name;
    // A case that does not use one of these scanners passes an empty string for it. NoPrefixNoHex
    // shows that an empty hex prefix yields no tkHex, so 0x1F splits into an integer and an
    // identifier.
    std::string commenter, hexPrefix, quotation;
    // These flags switch the optional scanners for control codes such as #13 and #$0d, mail
    // addresses and URLs. MailOff, UrlOff and ControlCodesOff each turn one off and show the row
    // falling back to plain tokens.
    bool controlCode, mail, url;
    std::string text;
    std::vector<Tok> tokens;
};

// Names EditorTokens instances by their case, as the ScanCase overload does for the plain table.
void PrintTo(const EditorCase& c, std::ostream* os) { *os << c.name; }

class EditorTokens : public testing::TestWithParam<EditorCase> {};

// Every setting is applied to a new fountain before CreateParser is called, so no case depends on
// another case's settings.
TEST_P(EditorTokens, CutsTheRow) {
    const EditorCase& c = GetParam();
    TEditorFountain f;
    f.SetCommenter(c.commenter);
    f.SetHexPrefix(c.hexPrefix);
    f.SetQuotation(c.quotation);
    f.SetControlCode(c.controlCode);
    f.SetMail(c.mail);
    f.SetUrl(c.url);
    auto p = f.CreateParser();
    EXPECT_EQ(ScanAll(*p, c.text), c.tokens);
}

// Besides the boundaries of each kind, the table fixes which scanner wins where two could start at
// the same byte. Mail wins over a URL, a URL over the commenter, the commenter over the quotation,
// and a control code over a hex prefix equal to its own start byte.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EditorTokens,
    testing::Values(
        EditorCase{"Mail", "", "", "", false, true, true, "to a.b-c@example.co.jp now",
                   {{tkAnk, "to"}, {tkMail, "a.b-c@example.co.jp"}, {tkAnk, "now"}}},
        EditorCase{"MailNeedsStopAfterAt", "", "", "", false, true, true, "a.b@host x",
                   {{tkAnk, "a"}, {tkSymbol, "."}, {tkAnk, "b"}, {tkSymbol, "@"}, {tkAnk, "host"}, {tkAnk, "x"}}},
        EditorCase{"MailCannotStartWithAt", "", "", "", false, true, true, "@a.b",
                   {{tkSymbol, "@"}, {tkAnk, "a"}, {tkSymbol, "."}, {tkAnk, "b"}}},
        EditorCase{"MailOff", "", "", "", false, false, true, "a@b.c",
                   {{tkAnk, "a"}, {tkSymbol, "@"}, {tkAnk, "b"}, {tkSymbol, "."}, {tkAnk, "c"}}},
        EditorCase{"Url", "", "", "", false, true, true, "see http://x.jp/a?b=1&c#d>",
                   {{tkAnk, "see"}, {tkUrl, "http://x.jp/a?b=1&c#d"}, {tkSymbol, ">"}}},
        EditorCase{"UrlPrefixes", "", "", "", false, true, true, "https://a ftp://b www.c.jp",
                   {{tkUrl, "https://a"}, {tkUrl, "ftp://b"}, {tkUrl, "www.c.jp"}}},
        EditorCase{"UpperCasePrefixIsNoUrl", "", "", "", false, true, true, "HTTP://a",
                   {{tkAnk, "HTTP"}, {tkSymbol, ":"}, {tkSymbol, "/"}, {tkSymbol, "/"}, {tkAnk, "a"}}},
        EditorCase{"UrlOff", "", "", "", false, true, false, "www.a",
                   {{tkAnk, "www"}, {tkSymbol, "."}, {tkAnk, "a"}}},
        EditorCase{"MailWinsOverUrl", "", "", "", false, true, true, "www.a@b.c",
                   {{tkMail, "www.a@b.c"}}},
        EditorCase{"UrlWinsOverCommenter", ">", "", "", false, true, true, "http://a>b c",
                   {{tkUrl, "http://a"}, {tkComment, ">b c"}}},
        EditorCase{"CommenterAnywhere", ">", "", "", false, true, true, "a > b",
                   {{tkAnk, "a"}, {tkComment, "> b"}}},
        EditorCase{"LongCommenter", "//", "", "", false, true, true, "a/b//c",
                   {{tkAnk, "a"}, {tkSymbol, "/"}, {tkAnk, "b"}, {tkComment, "//c"}}},
        EditorCase{"HexPrefixAnyCase", "", "0x", "", false, true, true, "0x1F 0XaB 0",
                   {{tkHex, "0x1F"}, {tkHex, "0XaB"}, {tkInteger, "0"}}},
        EditorCase{"DollarHex", "", "$", "", false, true, true, "$FF+$1a $",
                   {{tkHex, "$FF"}, {tkSymbol, "+"}, {tkHex, "$1a"}, {tkHex, "$"}}},
        EditorCase{"NoPrefixNoHex", "", "", "", false, true, true, "0x1F",
                   {{tkInteger, "0"}, {tkAnk, "x1F"}}},
        EditorCase{"Quotation", "", "", "'", false, true, true, "'it''s' x 'open",
                   {{tkQuoted, "'it''s'"}, {tkAnk, "x"}, {tkQuoted, "'open"}}},
        EditorCase{"QuotationSkipsTrailBytes", "", "", "\\", false, true, true,
                   "\\\x95\x5c\\x",  // 95 5C is a kanji whose trail byte is a backslash
                   {{tkQuoted, "\\\x95\x5c\\"}, {tkAnk, "x"}}},
        EditorCase{"ControlCodes", "", "", "", true, true, true, "#13#$0d#",
                   {{tkControlCode, "#13"}, {tkControlCodeHex, "#$0d"}, {tkControlCode, "#"}}},
        EditorCase{"ControlCodesOff", "", "", "", false, true, true, "#13",
                   {{tkSymbol, "#"}, {tkInteger, "13"}}},
        EditorCase{"CommenterBeforeQuotation", "'", "", "'", false, true, true, "'a'",
                   {{tkComment, "'a'"}}},
        EditorCase{"ControlCodeBeforeHexPrefix", "", "#", "", true, true, true, "#12",
                   {{tkControlCode, "#12"}}}));

// A long run of mail-set bytes with no address must not be rescanned from
// every token start (the row would take quadratic time).
TEST(EditorParser, LongRunWithoutAddressStaysLinear) {
    TEditorFountain f;
    std::string row;
    // The row is 200000 copies of "a-", 400000 bytes with no @ anywhere.
    for (int i = 0; i < 200000; ++i) row += "a-";
    auto p = f.CreateParser();
    p->StartRow(row);
    // Only tokens are counted. A parser that rescanned the rest of the row for an address from
    // each token start would do about 400000 squared steps and make the test crawl, while a linear
    // one finishes at once.
    int n = 0;
    while (p->ScanToken() != tkEof) ++n;
    // A count of 400000 means every byte of the row came out as a token of its own. So the long
    // run was cut into its letters and hyphens, and no part of it was taken as a mail address.
    EXPECT_EQ(n, 400000);
}

}  // namespace
}  // namespace tazel
