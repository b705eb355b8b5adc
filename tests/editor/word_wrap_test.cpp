// Cutting a line into rows: the width, the double-byte rule, word break,
// hanging punctuation and the start and end prohibitions with their limits;
// and the wrap options' defaults and clamping.
#include <gtest/gtest.h>

#include <random>

#include <string>
#include <vector>

#include "editor/word_wrap.h"
#include "editor/wrap_option.h"
#include "platform/sjis.h"

namespace tazel {
namespace {

using Rows = std::vector<std::string>;

// Code page 932 characters used below.
const std::string A = "\x82\xa0";    // あ
const std::string Ten = "\x81\x41";  // 、
const std::string Maru = "\x81\x42"; // 。
const std::string Open = "\x81\x75"; // 「
const std::string Close = "\x81\x76";// 」

std::string Rep(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

enum Flags : unsigned { kNone = 0, kRet = 1, kPunct = 2, kLead = 4, kWord = 8 };

// Rows as "text|W" (wrapped) or "text|B" (last of the line).
Rows Cut(const std::string& line, unsigned flags, int width = 20, int tab = 8) {
    TEditorWrapOption o;
    o.SetWrapByte(width);
    o.SetFollowRetMark(flags & kRet);
    o.SetFollowPunctuation(flags & kPunct);
    o.SetLeading(flags & kLead);
    o.SetWordBreak(flags & kWord);
    TWordWrapper w(o, tab);
    Rows out;
    w.CutLine(line, [&](std::string_view row, bool wrapped) { out.push_back(std::string(row) + (wrapped ? "|W" : "|B")); });
    EXPECT_EQ(w.RowCount(line), static_cast<int>(out.size())) << "RowCount disagrees with CutLine";
    return out;
}

TEST(WrapOption, DefaultsAndClamping) {
    TEditorWrapOption o;
    EXPECT_EQ(o.WrapByte(), 80);
    EXPECT_FALSE(o.FollowRetMark() || o.FollowPunctuation() || o.Leading() || o.WordBreak());
    EXPECT_EQ(o.LeadStr(), "\x81\x69\x81\x6d\x81\x6f\x81\x75\x81\x77([{\xa2");
    EXPECT_EQ(o.PunctuationStr(), "\x81\x41\x81\x42\x81\x43\x81\x44,.\xa1\xa4");
    EXPECT_NE(o.FollowStr().find(Close), std::string::npos);
    const std::vector<std::pair<int, int>> clamp = {{10, 20}, {19, 20}, {20, 20}, {300, 250}, {250, 250}, {100, 100}, {-5, 20}};
    for (auto [in, stored] : clamp) {
        o.SetWrapByte(in);
        EXPECT_EQ(o.WrapByte(), stored) << in;
    }
}

TEST(WrapOption, ReportsOnlyRealChangesAndAssignOnce) {
    TEditorWrapOption o, other;
    int changes = 0;
    o.OnChange = [&](const void*) { ++changes; };
    o.SetWrapByte(80);
    o.SetLeading(false);
    o.SetFollowStr(o.FollowStr());
    EXPECT_EQ(changes, 0);
    o.SetWrapByte(10);
    o.SetWrapByte(5);  // clamps to the 20 already stored
    EXPECT_EQ(changes, 1);
    other.SetWordBreak(true);
    other.SetLeadStr("(");
    other.SetWrapByte(40);
    o.Assign(other);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(o.WordBreak());
    EXPECT_EQ(o.LeadStr(), "(");
    EXPECT_EQ(o.WrapByte(), 40);
    o.BeginUpdate();
    o.SetLeading(true);
    o.SetFollowRetMark(true);
    EXPECT_EQ(changes, 2);
    o.EndUpdate();
    EXPECT_EQ(changes, 3);
}

struct CutCase {
    const char* name;
    std::string line;
    unsigned flags;
    Rows rows;
};

TEST(WordWrap, CutsLinesByTheRules) {
    const std::string a20 = Rep("a", 20);
    const std::vector<CutCase> cases = {
        {"empty line", "", kNone, {"|B"}},
        {"one short of the width", Rep("a", 19), kNone, {Rep("a", 19) + "|B"}},
        {"exactly the width", a20, kNone, {a20 + "|W", "|B"}},
        {"exactly the width, break hangs", a20, kRet, {a20 + "|B"}},
        {"two full rows, break hangs", Rep("a", 40), kRet, {a20 + "|W", a20 + "|B"}},
        {"one past the width", a20 + "b", kNone, {a20 + "|W", "b|B"}},
        {"double-byte at the last column moves whole", Rep("a", 19) + A + "b", kNone,
         {Rep("a", 19) + "|W", A + "b|B"}},
        {"double-byte ending at the last column stays", Rep("a", 18) + A + "b", kNone,
         {Rep("a", 18) + A + "|W", "b|B"}},
        {"double-byte text", Rep(A, 25), kNone, {Rep(A, 10) + "|W", Rep(A, 10) + "|W", Rep(A, 5) + "|B"}},
        // Word break: back to the blank, which stays on the row.
        {"word break at a blank", "abcde fghij klmno pqrst uvw", kWord, {"abcde fghij klmno |W", "pqrst uvw|B"}},
        {"no word break when the rest is exactly the width", "abcde fghij klmnopqr", kWord | kRet,
         {"abcde fghij klmnopqr|B"}},
        // A word longer than two thirds of the width is cut at a third.
        {"long word cut at a third", "ab " + Rep("c", 30), kWord,
         {"ab ccc|W", "cccccc|W", "cccccc|W", Rep("c", 15) + "|B"}},
        {"word break after a double-byte character", Rep(A, 9) + "abcdef", kWord, {Rep(A, 9) + "|W", "abcdef|B"}},
        // Hanging punctuation: up to two columns beyond the width.
        {"full-width comma hangs", a20 + Ten + "b", kPunct, {a20 + Ten + "|W", "b|B"}},
        {"only one double-byte mark hangs", a20 + Ten + Maru + "b", kPunct, {a20 + Ten + "|W", Maru + "b|B"}},
        {"two single-byte marks hang", a20 + ",.b", kPunct, {a20 + ",.|W", "b|B"}},
        {"three do not", a20 + ",.,b", kPunct, {a20 + ",.|W", ",b|B"}},
        {"without the option nothing hangs", a20 + Ten + "b", kNone, {a20 + "|W", Ten + "b|B"}},
        // End prohibition: an opening bracket moves to the next row.
        {"opening bracket at the row end", Rep("a", 18) + Open + "bbbb", kLead, {Rep("a", 18) + "|W", Open + "bbbb|B"}},
        {"opening brackets stop at four fifths", Rep("a", 14) + "(((((((" + "bbbbb", kLead,
         {Rep("a", 14) + "((|W", "(((((bbbbb|B"}},
        // Start prohibition: the character before a full stop goes along.
        {"full stop at a row start", a20 + Maru + "b", kLead, {Rep("a", 19) + "|W", "a" + Maru + "b|B"}},
        {"closing marks stop at four fifths", Rep("a", 16) + Rep(Close, 4) + "b", kLead,
         {Rep("a", 16) + "|W", Rep(Close, 4) + "b|B"}},
        {"bracket pair kept off both ends", Rep("a", 17) + Open + Close + "bb", kLead,
         {Rep("a", 17) + "|W", Open + Close + "bb|B"}},
        // A closing mark that is the line's last character still never
        // starts a row.
        {"closing paren ending the line", a20 + ")", kLead, {Rep("a", 19) + "|W", "a)|B"}},
        {"hanging comma is not moved by the prohibitions", a20 + Ten + "b", kPunct | kLead, {a20 + Ten + "|W", "b|B"}},
        // TABs stop at the wrap width; the row may end inside TAB filler.
        {"tabs stop at the width", "\t\t\tabc", kNone, {"\t\t\t|W", "abc|B"}},
        {"tab widths restart on the next row", Rep("a", 19) + "\tb\tc", kNone, {Rep("a", 19) + "\t|W", "b\tc|B"}},
        // An extension character (a user-defined code; F0 40 has "@" as its
        // trail byte) is one double-byte character.
        {"extension character at the last column moves whole", Rep("a", 19) + "\xF0\x40" + "b", kNone,
         {Rep("a", 19) + "|W", "\xF0\x40" "b|B"}},
        {"extension characters", Rep("\xF0\x40", 11), kNone, {Rep("\xF0\x40", 10) + "|W", "\xF0\x40|B"}},
        // Bytes that are not valid Shift_JIS are cut like single bytes.
        {"lone lead byte at the end", Rep("a", 20) + "\x82", kNone, {a20 + "|W", "\x82|B"}},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Cut(c.line, c.flags), c.rows);
    }
}

TEST(WordWrap, NeverSplitsACharacterAndLosesNothing) {
    // Every combination of the options over a text of mixed widths, marks
    // and TABs: the rows put back together give the line, no row is empty
    // but a final one, and no row ends with a lead byte of a pair.
    std::string line;
    const std::string parts[] = {"ab ", A, Ten, Maru, Open, Close, "(x)", "\t", "longword", ",", "\xb1\xb2"};
    unsigned seed = 7;
    for (int i = 0; i < 400; ++i) {
        seed = seed * 1103515245 + 12345;
        line += parts[(seed >> 16) % std::size(parts)];
    }
    for (unsigned flags = 0; flags < 16; ++flags) {
        for (int width : {20, 33, 80}) {
            SCOPED_TRACE(testing::Message() << "flags " << flags << " width " << width);
            const Rows rows = Cut(line, flags, width, 4);
            std::string joined;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                std::string t = rows[i].substr(0, rows[i].size() - 2);
                if (i + 1 < rows.size()) {
                    ASSERT_FALSE(t.empty());
                    ASSERT_EQ(rows[i].back(), 'W');
                }
                std::size_t p = 0;
                while (p < t.size()) p += (static_cast<unsigned char>(t[p]) >= 0x81 && static_cast<unsigned char>(t[p]) <= 0x9f) ||
                                                   static_cast<unsigned char>(t[p]) >= 0xe0
                                               ? 2
                                               : 1;
                ASSERT_EQ(p, t.size()) << "row " << i << " splits a character";
                joined += t;
            }
            EXPECT_EQ(joined, line);
        }
    }
}

TEST(ColumnCursor, MovesOverTheMap) {
    TColumnCursor c(4, 20, DefaultWordDelimiters());
    const std::string text = "a\t" + A + "b";  // the cursor views it: keep it alive
    c.Reset(text, 30);                         // a 2 3 3 4 5 b
    EXPECT_EQ(c.Width(), 7);
    EXPECT_TRUE(c.Complete());
    c.MoveTo(6);
    EXPECT_EQ(c.Kind(), TColumnKind::DoubleTrail);
    EXPECT_EQ(c.Char(), A);
    EXPECT_EQ(c.Bytes(), 4u);
    EXPECT_EQ(c.NextChar(), "b");
    c.PrevChar();  // from the end of あ back over its first half
    EXPECT_EQ(c.Col(), 4);
    EXPECT_EQ(c.Kind(), TColumnKind::TabFill);
    EXPECT_EQ(c.Bytes(), 2u);  // filler counts its TAB
    c.MoveTo(100);
    EXPECT_TRUE(c.AtTerminator());
    EXPECT_EQ(c.Col(), 8);
    EXPECT_TRUE(c.NextChar().empty());
    c.MoveTo(-3);
    EXPECT_EQ(c.Col(), 1);
}

// One column of an expected map: its kind and the character it belongs to.
struct TExpectedColumn {
    TColumnKind kind;
    std::size_t start, len;
};

// The cursor's map of `text` is the expected one, column by column.
void ExpectColumns(TColumnCursor& c, const std::string& text, const std::vector<TExpectedColumn>& cols, int round) {
    ASSERT_EQ(c.Width(), static_cast<int>(cols.size())) << round;
    for (int k = 1; k <= c.Width(); ++k) {
        const TExpectedColumn& e = cols[static_cast<std::size_t>(k - 1)];
        c.MoveTo(k);
        ASSERT_EQ(c.Kind(), e.kind) << round << " col " << k;
        ASSERT_EQ(c.Char(), text.substr(e.start, e.len)) << round << " col " << k;
        const std::size_t bytes = e.kind == TColumnKind::DoubleLead ? e.start : e.start + e.len;
        ASSERT_EQ(c.Bytes(), bytes) << round << " col " << k;
    }
    EXPECT_EQ(c.KindAt(c.Width() + 1), TColumnKind::None);
}

// The column map of rows without a TAB, checked against a plain walk over
// the characters: single bytes, double-byte characters, a lead byte left
// alone at the end, for every width limit.
TEST(ColumnCursor, MapsRowsWithoutATabAsAWalkOverTheCharactersDoes) {
    const std::string pieces[] = {"a", " ", ",", "\x82\xa0", "\x81\x41", "\xb1", "\x88\x9f", "\xfc\x40", "x."};
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int parts = static_cast<int>(rng() % 80);
        for (int i = 0; i < parts; ++i) text += pieces[rng() % std::size(pieces)];
        if (rng() % 4 == 0) text += '\x83';  // a lead byte with nothing after it
        const int maxColumns = 1 + static_cast<int>(rng() % 120);
        std::vector<TExpectedColumn> cols;
        for (std::size_t i = 0; i < text.size() && static_cast<int>(cols.size()) < maxColumns;) {
            const std::size_t len = CharLengthAt(text, i);
            if (len == 2) {
                cols.push_back({TColumnKind::DoubleLead, i, 2});
                cols.push_back({TColumnKind::DoubleTrail, i, 2});
            } else {
                const bool delim = DefaultWordDelimiters()[static_cast<unsigned char>(text[i])];
                cols.push_back({delim ? TColumnKind::Delimiter : TColumnKind::Word, i, 1});
            }
            i += len;
        }
        TColumnCursor c(8, 80, DefaultWordDelimiters());
        c.Reset(text, maxColumns);
        std::size_t mapped = 0;
        for (const TExpectedColumn& col : cols) mapped = col.start + col.len;
        ASSERT_EQ(c.Complete(), mapped >= text.size()) << round;
        ExpectColumns(c, text, cols, round);
    }
}

