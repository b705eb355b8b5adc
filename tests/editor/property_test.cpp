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

// The reference text is split at its row starts, which hold one entry more than there are rows. A
// row ending in CRLF loses it and is tagged B; any other row is tagged E. With starts {0,4,6},
// "ab\r\ncd" gives "ab|B" and "cd|E".
std::vector<std::string> ExpectedRows(const std::string& t) {
    std::vector<std::string> rows;
    const auto starts = RowStarts(t);
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        std::string row = t.substr(starts[i], starts[i + 1] - starts[i]);
        // The size check keeps compare from starting before the row for rows shorter than two
        // bytes.
        const bool brk = row.size() >= 2 && row.compare(row.size() - 2, 2, "\r\n") == 0;
        if (brk) row.resize(row.size() - 2);
        rows.push_back(row + (brk ? "|B" : "|E"));
    }
    return rows;
}

// Draws 0 to maxPieces pieces, each chosen uniformly from nine. The pieces include every break
// form, a double CRLF, a tab, a two-byte non-ASCII piece and an empty piece, so edits hit
// multibyte text and mixed breaks.
std::string RandomText(std::mt19937& rng, int maxPieces) {
    static const char* const pieces[] = {"a", "bc", "\x82\xa0" /* あ */, "\t", "\r\n", "\r", "\n", "\r\n\r\n", ""};
    std::string s;
    const int n = std::uniform_int_distribution<int>(0, maxPieces)(rng);
    for (int i = 0; i < n; ++i) s += pieces[std::uniform_int_distribution<int>(0, 8)(rng)];
    return s;
}

