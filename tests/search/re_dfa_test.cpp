// The lazily built DFA: a pattern whose complete automaton would have
// millions of states stays within its cache budget and still matches
// correctly, and flushing the cache never changes a result.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "search/awk_str.h"
#include "search/re_dfa.h"
#include "search/re_nfa.h"
#include "search/re_parser.h"

namespace tazel {
namespace {

const std::string kPathological =
    "(a|b)*a(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)";

// Both searches: the start-by-start one fills the pattern's DFA, the one-scan
// search its tagged automaton, whose states are larger still.
TEST(TRE_DFA, PathologicalPatternStaysWithinItsCache) {
    std::mt19937 rng(42);
    std::string text(300000, 'a');
    for (char& c : text) c = (rng() & 1) ? 'a' : 'b';
    for (bool oneScan : {false, true}) {
        SCOPED_TRACE(oneScan ? "one scan" : "start by start");
        TAWKStr a;
        a.SingleScan = oneScan;
        a.SetRegExp(kPathological);
        const char* s;
        const char* e;
        a.Match(text.c_str(), s, e);
        // The match starts at 0 and ends 20 characters after the last 'a' that
        // has at least 19 characters after it.
        std::size_t last = text.rfind('a', text.size() - 20);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s, text.c_str());
        EXPECT_EQ(static_cast<std::size_t>(e - s), last + 20);
        if (oneScan) {
            const TRE_TagDFA& g = a.TaggedDFA();
            EXPECT_GT(g.Generation(), 0u) << "the text should have needed more states than the cache holds";
            EXPECT_LE(g.UsedBytes(), TRE_DFA::kDefaultCacheBytes);
            EXPECT_GT(g.StateCount(), 1000u);
            continue;
        }
        EXPECT_GT(a.DFA().Generation(), 0u) << "the text should have needed more states than the cache holds";
        EXPECT_LE(a.DFA().UsedBytes(), TRE_DFA::kDefaultCacheBytes);
        EXPECT_LE(a.DFA().CacheBytes(), 2 * TRE_DFA::kDefaultCacheBytes + (std::size_t{1} << 20));
        // After a flush the cache fills up again instead of flushing at every new state.
        EXPECT_GT(a.DFA().StateCount(), 1000u);
    }
}

// Longest match from the initial state at every start, by Step alone.
std::string Trace(TRE_DFA& d, const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        TRE_DFA::State s = TRE_DFA::InitialState();
        std::size_t best = std::string::npos;
        for (std::size_t p = i;; ++p) {
            if (d.Accepting(s)) best = p;
            if (p == text.size()) break;
            s = d.Step(s, static_cast<unsigned char>(text[p]));
            if (s == TRE_DFA::kNone) break;
        }
        out += best == std::string::npos ? "-," : std::to_string(best) + ",";
    }
    return out;
}

TEST(TRE_DFA, FlushingTheCacheNeverChangesAResult) {
    const char* patterns[] = {"(a|b)*a(a|b)(a|b)(a|b)", "a(b|c)*d|ab+", "((ab|ba)*c)+", "[^a]*a[ab]?c*",
                              "(a|b|c)*(abc|cab)"};
    std::mt19937 rng(7);
    for (const char* pattern : patterns) {
        SCOPED_TRACE(pattern);
        TREParser parser(pattern);
        parser.Run();
        TRE_NFA nfa(parser.ParseTree(), RE_LineHeadCode, RE_LineTailCode);
        TRE_DFA roomy(nfa);
        TRE_DFA tiny(nfa, 1);  // every new state flushes the cache
        for (int k = 0; k < 30; ++k) {
            std::string text;
            for (int n = static_cast<int>(rng() % 40); n > 0; --n) text += static_cast<char>('a' + rng() % 4);
            ASSERT_EQ(Trace(tiny, text), Trace(roomy, text)) << text;
        }
        EXPECT_GT(tiny.Generation(), 0u);
        EXPECT_LE(tiny.StateCount(), 2u);
    }
}

TEST(TRE_DFA, NestedRepetitionsStaySmall) {
    // ((((a+)+)+)+ ... would double the automaton with every level if each
    // + copied its operand.
    std::string pattern = "b";
    for (int i = 0; i < 40; ++i) pattern = "(" + pattern + ")+";
    TREParser parser(pattern + "c");
    parser.Run();
    TRE_NFA nfa(parser.ParseTree(), RE_LineHeadCode, RE_LineTailCode);
    EXPECT_LT(nfa.StateCount(), 20000u);
    TAWKStr a;
    a.SetRegExp("x" + pattern + "c");
    const char* s;
    const char* e;
    const char* text = "xbbbbc";
    a.Match(text, s, e);
    EXPECT_EQ(s, text);
    EXPECT_EQ(e, text + 6);
}

}  // namespace
}  // namespace tazel
