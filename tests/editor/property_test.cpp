// Long random edit sequences checked after every step against plain models:
// the document's ReplaceRows against a reference string, and the row store's
// running totals and line index against a count made from scratch.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/editor_strings.h"
#include "editor/screen_strings.h"
#include "document_model.h"
#include "fake_editor.h"

namespace tazel {
namespace {

using test::NormalizeBreaks;
using test::RowStarts;

std::vector<std::string> ExpectedRows(const std::string& t) {
    std::vector<std::string> rows;
    const auto starts = RowStarts(t);
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        std::string row = t.substr(starts[i], starts[i + 1] - starts[i]);
        const bool brk = row.size() >= 2 && row.compare(row.size() - 2, 2, "\r\n") == 0;
        if (brk) row.resize(row.size() - 2);
        rows.push_back(row + (brk ? "|B" : "|E"));
    }
    return rows;
}

std::string RandomText(std::mt19937& rng, int maxPieces) {
    static const char* const pieces[] = {"a", "bc", "\x82\xa0" /* あ */, "\t", "\r\n", "\r", "\n", "\r\n\r\n", ""};
    std::string s;
    const int n = std::uniform_int_distribution<int>(0, maxPieces)(rng);
    for (int i = 0; i < n; ++i) s += pieces[std::uniform_int_distribution<int>(0, 8)(rng)];
    return s;
}

TEST(LineStoreProperty, RandomReplaceRowsMatchesAReferenceText) {
    std::mt19937 rng(20261212);
    for (int round = 0; round < 60; ++round) {
        TEditorScreenStrings doc;
        test::FakeEditor ed;
        doc.AttachEditor(ed);
        TEditorStrings lines(doc, &ed);
        std::string ref = NormalizeBreaks(RandomText(rng, 12));
        lines.SetText(ref);
        // A few marks on distinct rows; they must survive every edit that
        // leaves some row.
        TRowMarks placed = 0;
        for (int m = 0; m < 3 && doc.Count() > 0; ++m) {
            const int r = std::uniform_int_distribution<int>(0, doc.Count() - 1)(rng);
            doc.SetRowMarks(r, static_cast<TRowMarks>(doc.RowMarks(r) | (1 << m)));
            placed = static_cast<TRowMarks>(placed | (1 << m));
        }
        doc.IncludePlacedMarks(placed);

        for (int step = 0; step < 80; ++step) {
            const auto starts = RowStarts(ref);
            const int n = static_cast<int>(starts.size()) - 1;
            ASSERT_EQ(doc.Count(), n);
            // Rows at the start, the end or anywhere; counts from 0 to the end.
            int row;
            switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
                case 0: row = 0; break;
                case 1: row = n; break;
                default: row = std::uniform_int_distribution<int>(0, n)(rng);
            }
            const int count = std::uniform_int_distribution<int>(0, std::min(n - row, 3))(rng);
            const std::string text = RandomText(rng, 4);
            ed.col = std::uniform_int_distribution<int>(0, 1)(rng);

            const std::string before = ref;
            const bool valid = test::ReplaceRowsInModel(ref, row, count, text);
            doc.ReplaceRows(row, count, text);

            SCOPED_TRACE(testing::PrintToString(before) + " row " + std::to_string(row) + " count " +
                         std::to_string(count) + " text " + testing::PrintToString(text));
            ASSERT_EQ(lines.Text(), ref);
            ASSERT_EQ(test::RowsOf(doc), ExpectedRows(ref));
            ASSERT_EQ(doc.GetTextLen(), static_cast<int64_t>(ref.size()));
            ASSERT_EQ(lines.Count(), doc.Count());
            TRowMarks onRows = 0;
            for (int i = 0; i < doc.Count(); ++i) onRows = static_cast<TRowMarks>(onRows | doc.RowMarks(i));
            if (doc.Count() > 0) {
                ASSERT_EQ(onRows, placed);
            } else {
                ASSERT_EQ(doc.PlacedMarks(), 0);
                placed = 0;
            }
            if (valid) {
                // Each edit is one undo item whose old text is what it replaced.
                const TUndoItem& u = doc.UndoObj().UndoList().back();
                const std::size_t from = starts[static_cast<std::size_t>(u.FirstRow)];
                ASSERT_EQ(before.substr(from, u.OldText.size()), u.OldText);
            }
        }
    }
}