TEST(LineStoreProperty, RandomReplaceRowsMatchesAReferenceText) {
    // A fixed seed makes every run draw the same edits, so a failure can be replayed.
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
        // Mark m sets bit 1<<m on a random row; two marks may land on one row. placed collects the
        // bits and is then handed to the document.
        for (int m = 0; m < 3 && doc.Count() > 0; ++m) {
            const int r = std::uniform_int_distribution<int>(0, doc.Count() - 1)(rng);
            doc.SetRowMarks(r, static_cast<TRowMarks>(doc.RowMarks(r) | (1 << m)));
            placed = static_cast<TRowMarks>(placed | (1 << m));
        }
        doc.IncludePlacedMarks(placed);

        for (int step = 0; step < 80; ++step) {
            const auto starts = RowStarts(ref);
            const int n = static_cast<int>(starts.size()) - 1;
            // Before each step the document must hold exactly as many rows as the reference has.
            ASSERT_EQ(doc.Count(), n);
            // Rows at the start, the end or anywhere; counts from 0 to the end.
            int row;
            // A quarter of the edits start at row 0 and a quarter at row n, just past the last
            // row. The rest start anywhere from 0 to n.
            switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
                case 0: row = 0; break;
                case 1: row = n; break;
                default: row = std::uniform_int_distribution<int>(0, n)(rng);
            }
            // The count never runs past the end and is at most 3; at row n it is always 0.
            const int count = std::uniform_int_distribution<int>(0, std::min(n - row, 3))(rng);
            const std::string text = RandomText(rng, 4);
            // Each edit runs with the fake caret at column 0 or 1.
            ed.col = std::uniform_int_distribution<int>(0, 1)(rng);

            const std::string before = ref;
            // The model edit comes first, and its result gates the undo check below.
            const bool valid = test::ReplaceRowsInModel(ref, row, count, text);
            doc.ReplaceRows(row, count, text);

            // A failing step prints the text before it, the row, the count and the inserted text.
            SCOPED_TRACE(testing::PrintToString(before) + " row " + std::to_string(row) + " count " +
                         std::to_string(count) + " text " + testing::PrintToString(text));
            ASSERT_EQ(lines.Text(), ref);
            ASSERT_EQ(test::RowsOf(doc), ExpectedRows(ref));
            ASSERT_EQ(doc.GetTextLen(), static_cast<int64_t>(ref.size()));
            ASSERT_EQ(lines.Count(), doc.Count());
            TRowMarks onRows = 0;
            for (int i = 0; i < doc.Count(); ++i) onRows = static_cast<TRowMarks>(onRows | doc.RowMarks(i));
            // While rows remain, the union of all row marks must still be every placed bit. Once
            // the document is empty, it must report no placed marks, and the test forgets them.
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
    // Counts bytes, break rows, line ends and the last scanned row directly from the rows, then
    // compares them with the store's kept totals.
    for (int i = 0; i < l.Count(); ++i) {
        bytes += l.RowText(i).size();
        if (l.RowAttribute(i) == rowBreak) ++breaks;
        // Each row that is not wrapped ends a line and is stored one past its index. For
        // attributes W, B, B the ends are {2,3}.
        if (l.RowAttribute(i) != rowWrapped) ends.push_back(static_cast<std::size_t>(i) + 1);
        // A bracket index of -2 is taken as unscanned. The store's scanned bound may lie past the
        // last scanned row but never before it.
        if (l.BracketIndex(i) != -2) lastScanned = i;
    }
    const detail::RowStore& s = l.Rows();
    ASSERT_EQ(s.TextBytes(), bytes);
    ASSERT_EQ(s.BreakRows(), breaks);
    ASSERT_EQ(s.LineEnds(), ends.size());
    for (std::size_t k = 0; k < ends.size(); ++k) ASSERT_EQ(s.LineEndAt(k), ends[k]) << k;
    std::size_t before = 0;
    // LineEndsBefore(r) must count ends ≤ r, that is, lines finished in rows below r. With ends
    // {2,3} it gives 0, 0, 1, 2 for r = 0 to 3. The loop runs past Count to test beyond the last
    // row.
    for (std::size_t r = 0; r <= static_cast<std::size_t>(l.Count()) + 1; ++r) {
        ASSERT_EQ(s.LineEndsBefore(r), before) << r;
        if (before < ends.size() && ends[before] == r + 1) ++before;
    }
    ASSERT_GE(s.MaxScannedRow(), lastScanned);
    int64_t start = 0;
    // Starts add each row's bytes plus 2 for a break row. Empty rows share a start, so RowAtOffset
    // may return a later row, but that row must have the same start.
    for (int i = 0; i < l.Count(); ++i) {
        ASSERT_EQ(s.RowStart(static_cast<std::size_t>(i)), start) << i;
        const std::size_t at = s.RowAtOffset(start);
        ASSERT_GE(at, static_cast<std::size_t>(i));
        ASSERT_EQ(s.RowStart(at), start) << i;
        start += static_cast<int64_t>(l.RowText(i).size()) + (l.RowAttribute(i) == rowBreak ? 2 : 0);
    }
    // The start one past the last row equals the whole text length.
    ASSERT_EQ(s.RowStart(static_cast<std::size_t>(l.Count())), start);
    ASSERT_EQ(s.TextLength(), start);
}

TEST(LineStoreProperty, RandomRowOperationsKeepTotalsAndLineIndex) {
    std::mt19937 rng(7);
    TEditorStringList l;
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    for (int step = 0; step < 6000; ++step) {
        const int n = l.Count();
        // An empty list can only take an insert (op 0), since the other ops need an existing row.
        const int op = pick(n == 0 ? 1 : 7);
        switch (op) {
            case 0: l.Insert(pick(n + 1), std::string(static_cast<std::size_t>(pick(5)), 'x')); break;
            case 1: l.Delete(pick(n)); break;
            case 2: l.SetRowAttribute(pick(n), static_cast<uint8_t>(pick(4))); break;
            case 3: l.Exchange(pick(n), pick(n)); break;
            case 4: l.Put(pick(n), std::string(static_cast<std::size_t>(pick(7)), 'y')); break;
            // Bracket indexes from -2 to 1, so some rows turn back to unscanned.
            case 5: l.SetBracketIndex(pick(n), pick(4) - 2); break;
            case 6:
                // Runs of insertions and deletions far apart move the pending shift.
                for (int k = 0; k < 4; ++k) l.Insert(k % 2 ? 0 : l.Count(), "z");
                for (int k = 0; k < 3 && l.Count() > 0; ++k) l.Delete(pick(l.Count()));
                break;
        }
        // A list that grew past 60 rows is trimmed to 20, which keeps each full recount short.
        if (n > 60) {
            while (l.Count() > 20) l.Delete(pick(l.Count()));
        }
        ASSERT_NO_FATAL_FAILURE(ExpectIndexMatches(l)) << "step " << step;
    }
}

