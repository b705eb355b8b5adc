// Parser state from row to row: bracket regions across rows, tokens cut by a
// word wrap and carried into the next row, comments to the end of the line.
#include <gtest/gtest.h>

#include "fountain/editor_fountain.h"
#include "fountain/token_parser.h"
#include "fountain_test_util.h"

namespace tazel {
namespace {

using test::Paint;
using test::Row;
using test::States;

// The HTML set-up: six bracket pairs in their order, tag names as reserve words.
void SetUpHtml(TEditorFountain& f) {
    // The order fixes each pair's index: 0 is > … < (the text between tags), 1 is the !-- … --
    // comment, 2 and 3 are quoted values after =, and 4 and 5 are plain quotes.
    const char* pairs[][2] = {{">", "<"}, {"!--", "--"}, {"=\"", "\""},
                              {"='", "'"}, {"\"", "\""}, {"'", "'"}};
    for (auto& p : pairs) {
        TFountainBracketItem& item = f.Brackets().Add();
        item.SetLeftBracket(p[0]);
        item.SetRightBracket(p[1]);
    }
    for (const char* w : {"a", "body", "br", "href", "html", "p"}) f.ReserveWordList().Add(w);
}

// One case: its rows and the state expected at the start of row 1, after row 0 has been parsed
// with row 1 as its next row.
struct StateCase {
    const char* name;
    std::vector<Row> rows;
    // Expected state after row 0.
    int bracketIndex;
    TTokenKind prevToken;
    // Remain counts the bytes of a token cut by the wrap that lie in the next row. "wor" + "ks"
    // leaves 2; it is 0 when nothing is carried.
    int remain;
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class CutTokens : public testing::TestWithParam<StateCase> {};

TEST_P(CutTokens, StateAfterTheFirstRow) {
    const StateCase& c = GetParam();
    // Every case shares this set-up: one pair at index 0 (!-- … --), a // commenter, a
    // double-quote quotation and one reserve word.
    TEditorFountain f;
    f.Brackets().Add().SetLeftBracket("!--");
    f.Brackets()[0].SetRightBracket("--");
    f.SetCommenter("//");
    f.SetQuotation("\"");
    f.ReserveWordList().Add("world");
    auto p = f.CreateParser();
    auto st = States(*p, c.rows);
    EXPECT_EQ(st[1].BracketIndex, c.bracketIndex);
    EXPECT_EQ(st[1].PrevToken, c.prevToken);
    EXPECT_EQ(st[1].Remain, c.remain);
}

// A quoted string carries across a wrap but not across a line break. "12." + "5e3" is one float
// with 3 bytes in the next row. "-" + "->" leaves 1 byte of the right bracket. A left bracket cut
// after "!" leaves 2 bytes as tkLeftBracketRest. A 300-byte rest does not fit, so only the kind is
// kept. A token that ends exactly at the wrap, or starts in the next row, carries nothing.
INSTANTIATE_TEST_SUITE_P(
    Wrap, CutTokens,
    testing::Values(
        StateCase{"QuotedGoesOnInTheNextRow", {{"x \"abc", rowWrapped}, {"def\" y", rowBreak}}, -1, tkQuoted, 0},
        StateCase{"QuotedEndsWithTheLine", {{"x \"abc", rowBreak}, {"def\" y", rowBreak}}, -1, 0, 0},
        StateCase{"WordCutByWrap", {{"hello wor", rowWrapped}, {"ks x", rowBreak}}, -1, tkAnk, 2},
        StateCase{"ReserveWordCutByWrap", {{"hello wor", rowWrapped}, {"LD x", rowBreak}}, -1, tkReserve, 2},
        StateCase{"NumberCutByWrap", {{"12.", rowWrapped}, {"5e3 x", rowBreak}}, -1, tkFloat, 3},
        StateCase{"RightBracketStraddlesTheWrap", {{"<!-- a -", rowWrapped}, {"-> b", rowBreak}}, 0, tkBracket, 1},
        StateCase{"RegionClosesWellInsideTheNextRow", {{"<!-- a", rowWrapped}, {"b --> c", rowBreak}}, 0, 0, 0},
        StateCase{"RegionStillOpen", {{"<!-- a", rowWrapped}, {"b", rowBreak}}, 0, 0, 0},
        StateCase{"RegionOpenAtLineEnd", {{"<!-- a", rowBreak}, {"b -->", rowBreak}}, 0, 0, 0},
        StateCase{"NextTokenWhollyInNextRow", {{"ab ", rowWrapped}, {"cd", rowBreak}}, -1, 0, 0},
        StateCase{"TokenEndsAtTheWrap", {{"ab", rowWrapped}, {" cd", rowBreak}}, -1, 0, 0},
        StateCase{"CommentCutByWrap", {{"x // ab", rowWrapped}, {"cd", rowBreak}}, -1, tkComment, 0},
        StateCase{"RunGoesOnBeyondTheNextRow", {{"aaaa", rowWrapped}, {"bbbb", rowWrapped}, {"cc d", rowBreak}},
                  -1, tkAnk, 0},
        // The wrap cuts "!--" after "!": the next row must not take the
        // "--" of the left bracket for the right bracket.
        StateCase{"LeftBracketCutByWrap", {{"<!", rowWrapped}, {"-- a", rowBreak}}, 0, tkLeftBracketRest, 2},
        StateCase{"LeftBracketCutAndRegionClosed", {{"<!", rowWrapped}, {"-- a -->", rowBreak}}, 0,
                  tkLeftBracketRest, 2},
        // Remain has eight bits in a row; a longer rest is scanned again.
        StateCase{"OverhangTooLongToStore", {{"ab", rowWrapped}, {std::string(300, 'c') + " x", rowBreak}},
                  -1, tkAnk, 0},
        StateCase{"LastRowHasNothingToAppend", {{"x \"abc", rowWrapped}}, -1, 0, 0}));

// Blank wrapped rows keep the carried string state, while a blank row that ends the line ends it.
// Painted from st[3], the row starts inside the string, so "d\"" is its closing part and "e" is
// the next token.
TEST(RowState, BlankRowsLeaveTheStateAlone) {
    TEditorFountain f;
    f.SetQuotation("\"");
    auto p = f.CreateParser();
    auto st = States(*p, {{"\"abc", rowWrapped}, {"   ", rowWrapped}, {"", rowWrapped}, {"d\" e", rowBreak}});
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(st[static_cast<std::size_t>(i)].PrevToken, tkQuoted) << i;
    EXPECT_EQ(st[4].PrevToken, 0);
    // A string carried into a blank row that ends the line ends with it.
    auto ended = States(*p, {{"\"abc", rowWrapped}, {"  ", rowBreak}, {"x", rowEof}});
    EXPECT_EQ(ended[1].PrevToken, tkQuoted);
    EXPECT_EQ(ended[2].PrevToken, 0);
    auto toks = Paint(*p, {{"d\" e", rowBreak}}, 0, st[3]);
    ASSERT_EQ(toks.size(), 2u);
    EXPECT_EQ(toks[0].kind, tkQuoted);
    EXPECT_EQ(toks[0].text, "d\"");
}

// A comment begun in a wrapped row colours every later row of that line whole, the quote included,
// and it stops at the line break.
TEST(RowState, CommentCoversEveryRowOfItsLine) {
    TEditorFountain f;
    f.SetCommenter("//");
    auto p = f.CreateParser();
    std::vector<Row> rows = {{"x // ab", rowWrapped}, {"cd \"q", rowWrapped}, {"ef", rowBreak}, {"gh", rowEof}};
    auto st = States(*p, rows);
    EXPECT_EQ(st[1].PrevToken, tkComment);
    EXPECT_EQ(st[2].PrevToken, tkComment);
    EXPECT_EQ(st[3].PrevToken, 0) << "the next line starts afresh";
    for (std::size_t i : {1u, 2u}) {
        auto toks = Paint(*p, rows, i, st[i]);
        ASSERT_EQ(toks.size(), 1u) << i;
        EXPECT_EQ(toks[0].kind, tkComment);
        EXPECT_EQ(toks[0].color, &f.Colors().Comment());
    }
    EXPECT_EQ(Paint(*p, rows, 3, st[3])[0].kind, tkAnk);
}

// The row that holds a cut token paints it whole from the appended text, coloured as a reserve
// word. The next row paints only the rest, with the kind taken from the stored state.
TEST(RowState, CutTokensArePaintedWholeInTheirOwnRowAndTheirRestInTheNext) {
    TEditorFountain f;
    f.ReserveWordList().Add("world");
    f.Brackets().Add().SetLeftBracket("!--");
    f.Brackets()[0].SetRightBracket("--");
    auto p = f.CreateParser();

    std::vector<Row> rows = {{"hello wor", rowWrapped}, {"ld x", rowBreak}};
    auto st = States(*p, rows);
    auto first = Paint(*p, rows, 0, st[0]);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[1].text, "world");
    EXPECT_EQ(first[1].color, &f.Reserve());
    auto second = Paint(*p, rows, 1, st[1]);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].text, "ld");
    EXPECT_EQ(second[0].kind, tkReserve);
    EXPECT_EQ(second[0].color, &f.Reserve());
    EXPECT_EQ(second[1].kind, tkAnk);

