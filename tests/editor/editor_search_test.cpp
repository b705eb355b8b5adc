// Search in the editor control: hits of a line, find next and previous,
// replace one and replace all, and the helpers they stand on (character
// classes for whole words, case folding of texts and patterns).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/editor_ex.h"
#include "editor/editor_view.h"
#include "platform/sjis.h"
#include "search/re_char.h"

namespace tazel::test {
namespace {

const std::string kKanji = "\x8a\xbf\x8e\x9a";  // 漢字
const std::string kKana = "\x82\xa9\x82\xc8";   // かな
const std::string kKataA = "\x83\x41";          // ア: its trail byte is 'A'

std::string Hits(const TSearchInfoList& hits) {
    std::string s;
    for (const TSearchInfo& h : hits) s += (s.empty() ? "" : " ") + std::to_string(h.Start) + ":" + std::to_string(h.Length);
    return s;
}

class SearchFixture : public ::testing::Test {
protected:
    void Set(std::string text, int wrapByte = 0) {
        if (wrapByte > 0) {
            ed.Document().WrapOption().SetWrapByte(wrapByte);
            ed.Document().SetWordWrap(true);
        }
        ed.Lines().SetText(std::move(text));
        ed.SetModified(false);
        ed.CleanSelection();
        ed.SetRowCol(0, 0);
    }
    void Search(const std::string& find, TExSearchOptions options = 0) {
        ed.SetExSearchOptions(options);
        ed.SetFindString(find);
    }
    std::string LineHits(int row) {
        ed.GetLineHits(row);
        return Hits(ed.SearchInfoList());
    }
    // Caret and selection as "row:col+length".
    std::string Where() { return std::to_string(ed.Row()) + ":" + std::to_string(ed.Col()) + "+" + std::to_string(ed.SelLength()); }
    std::string Text() { return ed.Lines().Text(); }
    TEditorEx ed;
};

// ---- helpers ----

TEST(SearchCharClassTest, SevenClasses) {
    struct Case {
        std::string text;
        int index;
        int cls;
    } cases[] = {
        {"a", 0, 0},  {"a", 2, 0},  // outside the text
        {"a", 1, 1},  {"-", 1, 1},  {"7", 1, 1},  {"_", 1, 0},  {" ", 1, 0},  {"\t", 1, 0}, {"@", 1, 0},
        {std::string(1, '\0'), 1, 0},
        {"\xa1", 1, 0}, {"\xa4", 1, 0}, {"\xa5", 1, 0}, {"\xa2", 1, 2}, {"\xb1", 1, 2},  // ｡ ､ ･ ｢ ｱ
        {"\x80", 1, 0}, {"\xa0", 1, 0}, {"\xfd", 1, 0},
        {"\x81\x40", 1, 0}, {"\x81\x5b", 2, 0},  // ideographic space; ー on its trail byte
        {"\x82\x60", 1, 3}, {"\x82\x4f", 2, 3},  // Ａ, ０
        {kKataA, 1, 4}, {kKataA, 2, 4},          // the trail byte classifies its character
        {"\x82\xa0", 1, 5},                      // あ
        {kKanji, 3, 6}, {kKanji, 4, 6},
        {"\x87\x40", 1, 0},                      // ① (below kanji, not kana)
    };
    for (const Case& c : cases) EXPECT_EQ(SearchCharClass(c.text, c.index), c.cls) << c.index << " in " << c.text;
}

TEST(SearchLowerCaseTest, KeepsLengthsAndTrailBytes) {
    // Long ASCII runs, full-width, Greek and Cyrillic capitals; the trail
    // byte 'A' of ア and the ASCII after it.
    const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ@[`{xyz0129" + kKataA + "A\x82\x60\x83\x9f\x84\x40\x84\x4f";
    const std::string want = "abcdefghijklmnopqrstuvwxyz@[`{xyz0129" + kKataA + "a\x82\x81\x83\xbf\x84\x70\x84\x80";
    EXPECT_EQ(SearchLowerCase(text), want);
    EXPECT_EQ(SearchLowerCase(std::string("\x82")), "\x82");  // a lead byte alone at the end
}

TEST(SearchLowerCaseTest, PatternEscapesKeepTheirMeaning) {
    struct Case {
        std::string pattern, want;
    } cases[] = {
        {"[A-Z]+", "[a-z]+"},
        {"\\B\\N\\R\\T\\X", "bnrtx"},      // escaped capitals: the letters themselves
        {"\\A\\.", "\\a\\."},
        {"\\x41\\x4142", "\\x0061\\x4142"},  // code escapes of capitals
        {"\\101B", "\\x0061b"},
        {"\\n\\r\\t\\x7a", "\\n\\r\\t\\x7a"},
        {"\\" + kKataA, "\\" + kKataA},
        {"\\", "\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(SearchLowerCasePattern(c.pattern), c.want) << c.pattern;
}

TEST(SearchWholeWordTest, ClassChangesAtBothEnds) {
    EXPECT_FALSE(IsWholeWordAt("ab-c", 0, 2));
    EXPECT_TRUE(IsWholeWordAt("ab_c", 0, 2));
    EXPECT_TRUE(IsWholeWordAt(kKanji + kKana, 0, 4));
    EXPECT_FALSE(IsWholeWordAt(kKanji + kKanji, 2, 2));
    EXPECT_TRUE(IsWholeWordAt("x " + kKanji, 2, 4));
}

// ---- search options ----

TEST_F(SearchFixture, OptionsAreStoredByTheirRules) {
    struct Case {
        TExSearchOptions given, stored;
        bool fuzzy;
    } cases[] = {
        {soRegexp | soFuzzy | soWholeWord, soRegexp | soFuzzy, true},
        {soMatchCase | soRegexp | soWholeWord, soMatchCase | soRegexp, false},
        {soFuzzy | soWholeWord, soWholeWord, false},
        {soMatchCase | soFuzzy, soMatchCase, false},
        {0, 0, false},
    };
    for (const Case& c : cases) {
        ed.SetExSearchOptions(c.given);
        EXPECT_EQ(ed.ExSearchOptions(), c.stored) << c.given;
        if (c.given & soRegexp) {
            EXPECT_EQ(ed.AWKStr().UseFuzzyCharDic(), c.fuzzy) << c.given;
        }
    }
}

// ---- hits of a line ----

TEST_F(SearchFixture, LineHits) {
    struct Case {
        std::string text, find;
        TExSearchOptions options;
        int row;
        std::string hits;
    } cases[] = {
        {"aB", "[A-Z]", soRegexp, 0, "1:1 2:1"},
        {"aB", "[A-Z]", soRegexp | soMatchCase, 0, "2:1"},
        {"xabcABC", "ABC", 0, 0, "2:3 5:3"},
        {"xabcABC", "ABC", soMatchCase, 0, "5:3"},
        {"aaaa", "aa", 0, 0, "1:2 3:2"},                      // no overlaps
        {kKataA + "A", "A", soMatchCase, 0, "3:1"},           // never on a trail byte
        {kKataA + "a", "A", 0, 0, "3:1"},
        {"\x82\x81" "B", "\x82\x60" "b", 0, 0, "1:3"},      // ａB for Ａb
        {"xNeedle5", "needle[0-9]", soRegexp, 0, "2:7"},
        {"xNeedle5", "needle[0-9]", soRegexp | soMatchCase, 0, ""},
        {"\r\nab", "ab", soRegexp | soMatchCase, 0, ""},           // an empty line
        {"xAb", "ab", soRegexp | soFuzzy, 0, "2:2"},
        {"abc\r\nd", "c\r\n", soRegexp, 0, "3:3"},            // through the break
        {"d\r\nabc", "c\r\n", soRegexp, 1, ""},               // the last line has none
        {"xabc\r\nabcx", "abc$", soRegexp, 0, "2:3"},
        {"xabc\r\nabcx", "abc$", soRegexp, 1, ""},
        {"ab\r\n", "^", soRegexp, 0, ""},                     // empty matches are no hits
        {"ab\r\n", "$", soRegexp, 0, ""},
        {"baab a", "a*", soRegexp, 0, "2:2 6:1"},
        {"b^a", "^a", soRegexp, 0, ""},                       // ^ only at the line's start
        {"ab-c", "ab", soWholeWord, 0, ""},
        {"ab_c", "ab", soWholeWord, 0, "1:2"},
        {kKanji + kKana, kKanji, soWholeWord, 0, "1:4"},
        {"ab ab", "AB", soWholeWord, 0, "1:2 4:2"},
        {"xbB", "\\B", soRegexp, 0, "2:1 3:1"},               // an escaped capital, case folded
        {"xbB", "\\B", soRegexp | soMatchCase, 0, "3:1"},
        {std::string("a\0ab", 4), "b", soRegexp, 0, "4:1"},   // the search goes on after a zero byte
        {std::string("a\xea\0b", 4), ".", soRegexp, 0, "1:1 4:1"},  // a lead byte and a zero byte are one character
        {"ab", "", 0, 0, ""},
        {"ab", "b", 0, 5, ""},                                // rows outside the document
    };
    for (const Case& c : cases) {
        Set(c.text);
        Search(c.find, c.options);
        EXPECT_EQ(LineHits(c.row), c.hits) << c.find << " in " << c.text;
    }
}

// The shortcuts (searching the line unfolded, skipping lines without the
// literal prefix) must find exactly what folding everything finds.
TEST(SearchDifferentialTest, ShortcutsAgreeWithFoldingEverything) {
    const std::vector<std::string> pieces = {"a", "A", "b", "N", "n", " ", "-", "_", kKataA, "\x83\x61",
                                             "\x82\x60", "\x82\x81", kKanji, "e", "E"};
    const std::vector<std::string> rePieces = {"a", "B", "[a-c]", "n+", kKataA, "e*", ".", "(a|N)", "[^a]", "\\x41",
                                               "\x82\x60", "ee"};
    std::mt19937 rng(7);
    auto pick = [&](const std::vector<std::string>& from, int lo, int hi) {
        std::string s;
        for (int k = std::uniform_int_distribution<int>(lo, hi)(rng); k > 0; --k)
            s += from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
        return s;
    };
    TEditorEx ed;
    for (int i = 0; i < 3000; ++i) {
        const std::string text = pick(pieces, 0, 12);
        ed.Lines().SetText(text);
        const bool regexp = i % 2 == 1;
        const TExSearchOptions options = regexp ? (soRegexp | (i % 4 == 3 ? soFuzzy : 0u)) : (i % 4 == 2 ? soWholeWord : 0u);
        const std::string pattern = regexp ? pick(rePieces, 1, 3) : pick(pieces, 1, 3);
        ed.SetExSearchOptions(options);
        ed.SetFindString(pattern);
        ed.GetLineHits(0);
        const std::string folded = SearchLowerCase(text);
        TSearchInfoList want;
        if (regexp) {
            TAWKStrEx ref;
            ref.SetUseFuzzyCharDic((options & soFuzzy) != 0);
            ref.SetRegExp(SearchLowerCasePattern(pattern));
            ref.FindAll(text, folded, want);
        } else {
            const std::string p = SearchLowerCase(pattern);
            for (std::size_t at = 0; at < folded.size();) {
                std::size_t end = at;
                while (end < at + p.size() && end < folded.size()) end += CharLengthAt(folded, end);
                if (folded.compare(at, p.size(), p) == 0 && end == at + p.size() &&
                    (!(options & soWholeWord) || IsWholeWordAt(folded, at, p.size()))) {
                    want.push_back({static_cast<int>(at + 1), static_cast<int>(p.size()), text.substr(at, p.size())});
                    at = end;
                } else {
                    at += CharLengthAt(folded, at);
                }
            }
        }
        ASSERT_EQ(Hits(ed.SearchInfoList()), Hits(want)) << "pattern " << pattern << " text " << text << " options " << options;
    }
}

TEST_F(SearchFixture, HitTextKeepsTheDocumentsCase) {
    Set("xABc\r\n");
    Search("abc\\r\\n", soRegexp);
    ASSERT_EQ(ed.GetLineHits(0), 1);
    EXPECT_EQ(ed.SearchInfoList()[0].Str, "ABc\r\n");
}

TEST_F(SearchFixture, FuzzyFindsOtherWidthsAndKana) {
    // ａｂ / ab / ｱ / ア
    Set("\x82\x81\x82\x82 ab \xb1 " + kKataA);
    Search("AB", soRegexp | soFuzzy);
    EXPECT_EQ(LineHits(0), "1:4 6:2");
    Search("\x82\xa0", soRegexp | soFuzzy);  // あ
    EXPECT_EQ(LineHits(0), "9:1 11:2");
}

TEST_F(SearchFixture, WrappedLineIsOneLine) {
    // The line's first row ends in "abc": abc$ finds no line end after it,
    // and "cde" is found across the rows.
    const std::string head = std::string(17, 'x') + "abc";
    Set(head + "defg\r\nq", 20);
    ASSERT_EQ(ed.Rows(0), head);
    ASSERT_EQ(ed.RowAttributes(0), rowWrapped);
    Search("abc$", soRegexp);
    EXPECT_EQ(LineHits(1), "");
    Search("defg$", soRegexp);
    EXPECT_EQ(LineHits(0), "21:4");
    Search("cde");
    EXPECT_EQ(LineHits(1), "20:3");
    EXPECT_TRUE(ed.FindNext());
    EXPECT_EQ(ed.SelText(), "cde");
}

TEST_F(SearchFixture, PatternIsCompiledOncePerChange) {
    Set(std::string(50, 'x') + "\r\n" + std::string(50, 'y'));
    Search("y+", soRegexp | soFuzzy);
    const std::size_t before = ed.AWKStr().CompileCount();
    for (int i = 0; i < 20; ++i) ed.GetLineHits(i % 2);
    EXPECT_LE(ed.AWKStr().CompileCount(), before + 1);
}

TEST_F(SearchFixture, MalformedPatternRaises) {
    Set("abc");
    Search("(a", soRegexp);
    EXPECT_THROW(ed.GetLineHits(0), ERegExpParser);
    EXPECT_THROW(ed.FindNext(), ERegExpParser);
    EXPECT_THROW(ed.ReplaceAll("x"), ERegExpParser);
    EXPECT_EQ(Text(), "abc");
}

// ---- find next / previous ----

TEST_F(SearchFixture, FindNextWalksForwardWithoutWrapAround) {
    Set("ab x ab\r\nno\r\n  ab");
    Search("ab");
    std::vector<std::string> seen;
    while (ed.FindNext()) seen.push_back(Where());
    EXPECT_EQ(seen, (std::vector<std::string>{"0:2+2", "0:7+2", "2:4+2"}));
    // From the last hit: nothing, and the hit stays where it is.
    EXPECT_FALSE(ed.FindNext());
    EXPECT_EQ(Where(), "2:4+2");
}

TEST_F(SearchFixture, FindPrevWalksBackward) {
    Set("ab x ab\r\nno\r\n  ab");
    Search("ab");
    ed.SetRowCol(2, 4);
    std::vector<std::string> seen;
    while (ed.FindPrev()) seen.push_back(std::to_string(ed.SelectionRange().StartRow) + ":" +
                                         std::to_string(ed.SelectionRange().StartCol) + "+" + std::to_string(ed.SelLength()));
    EXPECT_EQ(seen, (std::vector<std::string>{"2:2+2", "0:5+2", "0:0+2"}));
}

TEST_F(SearchFixture, DirectionChangeDoesNotShowTheSameHitAgain) {
    Set("ab ab ab");
    Search("ab");
    ASSERT_TRUE(ed.FindNext());
    ASSERT_TRUE(ed.FindNext());
    EXPECT_EQ(ed.SelectionRange().StartCol, 3);
    ASSERT_TRUE(ed.FindPrev());
    EXPECT_EQ(ed.SelectionRange().StartCol, 0);
    ASSERT_TRUE(ed.FindNext());
    EXPECT_EQ(ed.SelectionRange().StartCol, 3);
}

TEST_F(SearchFixture, HitsBeyondByteThousandAreOutOfReach) {
    struct Case {
        std::string row;
        bool found;
    } cases[] = {
        {std::string(999, 'x') + "ab", true},    // Start 1000
        {std::string(1000, 'x') + "ab", false},  // Start 1001
        {"\t" + std::string(990, 'x') + "ab", true},
        {std::string(130, '\t') + "ab", false},  // byte 131, but column 1040
    };
    for (const Case& c : cases) {
        Set("q\r\n" + c.row + "\r\nq");
        Search("ab");
        EXPECT_EQ(ed.FindNext(), c.found) << c.row.size();
        ed.CleanSelection();
        ed.SetRowCol(2, 1);
        EXPECT_EQ(ed.FindPrev(), c.found) << c.row.size();
    }
    // With word wrap the row ends long before: every hit can be reached.
    Set(std::string(1000, 'x') + "ab", 80);
    Search("ab");
    EXPECT_TRUE(ed.FindNext());
    EXPECT_EQ(ed.SelText(), "ab");
}

TEST_F(SearchFixture, FindThroughLineBreakSelectsIt) {
    Set("abc\r\ndef");
    Search("c\\r\\n", soRegexp);
    ASSERT_TRUE(ed.FindNext());
    EXPECT_EQ(ed.SelText(), "c\r\n");
}

TEST_F(SearchFixture, HitsInsideTheLineBreakAreSkipped) {
    // The caret cannot stand between CR and LF: such hits are never shown,
    // and the search moves on instead of finding them again and again.
    struct Case {
        std::string find;
        int found;
    } cases[] = {{"\\n", 0}, {"\\r", 0}, {"c\\r", 0}, {"\\r\\n", 2}, {"c\\r\\n", 1}};
    for (const Case& c : cases) {
        Set("abc\r\nd\r\n");
        Search(c.find, soRegexp);
        int n = 0;
        while (n < 10 && ed.FindNext()) ++n;
        EXPECT_EQ(n, c.found) << c.find;
        ed.CleanSelection();
        ed.SetRowCol(2, 0);
        n = 0;
        while (n < 10 && ed.FindPrev()) ++n;
        EXPECT_EQ(n, c.found) << c.find;
    }
}

// A search through a long text lets the caller in now and then, also inside
// one long line, and stops when the caller raises; caret, selection and
// document stay as they were, and later searches work as before.
TEST_F(SearchFixture, ProgressHookRunsInsideLongLinesAndCanStopTheSearch) {
    struct Stop {};
    const std::string longLine(3u << 20, 'a');
    struct Case {
        const char* name;
        std::string text;
        std::string find;
        TExSearchOptions options;
    } cases[] = {
        {"regex in one line", longLine + "b", "a*c", soRegexp},
        {"regex anchored in one line", longLine + "b", "^a+c", soRegexp},
        {"literal over many lines", [] {
             std::string t;
             for (int i = 0; i < 100000; ++i) t += "abcdefghijklmnopqrstuvwxyz0123456789\r\n";
             return t;
         }(), "zz", 0},
    };
    for (const Case& c : cases) {
        Set(c.text + "\r\nx");
        Search(c.find, c.options);
        ed.SetRowCol(0, 1);
        int calls = 0;
        ed.OnSearchProgress = [&] {
            EXPECT_TRUE(ed.Searching());
            if (++calls == 2) throw Stop{};
        };
        EXPECT_THROW(ed.FindNext(), Stop) << c.name;
        EXPECT_EQ(calls, 2) << c.name;
        EXPECT_FALSE(ed.Searching());
        EXPECT_EQ(Where(), "0:1+0") << c.name;
        calls = 0;
        EXPECT_THROW(ed.ReplaceAll("y"), Stop) << c.name;
        EXPECT_EQ(ed.Lines().Text(), c.text + "\r\nx") << c.name;
        ed.OnSearchProgress = nullptr;
        EXPECT_FALSE(ed.FindNext()) << c.name;
    }
}

TEST_F(SearchFixture, EmptyFindStringFindsNothing) {
    Set("abc");
    Search("");
    EXPECT_FALSE(ed.FindNext());
    EXPECT_FALSE(ed.FindPrev());
    EXPECT_EQ(ed.ReplaceAll("x"), 0);
}

// ---- replace ----

TEST_F(SearchFixture, ReplaceSelectionReplacesTheShownHit) {
    Set("ab ab");
    Search("ab");
    EXPECT_FALSE(ed.ReplaceSelection("x"));  // nothing shown yet
    ASSERT_TRUE(ed.FindNext());
    EXPECT_TRUE(ed.ReplaceSelection("xyz"));
    EXPECT_EQ(Text(), "xyz ab");
    ASSERT_TRUE(ed.FindNext());
    EXPECT_EQ(ed.SelectionRange().StartCol, 4);
    ed.SetReadOnly(true);
    EXPECT_FALSE(ed.ReplaceSelection("q"));
    EXPECT_EQ(Text(), "xyz ab");
}

TEST_F(SearchFixture, ReplacingBackwardNeverMeetsTheNewTextAgain) {
    Set("a a");
    Search("a");
    ed.SetRowCol(0, 3);
    int n = 0;
    while (n < 10 && ed.FindPrev() && ed.ReplaceSelection("aa", true)) ++n;
    EXPECT_EQ(n, 2);
    EXPECT_EQ(Text(), "aa aa");
}

TEST_F(SearchFixture, ReplaceAll) {
    struct Case {
        std::string text, find;
        TExSearchOptions options;
        std::string replacement, want;
        int count;
    } cases[] = {
        {"xabyab", "ab", 0, "", "xy", 2},
        {"aaaa", "aa", 0, "a", "aa", 2},           // every hit of the text as it was
        {"aXa", "a", 0, "aa", "aaXaa", 2},          // the new text is not searched
        {"AbaB", "ab", 0, "-", "--", 2},
        {"AbaB", "ab", soMatchCase, "-", "AbaB", 0},
        {"abc\r\nabc\r\nx", "c\\r\\n", soRegexp, "", "ababx", 2},
        {"a\r\nb", "a", 0, "1\r\n2", "1\r\n2\r\nb", 1},
        {"ab ab-c", "ab", soWholeWord, "X", "X ab-c", 1},
        {"b\r\nb", "^b", soRegexp, "c", "c\r\nc", 2},
        // Beyond byte 1000 of its line a hit is out of reach; an earlier
        // replacement may bring it back within.
        {std::string(999, 'x') + "abab", "ab", 0, "", std::string(999, 'x'), 2},
        {std::string(999, 'x') + "abab", "ab", 0, "zz", std::string(999, 'x') + "zzab", 1},
    };
    for (const Case& c : cases) {
        Set(c.text);
        Search(c.find, c.options);
        EXPECT_EQ(ed.ReplaceAll(c.replacement), c.count) << c.find << " in " << c.text.substr(0, 20);
        EXPECT_EQ(Text(), c.want) << c.find << " in " << c.text.substr(0, 20);
        EXPECT_EQ(ed.Modified(), c.count > 0);
    }
}

TEST_F(SearchFixture, ReplaceAllIsOneUndoStepAndLeavesTheCaretAfterTheLastReplacement) {
    Set("ab\r\nq\r\nxab\r\nend");
    Search("ab");
    ed.SetRowCol(3, 1);
    EXPECT_EQ(ed.ReplaceAll("XYZ"), 2);
    EXPECT_EQ(Text(), "XYZ\r\nq\r\nxXYZ\r\nend");
    EXPECT_EQ(ed.Row(), 2);
    EXPECT_EQ(ed.Col(), 4);
    ed.Undo();
    EXPECT_EQ(Text(), "ab\r\nq\r\nxab\r\nend");
}

TEST_F(SearchFixture, ReplaceAllInWrappedLines) {
    // Hits across the rows of a wrapped line, which shrinks to one row.
    Set("c" + std::string(30, 'a') + "\r\naa", 20);
    ASSERT_EQ(ed.RowCount(), 3);
    ed.PutMark(2, 4);
    Search("aa");
    EXPECT_EQ(ed.ReplaceAll("b"), 16);
    EXPECT_EQ(Text(), "c" + std::string(15, 'b') + "\r\nb");
    EXPECT_EQ(ed.RowMarks(1), 1u << 4);
}

TEST_F(SearchFixture, ReplaceAllKeepsMarksOnTheirLines) {
    Set("a\r\nb\r\nc\r\nd");
    ed.PutMark(2, 3);
    ed.PutMark(3, 11);
    Search("a");
    EXPECT_EQ(ed.ReplaceAll("x\r\ny"), 1);
    ASSERT_EQ(Text(), "x\r\ny\r\nb\r\nc\r\nd");
    EXPECT_EQ(ed.RowMarks(3), 1u << 3);
    EXPECT_EQ(ed.RowMarks(4), 1u << 11);
}

TEST_F(SearchFixture, ReplaceAllReadOnlyChangesNothing) {
    Set("abab");
    Search("ab");
    ed.SetReadOnly(true);
    EXPECT_EQ(ed.ReplaceAll("x"), 0);
    EXPECT_EQ(Text(), "abab");
}

TEST_F(SearchFixture, UnescapeReplacement) {
    EXPECT_EQ(TEditorEx::UnescapeReplacement("a\\tb\\r\\n\\x41\\\\"), "a\tb\r\nA\\");
    EXPECT_THROW(TEditorEx::UnescapeReplacement("a\\"), ERegExpParser);
}

// ---- with a view: hit styles ----

class SearchViewFixture : public ::testing::Test {
protected:
    SearchViewFixture() : view(ed.View()) {
        view.SetTextMetrics({16, 0, 8});
        view.SetClientSize(640, 400);
    }
    void Set(std::string text) {
        ed.Lines().SetText(std::move(text));
        ed.SetRowCol(0, 0);
    }
    TViewEditor ed;
    TEditorView& view;
};

TEST_F(SearchViewFixture, CaretStyleHitsStepOnAndReplace) {
    view.SetHitStyle(TEditorHitStyle::hsCaret);
    Set("ab ab ab");
    ed.SetFindString("ab");
    ASSERT_TRUE(ed.FindNext());
    EXPECT_EQ(ed.SelectionState(), TSelectionState::sstHit);
    EXPECT_EQ(ed.Col(), 0);  // the caret stays at the hit's start
    ASSERT_TRUE(ed.FindNext());
    EXPECT_EQ(ed.Col(), 3);
    ASSERT_TRUE(ed.ReplaceSelection(""));  // an empty text deletes the hit
    EXPECT_EQ(ed.Lines().Text(), "ab  ab");
    ASSERT_TRUE(ed.FindPrev());
    EXPECT_EQ(ed.Col(), 0);
    EXPECT_FALSE(ed.FindPrev());
}

TEST_F(SearchViewFixture, HitIsScrolledIntoView) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "row\r\n";
    Set(text + "target");
    ed.SetFindString("target");
    ASSERT_TRUE(ed.FindNext());
    EXPECT_GE(ed.Row(), ed.TopRow());
    EXPECT_LT(ed.Row(), ed.TopRow() + view.VisibleRows());
}

}  // namespace
}  // namespace tazel::test