// The colouring states of a row list against a plain model in which lowering
// the scanned bound makes every later row unscanned at once. The store only
// moves the bound and clears stale rows as they are reached, so every way a
// row's words are read, written, copied or moved must agree with the model.
class BoundList : public TEditorStringList {
public:
    using TEditorStringList::MutableRows;
};

// Joining every field with slashes makes a failed comparison print each field side by side.
std::string Show(const TRowAttributeData& d) {
    return std::to_string(d.RowAttribute) + "/" + std::to_string(d.PrevRowAttribute) + "/" +
           std::to_string(d.BracketIndex) + "/" + std::to_string(d.ParseState) + "/" + std::to_string(d.Remain) + "/" +
           std::to_string(d.ParseExtra) + "/" + std::to_string(d.PrevToken) + "/" + std::to_string(d.ParseFlag) + "/" +
           d.StateText;
}

// A fresh model row has a break attribute, an unscanned state and no marks; inserted rows must
// read the same.
struct ModelRow {
    std::string text;
    uint8_t attribute = rowBreak;
    TRowAttributeData state = TRowAttributeData::Unscanned();
    TRowMarks marks = 0;
};

TEST(LineStoreProperty, StatesPastALoweredBoundReadAsUnscanned) {
    std::mt19937 rng(26);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // Draws the previous row attribute from 0 to 2, the bracket index from -1 to 3 and small parse
    // values. One time in three it adds a state text of 1 to 3 's'.
    auto randomState = [&] {
        TRowAttributeData d;
        d.PrevRowAttribute = static_cast<uint8_t>(pick(3));
        d.BracketIndex = pick(5) - 1;
        d.ParseState = pick(4);
        d.Remain = pick(3);
        d.ParseExtra = pick(3);
        d.PrevToken = static_cast<uint8_t>(pick(3));
        d.ParseFlag = static_cast<uint8_t>(pick(2));
        if (pick(3) == 0) d.StateText = std::string(static_cast<std::size_t>(1 + pick(3)), 's');
        return d;
    };
    for (int round = 0; round < 40; ++round) {
        BoundList l;
        std::vector<ModelRow> model;
        for (int step = 0; step < 400; ++step) {
            const int n = l.Count();
            const int op = n == 0 ? 0 : pick(11);
            std::string what = std::to_string(op);
            switch (op) {
                case 0: {
                    const int at = pick(n + 1);
                    l.Insert(at, std::string(static_cast<std::size_t>(pick(4)), 'x'));
                    // The model row takes the text read back from the list, so it matches whatever
                    // Insert stored.
                    model.insert(model.begin() + at, ModelRow{l.Get(at)});
                    break;
                }
                case 1: {
                    const int at = pick(n);
                    l.Delete(at);
                    model.erase(model.begin() + at);
                    break;
                }
                case 2: {
                    // A scan: states stored row after row from some row on.
                    const int from = pick(n);
                    // The bound is redrawn on every pass, so the run stops at a random row. It
                    // always stores row `from`, since the bound is at least from+1, and it never
                    // goes past n.
                    for (int r = from; r < std::min(n, from + 1 + pick(8)); ++r) {
                        TRowAttributeData d = randomState();
                        l.StoreState(r, d);
                        // The stored state's attribute is not kept in the model's state. The model
                        // holds it in `attribute` and merges it into the expected state at the
                        // check.
                        d.RowAttribute = 0;
                        model[static_cast<std::size_t>(r)].state = d;
                    }
                    break;
                }
                case 3: {
                    // The bound ranges from -1 to n-1; at -1 every row must read unscanned
                    // afterwards. The model clears each row above the bound at once.
                    const int64_t bound = pick(n + 1) - 1;
                    l.MutableRows().LowerScannedBound(bound);
                    what += " bound " + std::to_string(bound);
                    for (auto r = static_cast<std::size_t>(bound + 1); r < model.size(); ++r)
                        model[r].state = TRowAttributeData::Unscanned();
                    break;
                }
                case 4: {
                    // i may equal j, so swapping a row with itself is covered.
                    const int i = pick(n), j = pick(n);
                    l.Exchange(i, j);
                    std::swap(model[static_cast<std::size_t>(i)], model[static_cast<std::size_t>(j)]);
                    what += " " + std::to_string(i) + " " + std::to_string(j);
                    break;
                }
                case 5: {
                    // Single fields, as a parser may set them.
                    const int i = pick(n);
                    auto& m = model[static_cast<std::size_t>(i)].state;
                    switch (pick(4)) {
                        // Prev token 7 and parse state 9 lie outside what randomState draws, so a
                        // lost write shows.
                        case 0: l.SetPrevToken(i, 7); m.PrevToken = 7; break;
                        case 1: l.SetParseState(i, 9); m.ParseState = 9; break;
                        case 2: l.SetStateText(i, "t"); m.StateText = "t"; break;
                        default: l.SetBracketIndex(i, 3); m.BracketIndex = 3; break;
                    }
                    break;
                }
                case 6: {
                    const int i = pick(n);
                    // Each call sets one of four mark bits and replaces the row's earlier marks.
                    const auto marks = static_cast<TRowMarks>(1 << pick(4));
                    l.SetRowMarks(i, marks);
                    model[static_cast<std::size_t>(i)].marks = marks;
                    break;
                }
                case 7: {
                    const int i = pick(n);
                    const auto a = static_cast<uint8_t>(pick(3));
                    l.SetRowAttribute(i, a);
                    model[static_cast<std::size_t>(i)].attribute = a;
                    break;
                }
                case 8: {
                    // A whole row copied over another, as replacing rows does.
                    const int i = pick(n), j = pick(n);
                    // Row i is copied over row j. The model copies the whole row, so text,
                    // attribute, state and marks must all follow.
                    l.MutableRows().CopyItem(static_cast<std::size_t>(j), l.Rows()[static_cast<std::size_t>(i)]);
                    model[static_cast<std::size_t>(j)] = model[static_cast<std::size_t>(i)];
                    what += " " + std::to_string(i) + " " + std::to_string(j);
                    break;
                }
                default: {
                    const int at = pick(n);
                    // Ops 9 and 10 both come here: only the text changes, and the attribute, state
                    // and marks stay.
                    l.Put(at, "p");
                    model[static_cast<std::size_t>(at)].text = "p";
                    break;
                }
            }
            ASSERT_EQ(static_cast<std::size_t>(l.Count()), model.size());
            for (int i = 0; i < l.Count(); ++i) {
                const ModelRow& m = model[static_cast<std::size_t>(i)];
                TRowAttributeData want = m.state;
                want.RowAttribute = m.attribute;
                SCOPED_TRACE("round " + std::to_string(round) + " step " + std::to_string(step) + " op " + what +
                             " row " + std::to_string(i));
                ASSERT_EQ(l.Get(i), m.text);
                ASSERT_EQ(Show(l.RowData(i)), Show(want));
                ASSERT_EQ(l.RowMarks(i), m.marks);
                ASSERT_TRUE(l.StateEquals(i, want));
                // A copy of the row reads as the row does.
                const detail::RowItem item = l.Rows()[static_cast<std::size_t>(i)];
                ASSERT_EQ(item.attr, l.AttributeWord(i));
                ASSERT_EQ(item.extra, l.ExtraWord(i));
                ASSERT_EQ(item.StateText(), want.StateText);
            }
            // Every op must also keep the totals and line index exact.
            ASSERT_NO_FATAL_FAILURE(ExpectIndexMatches(l));
        }
    }
}

}  // namespace
}  // namespace tazel