    // The left bracket is cut after "!". The next row's "--" completes that bracket rather than
    // closing it, so the row is one region token and the region stays open.
    rows = {{"<!", rowWrapped}, {"-- a", rowBreak}};
    st = States(*p, rows);
    second = Paint(*p, rows, 1, st[1]);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].text, "-- a");
    EXPECT_EQ(second[0].kind, tkBracket);
    EXPECT_EQ(st[2].BracketIndex, 0) << "the comment is still open";

    // The right bracket is cut after its first "-". The next row paints that "-" alone in the
    // pair's colour, and the region is then closed.
    rows = {{"<!-- a -", rowWrapped}, {"-> b", rowBreak}};
    st = States(*p, rows);
    second = Paint(*p, rows, 1, st[1]);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0].kind, tkBracket);
    EXPECT_EQ(second[0].text, "-");
    EXPECT_EQ(second[0].color, &f.Brackets()[0].ItemColor());
    EXPECT_EQ(second[1].text, ">");
    EXPECT_EQ(second[2].text, "b");
    EXPECT_EQ(st[2].BracketIndex, -1);
}

// Row 0 ends inside =" … " (2). Row 1 closes it and opens > … < at ">" (0), and "more" stays
// inside. In row 3, "<" closes the region, "br" is a tag name and ">" opens the region again.
TEST(RowState, BracketRegionRunsAcrossLinesUntilItsRightBracket) {
    TEditorFountain f;
    SetUpHtml(f);
    auto p = f.CreateParser();
    std::vector<Row> rows = {{"<p class=\"a", rowBreak}, {"b\">text", rowBreak}, {"more", rowBreak},
                             {"x<br>", rowBreak}};
    auto st = States(*p, rows);
    EXPECT_EQ(st[1].BracketIndex, 2) << "inside =\" ... \"";
    EXPECT_EQ(st[2].BracketIndex, 0) << "inside > ... <";
    EXPECT_EQ(st[3].BracketIndex, 0);
    EXPECT_EQ(st[4].BracketIndex, 0);
    auto toks = Paint(*p, rows, 3, st[3]);
    ASSERT_EQ(toks.size(), 3u);
    EXPECT_EQ(toks[0].text, "x<");
    EXPECT_EQ(toks[0].kind, tkBracket);
    EXPECT_EQ(toks[1].text, "br");
    EXPECT_EQ(toks[1].color, &f.Reserve());
    EXPECT_EQ(toks[2].text, ">");
}

