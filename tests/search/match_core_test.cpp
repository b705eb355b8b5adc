// Matching: leftmost-longest results, anchors under both line separators,
// ^ and $ as plain characters, and double-byte characters never entered at
// their second byte.
#include <gtest/gtest.h>

#include <string>

#include "search/awk_str.h"
#include "sjis_text.h"

namespace tazel {
namespace {

using test::Sjis;

constexpr int kNone = -1;

struct Found {
    int start = kNone;
    int length = 0;
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Found& f) {
    return os << "(" << f.start << ", " << f.length << ")";
}

Found Run(TAWKStr& a, const std::string& text) {
    const char* s = nullptr;
    const char* e = nullptr;
    a.Match(text.c_str(), s, e);
    if (!s) {
        EXPECT_EQ(e, nullptr);
        return {};
    }
    return {static_cast<int>(s - text.c_str()), static_cast<int>(e - s)};
}

struct Case {
    std::string pattern;
    std::string text;
    Found found;
    TMatchCORE_LineSeparator sep = mcls_CRLF;
};

void RunCases(std::initializer_list<Case> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE("pattern '" + c.pattern + "' text '" + c.text + "'" + (c.sep == mcls_LF ? " LF" : ""));
        TAWKStr a;
        a.LineSeparator = c.sep;
        a.SetRegExp(c.pattern);
        EXPECT_EQ(Run(a, c.text), c.found);
    }
}

TEST(TMatchCORE, LeftmostLongest) {
    RunCases({
        {"a*", "bbb", {0, 0}},
        {"a*", "", {0, 0}},
        {"a", "", {}},
        {"", "abc", {0, 0}},
        {"ab|abcd", "xabcde", {1, 4}},
        {"(a|ab)(c|bcd)", "abcd", {0, 4}},
        {"x(a|b)*y", "zxababyy", {1, 6}},
        {"b+", "abbbc", {1, 3}},
        {"ab?c", "xacabc", {1, 2}},
        {"[0-9]+\\.[0-9]+", "v12.5.3", {1, 4}},
        {"a.c", "a\nc abc", {4, 3}},
        {"a.c", "a\rc abc", {4, 3}},
        {"[^x]", "x\r\nxy", {4, 1}},
        {"\\0", std::string("a"), {}},
        {"a\\0*", "ab", {0, 1}},
        {"abc", "ababcabc", {2, 3}},
        {"aab", "aaab", {1, 3}},
    });
}

// Partial matches from many starts at once: the earliest start that
// matches wins even when a later one matched first, and its longest end.
TEST(TMatchCORE, OverlappingStarts) {
    RunCases({
        {"(a|ab)(c|bcd)(d*)", "ababcdd", {2, 5}},
        {"a*ab", "aaaaab", {0, 6}},
        {"(ab)*abc|b", "abababd", {1, 1}},
        {"x.*y|z", "xxxxz", {4, 1}},
        {"x.*y|z", "xzxzy", {0, 5}},
        {"ab|bcdef", "abcdef", {0, 2}},
        {"abcd|bc", "abcx", {1, 2}},
        {"(a|b)*c|b", "abababa", {1, 1}},
        {Sjis("漢.*字|b"), Sjis("漢漢b字"), {0, 7}},
    });
}

TEST(TMatchCORE, AnchorsAndSeparators) {
    RunCases({
        {"^ab", "ab", {0, 2}},
        {"^ab", "xab", {}},
        {"^ab", "x\nab", {2, 2}},
        {"^ab", "x\rab", {}},
        {"^ab", "x\rab", {}, mcls_LF},
        {"ab$", "ab\r\n", {0, 2}},
        {"ab$", "abc", {}},
        {"ab$", "ab", {0, 2}},
        {"ab$", "ab\n", {}},
        {"ab$", "ab\n", {0, 2}, mcls_LF},
        {"ab$", "ab\r\n", {}, mcls_LF},
        {"ab$", "abab\r\n", {2, 2}},
        {"^a|b", "cb", {1, 1}},
        {"^a|b", "ab", {0, 1}},
        {"$", "ab\r\ncd", {2, 0}},
        {"$", "abc", {3, 0}},
        {"^", "abc", {0, 0}},
        {"^$", "ab\r\n\r\n", {4, 0}, mcls_CRLF},
        {"^$", "", {0, 0}},
        {"^a*$", "b\naa\r\n", {2, 2}},
        {"^a|^b", "x\nb", {2, 1}},
        {"^a|b*", "", {0, 0}},
        {"^ab", "xx\nxab\nab", {7, 2}},
        {"c$", "abc d\r\nxc\r\n", {8, 1}},
        {"$", Sjis("漢字") + "\r\n", {4, 0}},
        {"^" + Sjis("字"), Sjis("漢字\n字"), {5, 2}},
        {"^a|b*", "c", {0, 0}},
        {"(^a)", "a", {0, 1}},
        {"x$|xy", "xy", {0, 2}},
        {"x$|xy", "x\r", {0, 1}},
    });
}

TEST(TMatchCORE, CaretAndDollarStandForThemselvesInside) {
    RunCases({
        {"x^y", "ax^y", {1, 3}},
        {"a$b", "a$b", {0, 3}},
        {"(^a)*", "^a^ab", {0, 4}},
        {"a(b$)c", "ab$c", {0, 4}},
        {"a(b|$)", "a$", {}},  // here $ can end the pattern, so it anchors
        {"a(b|$)", "a\r", {0, 1}},
        // A literal ^ inside the range of another alternative follows both.
        {"x^y|x[!-z]z", "x^y", {0, 3}},
        {"x^y|x[!-z]z", "x^z", {0, 3}},
        {"a$|a[!-z]", "a$", {0, 2}},
    });
}

TEST(TMatchCORE, NeverInsideADoubleByteCharacter) {
    const std::string i = Sjis("ィ");  // 0x83 0x42
    ASSERT_EQ(i, "\x83\x42");
    const std::string so = Sjis("ソ");  // 0x83 0x5C
    const std::string kan = Sjis("漢");  // 0x8A 0xBF
    RunCases({
        {"B", i, {}},
        {"B", i + "B", {2, 1}},
        {"[A-Z]", i + "xC", {3, 1}},
        // 亜 is 0x88 0x9F: both bytes look like lead bytes, so telling a
        // trail byte from a character needs the parity of the whole run.
        {"[A-Z]", Sjis("亜亜") + "A", {4, 1}},
        {"[A-Z]", "\x88\x9F\x88\x41", {}},
        {"[A-Z]", "\x88\x9F\x88\x41" "B", {4, 1}},
        {"[0-9]+", "\x88\x9F\x88\x41" "12", {4, 2}},
        {".", i, {0, 2}},
        {"\\\\", so + "\\", {2, 1}},
        {"B", "x" + i + i + "B", {5, 1}},
        // A literal prefix found at a trail byte is skipped: 0x81 0x83 is
        // one character, so the 0x83 0x42 after its lead byte is no ィ.
        {i, "\x81\x83\x42", {}},
        {i, "\x81\x83\x42" + i, {3, 2}},
        {Sjis("漢a"), kan + kan + "a", {2, 3}},
        {Sjis("あ") + "B", i + Sjis("あ") + "B", {2, 3}},
        {Sjis("[ぁ-ん]+"), Sjis("カタかなカナ"), {4, 4}},
        {"a", "\x83", {}},      // a lone lead byte at the end stands alone
        {"\\x83", "\x83", {0, 1}},
    });
}

TEST(TMatchCORE, MatchersCalledDirectly) {
    TAWKStr a;
    a.SetRegExp("^ab");
    EXPECT_EQ(a.Matcher(), &TMatchCORE::MatchAnchored);
    const std::string text = "ab";
    const char* s;
    const char* e;
    a.MatchInside(text.c_str(), s, e);  // the text does not start a line
    EXPECT_EQ(s, nullptr);
    a.SetRegExp("ab");
    EXPECT_EQ(a.Matcher(), &TMatchCORE::MatchPlain);
    a.SetRegExp("ab$");
    EXPECT_EQ(a.Matcher(), &TMatchCORE::MatchAnchored);

    // MatchFrom / MatchHeadFrom from an explicit state.
    a.SetRegExp("^abc|b");
    const char* t = "abcd";
    EXPECT_EQ(a.MatchHeadFrom(t, TRE_DFA::InitialState()), t + 3);
    EXPECT_EQ(a.MatchFrom(t, TRE_DFA::InitialState()), nullptr);
    EXPECT_EQ(a.MatchFrom(t + 1, TRE_DFA::InitialState()), t + 2);
    EXPECT_EQ(a.MatchFrom(t, TRE_DFA::kNone), nullptr);
    TRE_DFA::State s1 = a.Step(a.Step(TRE_DFA::InitialState(), RE_LineHeadCode), 'a');
    EXPECT_EQ(a.MatchFrom(t + 1, s1), t + 3);
    EXPECT_EQ(a.Step(s1, 'x'), TRE_DFA::kNone);
}

TEST(TAWKStr, UnescapeText) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"a\\nb", "a\nb"},
        {"\\\\", "\\"},
        {"\\t\\r\\b", "\t\r\b"},
        {"\\x41\\101", "AA"},
        {"\\x82a0", Sjis("あ")},
        {"\\x4142", "B"},
        {"\\q" + Sjis("あ") + "\\" + Sjis("い"), "q" + Sjis("あい")},
        {Sjis("ソ") + "n", Sjis("ソ") + "n"},  // 0x5C as a trail byte is no escape
    };
    for (const auto& c : cases) EXPECT_EQ(TAWKStr::UnescapeText(c.in), c.out) << c.in;

    struct Bad {
        std::string in;
        const char* message;
    } bad[] = {
        {"abc\\", re_msg::NeedCharAfterBackslash},
        {"\\xz", re_msg::BadHex},
        {"\\777777", re_msg::BadOctal},
        {"ab\x82", re_msg::BadDBCS},
    };
    for (const auto& b : bad) {
        try {
            TAWKStr::UnescapeText(b.in);
            ADD_FAILURE() << b.in;
        } catch (const ERegExpParser& e) {
            EXPECT_STREQ(e.what(), b.message);
        }
    }
}

}  // namespace
}  // namespace tazel
