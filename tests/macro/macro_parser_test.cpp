// Tokenizer, program text preparation, literal values and case mapping of
// the macro language.
#include "macro/macro_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "macro/sjis_case.h"

namespace tazel {
namespace {

using Tokens = std::vector<std::pair<int, std::string>>;

// Collects (kind, text) pairs from a fresh parser; the constructor already stands on the first
// token, so the loop reads Kind() before its first Advance(), and a text with nothing to read
// gives an empty list.
Tokens Tokenize(std::string_view text) {
    Tokens out;
    for (TMacroParser p(text); p.Kind() != ptEnd; p.Advance()) {
        out.emplace_back(p.Kind(), std::string(p.TokenText()));
        if (out.size() > 100) break;  // a stuck tokenizer must fail, not hang
    }
    return out;
}

// One tokenizer case: the input text and the exact (kind, text) pairs expected; an empty list
// means the parser reaches ptEnd at once.
struct TokenCase {
    std::string text;
    Tokens tokens;
};

class TokenTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenTest, ReadsTokens) {
    const TokenCase& c = GetParam();
    EXPECT_EQ(Tokenize(c.text), c.tokens) << c.text;
}

// The cases pin down edge rules: "1e" and "1.E5" still read as one real token; a lone "$" is an
// integer token; in "#$41#x" the bare "#" is a string token of its own and x stays an identifier;
// an unclosed quote runs to the end of the text; a "//" comment stops before "\r\n"; control bytes
// like \x01 are skipped as blanks.
INSTANTIATE_TEST_SUITE_P(
    Tokenizer, TokenTest,
    ::testing::Values(
        TokenCase{"x:=1", {{ptIdent, "x"}, {ptOperator2, ":="}, {ptInteger, "1"}}},
        TokenCase{"a<>b", {{ptIdent, "a"}, {ptOperator2, "<>"}, {ptIdent, "b"}}},
        TokenCase{"a<=b>=c<d>e=f",
                  {{ptIdent, "a"}, {ptOperator2, "<="}, {ptIdent, "b"}, {ptOperator2, ">="}, {ptIdent, "c"},
                   {ptSymbol, "<"}, {ptIdent, "d"}, {ptSymbol, ">"}, {ptIdent, "e"}, {ptSymbol, "="},
                   {ptIdent, "f"}}},
        TokenCase{"1.5e3", {{ptReal, "1.5e3"}}},
        TokenCase{"2E-7 3e+2", {{ptReal, "2E-7"}, {ptReal, "3e+2"}}},
        TokenCase{"1e", {{ptReal, "1e"}}},
        TokenCase{"1.E5", {{ptReal, "1.E5"}}},
        // The "." of a range is not taken, but the number still reads as real.
        TokenCase{"1..5", {{ptReal, "1"}, {ptOperator2, ".."}, {ptInteger, "5"}}},
        TokenCase{"3.x", {{ptReal, "3"}, {ptSymbol, "."}, {ptIdent, "x"}}},
        TokenCase{"$FF $ff0g", {{ptInteger, "$FF"}, {ptInteger, "$ff0"}, {ptIdent, "g"}}},
        TokenCase{"$", {{ptInteger, "$"}}},
        TokenCase{"#65#1234#$41#x",
                  {{ptString, "#65"}, {ptString, "#1234"}, {ptString, "#$41"}, {ptString, "#"}, {ptIdent, "x"}}},
        TokenCase{"'a''b' 'c'", {{ptString, "'a''b'"}, {ptString, "'c'"}}},
        TokenCase{"'abc", {{ptString, "'abc"}}},
        TokenCase{"'a'#13#10'b'", {{ptString, "'a'"}, {ptString, "#13"}, {ptString, "#10"}, {ptString, "'b'"}}},
        TokenCase{"x // note\r\ny", {{ptIdent, "x"}, {ptComment, "// note"}, {ptIdent, "y"}}},
        TokenCase{"/ /", {{ptSymbol, "/"}, {ptSymbol, "/"}}},
        TokenCase{"_a1 B_2", {{ptIdent, "_a1"}, {ptIdent, "B_2"}}},
        TokenCase{" \t\r\n\x01", {}},
        TokenCase{"{x}", {{ptSymbol, "{"}, {ptIdent, "x"}, {ptSymbol, "}"}}},
        // A zero byte ends the text.
        TokenCase{std::string("x\0y", 3), {{ptIdent, "x"}}},
        TokenCase{std::string("'a\0b'", 5), {{ptString, "'a"}}},
        // Outside quotes each byte of a double-byte character is a symbol,
        // even a trail byte that looks like a letter ("ア" is 83 41).
        TokenCase{"\x83\x41" "b", {{ptSymbol, "\x83"}, {ptSymbol, "A"}, {ptIdent, "b"}}},
        TokenCase{"\x82\xa0", {{ptSymbol, "\x82"}, {ptSymbol, "\xa0"}}},
        TokenCase{"'\x83\x41'", {{ptString, "'\x83\x41'"}}},
        TokenCase{"\xb1", {{ptSymbol, "\xb1"}}}));

// TokenPos() is the byte offset where the current token starts: "begin" at 2, "Foo" at 2 + 5 + 2 =
// 9. Accept() compares the upper-cased token and moves on only on a match, so the failed "END"
// leaves "begin" current. The two Advance() calls pass "Foo" and ";".
TEST(TMacroParser, UpperTokenAcceptAndPositions) {
    TMacroParser p("  begin  Foo;");
    EXPECT_EQ(p.TokenPos(), 2u);
    EXPECT_EQ(p.UpperToken(), "BEGIN");
    EXPECT_FALSE(p.Accept("END"));
    EXPECT_TRUE(p.Accept("BEGIN"));
    EXPECT_EQ(p.TokenText(), "Foo");
    EXPECT_EQ(p.TokenPos(), 9u);
    p.Advance();
    p.Advance();
    EXPECT_EQ(p.Kind(), ptEnd);
    p.Advance();  // reading past the end stays at the end
    EXPECT_EQ(p.Kind(), ptEnd);
    p.Seek(2);
    EXPECT_EQ(p.TokenText(), "begin");
}

// Each line that has tokens becomes one output line: a leading space, the tokens joined by single
// spaces, then "\r\n". Lines holding only blanks or a comment produce nothing, so six input lines
// yield three.
TEST(PrepareMacroText, JoinsTokensWithOneSpaceAndDropsComments) {
    const std::vector<std::string> lines = {
        "x:=1; // set x", "", "   // only a comment", "s := 'abc   ", "y:=x+2", "\t",
    };
    // An unterminated string ends with its line and loses its trailing blanks.
    EXPECT_EQ(PrepareMacroText(lines), " x := 1 ;\r\n s := 'abc\r\n y := x + 2\r\n");
}

// A doubled quote inside a quoted token decodes to one quote, and an unclosed quoted token comes
// back unchanged with its opening quote. #256, #$100 and #$FFF decode to an empty string, as do a
// bare "#" and "#$".
TEST(DecodeStringToken, QuotesAndCharacterCodes) {
    const std::pair<std::string, std::string> cases[] = {
        {"'abc'", "abc"},   {"'it''s'", "it's"}, {"''", ""},       {"''''", "'"},
        {"#65", "A"},       {"#1234", "{"},      {"#$41", "A"},    {"#$4a", "J"},
        {"#255", "\xff"},   {"#256", ""},        {"#$100", ""},    {"#$FFF", ""},
        {"#", ""},          {"#$", ""},          {"'abc", "'abc"}, {"'", "'"},
        {"'\x83\x41'", "\x83\x41"},
    };
    for (const auto& [token, value] : cases) EXPECT_EQ(DecodeStringToken(token), value) << token;
    // Checked on its own because a literal holding "\0" would be cut at the zero byte when turned
    // into std::string, so the expected value is built from a length and a character.
    EXPECT_EQ(DecodeStringToken("#0"), std::string(1, '\0'));
}

// Leading blanks and a sign are allowed, but trailing blanks are not. "$" hex fills 64 bits as
// two's complement, so $FFFFFFFFFFFFFFFF is -1, and leading zeros do not count towards the width.
// Decimal text past the int64 range fails, and so does hex wider than 64 bits.
TEST(ParseMacroInt, DecimalAndHexText) {
    struct Case {
        const char* text;
        bool ok;
        std::int64_t value;
    };
    const Case cases[] = {
        {"123", true, 123},
        {"  -5", true, -5},
        {"+7", true, 7},
        {"$FF", true, 255},
        {"-$10", true, -16},
        {"9223372036854775807", true, std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", true, std::numeric_limits<std::int64_t>::min()},
        {"$FFFFFFFFFFFFFFFF", true, -1},
        {"$0000000000000000001", true, 1},
        {"9223372036854775808", false, 0},
        {"$1FFFFFFFFFFFFFFFF", false, 0},
        {"", false, 0},
        {"$", false, 0},
        {"-", false, 0},
        {"12x", false, 0},
        {"12 ", false, 0},
        {"abc", false, 0},
        {"1.5", false, 0},
    };
    // The value is compared only on success, since these cases fix nothing about what v holds
    // after a failure.
    for (const Case& c : cases) {
        std::int64_t v = 0;
        EXPECT_EQ(ParseMacroInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

// Blanks on both sides are accepted, and so is a number that only starts or only ends with a dot.
// Overflow gives infinity rather than a failure. Words such as "inf" and "nan", hex forms and "1e"
// are rejected, even though the tokenizer reads "1e" as a real token.
TEST(ParseMacroFloat, AcceptsOnlyNumbers) {
    const std::pair<const char*, double> good[] = {
        {"1.5", 1.5}, {" -2 ", -2}, {"1e3", 1000}, {".5", 0.5}, {"3.", 3}, {"+1.25E-2", 0.0125}, {"1e999", INFINITY},
    };
    for (const auto& [text, value] : good) {
        double v = 0;
        EXPECT_TRUE(ParseMacroFloat(text, v)) << text;
        EXPECT_DOUBLE_EQ(v, value) << text;
    }
    for (const char* bad : {"", "abc", "1e", "1.5x", "inf", "nan", "0x10", "$10", ".", "-"}) {
        double v = 0;
        EXPECT_FALSE(ParseMacroFloat(bad, v)) << bad;
    }
}

// Output keeps at most 15 significant digits, so 1/3 gives 0.333333333333333. Plain notation holds
// while the value has at most 15 digits before the point and is at least 0.00001. Past that,
// exponent form is used, written with an upper-case E and no plus sign or leading zeros (1e15
// gives "1E15", 1e-6 gives "1E-6").
TEST(MacroFloatToStr, GeneralFormatWithFifteenDigits) {
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {1.5, "1.5"},
        {-2, "-2"},
        {100, "100"},
        {0.1, "0.1"},
        {1234.5, "1234.5"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1.5e20, "1.5E20"},
        {0.00001, "0.00001"},
        {0.000015, "0.000015"},
        {1e-6, "1E-6"},
        {-1.5e-6, "-1.5E-6"},
        {1e300, "1E300"},
        {INFINITY, "INF"},
        {-INFINITY, "-INF"},
        {NAN, "NAN"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(MacroFloatToStr(value), text) << value;
}

// Double-byte letters are mapped as whole pairs, and single-byte ASCII letters are mapped as
// usual.
TEST(SjisCase, MapsLettersAndNeverTrailBytes) {
    // "ａ" (82 81) <-> "Ａ" (82 60); "α" (83 BF) <-> "Α" (83 9F); "а" (84 70) <-> "А" (84 40)
    EXPECT_EQ(SjisUpperCase("ab\x82\x81\x83\xbf\x84\x70\x84\x80"), "AB\x82\x60\x83\x9f\x84\x40\x84\x4f");
    EXPECT_EQ(SjisLowerCase("AB\x82\x60\x83\x9f\x84\x40\x84\x4f"), "ab\x82\x81\x83\xbf\x84\x70\x84\x80");
    // Trail bytes that look like letters stay as they are ("ダ" 83 5F, "ア" 83 41, "ビ" 83 72).
    EXPECT_EQ(SjisUpperCase("\x83\x72x"), "\x83\x72X");
    EXPECT_EQ(SjisLowerCase("\x83\x41X"), "\x83\x41x");
    // Half-width kana and a lone lead byte at the end are left alone.
    EXPECT_EQ(SjisUpperCase("\xb1z\x83"), "\xb1Z\x83");
}

// The order compares letters without regard to case first, and uses case only to break a tie.
TEST(SjisCase, CompareStrOrdersLikeTheLocale) {
    EXPECT_LT(SjisCompareStr("a", "b"), 0);
    EXPECT_LT(SjisCompareStr("A", "b"), 0);  // letters first without regard to case
    EXPECT_LT(SjisCompareStr("a", "A"), 0);  // then lower case before upper case
    EXPECT_GT(SjisCompareStr("b", "A"), 0);
    EXPECT_EQ(SjisCompareStr("abc", "abc"), 0);
    // A proper prefix sorts before the longer text.
    EXPECT_LT(SjisCompareStr("ab", "abc"), 0);
    // Texts that differ only in case still compare unequal here, while SjisSameText treats them as
    // the same.
    EXPECT_NE(SjisCompareStr("abc", "ABC"), 0);
    EXPECT_TRUE(SjisSameText("Tazel2", "TAZEL2"));
    EXPECT_FALSE(SjisSameText("tazel", "tazel2"));
}

}  // namespace
}  // namespace tazel
