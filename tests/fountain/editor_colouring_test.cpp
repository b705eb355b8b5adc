// What the editor's fountain colours: the colour of each token kind, the HTML
// set-up on sample rows, and wrapped rows coloured the same as the whole line.
#include <gtest/gtest.h>

#include <random>

#include "fountain/editor_fountain.h"
#include "fountain_test_util.h"
#include "platform/sjis.h"

namespace tazel {
namespace {

using test::Paint;
using test::Row;
using test::States;

TEditorColor& (TEditorColors::*const kNone)() = nullptr;

struct ColorCase {
    const char* text;
    TEditorColor& (TEditorColors::*color)();  // null: no colour of its own
};

TEST(EditorParser, TokenColorByKind) {
    TEditorFountain f;
    f.SetHexPrefix("$");
    f.SetQuotation("'");
    f.SetControlCode(true);
    f.SetCommenter("//");
    const ColorCase cases[] = {
        {"x", &TEditorColors::Ank},        {"12", &TEditorColors::Int},
        {"1.5", &TEditorColors::Int},      {"$F", &TEditorColors::Int},
        {"+", &TEditorColors::Symbol},     {"\t", kNone},
        {"\x82\xa0", &TEditorColors::DBCS} /* あ */, {"\x83\x41", &TEditorColors::DBCS} /* ア */,
        {"\x8a\xbf", &TEditorColors::DBCS} /* 漢 */, {"\x82\x50", &TEditorColors::DBCS} /* １ */,
        {"\x81\x41", &TEditorColors::DBCS} /* 、 */, {"\xb1", &TEditorColors::DBCS} /* ｱ */,
        {"\xa1", &TEditorColors::DBCS} /* ｡ */,  {"a@b.c", &TEditorColors::Mail},
        {"http://a", &TEditorColors::Url}, {"'s'", &TEditorColors::Str},
        {"#1", &TEditorColors::Str},       {"#$1f", &TEditorColors::Str},
        {"// c", &TEditorColors::Comment},
    };
    for (const ColorCase& c : cases) {
        auto p = f.CreateParser();
        p->StartRow(c.text);
        ASSERT_NE(p->ScanToken(), tkEof) << c.text;
        const TFountainColor* expected = c.color ? &(f.Colors().*c.color)() : nullptr;
        EXPECT_EQ(p->TokenColor(), expected) << c.text;
    }
}

TEST(EditorParser, ReserveWordsInAnyCaseAndOfAnyKind) {
    TEditorFountain f;
    for (const char* w : {"Begin", "100", "<", "\x82\xa0"}) f.ReserveWordList().Add(w);
    auto p = f.CreateParser();
    p->StartRow("BEGIN begin beginx 100 < \x82\xa0 1000");
    std::vector<bool> reserved;
    while (p->ScanToken() != tkEof) reserved.push_back(p->TokenColor() == &f.Reserve());
    EXPECT_EQ(reserved, (std::vector<bool>{true, true, false, true, true, true, false}));
}

// The HTML set-up of the main window for .htm files.
class HtmlSetUp : public testing::Test {
protected:
    void SetUp() override {
        const char* pairs[][2] = {{">", "<"}, {"!--", "--"}, {"=\"", "\""},
                                  {"='", "'"}, {"\"", "\""}, {"'", "'"}};
        for (auto& pr : pairs) {
            TFountainBracketItem& item = f.Brackets().Add();
            item.SetLeftBracket(pr[0]);
            item.SetRightBracket(pr[1]);
        }
        for (const char* w : {"a", "body", "href", "html", "p"}) f.ReserveWordList().Add(w);
    }
    const TFountainColor* Pair(int i) { return &f.Brackets()[i].ItemColor(); }

    // (text, colour) of every token drawn on a single row.
    std::vector<std::pair<std::string, const TFountainColor*>> Colour(const std::string& row) {
        auto p = f.CreateParser();
        auto st = States(*p, {{row, rowBreak}});
        std::vector<std::pair<std::string, const TFountainColor*>> out;
        for (auto& t : Paint(*p, {{row, rowBreak}}, 0, st[0])) out.emplace_back(t.text, t.color);
        return out;
    }