TEST(RowState, EarlierPairWinsWhenLeftBracketsShareAPrefix) {
    for (bool longFirst : {true, false}) {
        TEditorFountain f;
        const char* pairs[2][2] = {{"/*", "*/"}, {"/", "/"}};
        for (int i = 0; i < 2; ++i) {
            auto& pr = pairs[longFirst ? i : 1 - i];
            f.Brackets().Add().SetLeftBracket(pr[0]);
            f.Brackets()[i].SetRightBracket(pr[1]);
        }
        auto p = f.CreateParser();
        p->StartRow("/* a / b */ c");
        ASSERT_EQ(p->ScanToken(), tkBracket);
        EXPECT_EQ(p->TokenText(), longFirst ? "/* a / b */" : "/* a /");
        EXPECT_EQ(p->DrawBracketIndex(), 0);
    }
}

TEST(RowState, RightBracketIsNotFoundInsideADoubleByteCharacter) {
    TEditorFountain f;
    f.Brackets().Add().SetLeftBracket("(");
    f.Brackets()[0].SetRightBracket("\\");
    auto p = f.CreateParser();
    p->StartRow("(\x95\x5c\\x");  // 95 5C: its trail byte is a backslash
    // The region is closed by the backslash that stands alone after the double-byte character.
    ASSERT_EQ(p->ScanToken(), tkBracket);
    EXPECT_EQ(p->TokenText(), "(\x95\x5c\\");
}

// A pair without a right bracket, or a stored region index that no longer
// names a pair, must not hide the rest of the text.
TEST(RowState, UnusableRegionsDoNotSwallowText) {
    TEditorFountain f;
    f.Brackets().Add().SetLeftBracket("<");
    auto p = f.CreateParser();
    EXPECT_EQ(test::ScanAll(*p, "<a").size(), 2u);

    TRowAttributeData st;
    st.BracketIndex = 9;
    auto toks = test::ScanAll(*p, "ab cd", st);
    ASSERT_EQ(toks.size(), 2u);
    EXPECT_EQ(toks[0].kind, tkAnk);

    // An empty left bracket never matches.
    TEditorFountain g;
    g.Brackets().Add().SetRightBracket(">");
    auto q = g.CreateParser();
    EXPECT_EQ(test::ScanAll(*q, "a>")[0].kind, tkAnk);
}

