// Random patterns and texts over a small alphabet: the leftmost-longest
// match must agree with glibc's POSIX extended regexec, which is
// leftmost-longest as well. With LF in the texts, glibc runs with
// REG_NEWLINE and the matcher with LF as the line separator, so that ^, $,
// `.` and negated classes treat lines alike in both.
#include <gtest/gtest.h>
#include <regex.h>

#include <exception>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "search/awk_str.h"

namespace tazel {
namespace {

class Generator {
public:
    explicit Generator(unsigned seed, bool doubleByte = false) : rng_(seed), doubleByte_(doubleByte) {}

    std::string Pattern() {
        std::string p;
        if (Chance(15)) p += '^';
        p += Alternation(0);
        if (Chance(15)) p += '$';
        return p;
    }

    std::string Text(bool withNewlines) {
        std::string t;
        int n = Pick(13);
        for (int i = 0; i < n; ++i) t += withNewlines && Chance(12) ? '\n' : static_cast<char>('a' + Pick(3));
        return t;
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool Chance(int percent) { return Pick(100) < percent; }

    std::string Alternation(int depth) {
        std::string s = Concatenation(depth);
        while (Chance(25)) s += "|" + Concatenation(depth);
        return s;
    }
    std::string Concatenation(int depth) {
        std::string s;
        int n = 1 + Pick(3);
        for (int i = 0; i < n; ++i) s += Factor(depth);
        return s;
    }
    std::string Factor(int depth) {
        std::string s = Primary(depth);
        switch (Pick(8)) {
            case 0: s += '*'; break;
            case 1: s += '+'; break;
            case 2: s += '?'; break;
            default: break;
        }
        return s;
    }
    std::string Primary(int depth) {
        if (doubleByte_ && Chance(15)) {
            // Hiragana A, and full-width B whose second byte is "a".
            static const char* const kinds[] = {"\x82\xa0", "\x82\x61", "[\x82\x61\x82\xa0]", "[^\x82\xa0]"};
            return kinds[Pick(4)];
        }
        int k = Pick(10);
        if (k < 5) return std::string(1, static_cast<char>('a' + Pick(3)));
        if (k == 5) return ".";
        if (k == 6) return Pick(2) ? "[ab]" : "[b-c]";
        if (k == 7) return Pick(2) ? "[^a]" : "[^bc]";
        if (depth < 3) return "(" + Alternation(depth + 1) + ")";
        return "c";
    }

    std::mt19937 rng_;
    bool doubleByte_;
};

struct Result {
    int start = -1, end = -1;
    bool operator==(const Result&) const = default;
};

Result Ours(TAWKStr& a, const std::string& text) {
    const char* s;
    const char* e;
    a.Match(text.c_str(), s, e);
    if (!s) return {};
    return {static_cast<int>(s - text.c_str()), static_cast<int>(e - text.c_str())};
}

Result Glibc(const regex_t& re, const std::string& text) {
    regmatch_t m[1];
    if (regexec(&re, text.c_str(), 1, m, 0) != 0) return {};
    return {static_cast<int>(m[0].rm_so), static_cast<int>(m[0].rm_eo)};
}

void Differential(bool withNewlines, unsigned seed) {
    Generator gen(seed);
    int compared = 0;
    for (int i = 0; i < 4000; ++i) {
        std::string pattern = gen.Pattern();
        regex_t re;
        int flags = REG_EXTENDED | (withNewlines ? REG_NEWLINE : 0);
        if (regcomp(&re, pattern.c_str(), flags) != 0) continue;
        TAWKStr a;
        a.LineSeparator = withNewlines ? mcls_LF : mcls_CRLF;
        a.SetRegExp(pattern);
        for (int j = 0; j < 6; ++j) {
            std::string text = gen.Text(withNewlines);
            Result ours = Ours(a, text), theirs = Glibc(re, text);
            ++compared;
            if (ours != theirs) {
                ADD_FAILURE() << "pattern '" << pattern << "' text '" << text << "': ours (" << ours.start
                              << ", " << ours.end << ") glibc (" << theirs.start << ", " << theirs.end << ")";
                regfree(&re);
                return;
            }
        }
        regfree(&re);
    }
    EXPECT_GT(compared, 20000);  // regcomp accepted nearly all patterns
}

// Runs from later starts stop where they join a failed run from an earlier
// one; that must change no result. Longer texts than above, so that runs
// pass the kept places, with double-byte characters (one whose trail byte
// is "a") and line breaks; every matcher from several offsets.
std::string LongText(std::mt19937& rng) {
    static const char* const pieces[] = {"a", "b", "c", "a", "b", "\n", "\r\n", "\x82\xa0", "\x82\x61"};
    std::string t;
    const auto n = std::uniform_int_distribution<int>(0, 600)(rng);
    // Long runs of one piece make the far matches that cost the most.
    while (static_cast<int>(t.size()) < n) {
        const char* piece = pieces[rng() % std::size(pieces)];
        const auto times = rng() % 4 == 0 ? 1 + rng() % 200 : 1;
        for (std::size_t k = 0; k < times; ++k) t += piece;
    }
    return t;
}

TEST(RegexDifferential, PruningFailedRunsChangesNoMatch) {
    Generator gen(4242);
    std::mt19937 rng(99);
    using Matcher = void (TMatchCORE::*)(const char*, const char*&, const char*&);
    const Matcher matchers[] = {&TMatchCORE::MatchPlain, &TMatchCORE::MatchAnchored, &TMatchCORE::MatchInside};
    std::vector<std::string> patterns = {"a.*b|c", "a.*c|b", "(a|b)*c|\n", "^a.*b|c$", "(ab)*c|a", "b.*$|a.*c", "a[^c]*c|b$"};
    for (int i = 0; i < 1500; ++i) patterns.push_back(gen.Pattern());
    for (const std::string& pattern : patterns) {
        for (bool lf : {false, true}) {
            TAWKStr pruned, plain;
            pruned.LineSeparator = plain.LineSeparator = lf ? mcls_LF : mcls_CRLF;
            pruned.SingleScan = plain.SingleScan = false;
            plain.PruneFailedRuns = false;
            try {
                pruned.SetRegExp(pattern);
                plain.SetRegExp(pattern);
            } catch (const std::exception&) {
                continue;
            }
            for (int j = 0; j < 3; ++j) {
                const std::string text = LongText(rng);
                for (std::size_t from : {std::size_t{0}, text.size() / 3, text.size() / 2}) {
                    for (Matcher m : matchers) {
                        const char *s1, *e1, *s2, *e2;
                        (pruned.*m)(text.c_str() + from, s1, e1);
                        (plain.*m)(text.c_str() + from, s2, e2);
                        if (s1 != s2 || e1 != e2) {
                            ADD_FAILURE() << "pattern '" << pattern << "' text " << testing::PrintToString(text)
                                          << " from " << from << ": pruned (" << (s1 ? s1 - text.c_str() : -1) << ", "
                                          << (e1 ? e1 - text.c_str() : -1) << ") plain ("
                                          << (s2 ? s2 - text.c_str() : -1) << ", " << (e2 ? e2 - text.c_str() : -1)
                                          << ")";
                            return;
                        }
                    }
                }
            }
        }
    }
}

// The one-scan search against the start-by-start one, with the same
// texts, and once more with a cache so small that the scan's automaton is
// flushed at nearly every new state. Patterns from the generator, some with
// double-byte characters, and ones whose partial matches overlap at many
// starts; with the fuzzy dictionary on for some.
TEST(RegexDifferential, OneScanFindsTheMatchesOfTheStartByStartSearch) {
    Generator gen(2718, true);
    std::mt19937 rng(31);
    using Matcher = void (TMatchCORE::*)(const char*, const char*&, const char*&);
    const Matcher matchers[] = {&TMatchCORE::MatchPlain, &TMatchCORE::MatchAnchored, &TMatchCORE::MatchInside};
    std::vector<std::string> patterns = {"(a|ab)(c|bcd)(d*)", "(a|ab)(c|bcd)(d*)|b", "a*b*c", "(ab|a)*b", "a.*b|c",
                                         "^(a|\n)*$", "b$|\r", "a$|a\rb", "(\n|a)b$", "^$", "^", "$", "(^a|b)+",
                                         "a|^b*", "\x82\xa0*a", "\x82\x61.*\x82\xa0$", "[^a]*\x82\x61", "a+$|b"};
    for (int i = 0; i < 1200; ++i) patterns.push_back(gen.Pattern());
    int i = 0;
    for (const std::string& pattern : patterns) {
        const bool fuzzy = ++i % 5 == 0;
        for (bool lf : {false, true}) {
            TAWKStr scan, tiny, plain;
            for (TAWKStr* a : {&scan, &tiny, &plain}) a->LineSeparator = lf ? mcls_LF : mcls_CRLF;
            plain.SingleScan = false;
            tiny.ScanCacheBytes = 1;
            try {
                for (TAWKStr* a : {&scan, &tiny, &plain}) {
                    if (fuzzy) a->SetUseFuzzyCharDic(true);
                    a->SetRegExp(pattern);
                }
            } catch (const std::exception&) {
                continue;
            }
            for (int j = 0; j < 3; ++j) {
                const std::string text = j == 0 ? gen.Text(lf) : LongText(rng);
                for (std::size_t from : {std::size_t{0}, text.size() / 3, text.size() / 2}) {
                    for (std::size_t mi = 0; mi < std::size(matchers); ++mi) {
                        const Matcher m = matchers[mi];
                        const char *s1, *e1, *s2, *e2, *s3, *e3;
                        (scan.*m)(text.c_str() + from, s1, e1);
                        (tiny.*m)(text.c_str() + from, s2, e2);
                        (plain.*m)(text.c_str() + from, s3, e3);
                        auto at = [&](const char* p) { return p ? p - text.c_str() : -1; };
                        if (s1 != s3 || e1 != e3 || s2 != s3 || e2 != e3) {
                            ADD_FAILURE() << "pattern '" << pattern << "' text " << testing::PrintToString(text)
                                          << " from " << from << (lf ? " LF" : "") << (fuzzy ? " fuzzy" : "")
                                          << " matcher " << mi << ": scan (" << at(s1) << ", " << at(e1)
                                          << ") tiny cache (" << at(s2) << ", " << at(e2) << ") start by start ("
                                          << at(s3) << ", " << at(e3) << ")";
                            return;
                        }
                    }
                }
            }
        }
    }
}

TEST(RegexDifferential, SingleLineTextsAgreeWithGlibc) { Differential(false, 12345); }
TEST(RegexDifferential, MultiLineTextsAgreeWithGlibc) { Differential(true, 777); }

}  // namespace
}  // namespace tazel