    TEditorFountain f;
};

TEST_F(HtmlSetUp, TagsValuesTextAndComments) {
    const TFountainColor* sym = &f.Colors().Symbol();
    const TFountainColor* tag = &f.Reserve();
    using V = std::vector<std::pair<std::string, const TFountainColor*>>;
    EXPECT_EQ(Colour("<a href=\"x.htm\">Link http://x</a><!-- c -->end"),
              (V{{"<", sym}, {"a", tag}, {"href", tag}, {"=\"x.htm\"", Pair(2)},
                 {">Link http://x<", Pair(0)}, {"/", sym}, {"a", tag}, {"><", Pair(0)},
                 {"!-- c --", Pair(1)}, {">end", Pair(0)}}));
}

TEST_F(HtmlSetUp, UnquotedUrlValueIsAUrlAndAQuotedOneIsNot) {
    auto unquoted = Colour("<a href=http://x/y?q=1>t");
    ASSERT_GE(unquoted.size(), 5u);
    EXPECT_EQ(unquoted[3].first, "=");
    EXPECT_EQ(unquoted[4], std::make_pair(std::string("http://x/y?q=1"),
                                          static_cast<const TFountainColor*>(&f.Colors().Url())));
    auto quoted = Colour("<a href='http://x'>");
    EXPECT_EQ(quoted[3], std::make_pair(std::string("='http://x'"), Pair(3)));
}

TEST_F(HtmlSetUp, CommentStopsAtItsFirstDoubleHyphen) {
    auto toks = Colour("<!-- a -- b -->");
    ASSERT_GE(toks.size(), 3u);
    EXPECT_EQ(toks[1], std::make_pair(std::string("!-- a --"), Pair(1)));
    EXPECT_EQ(toks[2].first, "b");
    EXPECT_EQ(toks.back(), std::make_pair(std::string(">"), Pair(0)));
}

TEST_F(HtmlSetUp, TextBeforeTheFirstTagIsTagText) {
    auto toks = Colour("html p");
    ASSERT_EQ(toks.size(), 2u);
    EXPECT_EQ(toks[0].second, &f.Reserve());
}

// Colouring a line cut into wrapped rows, row by row with the stored states,
// must give every visible byte the colour it has when the line is coloured
// whole, and the line after it must start from the same state.
TEST(WrapConsistency, RowsColourLikeTheWholeLine) {
    TEditorFountain f;
    const char* pairs[][2] = {{">", "<"}, {"!--", "--"}, {"=\"", "\""}, {"/*", "*/"}, {"'", "'"}};
    for (auto& pr : pairs) {
        TFountainBracketItem& item = f.Brackets().Add();
        item.SetLeftBracket(pr[0]);
        item.SetRightBracket(pr[1]);
    }
    f.SetCommenter("//");
    f.SetHexPrefix("0x");
    f.SetQuotation("`");
    f.SetControlCode(true);
    // A mail address can need any amount of text after the wrap to be seen.
    f.SetMail(false);
    f.SetUrl(true);

    // Numbers end in a blank: whether "12." is a number with a fraction can
    // depend on text two rows further on.
    const std::vector<std::string> pieces = {
        "<", ">", "!--", "--", "=\"", "\"", "'", "=", "ab", "c_d", "12 ", "3.5 ", "7e+2 ", "/",
        "*", "//", "/*", "*/", "`", "#", "#$", "0x1F", "http://h.jp/p?q=1", "www.", " ", "\t",
        "\x82\xa0\x82\xa2" /* あい */, "\x83\x41\x81\x5b" /* アー */, "\x8a\xbf" /* 漢 */,
        "\xb1\xb2" /* ｱｲ */, "\xa1" /* ｡ */, "\x82\x50\x81\x43" /* １， */, "\x81\x41" /* 、 */};
    std::mt19937 rng(20260512);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };

