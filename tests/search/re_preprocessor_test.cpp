// Expansion of patterns with the fuzzy-character dictionary and with a
// synonym dictionary.
#include <gtest/gtest.h>

#include <string>

#include "search/re_char.h"
#include "search/re_preprocessor.h"
#include "sjis_text.h"

namespace tazel {
namespace {

using test::Sjis;

// Only the built-in fuzzy dictionary is registered and switched on, so the result shows fuzzy
// expansion alone.
std::string Fuzzy(const std::string& pattern) {
    TREPreProcessor pp;
    pp.FuzzyCharDicList().push_back(&FuzzyCharDic());
    pp.UseFuzzyCharDic = true;
    pp.SetTargetRegExpStr(pattern);
    pp.Run();
    return pp.ProcessedRegExpStr();
}

// The test pins group indices and the order of words within a group. For example, group 0 lists
// full-width upper, full-width lower, ASCII upper, then ASCII lower.
TEST(FuzzyCharDic, HasTheGroupsInOrder) {
    const TREDictionary& d = FuzzyCharDic();
    ASSERT_EQ(d.GroupCount(), 145u);
    EXPECT_EQ(d.Group(0), (std::vector<std::string>{Sjis("Ａ"), Sjis("ａ"), "A", "a"}));
    EXPECT_EQ(d.Group(25)[2], "Z");
    EXPECT_EQ(d.Group(36), (std::vector<std::string>{Sjis("　"), " "}));
    EXPECT_EQ(d.Group(68)[0], ",");
    EXPECT_EQ(d.Group(72), (std::vector<std::string>{Sjis("ん"), Sjis("ン"), Sjis("ﾝ")}));
    EXPECT_EQ(d.Group(101), (std::vector<std::string>{Sjis("か"), Sjis("カ"), Sjis("ｶ")}));
    EXPECT_EQ(d.Group(138)[0], Sjis("ろ"));
    EXPECT_EQ(d.Group(144), (std::vector<std::string>{Sjis("ﾟ"), Sjis("゜")}));
}

// Each character found in a group becomes a parenthesized alternation of that group's words.
// Bracket classes, characters with no group such as 漢, and the anchors ^ and $ pass through
// unchanged. Escapes such as \x41 are resolved before the lookup, and literal characters come out
// escaped where needed, as with \. and \^.
TEST(TREPreProcessor, FuzzyExpansion) {
    struct Case {
        std::string pattern;
        std::string expanded;
    } cases[] = {
        {"ab", Sjis("(Ａ|ａ|A|a)(Ｂ|ｂ|B|b)")},
        {"\\.", Sjis("(｡|\\.|。|．)")},
        {Sjis("ガ"), Sjis("(が|ガ|ｶﾞ|か゛|カ゛)")},
        {"[a]", "[a]"},
        {"[^a]", "[^a]"},
        {"[a]b", Sjis("[a](Ｂ|ｂ|B|b)")},
        // The first matching word wins: ヴァ is a word of group 86.
        {Sjis("ヴァ"), Sjis("(ば|バ|ﾊﾞ|は゛|ハ゛|ヴァ|う゛ぁ|ウ゛ァ|ｳﾞｧ)")},
        // う (group 98) is found before うぁ (group 139).
        {Sjis("うぁ"), Sjis("(う|ウ|ｳ|ぅ|ゥ|ｩ)(あ|ア|ｱ|ぁ|ァ|ｧ)")},
        {Sjis("ー"), Sjis("(ー|～|ｰ)")},
        {Sjis("漢*"), Sjis("漢*")},
        {"(1)", Sjis("((1|１|一|①|Ⅰ|壱))")},
        {"\\x41", Sjis("(Ａ|ａ|A|a)")},
        {"^$", Sjis("^$")},
        {"\\^", Sjis("(\\^|＾)")},
        {",", Sjis("(,|､|、|，)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(Fuzzy(c.pattern), c.expanded);
    }
}

TEST(TREPreProcessor, SwitchesAndErrors) {
    TREPreProcessor pp;
    pp.FuzzyCharDicList().push_back(&FuzzyCharDic());
    pp.SetTargetRegExpStr("ab[");
    // While both switches are off, Run copies the pattern as given, even one with an unclosed
    // bracket.
    pp.Run();  // no switch on: the pattern is not even scanned
    EXPECT_EQ(pp.ProcessedRegExpStr(), "ab[");
    pp.UseFuzzyCharDic = true;
    try {
        // With the switch on, the pattern is parsed, so the unclosed [ raises NeedRBracket at
        // position 4.
        pp.Run();
        ADD_FAILURE();
    } catch (const ERegExpParser& e) {
        EXPECT_STREQ(e.what(), re_msg::NeedRBracket);
        EXPECT_EQ(e.ErrorPos, 4);
    }
}

TEST(TREPreProcessor, SynonymsBeforeFuzzyCharacters) {
    TREDictionary syn;
    syn.AddGroup({"color", "colour"});
    syn.AddGroup({"col", "kol"});
    TREPreProcessor pp;
    pp.SynonymDic().push_back(&syn);
    pp.UseSynonymDic = true;
    // At the start of "color" both "color" and "col" are words, and the output shows the color
    // group is the one used. The word "col" followed by . then uses the second group.
    pp.SetTargetRegExpStr("a color|col.");
    pp.Run();
    EXPECT_EQ(pp.ProcessedRegExpStr(), "a (color|colour)|(col|kol).");
    // With both on, the synonym result is expanded again with the fuzzy list.
    pp.FuzzyCharDicList().push_back(&FuzzyCharDic());
    pp.UseFuzzyCharDic = true;
    pp.SetTargetRegExpStr("col");
    pp.Run();
    // The synonym group's parenthesis is followed by the fuzzy group's parenthesis for c, hence
    // the two opening characters.
    EXPECT_EQ(pp.ProcessedRegExpStr().substr(0, 2), "((");
}

}  // namespace
}  // namespace tazel