// Because "{" is never closed, each later row is a single tkBracket token, the // row and the
// rowEof row included.
TEST(RowState, UnclosedRegionColoursTheRestOfTheDocument) {
    TEditorFountain f;
    f.Brackets().Add().SetLeftBracket("{");
    f.Brackets()[0].SetRightBracket("}");
    f.SetCommenter("//");
    auto p = f.CreateParser();
    std::vector<Row> rows = {{"a { b", rowBreak}, {"// c", rowBreak}, {"d", rowEof}};
    auto st = States(*p, rows);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        auto toks = Paint(*p, rows, i, st[i]);
        ASSERT_EQ(toks.size(), 1u);
        EXPECT_EQ(toks[0].kind, tkBracket) << "two slashes inside a region stay in it";
    }
}

// Called through TRowParser, ParseRow takes the row and the row after it from the list by index,
// so the quote carries into row 1. Index 5 is past the end and leaves st as it was.
TEST(RowState, RowsOfTheDocumentList) {
    TEditorFountain f;
    f.SetQuotation("\"");
    auto p = f.CreateParser();
    TEditorStringList rows;
    rows.Add("x \"ab");
    rows.Add("cd\" y");
    rows.SetRowAttribute(0, rowWrapped);
    TRowAttributeData st = TRowAttributeData::Initial();
    st.RowAttribute = rowWrapped;
    TRowParser& seam = *p;
    seam.ParseRow(0, rows, st);
    EXPECT_EQ(st.PrevToken, tkQuoted);
    seam.ParseRow(5, rows, st);  // no such row: nothing happens
    EXPECT_EQ(st.PrevToken, tkQuoted);
}

// A TTokenParser leaves ParseState, ParseExtra, ParseFlag and StateText as they were, and StartRow
// hands StateText back. DrawBracketIndex reports -2 here.
TEST(RowState, StateFieldsOfOtherParsersAreCarriedThrough) {
    TTokenParser p;
    TRowAttributeData st;
    st.ParseState = 7;
    st.ParseExtra = 3;
    st.ParseFlag = 5;
    st.StateText = "s";
    p.ParseRow("abc def", std::nullopt, false, st);
    EXPECT_EQ(st.ParseState, 7);
    EXPECT_EQ(st.ParseExtra, 3);
    EXPECT_EQ(st.ParseFlag, 5);
    EXPECT_EQ(st.StateText, "s");
    p.StartRow("x", st);
    EXPECT_EQ(p.StateText(), "s");
    EXPECT_EQ(p.DrawBracketIndex(), -2);
}

}  // namespace
}  // namespace tazel

namespace tazel {
namespace {

// A parser of the kind a subclass would write: ' and " start the framework's
// quoted strings, which go on across a word wrap.
class QuotingParser : public TFountainParser {
public:
    // BuildTables is called once the object is a QuotingParser, so the override below fills the
    // table.
    explicit QuotingParser(TFountain* f) : TFountainParser(f) { BuildTables(); }
    const TFountainColor* TokenColor() override { return nullptr; }

protected:
    // The base entries are set first, then the two quote characters are pointed at the framework's
    // quoted-string scanners.
    void BuildTables() override {
        TFountainParser::BuildTables();
        FMethodTable['\''] = static_cast<TScanProc>(&QuotingParser::ScanSingleQuoted);
        FMethodTable['"'] = static_cast<TScanProc>(&QuotingParser::ScanDoubleQuoted);
    }
};

// A doubled quote stays inside the string, and a string left unclosed runs to the end of the row.
TEST(QuotedStrings, DoubledQuotesAndWrappedContinuation) {
    TEditorFountain f;
    QuotingParser p(&f);
    EXPECT_EQ(test::ScanAll(p, "a 'it''s' \"q"),
              (std::vector<test::Tok>{{tkAnk, "a"}, {tkSingleQuoted, "'it''s'"}, {tkDoubleQuoted, "\"q"}}));

    // Row 1 starts inside the double-quoted string carried from row 0, so its first token ends at
    // the first quote.
    std::vector<Row> rows = {{"x \"ab", rowWrapped}, {"cd\" y", rowWrapped}, {"\"z", rowBreak}};
    auto st = States(p, rows);
    EXPECT_EQ(st[1].PrevToken, tkDoubleQuoted);
    auto toks = Paint(p, rows, 1, st[1]);
    ASSERT_EQ(toks.size(), 2u);
    EXPECT_EQ(toks[0].text, "cd\"") << "the continued string has no opening quote to skip";
    EXPECT_EQ(toks[1].text, "y");

    rows = {{"'ab", rowWrapped}, {"'z", rowBreak}};
    st = States(p, rows);
    toks = Paint(p, rows, 1, st[1]);
    ASSERT_EQ(toks.size(), 2u);
    EXPECT_EQ(toks[0].text, "'") << "a quote that starts the continuation closes the string";
    EXPECT_EQ(toks[1].text, "z");
}

}  // namespace
}  // namespace tazel
