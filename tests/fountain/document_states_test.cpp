// The document's stored row states come from the real colouring: a word-
// wrapped HTML document keeps the HTML set-up's states through random edits
// and undo, equal to scanning the rows afresh with the fountain's parser.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../editor/fake_editor.h"
#include "editor/editor_strings.h"
#include "editor/screen_strings.h"
#include "fountain/editor_fountain.h"
#include "fountain/fountain_parser_factory.h"
#include "fountain_test_util.h"

namespace tazel {
namespace {

using test::FakeEditor;

// Adds the six pairs in this order, so the index a row stores in BracketIndex names a pair by
// position: 0 is > … <, 1 is !-- … --, 2 is =" … ", and so on. The tag names become reserve words.
void HtmlSetUp(TEditorFountain& f) {
    const char* pairs[][2] = {{">", "<"}, {"!--", "--"}, {"=\"", "\""}, {"='", "'"}, {"\"", "\""}, {"'", "'"}};
    for (auto& pr : pairs) {
        TFountainBracketItem& item = f.Brackets().Add();
        item.SetLeftBracket(pr[0]);
        item.SetRightBracket(pr[1]);
    }
    for (const char* w : {"a", "body", "href", "html", "p"}) f.ReserveWordList().Add(w);
}

// Collects every row's stored state in row order, so the result compares element by element with
// Scanned.
std::vector<TRowAttributeData> Stored(const TEditorScreenStrings& d) {
    std::vector<TRowAttributeData> out;
    for (int i = 0; i < d.Count(); ++i) out.push_back(d.RowData(i));
    return out;
}

// The states a parser gives the rows when it scans them all from the start.
std::vector<TRowAttributeData> Scanned(TEditorFountain& f, const TEditorScreenStrings& d) {
    // Each row keeps the attribute the document gave it, so the parser sees the same wrapped and
    // broken rows the document has.
    std::vector<test::Row> rows;
    for (int i = 0; i < d.Count(); ++i) rows.push_back({std::string(d.RowText(i)), d.RowAttribute(i)});
    auto p = f.CreateParser();
    auto st = test::States(*p, rows);
    // States also returns the state after the last row; dropping it leaves one entry per row, the
    // same count Stored gives.
    st.pop_back();
    return st;
}

TEST(DocumentStates, WrappedHtmlKeepsTheColouringStatesThroughEdits) {
    TEditorFountain fountain;
    HtmlSetUp(fountain);
    auto factory = std::make_shared<TFountainParserFactory>(fountain);

    const std::vector<std::string> pieces = {
        "<a href=\"x.htm\">", "</a>", "<!-- note -->", "<!--", "-->", "text ", "\x82\xa0\x82\xa2", "=\"",
        "\"", "'", "<p>", "http://example.com/a?b=1 ", "\r\n", "\r\n", "<body>", "   ", "\t"};
    // A fixed seed makes every run repeat the same edits, so a failing step can be reproduced.
    std::mt19937 rng(51);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto randomText = [&](int maxPieces) {
        std::string t;
        for (int k = pick(maxPieces + 1); k > 0; --k) t += pieces[static_cast<std::size_t>(pick(static_cast<int>(pieces.size())))];
        return t;
    };

    // The six documents differ in wrap width (20, 23, … 35 bytes), in word break (odd runs) and in
    // leading (runs 0 and 3).
    for (int run = 0; run < 6; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        TEditorScreenStrings doc;
        FakeEditor ed;
        ed.visible = 1000;
        doc.AttachEditor(ed);
        doc.SetParserFactory(factory);
        doc.WrapOption().SetWrapByte(20 + run * 3);
        doc.WrapOption().SetWordBreak(run % 2 == 1);
        doc.WrapOption().SetLeading(run % 3 == 0);
        doc.SetWordWrap(true);
        TEditorStrings lines(doc, &ed);
        lines.SetText(randomText(40));
        bool sawRegion = false;
        for (int step = 0; step < 40; ++step) {
            const int n = doc.Count();
            // About one step in six undoes the last change, and only when the document has rows.
            if (n > 0 && pick(6) == 0) {
                doc.Undo();
            } else {
                // row may equal n, which inserts after the last row. count is 0 to 2 and never
                // runs past the end: n = 5 and row = 4 give min(2, 1) + 1 = 2 choices, so 0 or 1
                // rows.
                const int row = pick(n + 1);
                const int count = row < n ? pick(std::min(2, n - row) + 1) : 0;
                std::string text = randomText(4);
                // Inserting after a row marked rowEof is not tried; the whole step is skipped,
                // state check included.
                if (row == n && n > 0 && doc.RowAttribute(n - 1) == rowEof) continue;
                // Replacing no rows with no text would change nothing, so an opening "<" is
                // inserted instead.
                if (count == 0 && text.empty()) text = "<";
                doc.ReplaceRows(row, count, text);
            }
            const auto stored = Stored(doc);
            ASSERT_EQ(stored, Scanned(fountain, doc)) << "step " << step;
            // A closed region stores -1. Any index of 0 or more means a row starts inside a
            // region, which shows the comparison also covered regions that cross rows.
            for (const auto& s : stored) sawRegion |= s.BracketIndex >= 0;
        }
        EXPECT_TRUE(sawRegion) << "the edits never left a row inside a bracket region";
    }
}

TEST(DocumentStates, QuotedValueCutByTheWrapCarriesItsRegion) {
    TEditorFountain fountain;
    HtmlSetUp(fountain);
    TEditorScreenStrings doc;
    FakeEditor ed;
    doc.AttachEditor(ed);
    doc.SetParserFactory(std::make_shared<TFountainParserFactory>(fountain));
    // At 20 bytes the wrap cuts the quoted value, which is longer than a row, so the line takes at
    // least three rows.
    doc.WrapOption().SetWrapByte(20);
    doc.SetWordWrap(true);
    TEditorStrings lines(doc, &ed);
    lines.SetText("<a href=\"a-long-value-that-wraps.htm\">x</a>\r\n");
    ASSERT_GE(doc.Count(), 3);
    // The second row starts inside the =" region (pair 2).
    EXPECT_EQ(doc.BracketIndex(1), 2);
    // The tokenizer the token queries use starts from the same state.
    auto tok = TFountainParserFactory(fountain).CreateTokenizer(false);
    // Started from row 1's stored state, the tokenizer finds a token at offset 0, the row's first
    // byte.
    tok->StartRow(doc.RowText(1), doc.RowData(1));
    EXPECT_NE(tok->ScanToken(), tkEof);
    EXPECT_EQ(tok->TokenOffset(), 0);
}

}  // namespace
}  // namespace tazel