    for (int doc = 0; doc < 3000; ++doc) {
        std::vector<std::string> lines(static_cast<std::size_t>(1 + pick(4)));
        for (std::string& line : lines) {
            const int n = pick(25);
            for (int i = 0; i < n; ++i) {
                const std::string& piece = pieces[static_cast<std::size_t>(pick(static_cast<int>(pieces.size())))];
                // A doubled quotation character cut by the wrap reads as a
                // closing quote in the next row; keep such pairs out.
                if (piece == "`" && !line.empty() && line.back() == '`') continue;
                line += piece;
            }
        }
        std::vector<Row> whole, wrapped;
        std::vector<std::size_t> firstRow;
        for (const std::string& line : lines) {
            whole.push_back({line, rowBreak});
            firstRow.push_back(wrapped.size());
            std::size_t pos = 0;
            do {
                // Rows are at least as long as the longest text that decides
                // a token's kind ("https:"), as real rows (20 columns or more) are.
                const std::size_t target = 6 + static_cast<std::size_t>(pick(10));
                std::size_t end = pos;
                while (end < line.size() && end - pos < target) end += CharLengthAt(line, end);
                wrapped.push_back({line.substr(pos, end - pos), end < line.size() ? rowWrapped : rowBreak});
                pos = end;
            } while (pos < line.size());
        }
        auto p = f.CreateParser();
        auto wholeStates = States(*p, whole);
        auto rowStates = States(*p, wrapped);
        auto describe = [&] {
            std::string out;
            for (const Row& r : wrapped) out += "[" + r.text + (r.attr == rowWrapped ? "]~" : "]\n");
            return out;
        };
        for (std::size_t li = 0; li < lines.size(); ++li) {
            const TRowAttributeData& a = wholeStates[li];
            const TRowAttributeData& b = rowStates[firstRow[li]];
            ASSERT_EQ(a.BracketIndex, b.BracketIndex) << "doc " << doc << " line " << li << "\n" << describe();
            ASSERT_EQ(a.PrevToken, b.PrevToken) << "doc " << doc << " line " << li << "\n" << describe();
            ASSERT_EQ(a.Remain, b.Remain) << "doc " << doc << " line " << li << "\n" << describe();

            const std::string& line = lines[li];
            std::vector<const TFountainColor*> expect(line.size(), nullptr), got(line.size(), nullptr);
            std::vector<bool> inToken(line.size(), false), inRowToken(line.size(), false);
            for (auto& t : Paint(*p, whole, li, a)) {
                for (std::size_t k = 0; k < t.text.size(); ++k) {
                    expect[static_cast<std::size_t>(t.offset) + k] = t.color;
                    inToken[static_cast<std::size_t>(t.offset) + k] = true;
                }
            }
            std::size_t base = 0;
            const std::size_t lastRow = li + 1 < lines.size() ? firstRow[li + 1] : wrapped.size();
            for (std::size_t r = firstRow[li]; r < lastRow; ++r) {
                const std::size_t len = wrapped[r].text.size();
                for (auto& t : Paint(*p, wrapped, r, rowStates[r])) {
                    for (std::size_t k = static_cast<std::size_t>(t.offset);
                         k < std::min(len, static_cast<std::size_t>(t.offset) + t.text.size()); ++k) {
                        got[base + k] = t.color;
                        inRowToken[base + k] = true;
                    }
                }
                base += len;
            }
            for (std::size_t k = 0; k < line.size(); ++k) {
                if (static_cast<unsigned char>(line[k]) <= 0x20) continue;
                ASSERT_TRUE(inToken[k] && inRowToken[k]) << "doc " << doc << " line " << li << " byte " << k;
                ASSERT_EQ(expect[k], got[k]) << "doc " << doc << " line " << li << " byte " << k << ": " << line << "\n" << describe();
            }
        }
    }
}

}  // namespace
}  // namespace tazel
