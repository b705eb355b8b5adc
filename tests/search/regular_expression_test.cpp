// The compiled-pattern cache, error fallback, fuzzy switch, the simple-string
// test and the anchor codes a descendant chooses.
#include <gtest/gtest.h>

#include <string>

#include "search/awk_str.h"
#include "sjis_text.h"

namespace tazel {
namespace {

using test::Sjis;

// Match sets s to null when nothing matches.
bool Matches(TAWKStr& a, const std::string& text) {
    const char* s;
    const char* e;
    a.Match(text.c_str(), s, e);
    return s != nullptr;
}

// Index 0 always holds the empty pattern. A new pattern is inserted at index 1 and pushes older
// entries back, so after "abc" and then "x", "abc" sits at index 2. The empty pattern is selected
// without compiling.
TEST(TRegularExpression, CacheCompilesEachPatternOnce) {
    TRegularExpression r;
    EXPECT_EQ(r.CacheCount(), 1u);
    EXPECT_EQ(r.CachedPattern(0), "");
    const std::size_t base = r.CompileCount();
    r.SetRegExp("abc");
    r.SetRegExp("abc");
    EXPECT_EQ(r.CompileCount(), base + 1);
    r.SetRegExp("x");
    r.SetRegExp("abc");  // a hit: no compilation, no reordering
    EXPECT_EQ(r.CompileCount(), base + 2);
    EXPECT_EQ(r.CurrentIndex(), 2u);
    EXPECT_EQ(r.CachedPattern(1), "x");
    r.SetRegExp("");
    EXPECT_EQ(r.CurrentIndex(), 0u);
    EXPECT_EQ(r.CompileCount(), base + 2);
}

// The empty entry plus p0…p28 fill all 30 slots, with the oldest, p0, last. The 30th new pattern
// evicts p0 but never index 0, so p0 has to be compiled again.
TEST(TRegularExpression, ThirtyEntriesEvictTheOldestNeverTheEmptyPattern) {
    TRegularExpression r;
    for (int i = 0; i < 29; ++i) r.SetRegExp("p" + std::to_string(i));
    EXPECT_EQ(r.CacheCount(), 30u);
    EXPECT_EQ(r.CachedPattern(29), "p0");
    r.SetRegExp("p29");
    EXPECT_EQ(r.CacheCount(), 30u);
    EXPECT_EQ(r.CachedPattern(0), "");
    EXPECT_EQ(r.CachedPattern(1), "p29");
    EXPECT_EQ(r.CachedPattern(29), "p1");  // p0 was evicted
    std::size_t n = r.CompileCount();
    r.SetRegExp("p1");
    EXPECT_EQ(r.CompileCount(), n);
    r.SetRegExp("p0");
    EXPECT_EQ(r.CompileCount(), n + 1);
}

// A parse error selects the empty pattern, removes the failed entry and sets MatchPlain. The empty
// pattern matches zero bytes at the start of the text.
TEST(TRegularExpression, ErrorFallsBackToTheEmptyPattern) {
    TAWKStr a;
    a.SetRegExp("^abc");
    std::size_t count = a.CacheCount();
    try {
        a.SetRegExp("ab(c");
        FAIL();
    } catch (const ERegExpParser& e) {
        EXPECT_STREQ(e.what(), re_msg::NeedRPar);
    }
    EXPECT_EQ(a.RegExp(), "");
    EXPECT_EQ(a.CurrentIndex(), 0u);
    EXPECT_EQ(a.CacheCount(), count);  // the failed entry is gone
    EXPECT_EQ(a.Matcher(), &TMatchCORE::MatchPlain);
    const char* s;
    const char* e;
    const char* text = "xyz";
    a.Match(text, s, e);
    EXPECT_EQ(s, text);
    EXPECT_EQ(e, text);
}

// With the fuzzy dictionary on, this failure leaves the earlier pattern current and still compiled
// with fuzzy classes, unlike the fallback to the empty pattern above.
TEST(TRegularExpression, ErrorWhileExpandingLeavesEverythingAsItWas) {
    TAWKStr a;
    a.SetUseFuzzyCharDic(true);
    a.SetRegExp("abc");
    std::size_t index = a.CurrentIndex();
    EXPECT_THROW(a.SetRegExp("[abc"), ERegExpParser);
    EXPECT_EQ(a.RegExp(), "abc");
    EXPECT_EQ(a.CurrentIndex(), index);
    EXPECT_TRUE(Matches(a, Sjis("ＡＢＣ")));
}

// Switching fuzzy recompiles the current pattern text. It then matches hiragana, half-width kana,
// a trailing long vowel mark, and ASCII regardless of width and case, but ビ still differs from ピ.
TEST(TRegularExpression, FuzzySwitchRecompilesTheCurrentPattern) {
    TAWKStr a;
    a.SetRegExp(Sjis("コンピュータ"));
    EXPECT_FALSE(Matches(a, Sjis("こんぴゅーた")));
    a.SetUseFuzzyCharDic(true);
    EXPECT_EQ(a.RegExp(), Sjis("コンピュータ"));
    EXPECT_TRUE(Matches(a, Sjis("こんぴゅーた")));
    EXPECT_TRUE(Matches(a, Sjis("ｺﾝﾋﾟｭｰﾀ")));
    EXPECT_TRUE(Matches(a, Sjis("コンピューター")));
    EXPECT_FALSE(Matches(a, Sjis("コンビュータ")));
    a.SetRegExp("abc");
    EXPECT_TRUE(Matches(a, Sjis("xＡｂC")));
    a.SetUseFuzzyCharDic(false);
    EXPECT_FALSE(Matches(a, Sjis("xＡｂC")));
}

TEST(TRE_DFA, SimpleString) {
    struct Case {
        std::string pattern;
        bool simple;
        std::string text;
    } cases[] = {
        {"", true, ""},
        {"abc", true, "abc"},
        {Sjis("日本語"), true, Sjis("日本語")},
        {"a(b)c", true, "abc"},
        {"a|b", false, ""},
        {"[ab]", false, ""},
        {"ab*", false, ""},
        {"a\\.b", true, "a.b"},
        {"ab|ab", true, "ab"},
        {"a\\0", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        // A fresh object per case keeps the cache of one case from affecting the next.
        TRegularExpression r;
        r.SetRegExp(c.pattern);
        EXPECT_EQ(r.IsSimpleString(), c.simple);
        EXPECT_EQ(r.SimpleString(), c.text);
    }
}

// Grep makes an anchoring ^ and $ steps over LF.
class LfAnchored : public TRegularExpression {
public:
    // Both anchors compile to LF (10), so ^ and $ each consume an LF byte, and the simple string
    // becomes "\nab\n".
    std::uint16_t LineHeadCode() const override { return 10; }
    std::uint16_t LineTailCode() const override { return 10; }
};

TEST(TRegularExpression, DescendantChoosesTheAnchorCodes) {
    LfAnchored r;
    r.SetRegExp("^ab$");
    EXPECT_EQ(r.CompiledLineHeadCode(), 10);
    EXPECT_EQ(r.CompiledLineTailCode(), 10);
    EXPECT_TRUE(r.LineHeadAnchored());
    EXPECT_TRUE(r.LineTailAnchored());
    EXPECT_TRUE(r.IsSimpleString());
    EXPECT_EQ(r.SimpleString(), "\nab\n");
    // Walk the text "\nab\n" as grep does.
    TRE_DFA::State s = TRE_DFA::InitialState();
    for (char c : std::string("\nab\n")) {
        s = r.Step(s, static_cast<unsigned char>(c));
        ASSERT_NE(s, TRE_DFA::kNone);
    }
    EXPECT_TRUE(r.DFA().Accepting(s));

    // A class that contains LF and an anchoring ^ both lead on from LF.
    r.SetRegExp("^a|[\\x01-\\x20]b");
    // After one LF, the state has to allow both the anchored branch 'a' and the class branch 'b',
    // because LF satisfies both.
    s = r.Step(TRE_DFA::InitialState(), 10);
    ASSERT_NE(s, TRE_DFA::kNone);
    EXPECT_NE(r.Step(s, 'a'), TRE_DFA::kNone);
    EXPECT_NE(r.Step(s, 'b'), TRE_DFA::kNone);
}

}  // namespace
}  // namespace tazel
