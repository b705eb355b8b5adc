// The document and its Lines view: row attributes, line operations, marks
// moving with the text, change notifications, undo records, file loading and
// parser states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "editor/editor_strings.h"
#include "editor/screen_strings.h"
#include "fake_editor.h"
#include "platform/file_util.h"
#include "platform/text_lines.h"

namespace tazel {
namespace {

using test::FakeEditor;
using test::RowsOf;
using Rows = std::vector<std::string>;

class DocTest : public ::testing::Test {
protected:
    DocTest() {
        doc.AttachEditor(ed);
    }
    void Set(std::string text) {
        lines.SetText(std::move(text));
        ed.changes.clear();
        ed.modified = 0;
    }
    TEditorScreenStrings doc;
    FakeEditor ed;
    TEditorStrings lines{doc, &ed};
};

TEST_F(DocTest, SettingTextMakesRowsWithTheirAttributes) {
    struct Case {
        std::string text;
        Rows rows;
        std::string back;  // Text read back
    };
    const std::vector<Case> cases = {
        {"a\r\nb", {"a|B", "b|E"}, "a\r\nb"},
        {"a\r\nb\r\n", {"a|B", "b|B"}, "a\r\nb\r\n"},
        {"", {}, ""},
        {"\r\n", {"|B"}, "\r\n"},
        {"a\rb\nc\r\n\r\nd", {"a|B", "b|B", "c|B", "|B", "d|E"}, "a\r\nb\r\nc\r\n\r\nd"},
        {"a\r", {"a|B"}, "a\r\n"},
        {"a\n", {"a|B"}, "a\r\n"},
        // A zero byte is kept, with everything after it.
        {std::string("a\0b\r\nc", 6), {std::string("a\0b|B", 5), "c|E"},
         std::string("a\0b\r\nc", 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        Set("old\r\ntext");
        lines.SetText(c.text);
        EXPECT_EQ(RowsOf(doc), c.rows);
        EXPECT_EQ(lines.Text(), c.back);
        EXPECT_EQ(doc.GetTextLen(), static_cast<int64_t>(c.back.size()));
        EXPECT_EQ(lines.Count(), static_cast<int>(c.rows.size()));
        // Setting the text is no edit: no undo item, Modified stays.
        EXPECT_FALSE(doc.UndoObj().CanUndo());
        EXPECT_EQ(ed.modified, 0);
        ASSERT_EQ(ed.changes.size(), 1u);
        EXPECT_EQ(ed.hidden, 0);
    }
}

// tazel-cli lines reports a text's rows without making them: every text of
// up to six bytes of "a", CR and LF counts as setting it makes it.
TEST_F(DocTest, MeasuringATextAgreesWithSettingIt) {
    std::vector<std::string> texts = {""};
    for (std::size_t from = 0, len = 0; len < 6; ++len) {
        const std::size_t to = texts.size();
        for (std::size_t i = from; i < to; ++i)
            for (char c : {'a', '\r', '\n'}) texts.push_back(texts[i] + c);
        from = to;
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        lines.SetText(text);
        const auto shape = TEditorScreenStrings::MeasureUnwrappedText(text);
        EXPECT_EQ(shape.Rows, doc.Count());
        EXPECT_EQ(shape.Rows, lines.Count());
        EXPECT_EQ(shape.TextLen, doc.GetTextLen());
        EXPECT_EQ(shape.LastAttribute, doc.Count() > 0 ? doc.RowAttribute(doc.Count() - 1) : uint8_t{rowNone});
    }
}

// Breaks are found 64 bytes at a time: texts of every length around those
// blocks, with CR LF pairs cut by a block's end, split as the line splitter
// splits them.
TEST_F(DocTest, LongTextsSplitAtEveryBreakWhereverTheBlocksEnd) {
    std::mt19937 rng(3);
    const char alphabet[] = {'a', 'b', '\x82', '\r', '\n'};
    for (int round = 0; round < 500; ++round) {
        std::string text(rng() % 300, 'x');
        for (char& c : text) c = rng() % 4 == 0 ? alphabet[rng() % std::size(alphabet)] : 'x';
        if (text.size() > 129 && round % 3 == 0) text.replace(63, 2, "\r\n").replace(127, 2, "\r\n");
        SCOPED_TRACE(testing::PrintToString(text));
        lines.SetText(text);
        const std::vector<std::string_view> expected = SplitLines(text);
        ASSERT_EQ(doc.Count(), static_cast<int>(expected.size()));
        for (int r = 0; r < doc.Count(); ++r) ASSERT_EQ(doc.Get(r), expected[static_cast<std::size_t>(r)]) << r;
        EXPECT_EQ(TEditorScreenStrings::MeasureUnwrappedText(text).Rows, doc.Count());
    }
}

TEST_F(DocTest, CaretMayStandBelowAFinalBreakOnly) {
    for (auto [text, expected] : std::vector<std::pair<std::string, int>>{{"a\r\nb\r\n", 2}, {"a\r\nb", 1}}) {
        Set(text);
        ed.row = 9;
        ed.top = 9;
        doc.ReplaceRows(0, 1, "A\r\n");
        EXPECT_EQ(ed.row, expected) << text;
        EXPECT_EQ(ed.top, expected) << text;
    }
}

TEST_F(DocTest, AddAppendsALineWhateverTheFinalBreak) {
    struct Case {
        std::string before, added, after;
        Rows rows;
        int index, caretRow, caretCol;
    };
    const std::vector<Case> cases = {
        {"a", "x", "a\r\nx", {"a|B", "x|E"}, 1, 1, 1},
        {"", "x", "x\r\n", {"x|B"}, 0, 1, 0},
        {"a\r\n", "xy", "a\r\nxy\r\n", {"a|B", "xy|B"}, 1, 2, 0},
        // An empty line added after an unterminated one is just the final break.
        {"a\r\nb", "", "a\r\nb\r\n", {"a|B", "b|B"}, 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Set(c.before);
        EXPECT_EQ(lines.Add(c.added), c.index);
        EXPECT_EQ(lines.Text(), c.after);
        EXPECT_EQ(RowsOf(doc), c.rows);
        EXPECT_EQ(ed.row, c.caretRow);
        EXPECT_EQ(ed.col, c.caretCol);
        EXPECT_EQ(ed.modified, 1);
        EXPECT_EQ(ed.hidden, 0);
        EXPECT_GT(ed.selectionCancels, 0);
    }
}

TEST_F(DocTest, InsertPutAndDeleteWorkOnLines) {
    Set("a\r\nb\r\nc");
    lines.Insert(1, "x");
    EXPECT_EQ(lines.Text(), "a\r\nx\r\nb\r\nc");
    EXPECT_EQ(ed.row, 2);
    EXPECT_EQ(ed.col, 0);
    lines.Insert(4, "end");  // at Count: the same as Add
    EXPECT_EQ(lines.Text(), "a\r\nx\r\nb\r\nc\r\nend");
    lines.Put(4, "\t\x82\xa0z");  // tab, a double-byte character, z
    EXPECT_EQ(lines.Text(), "a\r\nx\r\nb\r\nc\r\n\t\x82\xa0z");
    EXPECT_EQ(RowsOf(doc).back(), "\t\x82\xa0z|E");
    EXPECT_EQ(ed.row, 4);
    EXPECT_EQ(ed.col, 11);  // after the text: tab to 8, two columns, one more
    lines.Put(0, "A");
    EXPECT_EQ(lines.Get(0), "A");
    EXPECT_EQ(ed.row, 1);
    lines.Delete(2);
    EXPECT_EQ(lines.Text(), "A\r\nx\r\nc\r\n\t\x82\xa0z");
    EXPECT_EQ(ed.row, 2);
    EXPECT_EQ(ed.col, 0);
    lines.Delete(3);
    EXPECT_EQ(lines.Text(), "A\r\nx\r\nc\r\n");
    EXPECT_EQ(ed.hidden, 0);
    for (auto call : std::vector<std::function<void()>>{
             [&] { lines.Get(3); }, [&] { lines.Put(-1, "x"); }, [&] { lines.Delete(3); },
             [&] { lines.Insert(4, "x"); }}) {
        EXPECT_THROW(call(), EStringListError);
    }
    EXPECT_EQ(lines.Text(), "A\r\nx\r\nc\r\n");
}

TEST_F(DocTest, AssignCopiesTextAndPutsCaretOnTheLastLine) {
    TEditorStringList other;
    other.Add("p");
    other.Add("q");
    lines.Assign(other);
    EXPECT_EQ(lines.Text(), "p\r\nq\r\n");
    EXPECT_EQ(ed.row, 2);
    TEditorScreenStrings doc2;
    TEditorStrings lines2(doc2);
    lines2.SetText("r\r\ns");
    lines.Assign(lines2);
    EXPECT_EQ(lines.Text(), "r\r\ns");
    EXPECT_EQ(ed.row, 1);
    EXPECT_EQ(ed.col, 0);
}

TEST_F(DocTest, EnterAtColumnZeroTakesTheMarkAlongWithTheText) {
    for (int col : {0, 2}) {
        SCOPED_TRACE(col);
        Set("abc\r\ndef\r\n");
        doc.SetRowMarks(0, 0x0001);
        doc.SetRowMarks(1, 0x0002);
        ed.col = col;
        // Enter in row 0: the row becomes two rows.
        doc.ReplaceRows(0, 1, col == 0 ? "\r\nabc\r\n" : "ab\r\nc\r\n");
        ASSERT_EQ(doc.Count(), 3);
        EXPECT_EQ(doc.RowMarks(0), col == 0 ? 0 : 1);
        EXPECT_EQ(doc.RowMarks(1), col == 0 ? 1 : 0);
        EXPECT_EQ(doc.RowMarks(2), 2);
    }
}

TEST_F(DocTest, ReplacingSeveralRowsByMoreKeepsTheLaterMarksAtTheEnd) {
    Set("a\r\nb\r\nc\r\nd\r\n");
    for (int i = 0; i < 4; ++i) doc.SetRowMarks(i, static_cast<TRowMarks>(1 << i));
    ed.col = 1;
    doc.ReplaceRows(1, 2, "1\r\n2\r\n3\r\n4\r\n");  // rows b, c (and d joins) become 1 2 3 4 d
    EXPECT_EQ(lines.Text(), "a\r\n1\r\n2\r\n3\r\n4\r\nd\r\n");
    std::vector<int> marks;
    for (int i = 0; i < doc.Count(); ++i) marks.push_back(doc.RowMarks(i));
    // Old rows b c d (marks 2 4 8) over new rows 1 2 3 4 d: b's marks to the
    // first new row (caret not at column 0), c and d aligned at the end.
    EXPECT_EQ(marks, (std::vector<int>{1, 2, 0, 0, 4, 8}));
}

TEST_F(DocTest, DeletedRowsHandTheirMarksOnOrDropThem) {
    Set("a\r\nb\r\nc\r\nd\r\n");
    doc.IncludePlacedMarks(0x000F);
    for (int i = 0; i < 4; ++i) doc.SetRowMarks(i, static_cast<TRowMarks>(1 << i));
    doc.ReplaceRows(1, 2, "");  // whole lines: a pure deletion
    EXPECT_EQ(RowsOf(doc), (Rows{"a|B", "d|B"}));
    EXPECT_EQ(doc.RowMarks(1), 0x2 | 0x4 | 0x8);
    EXPECT_EQ(doc.PlacedMarks(), 0x000F);

    // Fewer new rows than old through the rejoin path: the surplus rows'
    // marks go to the first new row.
    Set("a\r\nb\r\nc\r\nd\r\n");
    for (int i = 0; i < 4; ++i) doc.SetRowMarks(i, static_cast<TRowMarks>(1 << i));
    doc.ReplaceRows(0, 3, "x");
    EXPECT_EQ(RowsOf(doc), (Rows{"xd|B"}));
    EXPECT_EQ(doc.RowMarks(0), 0xF);

    Set("a\r\nb");
    doc.IncludePlacedMarks(0x0031);
    doc.SetRowMarks(0, 0x0001);
    doc.SetRowMarks(1, 0x0010);
    doc.ReplaceRows(0, 2, "");
    EXPECT_EQ(doc.Count(), 0);
    EXPECT_EQ(doc.PlacedMarks(), 0x0020);  // only the marks that were on no row remain

    Set("a\r\nb\r\n");
    doc.IncludePlacedMarks(0x0003);
    doc.SetRowMarks(0, 0x0001);
    TEditorStringList none;
    doc.ReplaceRowsByList(0, 2, none);
    EXPECT_EQ(doc.PlacedMarks(), 0x0002);
}

TEST_F(DocTest, EachReplaceRowsNotifiesOnceWithItsChangeRecord) {
    Set("a\r\nb\r\nc\r\n");
    doc.ReplaceRows(1, 1, "x\r\ny\r\n");
    ASSERT_EQ(ed.changes.size(), 1u);
    const FakeEditor::Change& c = ed.changes[0];
    EXPECT_EQ(c.row, 1);
    EXPECT_EQ(c.oldCount, 2);  // row b and the line it may join (c)
    EXPECT_EQ(c.newCount, 3);
    EXPECT_TRUE(c.pending);
    EXPECT_EQ(ed.modified, 1);
    // The record is reset after the round.
    EXPECT_EQ(doc.ChangeRow + doc.ChangeOldCount + doc.ChangeNewCount + doc.ChangeRescanCount, 0);
    EXPECT_FALSE(doc.ChangePending);

    ed.changes.clear();
    doc.ReplaceRows(0, 1, "");
    ASSERT_EQ(ed.changes.size(), 1u);
    EXPECT_EQ(ed.changes[0].row, 0);
    EXPECT_EQ(ed.changes[0].oldCount, 1);
    EXPECT_EQ(ed.changes[0].newCount, 0);

    // Inside an update nothing is broadcast until the end, and then once.
    ed.changes.clear();
    lines.BeginUpdate();
    doc.ReplaceRows(0, 1, "p\r\n");
    doc.ReplaceRows(0, 1, "q\r\n");
    EXPECT_TRUE(ed.changes.empty());
    lines.EndUpdate();
    ASSERT_EQ(ed.changes.size(), 1u);
    EXPECT_TRUE(ed.changes[0].pending);
    EXPECT_GT(ed.refreshes, 0);
}

TEST_F(DocTest, ClearNotifiesAsAChangeOnlyOutsideAnUpdateAndWhenNotEmpty) {
    Set("a\r\nb");
    ed.row = 1;
    ed.col = 1;
    doc.Clear();
    ASSERT_EQ(ed.changes.size(), 1u);
    EXPECT_EQ(ed.changes[0].oldCount, 2);
    EXPECT_TRUE(ed.changes[0].pending);
    EXPECT_EQ(ed.row, 0);
    EXPECT_EQ(ed.col, 0);
    doc.Clear();
    EXPECT_EQ(ed.changes.size(), 1u);

    // Setting Text and loading clear inside their update: not a modification.
    Set("a");
    lines.SetText("b");
    EXPECT_EQ(ed.modified, 0);
}

TEST_F(DocTest, InvalidRangesAreIgnored) {
    struct Case {
        int row, count;
        std::string text;
    };
    const std::vector<Case> cases = {
        {-1, 1, "x"}, {0, 3, "x"}, {2, 1, "x"}, {0, 0, ""}, {1, -1, "x"},
        {2, 0, "x"},  // after the rowEof row: nothing may follow it
        {0, 2147483647, "x"},
    };
    for (const Case& c : cases) {
        Set("a\r\nb");
        doc.ReplaceRows(c.row, c.count, c.text);
        EXPECT_EQ(RowsOf(doc), (Rows{"a|B", "b|E"})) << c.row << "," << c.count;
        EXPECT_TRUE(ed.changes.empty());
        EXPECT_FALSE(doc.UndoObj().CanUndo());
    }
}

TEST_F(DocTest, ReplaceRowsRecordsOneUndoItem) {
    struct Case {
        std::string before;
        int row, count;
        std::string text, after;
        int firstRow, putCount;
        uint8_t lastAttribute;
        std::string oldText;
    };
    const std::vector<Case> cases = {
        {"a\r\nb\r\nc", 1, 1, "X\r\n", "a\r\nX\r\nc", 1, 2, rowEof, "b\r\nc"},
        {"a\r\nb\r\nc\r\n", 1, 1, "", "a\r\nc\r\n", 1, 0, rowBreak, "b\r\n"},
        {"a\r\n", 1, 0, "z", "a\r\nz", 1, 1, rowNone, ""},
        {"a\r\nb", 1, 1, "b!\r", "a\r\nb!\r\n", 1, 1, rowEof, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Set(c.before);
        ed.row = 7;
        ed.col = 3;
        doc.ReplaceRows(c.row, c.count, c.text);
        EXPECT_EQ(lines.Text(), c.after);
        ASSERT_EQ(doc.UndoObj().UndoList().size(), 1u);
        const TUndoItem& u = doc.UndoObj().UndoList().back();
        EXPECT_EQ(u.FirstRow, c.firstRow);
        EXPECT_EQ(u.PutCount, c.putCount);
        EXPECT_EQ(u.LastAttribute, c.lastAttribute);
        EXPECT_EQ(u.OldText, c.oldText);
        EXPECT_EQ(u.CaretRow, 7);
        EXPECT_EQ(u.CaretCol, 3);
    }
}

TEST_F(DocTest, UndoListKeepsTheNewestItemsUpToItsLimit) {
    Set("");
    doc.UndoObj().SetUndoListMax(10);
    EXPECT_EQ(doc.UndoObj().UndoListMax(), 64);
    for (int i = 0; i < 65; ++i) lines.Add(std::to_string(i));
    EXPECT_EQ(doc.UndoObj().UndoList().size(), 64u);
    EXPECT_EQ(doc.UndoObj().UndoList().front().FirstRow, 1);
    lines.SetText("x");
    EXPECT_FALSE(doc.UndoObj().CanUndo());
}

class TempFile {
public:
    explicit TempFile(const std::string& bytes) {
        path_ = std::filesystem::temp_directory_path() /
                ("tazel_lines_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".txt");
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~TempFile() { std::filesystem::remove(path_); }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

TEST_F(DocTest, LoadFromFileSplitsAcrossBlocksAndStopsAtByte26) {
    const std::string a8191(8191, 'a');
    struct Case {
        const char* name;
        std::string bytes;
        Rows rows;
    };
    const std::vector<Case> cases = {
        {"CR LF split at byte 8192", a8191 + "\r\nb", {a8191 + "|B", "b|E"}},
        {"CR at the end of a block, no LF", a8191 + "\rb\r\n", {a8191 + "|B", "b|B"}},
        {"LF first in a block", a8191 + "x\nb", {a8191 + "x|B", "b|E"}},
        {"byte 26 in the middle", "a\r\nb\x1a\r\nc", {"a|B", "b|E"}},
        {"byte 26 after a break", "a\r\n\x1a" "b", {"a|B"}},
        {"byte 26 in a later block", a8191 + "\r\n" + std::string(9000, 'c') + "\x1a" "d",
         {a8191 + "|B", std::string(9000, 'c') + "|E"}},
        {"zero byte kept", std::string("a\0b\r\n", 5), {std::string("a\0b|B", 5)}},
        {"empty file", "", {}},
        {"only a break", "\n", {"|B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set("old");
        TempFile f(c.bytes);
        lines.LoadFromFile(f.path());
        EXPECT_EQ(RowsOf(doc), c.rows);
        EXPECT_EQ(ed.modified, 0);
        EXPECT_FALSE(doc.UndoObj().CanUndo());
    }
}

TEST_F(DocTest, LoadFromAFileThatCannotBeOpenedRaisesAndLeavesTheDocumentEmpty) {
    for (const std::string& path : {std::string("/nonexistent/dir/file.txt"),
                                   std::filesystem::temp_directory_path().string()}) {
        SCOPED_TRACE(path);
        Set("old\r\ntext");
        EXPECT_THROW(lines.LoadFromFile(path), EFOpenError);
        EXPECT_EQ(doc.Count(), 0);
        EXPECT_FALSE(doc.Updating());
        EXPECT_EQ(ed.hidden, 0);
        lines.Add("x");  // the update bracket was closed: edits notify again
        EXPECT_EQ(ed.modified, 1);
    }
}

TEST_F(DocTest, WrappedRowsJoinIntoLines) {
    doc.SetWordWrap(true);
    Set("ab\r\ncd\r\nef\r\ngh\r\nij");
    doc.SetRowAttribute(0, rowWrapped);
    doc.SetRowAttribute(2, rowWrapped);
    doc.SetRowAttribute(3, rowWrapped);
    EXPECT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines.Get(0), "abcd");
    EXPECT_EQ(lines.Get(1), "efghij");
    EXPECT_EQ(lines.Text(), "abcd\r\nefghij");
    EXPECT_EQ(doc.GetTextLen(), 12);
    std::vector<int> lineOfRow, rowOfLine;
    for (int r = 0; r <= 5; ++r) lineOfRow.push_back(doc.RowToLine(r));
    for (int l = 0; l <= 3; ++l) rowOfLine.push_back(doc.LineToRow(l));
    EXPECT_EQ(lineOfRow, (std::vector<int>{0, 0, 1, 1, 1, 2}));
    EXPECT_EQ(rowOfLine, (std::vector<int>{0, 2, 5, 5}));
    EXPECT_EQ(doc.LineStartRow(4), 2);
    EXPECT_EQ(doc.LineEndRow(2), 4);

    // An edit inside a wrapped line rewraps from the row before it.
    doc.ReplaceRows(1, 1, "CD\r\n");
    EXPECT_EQ(RowsOf(doc), (Rows{"abCD|B", "efghij|E"}));
    EXPECT_EQ(ed.changes.back().row, 0);

    // A last row that is itself wrapped still makes a line.
    doc.SetRowAttribute(1, rowWrapped);
    EXPECT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines.Get(1), "efghij");

    doc.SetWordWrap(false);
    EXPECT_EQ(doc.RowToLine(1), 1);
    EXPECT_EQ(lines.Count(), doc.Count());
}

TEST_F(DocTest, GetRowsTextTakesRowsOrTheRestOfTheLine) {
    Set("ab\r\ncd\r\nef\r\ngh");
    doc.SetRowAttribute(1, rowWrapped);
    struct Case {
        int row, count;
        std::string text;
        int rows;
        uint8_t last;
    };
    const std::vector<Case> cases = {
        {0, 2, "ab\r\ncd", 2, rowWrapped},
        {1, -1, "cdef\r\n", 2, rowBreak},  // to the end of the logical line
        {2, 5, "ef\r\ngh", 2, rowEof},     // clipped at the last row
        {3, 1, "gh", 1, rowEof},
        {4, 1, "", 0, rowNone},
        {-1, 1, "", 0, rowNone},
        {0, 0, "", 0, rowNone},
    };
    for (const Case& c : cases) {
        uint8_t last = 99;
        int rows = -1;
        std::string text = "junk";
        doc.GetRowsText(c.row, c.count, last, rows, text);
        EXPECT_EQ(text, c.text) << c.row << "," << c.count;
        EXPECT_EQ(rows, c.rows) << c.row << "," << c.count;
        EXPECT_EQ(last, c.last) << c.row << "," << c.count;
    }
    EXPECT_EQ(doc.DeleteRows(5, 1), 0);  // outside: nothing happens
    doc.SetRowMarks(2, 4);
    doc.SetRowMarks(3, 1);
    EXPECT_EQ(doc.DeleteRows(2, 9), 5);
    EXPECT_EQ(doc.Count(), 2);
}

TEST_F(DocTest, EveryAttachedEditorHearsTheChangeAndTheFocusedOneIsActive) {
    FakeEditor other;
    doc.AttachEditor(other);
    doc.AttachEditor(other);  // once only
    Set("a\r\nb\r\nc");
    other.changes.clear();
    EXPECT_EQ(doc.OwnerEditor(), &ed);
    EXPECT_EQ(doc.ActiveEditor(), &ed);
    other.focused = true;
    other.row = 2;
    other.col = 1;
    EXPECT_EQ(doc.ActiveEditor(), &other);
    doc.ReplaceRows(2, 1, "");  // the last row goes; both carets come back
    EXPECT_EQ(ed.changes.size(), 1u);
    EXPECT_EQ(other.changes.size(), 1u);
    EXPECT_EQ(other.row, 2);  // the position after the final break
    EXPECT_EQ(doc.UndoObj().UndoList().back().CaretRow, 2);  // the focused editor's caret
    EXPECT_EQ(doc.UndoObj().UndoList().back().CaretCol, 1);
    doc.DetachEditor(other);
    doc.ReplaceRows(0, 1, "x\r\n");
    EXPECT_EQ(other.changes.size(), 1u);
    EXPECT_EQ(ed.changes.size(), 2u);
    EXPECT_EQ(doc.ActiveEditor(), &ed);
}

TEST_F(DocTest, SwitchingWordWrapEmptiesTheHistoryAndResetsTheColumn) {
    Set("a\r\nb");
    doc.ReplaceRows(0, 1, "x\r\n");
    ASSERT_TRUE(doc.UndoObj().CanUndo());
    ed.col = 3;
    const int refreshes = ed.refreshes;
    doc.SetWordWrap(true);
    EXPECT_TRUE(doc.WordWrap());
    EXPECT_FALSE(doc.UndoObj().CanUndo());
    EXPECT_EQ(ed.col, 0);
    EXPECT_GT(ed.refreshes, refreshes);
    doc.ReplaceRows(0, 1, "y\r\n");
    ed.loading = true;  // while the control loads, only the flag changes
    doc.SetWordWrap(false);
    EXPECT_FALSE(doc.WordWrap());
    EXPECT_TRUE(doc.UndoObj().CanUndo());
}

// Opening a large file sets its text in steps that may stop the load: the
// rows must be those SetText makes, and a stop must leave the old document.
TEST_F(DocTest, SettingTextInStepsMakesTheSameRowsAndAStopLeavesTheDocument) {
    // A line longer than the wrap width (wrapped rows), short lines, an
    // empty one, lone CR and LF ends, with and without a final break.
    std::string body;
    for (int i = 0; i < 400; ++i)
        body += (i % 7 == 0 ? std::string(300, 'w') : "line " + std::to_string(i)) + (i % 5 == 0 ? "\n" : "\r\n");
    body += "\r\rend";
    for (bool wrap : {false, true}) {
        for (const std::string& text : {body, body + "\r\n", std::string("x")}) {
            SCOPED_TRACE(std::string(wrap ? "wrap " : "") + std::to_string(text.size()));
            doc.SetWordWrap(wrap);
            Set(text);
            const Rows want = RowsOf(doc);
            const std::string wantText = lines.Text();

            Set("old\r\ntext");
            std::vector<std::size_t> done;
            std::size_t total = 0;
            lines.SetText(text, [&](std::size_t d, std::size_t t) {
                done.push_back(d);
                total = t;
            });
            EXPECT_EQ(RowsOf(doc), want);
            EXPECT_EQ(lines.Text(), wantText);
            EXPECT_FALSE(doc.UndoObj().CanUndo());
            ASSERT_FALSE(done.empty());
            EXPECT_EQ(done.front(), 0u);
            EXPECT_EQ(done.back(), total);
            EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));

            // A stop at each step: the document, its undo and its caret stay.
            for (std::size_t stop = 0; stop < done.size(); ++stop) {
                Set("old\r\ntext");
                doc.ReplaceRows(0, 1, "new\r\n");
                ed.row = 1;
                std::size_t calls = 0;
                EXPECT_THROW(lines.SetText(text, [&](std::size_t, std::size_t) {
                    if (calls++ == stop) throw std::runtime_error("stop");
                }), std::runtime_error);
                EXPECT_EQ(RowsOf(doc), (Rows{"new|B", "text|E"}));
                EXPECT_TRUE(doc.UndoObj().CanUndo());
                EXPECT_EQ(ed.row, 1);
            }
        }
    }
}

// The stepped load looks at 64-byte blocks and only at the lines a wrap may
// cut: TABs and breaks on either side of a block's edge, long lines ending
// at a block's first break or running to the end, and widths below, at and
// above the block size must give the rows the one-go split gives.
TEST_F(DocTest, SettingTextInStepsCutsTheSameLinesWhereverTabsAndBreaksFall) {
    std::mt19937 rng(27);
    const std::vector<std::string> pieces = {"a", "bb", " ", "\t", "\r", "\n", "\r\n", "\x82\xa0", "word "};
    for (int round = 0; round < 120; ++round) {
        std::string text;
        const std::size_t size = rng() % 700;
        while (text.size() < size) {
            const std::string& piece = pieces[rng() % pieces.size()];
            // Runs of plain bytes make lines long enough to wrap.
            text += rng() % 8 == 0 ? std::string(rng() % 150, 'x') : piece;
        }
        for (int width : {40, 64, 80, 130}) {
            SCOPED_TRACE(std::to_string(round) + " width " + std::to_string(width) + ": " + testing::PrintToString(text));
            TEditorWrapOption& option = doc.WrapOption();
            option.BeginUpdate();
            option.SetWrapByte(width);
            option.EndUpdate();
            doc.SetWordWrap(true);
            Set(text);
            const Rows want = RowsOf(doc);
            lines.SetText(text, [](std::size_t, std::size_t) {});
            ASSERT_EQ(RowsOf(doc), want);
        }
    }
}

// A save reads the document a piece at a time: the pieces make the text, and
// each but the last ends a line (a wrapped line is never cut).
TEST_F(DocTest, TextPiecesEndWithLinesAndMakeTheWholeText) {
    doc.SetWordWrap(true);
    std::string text;
    for (int i = 0; i < 50; ++i) text += std::string(static_cast<std::size_t>(i * 13 % 200), 'a' + i % 26) + "\r\n";
    text += "no break";
    Set(text);
    for (std::size_t size : {std::size_t{1}, std::size_t{100}, std::size_t{1} << 20}) {
        SCOPED_TRACE(size);
        std::string joined;
        std::vector<std::string> pieces;
        doc.ForEachTextPiece(size, [&](std::string_view p) {
            pieces.emplace_back(p);
            joined.append(p);
        });
        EXPECT_EQ(joined, lines.Text());
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
            EXPECT_GE(pieces[i].size(), size);
            EXPECT_EQ(pieces[i].substr(pieces[i].size() - 2), "\r\n");
        }
        if (size == 1) {
            EXPECT_EQ(pieces.size(), 51u);
        }
    }
    Set("");
    int calls = 0;
    doc.ForEachTextPiece(16, [&](std::string_view) { ++calls; });
    EXPECT_EQ(calls, 0);
}

// A parser whose state counts open braces: "{" opens, "}" closes.
class BraceParser : public TRowParser {
public:
    explicit BraceParser(int& calls) : calls_(calls) {}
    void ParseRow(int row, TRowAttributeStringList& rows, TRowAttributeData& state) override {
        ++calls_;
        for (char c : rows.RowText(row)) {
            if (c == '{') ++state.ParseState;
            if (c == '}' && state.ParseState > 0) --state.ParseState;
        }
    }

private:
    int& calls_;
};

class StateTest : public DocTest {
protected:
    StateTest() {
        ed.parserFactory = [this] { return std::make_unique<BraceParser>(calls); };
    }
    std::vector<int> States() {
        std::vector<int> out;
        for (int i = 0; i < doc.Count(); ++i)
            out.push_back(doc.BracketIndex(i) == -2 ? -9 : doc.ParseState(i));
        return out;
    }
    int calls = 0;
};

TEST_F(StateTest, InitStatesScansTwoScreensAheadOrEverything) {
    ed.visible = 2;
    ed.top = 1;
    Set("{\r\na\r\nb\r\n}\r\nc\r\nd\r\ne\r\n");
    // Rows 0 .. 2 * 2 + 1 are scanned; the rest wait.
    EXPECT_EQ(States(), (std::vector<int>{0, 1, 1, 1, 0, 0, -9}));
    ed.full = true;
    doc.InitStates();
    EXPECT_EQ(States(), (std::vector<int>{0, 1, 1, 1, 0, 0, 0}));
    ed.loading = true;
    lines.SetText("{\r\nx\r\n");
    EXPECT_EQ(States(), (std::vector<int>{-9, -9}));  // skipped while loading
}

TEST_F(StateTest, RescanStopsAtTheFirstUnchangedRow) {
    ed.visible = 50;
    ed.full = true;
    Set("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n");
    ed.invalidated.clear();
    // An edit that changes no state: only the new row is rescanned.
    doc.ReplaceRows(1, 1, "B\r\n");
    EXPECT_EQ(ed.changes.back().rescan, 2);  // the new row, and the row it may join
    // An opening brace changes the state of every later row.
    doc.ReplaceRows(2, 1, "{\r\n");
    EXPECT_EQ(States(), (std::vector<int>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(ed.changes.back().rescan, 4);
    EXPECT_EQ(ed.invalidated.back(), 5);
    // Closing it again in row 4 restores rows 5 on.
    doc.ReplaceRows(4, 1, "}\r\n");
    EXPECT_EQ(States(), (std::vector<int>{0, 0, 0, 1, 1, 0}));
}

TEST_F(StateTest, RescanMarksRowsBeyondItsReachUnscanned) {
    ed.full = true;
    ed.visible = 1;
    Set("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\n");
    EXPECT_EQ(States(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));
    doc.ReplaceRows(1, 1, "{\r\n");
    // Reach: from row 1 to 1 + 2 * 1; rows after it may be stale.
    EXPECT_EQ(States(), (std::vector<int>{0, 0, 1, 1, -9, -9, -9}));
    // Painting row 5 scans from the nearest scanned row before it.
    calls = 0;
    EXPECT_EQ(doc.RescanStates(5, false), 0);
    EXPECT_EQ(States(), (std::vector<int>{0, 0, 1, 1, 1, 1, 1}));
    EXPECT_EQ(calls, 4);  // rows 3 .. 6
}

// A document of `rows` rows where every 7th row opens a brace and every
// 11th closes one, so that states vary all the way down.
std::string BraceRows(int rows) {
    std::string t;
    for (int i = 0; i < rows; ++i) t += i % 7 == 0 ? "{x\r\n" : i % 11 == 0 ? "}y\r\n" : "z\r\n";
    return t;
}

TEST_F(StateTest, ScanTowardAFarRowGoesInBoundedStepsToTheFullScansStates) {
    const int n = 3 * TEditorScreenStrings::kEditScanGap;
    ed.visible = 10;
    ed.full = true;
    Set(BraceRows(n));
    const std::vector<int> full = States();
    ed.full = false;
    doc.InitStates();  // known only for the first screens
    ASSERT_EQ(doc.BracketIndex(n - 1), -2);
    int steps = 0;
    for (;;) {
        int budget = 1000;
        calls = 0;
        const bool done = doc.ScanStatesToward(n - 1, budget);
        ++steps;
        EXPECT_LE(calls, 1001) << "one step parses at most its budget (and the row it starts after)";
        if (done) break;
        EXPECT_EQ(budget, 0);
        ASSERT_LT(steps, n);
    }
    EXPECT_GE(steps, (n - 30) / 1000);
    EXPECT_EQ(States(), full);
    int budget = 0;
    EXPECT_TRUE(doc.ScanStatesToward(n / 2, budget)) << "a known state needs no budget";
}

TEST_F(StateTest, AnEditFarBelowTheKnownStatesScansNothingAndTheScanTowardItIsRight) {
    const int n = 3 * TEditorScreenStrings::kEditScanGap;
    ed.visible = 10;
    Set(BraceRows(n));
    calls = 0;
    doc.ReplaceRows(n - 3, 1, "{{\r\n");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(doc.BracketIndex(n - 3), -2);
    int budget = n;
    ASSERT_TRUE(doc.ScanStatesToward(n - 1, budget));
    const std::vector<int> lazily = States();
    ed.full = true;
    doc.InitStates();
    EXPECT_EQ(lazily, States());
}

TEST_F(StateTest, StatesPastAnEditsReachReadAsUnscannedWhateverTheRowsStillHold) {
    ed.full = true;
    ed.visible = 1;
    const int n = 200;
    Set(BraceRows(n));
    doc.ReplaceRows(1, 1, "{\r\n");  // every later state changes
    std::vector<int> after = States();
    for (int i = 4; i < n; ++i) ASSERT_EQ(after[static_cast<std::size_t>(i)], -9) << i;
    TRowAttributeData unscanned = TRowAttributeData::Unscanned();
    unscanned.RowAttribute = doc.RowAttribute(150);
    EXPECT_EQ(doc.RowData(150), unscanned);
    // Scanning on gives what a full scan of the same text gives.
    int budget = n;
    ASSERT_TRUE(doc.ScanStatesToward(n - 1, budget));
    const std::vector<int> lazily = States();
    doc.InitStates();
    EXPECT_EQ(lazily, States());
}

TEST_F(StateTest, WhatStaleRowsStillHoldNeverComesBack) {
    ed.full = true;
    ed.visible = 1;
    const int n = 200;
    Set(BraceRows(n));
    doc.ReplaceRows(1, 1, "{\r\n");
    // A state stored far past the known ones leaves the rows between
    // unscanned, not with what they held before the edit.
    TRowAttributeData far;
    far.ParseState = 7;
    doc.StoreState(120, far);
    const std::vector<int> after = States();
    for (int i = 4; i < 120; ++i) ASSERT_EQ(after[static_cast<std::size_t>(i)], -9) << i;
    EXPECT_EQ(after[120], 7);
    // A row moved up from past the known states brings no state along.
    doc.Exchange(2, 150);
    EXPECT_EQ(doc.BracketIndex(2), -2);
    EXPECT_EQ(doc.ParseState(2), 0);
    // Nor does a row whose bound comes back by way of a removal above.
    doc.ReplaceRows(0, 1, "");
    EXPECT_EQ(States()[170], -9);
}

}  // namespace
}  // namespace tazel