// The column map of rows with TABs, checked against a walk over the
// characters with the TAB rule (a TAB fills to the next stop, but never past
// the wrap width), for rows longer than one 64-byte block, TABs after a lead
// byte (then they are its second byte) and every limit up to the array's.
TEST(ColumnCursor, MapsRowsWithTabsAsAWalkWithTheTabRuleDoes) {
    const std::string pieces[] = {"a", " ", "\t", "\t", "\x82\xa0", "\x82\t", "\x88\x9f", "\xfc\x40", "word", "\xb1", "\x81\x81"};
    std::mt19937 rng(26);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int parts = static_cast<int>(rng() % 200);
        for (int i = 0; i < parts; ++i) text += pieces[rng() % std::size(pieces)];
        if (rng() % 4 == 0) text += '\x83';  // a lead byte with nothing after it
        const int tab = 1 + static_cast<int>(rng() % 8);
        const int wrap = 20 + static_cast<int>(rng() % 231);
        const int maxColumns = static_cast<int>(rng() % 520);
        const int limit = std::min(maxColumns, 510);
        std::vector<TExpectedColumn> cols;
        std::size_t i = 0;
        while (i < text.size() && static_cast<int>(cols.size()) < limit) {
            const std::size_t len = CharLengthAt(text, i);
            const int w = static_cast<int>(cols.size());
            if (len == 2) {
                cols.push_back({TColumnKind::DoubleLead, i, 2});
                cols.push_back({TColumnKind::DoubleTrail, i, 2});
            } else if (text[i] == '\t') {
                int stop = (w / tab + 1) * tab;
                if (stop > wrap) stop = std::max(wrap, w + 1);
                cols.push_back({TColumnKind::Delimiter, i, 1});
                while (static_cast<int>(cols.size()) < std::min(stop, 512)) cols.push_back({TColumnKind::TabFill, i, 1});
            } else {
                const bool delim = DefaultWordDelimiters()[static_cast<unsigned char>(text[i])];
                cols.push_back({delim ? TColumnKind::Delimiter : TColumnKind::Word, i, 1});
            }
            i += len;
        }
        TColumnCursor c(tab, wrap, DefaultWordDelimiters());
        c.Reset(text, maxColumns);
        ASSERT_EQ(c.Complete(), i >= text.size()) << round;
        ExpectColumns(c, text, cols, round);
    }
}

}  // namespace
}  // namespace tazel