// The totals, the line index and the row starts of a row list, counted from
// scratch.
void ExpectIndexMatches(const TEditorStringList& l) {
    uint64_t bytes = 0;
    std::size_t breaks = 0;
    std::vector<std::size_t> ends;
    int64_t lastScanned = -1;
    for (int i = 0; i < l.Count(); ++i) {
        bytes += l.RowText(i).size();
        if (l.RowAttribute(i) == rowBreak) ++breaks;
        if (l.RowAttribute(i) != rowWrapped) ends.push_back(static_cast<std::size_t>(i) + 1);
        if (l.BracketIndex(i) != -2) lastScanned = i;
    }
    const detail::RowStore& s = l.Rows();
    ASSERT_EQ(s.TextBytes(), bytes);
    ASSERT_EQ(s.BreakRows(), breaks);
    ASSERT_EQ(s.LineEnds(), ends.size());
    for (std::size_t k = 0; k < ends.size(); ++k) ASSERT_EQ(s.LineEndAt(k), ends[k]) << k;
    std::size_t before = 0;
    for (std::size_t r = 0; r <= static_cast<std::size_t>(l.Count()) + 1; ++r) {
        ASSERT_EQ(s.LineEndsBefore(r), before) << r;
        if (before < ends.size() && ends[before] == r + 1) ++before;
    }
    ASSERT_GE(s.MaxScannedRow(), lastScanned);
    int64_t start = 0;
    for (int i = 0; i < l.Count(); ++i) {
        ASSERT_EQ(s.RowStart(static_cast<std::size_t>(i)), start) << i;
        const std::size_t at = s.RowAtOffset(start);
        ASSERT_GE(at, static_cast<std::size_t>(i));
        ASSERT_EQ(s.RowStart(at), start) << i;
        start += static_cast<int64_t>(l.RowText(i).size()) + (l.RowAttribute(i) == rowBreak ? 2 : 0);
    }
    ASSERT_EQ(s.RowStart(static_cast<std::size_t>(l.Count())), start);
    ASSERT_EQ(s.TextLength(), start);
}

TEST(LineStoreProperty, RandomRowOperationsKeepTotalsAndLineIndex) {
    std::mt19937 rng(7);
    TEditorStringList l;
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    for (int step = 0; step < 6000; ++step) {
        const int n = l.Count();
        const int op = pick(n == 0 ? 1 : 7);
        switch (op) {
            case 0: l.Insert(pick(n + 1), std::string(static_cast<std::size_t>(pick(5)), 'x')); break;
            case 1: l.Delete(pick(n)); break;
            case 2: l.SetRowAttribute(pick(n), static_cast<uint8_t>(pick(4))); break;
            case 3: l.Exchange(pick(n), pick(n)); break;
            case 4: l.Put(pick(n), std::string(static_cast<std::size_t>(pick(7)), 'y')); break;
            case 5: l.SetBracketIndex(pick(n), pick(4) - 2); break;
            case 6:
                // Runs of insertions and deletions far apart move the pending shift.
                for (int k = 0; k < 4; ++k) l.Insert(k % 2 ? 0 : l.Count(), "z");
                for (int k = 0; k < 3 && l.Count() > 0; ++k) l.Delete(pick(l.Count()));
                break;
        }
        if (n > 60) {
            while (l.Count() > 20) l.Delete(pick(l.Count()));
        }
        ASSERT_NO_FATAL_FAILURE(ExpectIndexMatches(l)) << "step " << step;
    }
}

}  // namespace
}  // namespace tazel
