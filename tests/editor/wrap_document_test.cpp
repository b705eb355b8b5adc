// Word wrap in the document: switching it on and off, option changes, marks
// kept on their lines, and incremental rewrapping through ReplaceRows and
// undo checked against wrapping the same text afresh.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "editor/editor_strings.h"
#include "editor/screen_strings.h"
#include "fake_editor.h"

namespace tazel {
namespace {

using test::FakeEditor;
using test::RowsOf;
using Rows = std::vector<std::string>;

class WrapDocTest : public ::testing::Test {
protected:
    WrapDocTest() {
        doc.AttachEditor(ed);
        doc.WrapOption().SetWrapByte(20);
    }
    TEditorScreenStrings doc;
    FakeEditor ed;
    TEditorStrings lines{doc, &ed};
};

const std::string kLong = std::string(25, 'a') + std::string(20, 'b');  // 45 columns

TEST_F(WrapDocTest, SwitchingWrapCutsAndJoinsRows) {
    lines.SetText("short\r\n" + kLong + "\r\nend");
    const Rows plain = {"short|B", kLong + "|B", "end|E"};
    EXPECT_EQ(RowsOf(doc), plain);
    ed.row = 3;
    ed.col = 2;
    doc.SetWordWrap(true);
    EXPECT_EQ(RowsOf(doc), (Rows{"short|B", std::string(20, 'a') + "|W", "aaaaa" + std::string(15, 'b') + "|W",
                                 "bbbbb|B", "end|E"}));
    EXPECT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines.Get(1), kLong);
    EXPECT_EQ(ed.col, 0);
    doc.SetWordWrap(false);
    EXPECT_EQ(RowsOf(doc), plain);
    // With wrap on, Lines.Text and ReplaceRows wrap what they put in.
    doc.SetWordWrap(true);
    lines.SetText(kLong);
    EXPECT_EQ(RowsOf(doc), (Rows{std::string(20, 'a') + "|W", "aaaaa" + std::string(15, 'b') + "|W", "bbbbb|E"}));
    doc.ReplaceRows(2, 1, "bbbbbcc\r\n");
    EXPECT_EQ(RowsOf(doc), (Rows{std::string(20, 'a') + "|W", "aaaaa" + std::string(15, 'b') + "|W", "bbbbbcc|B"}));
}

TEST_F(WrapDocTest, WrapAtTheDocumentEndKeepsItsLastAttribute) {
    // A last line exactly as wide as the wrap width: the empty row after it
    // is the document's last row and takes the final attribute.
    struct Case {
        std::string text;
        bool followRetMark;
        Rows rows;
    };
    const std::string a20(20, 'a');
    const std::vector<Case> cases = {
        {a20, false, {a20 + "|W", "|E"}},
        {a20 + "\r\n", false, {a20 + "|W", "|B"}},
        {a20, true, {a20 + "|E"}},
        {a20 + "\r\n", true, {a20 + "|B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text) + (c.followRetMark ? " hanging" : ""));
        doc.SetWordWrap(false);
        doc.WrapOption().SetFollowRetMark(c.followRetMark);
        lines.SetText(c.text);
        doc.SetWordWrap(true);
        EXPECT_EQ(RowsOf(doc), c.rows);
        EXPECT_EQ(lines.Text(), c.text);
        doc.SetWordWrap(false);
        EXPECT_EQ(lines.Text(), c.text);
    }
}

// A text set while wrap is on is cut at once, with the TABs looked for once
// over the whole text: lines around the wrap width with and without TABs
// (a TAB in one line must not count for the next) give the rows that
// switching wrap on afterwards gives.
TEST_F(WrapDocTest, TextSetWithWrapOnIsCutAsSwitchingWrapOnCutsIt) {
    std::mt19937 rng(5);
    const std::string pieces[] = {"a", "b ", "\t", "\x8a\xbf", "\x81\x42"};
    for (int round = 0; round < 200; ++round) {
        std::string text;
        for (int line = 0, lineCount = 1 + static_cast<int>(rng() % 8); line < lineCount; ++line) {
            const std::size_t length = 14 + rng() % 10;  // around the width of 20
            const std::size_t start = text.size();
            while (text.size() - start < length) text += rng() % 4 == 0 ? pieces[rng() % 5] : "x";
            text += rng() % 2 ? "\r\n" : "\n";
        }
        SCOPED_TRACE(testing::PrintToString(text));
        doc.SetWordWrap(false);
        lines.SetText(text);
        doc.SetWordWrap(true);
        const Rows switched = RowsOf(doc);
        lines.SetText(text);
        ASSERT_EQ(RowsOf(doc), switched);
    }
}

TEST_F(WrapDocTest, EditsBeforeAnEmptyLastRowKeepEveryBreak) {
    // A last line exactly as wide as a row ends in an empty rowEof row; an
    // edit of the full row decides alone how the document ends.
    const std::string a20(20, 'a');
    struct Case {
        std::string text;
        int row, count;
        std::string put;
        std::string after;
        Rows rows;
    };
    const std::vector<Case> cases = {
        {a20, 0, 1, "x\r\n", "x\r\n", {"x|B"}},
        {a20, 0, 1, "x\r\n\r\n", "x\r\n\r\n", {"x|B", "|B"}},
        {a20, 0, 1, "x", "x", {"x|E"}},
        {a20, 0, 1, "", "", {}},
        {"y\r\n" + a20, 1, 1, "", "y\r\n", {"y|B"}},
        {"y\r\n" + a20, 1, 1, a20 + "b", "y\r\n" + a20 + "b", {"y|B", a20 + "|W", "b|E"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text) + " put " + testing::PrintToString(c.put));
        doc.SetWordWrap(false);
        lines.SetText(c.text);
        doc.SetWordWrap(true);
        doc.ReplaceRows(c.row, c.count, c.put);
        EXPECT_EQ(lines.Text(), c.after);
        EXPECT_EQ(RowsOf(doc), c.rows);
        doc.Undo();
        EXPECT_EQ(lines.Text(), c.text);
        doc.Redo();
        EXPECT_EQ(lines.Text(), c.after);
    }
}

TEST_F(WrapDocTest, MarksStayOnTheirLinesThroughWrapOffAndOn) {
    lines.SetText("one\r\n" + kLong + "\r\n" + kLong + "\r\nlast\r\n");
    doc.SetWordWrap(true);
    ASSERT_EQ(doc.Count(), 8);
    // Marks on the second and third row of line 1, the first of line 2, and
    // on the last line.
    doc.SetRowMarks(2, 1 << 1);
    doc.SetRowMarks(3, 1 << 2);
    doc.SetRowMarks(4, 1 << 3);
    doc.SetRowMarks(7, 1 << 4);
    auto lineMarks = [&] {
        std::vector<int> out(4, 0);
        for (int r = 0; r < doc.Count(); ++r) out[static_cast<std::size_t>(doc.RowToLine(r))] |= doc.RowMarks(r);
        return out;
    };
    const std::vector<int> expected = {0, 6, 8, 16};
    EXPECT_EQ(lineMarks(), expected);
    doc.SetWordWrap(false);
    EXPECT_EQ(lineMarks(), expected);
    EXPECT_EQ(doc.RowMarks(1), 6);
    doc.SetWordWrap(true);
    EXPECT_EQ(lineMarks(), expected);
    // A narrower width than before: the old rows' marks keep their place.
    doc.WrapOption().SetWrapByte(40);
    EXPECT_EQ(lineMarks(), expected);
    doc.WrapOption().SetWrapByte(20);
    EXPECT_EQ(lineMarks(), expected);
}

TEST_F(WrapDocTest, OptionChangesRewrapAndEmptyTheHistoryOnlyWithWrapOn) {
    lines.SetText(kLong + "\r\n");
    doc.ReplaceRows(0, 1, kLong + "x\r\n");
    ASSERT_TRUE(doc.UndoObj().CanUndo());
    // Word wrap off: the options change, the rows and history stay.
    doc.WrapOption().SetWrapByte(30);
    EXPECT_EQ(RowsOf(doc), (Rows{kLong + "x|B"}));
    EXPECT_TRUE(doc.UndoObj().CanUndo());

    doc.SetWordWrap(true);
    EXPECT_FALSE(doc.UndoObj().CanUndo());
    EXPECT_EQ(RowsOf(doc), (Rows{std::string(25, 'a') + "bbbbb|W", std::string(15, 'b') + "x|B"}));
    doc.ReplaceRows(1, 1, "y\r\n");
    ASSERT_TRUE(doc.UndoObj().CanUndo());
    ed.col = 5;
    const int refreshes = ed.refreshes;
    doc.WrapOption().SetWrapByte(20);
    EXPECT_FALSE(doc.UndoObj().CanUndo());
    EXPECT_FALSE(doc.UndoObj().CanRedo());
    EXPECT_EQ(RowsOf(doc), (Rows{std::string(20, 'a') + "|W", "aaaaabbbbby|B"}));
    EXPECT_EQ(ed.col, 0);
    EXPECT_GT(ed.refreshes, refreshes);
    // Assigning the same values is still one change: rewrap, history gone.
    doc.ReplaceRows(1, 1, "z\r\n");
    TEditorWrapOption same;
    same.Assign(doc.WrapOption());
    doc.WrapOption().Assign(same);
    EXPECT_FALSE(doc.UndoObj().CanUndo());
}

TEST_F(WrapDocTest, RowsCanGrowBackAfterADeletion) {
    doc.SetWordWrap(true);
    lines.SetText(kLong + "\r\nnext\r\n");
    ASSERT_EQ(doc.Count(), 4);
    // Deleting the middle row's text lets the first row of the line take
    // back what follows, and undo restores the rows.
    doc.ReplaceRows(1, 1, "");
    EXPECT_EQ(RowsOf(doc), (Rows{std::string(20, 'a') + "|W", "bbbbb|B", "next|B"}));
    doc.Undo();
    EXPECT_EQ(lines.Text(), kLong + "\r\nnext\r\n");
    EXPECT_EQ(doc.Count(), 4);
    // An insertion without a break joins the next line, which is rewrapped too.
    doc.ReplaceRows(2, 1, "bbbbb");
    EXPECT_EQ(RowsOf(doc), (Rows{std::string(20, 'a') + "|W", "aaaaa" + std::string(15, 'b') + "|W", "bbbbbnext|B"}));
}

// A parser whose state depends on the whole text before the row: quote
// parity, a nesting depth and the last bytes of the row, so any row cut
// differently or scanned out of order shows in the stored states.
class QuoteParser : public TRowParser {
public:
    void ParseRow(int row, TRowAttributeStringList& rows, TRowAttributeData& s) override {
        for (char c : rows.RowText(row)) {
            if (c == '"') s.ParseState ^= 1;
            if (c == '(' && s.BracketIndex < 13) ++s.BracketIndex;
            if (c == ')' && s.BracketIndex > -1) --s.BracketIndex;
        }
        s.Remain = static_cast<int32_t>(rows.RowText(row).size() % 7);
        s.StateText = s.ParseState ? std::string(rows.RowText(row).substr(0, 2)) : "";
    }
};

struct Options {
    int width;
    bool ret, punct, lead, word;
};

void Apply(TEditorWrapOption& o, const Options& p) {
    o.BeginUpdate();
    o.SetWrapByte(p.width);
    o.SetFollowRetMark(p.ret);
    o.SetFollowPunctuation(p.punct);
    o.SetLeading(p.lead);
    o.SetWordBreak(p.word);
    o.EndUpdate();
}

std::vector<TRowAttributeData> States(const TEditorScreenStrings& d) {
    std::vector<TRowAttributeData> out;
    for (int i = 0; i < d.Count(); ++i) out.push_back(d.RowData(i));
    return out;
}

TEST(WrapIncremental, EditsGiveTheRowsAndStatesOfAFreshWrap) {
    const std::vector<std::string> pieces = {
        "a", "bc ", "word ", "\"q\"", "(", ")", "\x82\xa0", "\x81\x42", "\x81\x41", "\x81\x75", "\x81\x76",
        ",", ".", "\t", "\r\n", "\r\n", "longerwordwithoutblanks", "\xb1", " ", "x\ry", "z\n"};
    std::mt19937 rng(20261212);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto randomText = [&](int maxPieces) {
        std::string t;
        for (int k = pick(maxPieces + 1); k > 0; --k) t += pieces[static_cast<std::size_t>(pick(static_cast<int>(pieces.size())))];
        return t;
    };
    for (int run = 0; run < 24; ++run) {
        const Options opt{20 + pick(15), pick(2) == 1, pick(2) == 1, pick(2) == 1, pick(2) == 1};
        SCOPED_TRACE(testing::Message() << "run " << run << " width " << opt.width << " ret " << opt.ret << " punct "
                                        << opt.punct << " lead " << opt.lead << " word " << opt.word);
        TEditorScreenStrings doc;
        FakeEditor ed;
        ed.visible = 1000;  // states are kept far enough ahead to compare all
        ed.parserFactory = [] { return std::make_unique<QuoteParser>(); };
        doc.AttachEditor(ed);
        TEditorStrings lines(doc, &ed);
        Apply(doc.WrapOption(), opt);
        doc.SetWordWrap(true);
        lines.SetText(randomText(60));
        for (int step = 0; step < 60; ++step) {
            const int n = doc.Count();
            if (n > 0 && pick(8) == 0) {
                doc.Undo();
            } else {
                const int row = pick(n + 1);
                int count = row < n ? pick(std::min(3, n - row) + 1) : 0;
                std::string text = randomText(6);
                // Nothing may be appended after a row without a break.
                if (row == n && n > 0 && doc.RowAttribute(n - 1) == rowEof) continue;
                if (count == 0 && text.empty()) text = "a";
                doc.ReplaceRows(row, count, text);
            }
            TEditorScreenStrings fresh;
            FakeEditor fed;
            fed.full = true;
            fed.parserFactory = [] { return std::make_unique<QuoteParser>(); };
            fresh.AttachEditor(fed);
            TEditorStrings freshLines(fresh, &fed);
            Apply(fresh.WrapOption(), opt);
            fresh.SetWordWrap(true);
            freshLines.SetText(doc.GetText());
            ASSERT_EQ(RowsOf(doc), RowsOf(fresh)) << "step " << step;
            ASSERT_EQ(States(doc), States(fresh)) << "step " << step;
        }
    }
}

}  // namespace
}  // namespace tazel
