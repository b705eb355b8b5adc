// The edit-control answers that convert between byte offsets and rows
// (LineIndex, LineFromChar, OffsetAt, PosFromChar): on random documents with
// wrapped rows they agree with offsets counted from scratch, and they never
// move the caret, change the selection or its mode, or fire an event.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "display_test_util.h"
#include "editor/row_offsets.h"

namespace tazel::test {
namespace {

std::string RandomDocument(std::mt19937& rng) {
    static const char* const pieces[] = {"a", "xyz", "\x82\xa0" /* あ */, "\t", "\r\n", "\r\n\r\n", " "};
    std::string s;
    const int n = std::uniform_int_distribution<int>(0, 40)(rng);
    for (int i = 0; i < n; ++i) s += pieces[std::uniform_int_distribution<int>(0, 6)(rng)];
    return s;
}

// Offsets counted row by row, a CR LF after every rowBreak row.
struct CountedOffsets {
    std::vector<int64_t> starts;  // one per row, then the text length
    explicit CountedOffsets(const TEditor& ed) {
        int64_t at = 0;
        for (int r = 0; r < ed.RowCount(); ++r) {
            starts.push_back(at);
            at += static_cast<int64_t>(ed.Rows(r).size()) + (ed.RowAttributes(r) == rowBreak ? 2 : 0);
        }
        starts.push_back(at);
    }
    int Rows() const { return static_cast<int>(starts.size()) - 1; }
    TRowByte Walk(const TEditor& ed, int64_t offset) const {
        offset = std::clamp<int64_t>(offset, 0, starts.back());
        int r = 0;
        while (r < Rows() && ed.RowAttributes(r) != rowEof && starts[static_cast<std::size_t>(r) + 1] <= offset) ++r;
        const int64_t len = r < Rows() ? static_cast<int64_t>(ed.Rows(r).size()) : 0;
        return {r, static_cast<int>(std::min(offset - starts[static_cast<std::size_t>(r)], len))};
    }
    // The row holding the offset: the first whose bytes (break included)
    // reach past it; the last row for offsets at or past the end.
    int RowHolding(int64_t offset) const {
        for (int r = 0; r < Rows(); ++r)
            if (offset < starts[static_cast<std::size_t>(r) + 1]) return r;
        return std::max(0, Rows() - 1);
    }
};

// What the caret and the selection look like, and the events seen.
struct EditorState {
    int row, col;
    TSelectionState state;
    bool box;
    TSelRange sel;
    bool operator==(const EditorState& o) const {
        return std::tie(row, col, state, box, sel.StartRow, sel.StartCol, sel.EndRow, sel.EndCol) ==
               std::tie(o.row, o.col, o.state, o.box, o.sel.StartRow, o.sel.StartCol, o.sel.EndRow, o.sel.EndCol);
    }
};

class RowOffsetAnswers : public DisplayFixture {
protected:
    EditorState State() const {
        TViewEditor& e = const_cast<TViewEditor&>(ed);
        return {e.Row(), e.Col(), e.SelectionState(), e.SelectionMode(), e.SelectionRange()};
    }
};

TEST_F(RowOffsetAnswers, AgreeWithCountedOffsetsAndLeaveCaretAndSelectionAlone) {
    std::mt19937 rng(1612);
    int events = 0;
    ed.OnSelectionChange = [&](TEditor&, bool) { ++events; };
    ed.OnSelectionModeChange = [&](TEditor&) { ++events; };
    ed.OnCaretMoved = [&](TEditor&) { ++events; };
    for (int round = 0; round < 200; ++round) {
        Set(RandomDocument(rng));
        const int n = ed.RowCount();
        // Wrapped rows carry no break of their own.
        for (int r = 0; r + 1 < n; ++r)
            if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) ed.Document().SetRowAttribute(r, rowWrapped);
        const CountedOffsets counted(ed);
        const int64_t total = counted.starts.back();
        ASSERT_EQ(total, ed.GetTextLen());

        // A stream or box selection between two random places, caret at
        // either end.
        const bool box = round % 2 == 1;
        ed.SetSelectionMode(box);
        auto place = [&] {
            const int r = std::uniform_int_distribution<int>(0, std::max(0, n - 1))(rng);
            return std::pair(r, std::uniform_int_distribution<int>(0, 6)(rng));
        };
        const auto [r1, c1] = place();
        const auto [r2, c2] = place();
        if (round % 3 == 0) ed.SetRowCol(r1, c1);
        else ed.SetSelection(r1, c1, r2, c2);
        const EditorState before = State();
        events = 0;
        SCOPED_TRACE(testing::PrintToString(Text()) + (box ? " box" : " stream"));

        for (int r = 0; r < n; ++r) EXPECT_EQ(input.LineIndex(r), counted.starts[static_cast<std::size_t>(r)]) << r;
        EXPECT_EQ(input.LineIndex(n), -1);
        for (int64_t off = 0; off <= total + 2; ++off) {
            EXPECT_EQ(input.LineFromChar(off), counted.RowHolding(off)) << off;
            // PosFromChar: the row reached by walking from the start over
            // every row whose bytes end at or before the offset (a row with
            // no final break ends the walk), and the byte there.
            const TRowByte at = counted.Walk(ed, off);
            EXPECT_EQ(ed.Offsets().Locate(off), at) << off;
            const TPoint p = input.PosFromChar(off);
            EXPECT_EQ(p, (TPoint{ColX(ed.ByteToCol(at.Row, at.Byte)), RowTop(at.Row)})) << off;
        }
        for (int r = 0; r <= n; ++r)
            for (int c = 0; c < 8; ++c) {
                const int64_t len = r < n ? static_cast<int64_t>(ed.Rows(r).size()) : 0;
                const int64_t byte = r < n ? std::min<int64_t>(ed.ColToByte(r, c), len) : 0;
                EXPECT_EQ(input.OffsetAt(r, c), counted.starts[static_cast<std::size_t>(r)] + byte) << r << "," << c;
            }
        EXPECT_TRUE(State() == before);
        EXPECT_EQ(events, 0);
    }
}

// The answers keep up with edits made through the editor and through the
// row list directly, and with rows wrapped and unwrapped by word wrap.
TEST_F(RowOffsetAnswers, FollowEditsAndWordWrap) {
    Set("abcdefghij\r\nklmnop\r\nq");
    ed.SetRowCol(1, 2);
    ed.InsertText("XYZ\r\n");
    EXPECT_EQ(Text(), "abcdefghij\r\nklXYZ\r\nmnop\r\nq");
    for (int r = 0; r < ed.RowCount(); ++r) EXPECT_EQ(input.LineIndex(r), CountedOffsets(ed).starts[r]) << r;
    ed.Lines().Delete(0);
    EXPECT_EQ(input.LineIndex(1), 7);
    ed.SetRowCol(0, 0);
    ed.InsertText(std::string(100, 'w'));  // a line several rows long
    ed.Document().WrapOption().SetWrapByte(20);
    ed.Document().SetWordWrap(true);
    ASSERT_GT(ed.RowCount(), 6);
    const CountedOffsets counted(ed);
    for (int r = 0; r < ed.RowCount(); ++r) EXPECT_EQ(input.LineIndex(r), counted.starts[r]) << r;
    EXPECT_EQ(input.LineFromChar(counted.starts[2]), 2);
    ed.Document().SetWordWrap(false);
    EXPECT_EQ(input.LineIndex(2), 113);
}

}  // namespace
}  // namespace tazel::test
