// Tokens and escapes of the pattern scanner, in both contexts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/re_char.h"
#include "search/re_scanner.h"
#include "sjis_text.h"

namespace tazel {
namespace {

using test::Sjis;

// One scanned token, compared field by field through the defaulted ==. low holds Symbol() for
// every token, high holds ToSymbol() only for reCharRange and 0 otherwise.
struct Tok {
    TREToken type;
    unsigned low, high;
    bool operator==(const Tok&) const = default;
};

// Calls GetToken until reEnd and records each token. A parser error thrown by GetToken leaves this
// function uncaught, which the error tests rely on.
std::vector<Tok> Scan(const std::string& pattern) {
    TREScanner sc(pattern);
    std::vector<Tok> out;
    for (;;) {
        TREToken t = sc.GetToken();
        if (t == reEnd) break;
        out.push_back({t, sc.Symbol(), t == reCharRange ? sc.ToSymbol() : 0u});
    }
    return out;
}

Tok C(unsigned c) { return {reChar, c, 0}; }
Tok R(unsigned lo, unsigned hi) { return {reCharRange, lo, hi}; }
// Operator tokens are expected with Symbol() 0. Only ^ and $ carry their own character, so those
// two are written out in full below.
Tok T(TREToken t) { return {t, 0, 0}; }

// \x reads at most four hex digits in either case: "\x41424" gives 0x4142 and then '4'. Octal
// reads at most six digits: "\1234567" leaves '7', and "\18" stops at the non-octal '8'. Other
// escaped letters stand for themselves, apart from \b, \n, \r and \t.
TEST(REScanner, EscapesYieldTheirCodes) {
    struct Case {
        std::string pattern;
        std::vector<Tok> tokens;
    } cases[] = {
        {"\\x41", {C(0x41)}},
        {"\\x4142", {C(0x4142)}},
        {"\\x41424", {C(0x4142), C('4')}},
        {"\\xaF", {C(0xAF)}},
        {"\\x4g", {C(0x4), C('g')}},
        {"\\101", {C('A')}},
        {"\\1234567", {C(0123456), C('7')}},
        {"\\177777", {C(0xFFFF)}},
        {"\\18", {C(1), C('8')}},
        {"\\0", {C(0)}},
        {"\\b\\n\\r\\t", {C(8), C(10), C(13), C(9)}},
        {"\\y\\.\\\\\\[", {C('y'), C('.'), C('\\'), C('[')}},
        {Sjis("\\あ"), {C(0x82A0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(Scan(c.pattern), c.tokens);
    }
}

TEST(REScanner, NormalContextOperators) {
    EXPECT_EQ(Scan("a|(b)*+?.^$]"),
              (std::vector<Tok>{C('a'), T(reUnion), T(reLPar), C('b'), T(reRPar), T(reStar), T(rePlus),
                                T(reQuestion), T(reDot), {reLineHead, '^', 0}, {reLineTail, '$', 0},
                                T(reRBracket)}));
}

// Inside brackets, - is literal when it comes first, last or right after a range, as in "[a-c-e]".
// ^ negates only directly after [. A closing ] returns the scanner to normal context, so the final
// 'b' in "[a]b" is a plain character.
TEST(REScanner, ClassContext) {
    struct Case {
        std::string pattern;
        std::vector<Tok> tokens;
    } cases[] = {
        {"[\\]a]", {T(reLBracket), C(']'), C('a'), T(reRBracket)}},
        {"[a-]", {T(reLBracket), C('a'), C('-'), T(reRBracket)}},
        {"[-a]", {T(reLBracket), C('-'), C('a'), T(reRBracket)}},
        {"[a-c-e]", {T(reLBracket), R('a', 'c'), C('-'), C('e'), T(reRBracket)}},
        {"[^a]", {T(reNegLBracket), C('a'), T(reRBracket)}},
        {"[a^]", {T(reLBracket), C('a'), C('^'), T(reRBracket)}},
        {"[(|*.]", {T(reLBracket), C('('), C('|'), C('*'), C('.'), T(reRBracket)}},
        {"[\\x41-\\x43]", {T(reLBracket), R('A', 'C'), T(reRBracket)}},
        {Sjis("[ぁ-ん]"), {T(reLBracket), R(0x829F, 0x82F1), T(reRBracket)}},
        {"[a]b", {T(reLBracket), C('a'), T(reRBracket), C('b')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(Scan(c.pattern), c.tokens);
    }
}

// ErrorPos counts bytes from 1. A missing next byte is reported one past the end: "a\" gives 3.
// "\200000" is octal 65536, one over 0xFFFF, so it fails at 8. A reversed range is reported at the
// byte after its upper end; in "[a-\]]" that end is ']' (0x5D), which is below 'a' (0x61).
TEST(REScanner, ErrorsCarryMessageAndPosition) {
    struct Case {
        std::string pattern;
        const char* message;
        unsigned pos;
    } cases[] = {
        {"a\x82", re_msg::BadDBCS, 2},
        {"[a\x82", re_msg::BadDBCS, 3},
        {"a\\", re_msg::NeedCharAfterBackslash, 3},
        {"[\\", re_msg::NeedCharAfterBackslash, 3},
        {"\\xg", re_msg::BadHex, 3},
        {"\\x", re_msg::BadHex, 3},
        {"\\x" + Sjis("あ"), re_msg::BadHex, 3},
        {"\\200000", re_msg::BadOctal, 8},
        {"[", re_msg::NeedRBracket, 2},
        {"[ab", re_msg::NeedRBracket, 4},
        {"[a-", re_msg::NeedRBracket, 4},
        {"[z-a]", re_msg::BadRange, 5},
        {"[a-\\]]", re_msg::BadRange, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        // When Scan returns without throwing, the case fails. Any exception other than
        // ERegExpParser would escape the loop and fail the whole test.
        try {
            Scan(c.pattern);
            ADD_FAILURE() << "no error";
        } catch (const ERegExpParser& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_EQ(e.ErrorPos, c.pos);
        }
    }
}

// The failed range must reset the class context. Otherwise, after SetRegExp, the lone ] would be
// scanned as a member of a class and not as reRBracket.
TEST(REScanner, ErrorInClassLeavesClassContext) {
    TREScanner sc("[z-a]");
    sc.GetToken();
    EXPECT_TRUE(sc.InCharClass());
    EXPECT_THROW(sc.GetToken(), ERegExpParser);
    EXPECT_FALSE(sc.InCharClass());
    sc.SetRegExp("]");
    EXPECT_EQ(sc.GetToken(), reRBracket);
    // Position is one past the last byte consumed, counted from 1.
    EXPECT_EQ(sc.Position(), 2u);
}

TEST(RECharHelpers, ReadStepBackAndCodeToText) {
    std::string s = "a" + Sjis("漢あ") + "b";  // 漢 = 0x8ABF: its trail byte looks like a lead byte
    // Text positions here count from 1: 'a' is at 1, the two double-byte characters start at 2 and
    // 4, and 'b' is at 6.
    std::size_t pos = 1;
    std::vector<int> codes;
    // RE_GetChar advances pos past a whole character and joins a double-byte pair into
    // lead*256+trail.
    for (int c; (c = RE_GetChar(s, pos)) != RE_EndOfText;) codes.push_back(c);
    EXPECT_EQ(codes, (std::vector<int>{'a', 0x8ABF, 0x82A0, 'b'}));
    std::vector<std::size_t> back;
    // RE_UnGetChar must land on character starts only, so stepping back from 7 visits 6, 4, 2 and
    // 1 and never a trail byte.
    while (pos > 1) {
        RE_UnGetChar(s, pos);
        back.push_back(pos);
    }
    EXPECT_EQ(back, (std::vector<std::size_t>{6, 4, 2, 1}));

    EXPECT_EQ(RE_CodeToStr(0x82A0), Sjis("あ"));
    EXPECT_EQ(RE_CodeToStr('A'), "A");
    EXPECT_EQ(RE_CodeToStr(0x4142), "B");  // high byte not a lead byte: the low byte alone
}

// Each regex operator gets a backslash, while '-' and '{' are left unchanged.
TEST(RECharHelpers, QuoteMakesEveryMetaCharacterLiteral) {
    EXPECT_EQ(QuoteRegExpMetaChar("^(a|b)+*?.[x]$\\-{"), "\\^\\(a\\|b\\)\\+\\*\\?\\.\\[x\\]\\$\\\\-{");
    // 0x5C as a trail byte belongs to the double-byte character (ソ = 0x83 0x5C).
    EXPECT_EQ(QuoteRegExpMetaChar(Sjis("ソ")), Sjis("ソ"));
}

}  // namespace
}  // namespace tazel
