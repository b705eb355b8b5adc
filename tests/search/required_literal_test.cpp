// The literal every match of a pattern holds, with the byte sets around it,
// as grep uses it to pass over lines; and the search for it in a buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "search/grep.h"
#include "search/required_literal.h"
#include "sjis_text.h"

namespace tazel {
namespace {

using test::Sjis;

std::string Members(const TRequiredLiteral::ByteSet& s) {
    std::string out;
    for (unsigned c = 0; c < 256; ++c)
        if (s.test(c)) out += static_cast<char>(c);
    return out;
}
std::vector<std::string> Members(const std::vector<TRequiredLiteral::ByteSet>& sets) {
    std::vector<std::string> out;
    for (const auto& s : sets) out.push_back(Members(s));
    return out;
}

const std::string kDigits = "0123456789";

struct Case {
    std::string pattern;
    bool fuzzy;
    std::string literal;  // empty: grep may not pass over any line
    std::vector<std::string> before, after;
    std::string asciiLiteral;
};

TEST(RequiredLiteral, WhatEveryMatchHolds) {
    const std::string ken = Sjis("検"), sakuIchi = Sjis("索");
    const Case cases[] = {
        {"[0-9]+\\.[0-9]+", false, ".", {kDigits}, {kDigits}, "."},
        {"abc", false, "abc", {}, {}, "abc"},
        {"x*abc(d|e)", false, "abc", {}, {"de"}, "abc"},
        {"(abcd|abce)z", false, "abc", {}, {"de", "z"}, "abc"},
        {"ab+c", false, "ab", {}, {}, "ab"},
        {"^v[0-9]", false, "v", {}, {kDigits}, "v"},
        {"[0-9]\\.$", false, ".", {kDigits}, {}, "."},
        // A kanji is two bytes of the stream; a UTF-8 file holds other
        // bytes for it, so only ASCII serves there.
        {"[0-9]+" + ken + sakuIchi, false, ken + sakuIchi, {kDigits}, {}, ""},
        {"x[0-9]" + ken, false, ken, {kDigits, "x"}, {}, "x"},
        // A "?" in the text may stand for a character of a UTF-8 file that
        // had no code to take: it is no ASCII to look for there.
        {"[0-9]+\\?ab", false, "?ab", {kDigits}, {}, "ab"},
        // Nothing every match holds.
        {"[0-9]+", false, "", {}, {}, ""},
        {"a|b", false, "", {}, {}, ""},
        {"(ab)*", false, "", {}, {}, ""},
        {"", false, "", {}, {}, ""},
        // A match may run over a line break: no line can be passed over.
        {"a\\nb", false, "", {}, {}, ""},
        {"a\\n?b", false, "", {}, {}, ""},
        // A negated class leaves out LF; it is one or two bytes, so it ends
        // the run.
        {"[^a]bc", false, "bc", {}, {}, "bc"},
        // The fuzzy dictionary turns characters into classes of both widths
        // and cases: the literal stands aside.
        {"abc", true, "", {}, {}, ""},
        {"[0-9]+\\.[0-9]+", true, "", {}, {}, ""},
    };
    for (const Case& c : cases) {
        TGrep g;
        g.SetUseFuzzyCharDic(c.fuzzy);
        g.SetRegExp(c.pattern);
        const TRequiredLiteral& r = g.Required();
        EXPECT_EQ(r.Literal(), c.literal) << c.pattern;
        EXPECT_EQ(Members(r.Before()), c.before) << c.pattern;
        EXPECT_EQ(Members(r.After()), c.after) << c.pattern;
        EXPECT_EQ(r.Ascii().Literal(), c.asciiLiteral) << c.pattern;
    }
}

TEST(RequiredLiteral, LiteralOnATrailByteIsNotAtACharacterStart) {
    TGrep g;
    // Both characters (katakana and full-width) end in 'a' (0x61): every
    // match holds "a" where a trail byte stands, so a hit there must not be
    // taken for a character.
    g.SetRegExp("(\x83\x61|\x82\x61)b");
    EXPECT_EQ(g.Required().Literal(), "ab");
    EXPECT_FALSE(g.Required().AtCharStart());
    g.SetRegExp("a[0-9]");
    EXPECT_TRUE(g.Required().AtCharStart());
}

TEST(RequiredLiteral, FindChecksTheSetsWithinTheBounds) {
    TGrep g;
    g.SetRegExp("[0-9]+\\.[0-9]+");
    const TRequiredLiteral& r = g.Required();
    const std::string text = "1. .2 a.b 3.4 5.";
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    EXPECT_EQ(r.Find(b, 0, 0, text.size(), text.size()), 11u);
    EXPECT_EQ(r.Find(b, 0, 12, text.size(), text.size()), TRequiredLiteral::kNone);
    // The byte after a literal at the end of the bounds is not there: no hit.
    EXPECT_EQ(r.Find(b, 0, 0, text.size(), 12), TRequiredLiteral::kNone);
    // Nor is the byte before one at the start of the bounds.
    EXPECT_EQ(r.Find(b, 11, 11, text.size(), text.size()), TRequiredLiteral::kNone);
    // The literal must start before the limit.
    EXPECT_EQ(r.Find(b, 0, 0, 11, text.size()), TRequiredLiteral::kNone);

    g.SetRegExp("abc");
    const std::string t2 = "xxabxabc";
    const auto* b2 = reinterpret_cast<const unsigned char*>(t2.data());
    EXPECT_EQ(g.Required().Find(b2, 0, 0, t2.size(), t2.size()), 5u);
    EXPECT_EQ(g.Required().Find(b2, 0, 0, t2.size(), 7), TRequiredLiteral::kNone);
}

// A literal of several bytes is looked for 16 places at a time: at every
// place in a buffer, among near misses (all but its last byte), and never
// past the bounds.
TEST(RequiredLiteral, FindsALongLiteralAtEveryPlace) {
    const TRequiredLiteral r(Sjis("検索") + "ab");
    const std::size_t m = r.Literal().size();
    for (std::size_t at = 0; at + m <= 100; ++at) {
        std::string text(100, 'x');
        for (std::size_t k = 0; k + m <= text.size(); k += 7) text.replace(k, m - 1, r.Literal().substr(0, m - 1));
        text.replace(at, m, r.Literal());
        const auto* b = reinterpret_cast<const unsigned char*>(text.data());
        EXPECT_EQ(r.Find(b, 0, 0, text.size(), text.size()), at) << at;
        EXPECT_EQ(r.Find(b, 0, 0, at, text.size()), TRequiredLiteral::kNone) << at;
        EXPECT_EQ(r.Find(b, 0, at, text.size(), at + m - 1), TRequiredLiteral::kNone) << at;
    }
}

}  // namespace
}  // namespace tazel
