// Long random sequences of editor operations (caret moves, stream and box
// selections, typing in insert and overwrite mode, deletions, pastes,
// indentation, undo and redo) checked after every step against a plain text
// edited by a simple model; at the end, undoing everything must give back the
// starting text and redoing everything the final one, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor_test_util.h"

namespace tazel {
namespace {

using test::kA;
using test::kI;
using test::kWsp;

// The model: rows of a text and whether it ends with a break.
struct Model {
    // Each row holds its bytes without the CR LF that ends it, so Start() and Text() add two bytes
    // for each break.
    std::vector<std::string> rows;
    // True when the text ends with CR LF. Then the caret may stand on the empty row just past the
    // last entry of rows.
    bool finalBreak = false;

    static Model Of(const std::string& text) {
        Model m;
        std::size_t p = 0;
        while (p < text.size()) {
            const std::size_t e = text.find("\r\n", p);
            if (e == std::string::npos) {
                m.rows.push_back(text.substr(p));
                return m;
            }
            m.rows.push_back(text.substr(p, e - p));
            p = e + 2;
        }
        // Reached only when the loop ran out of bytes right after a break, or never ran because
        // the text is empty.
        m.finalBreak = !text.empty();
        return m;
    }
    // The inverse of Of(): a break follows every row except the last, and the last gets one only
    // when finalBreak is set.
    std::string Text() const {
        std::string t;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            t += rows[i];
            if (i + 1 < rows.size() || finalBreak) t += "\r\n";
        }
        return t;
    }
    // Rows outside the text read as empty, so a caret below the last row sees a zero-width row.
    std::string Row(int r) const { return r >= 0 && r < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(r)] : ""; }
    // Byte offset of row r's first byte, counting two bytes for each earlier row's break. Rows
    // past the end are not counted.
    int64_t Start(int r) const {
        int64_t s = 0;
        for (int i = 0; i < r && i < static_cast<int>(rows.size()); ++i) s += static_cast<int64_t>(rows[static_cast<std::size_t>(i)].size()) + 2;
        return s;
    }
};

// A byte in these ranges starts a two-byte character, as ColsOf() and overwrite() treat it.
bool Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The display columns of a row, written plainly: kinds and byte of each.
struct Cols {
    // One letter per display column. T is a tab's first column and F its fill up to the next stop.
    // L and R are the two halves of a two-byte character, and S is a single-byte character.
    std::string kinds;
    // For each column, the byte index of the character that covers it. Fill columns repeat the
    // tab's byte.
    std::vector<int> bytes;
};
// With tab 4, "\tab" gives kinds "TFFFSS" and bytes 0,0,0,0,1,2. "x\t" gives "STFF": the tab at
// column 1 stops at column 4.
Cols ColsOf(const std::string& s, int tab) {
    Cols c;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == '\t') {
            // The next tab stop after the current width. At width 5 with tab 4 this is (5/4+1)*4 =
            // 8, so the tab takes columns 5 to 7.
            const std::size_t stop = (c.kinds.size() / static_cast<std::size_t>(tab) + 1) * static_cast<std::size_t>(tab);
            c.kinds += 'T';
            c.bytes.push_back(static_cast<int>(i));
            while (c.kinds.size() < stop) {
                c.kinds += 'F';
                c.bytes.push_back(static_cast<int>(i));
            }
            ++i;
        } else if (Lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) {
            c.kinds += "LR";
            c.bytes.push_back(static_cast<int>(i));
            c.bytes.push_back(static_cast<int>(i + 1));
            i += 2;
        } else {
            c.kinds += 'S';
            c.bytes.push_back(static_cast<int>(i));
            ++i;
        }
    }
    return c;
}
int Width(const std::string& s, int tab) { return static_cast<int>(ColsOf(s, tab).kinds.size()); }
// Byte index of a column; past the end, the length plus the extra columns.
int ByteAt(const std::string& s, int col, int tab) {
    const Cols c = ColsOf(s, tab);
    // A column inside a tab's fill or on a trail half maps to the byte of the character it belongs
    // to. This rounds down.
    if (col < static_cast<int>(c.kinds.size())) return c.bytes[static_cast<std::size_t>(col)];
    // Past the row's end, each extra column counts as one byte: ByteAt("ab", 5, tab) is 2 + 5 - 2
    // = 5. Callers that need a real byte clamp the result to the row's length.
    return static_cast<int>(s.size()) + col - static_cast<int>(c.kinds.size());
}
// First byte of a character that starts at or after `col`.
int CeilAt(const std::string& s, int col, int tab) {
    const Cols c = ColsOf(s, tab);
    // Rounds up instead: F and R columns are skipped until the next character start. A negative
    // column starts at 0, and a column past the end gives the row's length.
    for (std::size_t k = static_cast<std::size_t>(std::max(col, 0)); k < c.kinds.size(); ++k)
        if (c.kinds[k] != 'F' && c.kinds[k] != 'R') return c.bytes[k];
    return static_cast<int>(s.size());
}

// The parameter is the random seed, so a failing run repeats exactly with its seed.
class EditorProperty : public ::testing::TestWithParam<unsigned> {};

TEST_P(EditorProperty, RandomEditingMatchesTheModelAndUndoesExactly) {
    // Every random choice below comes from this one generator, in order, so changing the number of
    // pick() calls changes the whole run for a seed.
    std::mt19937 rng(GetParam());
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // The last piece must stay CR LF, because randomText() with breaks off leaves out exactly the
    // final entry.
    const std::vector<std::string> pieces = {"a", "b", "xy", " ", "\t", kA, kI, ".", kWsp, "\r\n"};
    auto randomText = [&](int maxPieces, bool breaks) {
        std::string s;
        const int n = pick(1, maxPieces);
        for (int i = 0; i < n; ++i) {
            const std::string& p = pieces[static_cast<std::size_t>(pick(0, static_cast<int>(pieces.size()) - (breaks ? 1 : 2)))];
            s += p;
        }
        return s;
    };

    TEditor ed;
    ed.SetUndoListMax(1 << 20);
    // Tab widths are 2, 4, 6 or 8, picked inclusively.
    const int tab = 2 * pick(1, 4);
    ed.Caret().SetTabSpaceCount(tab);
    // Free caret is on three times in four, keep caret half the time, and in-tab caret once in
    // four. The in-tab setting decides whether the caret may stand on a tab's fill columns, as
    // checked after each step.
    ed.Caret().SetFreeCaret(pick(0, 3) != 0);
    ed.Caret().SetKeepCaret(pick(0, 1) == 1);
    const bool inTab = pick(0, 3) == 0;
    ed.Caret().SetInTab(inTab);
    const std::string start = "one\r\n\ttwo " + kA + "\r\nthree\r\n\r\n" + kI + "four";
    ed.Lines().SetText(start);
    Model model = Model::Of(start);

    // The text after every change, to check each undo and redo against.
    std::vector<std::string> undoTexts, redoTexts;
    // The text as it stood before the change now being reported, kept up to date by OnChange.
    std::string current = start;
    enum class Mode { Edit, Undo, Redo } mode = Mode::Edit;
    // Edits push the old text onto the undo list and drop the redo list. Undo and redo must
    // reproduce the top of their list exactly, and then move the old text onto the other list.
    ed.OnChange = [&](TEditor& e) {
        const std::string now = e.Lines().Text();
        if (mode == Mode::Edit) {
            undoTexts.push_back(current);
            redoTexts.clear();
        } else if (mode == Mode::Undo) {
            // A failing ASSERT here leaves only this callback, not the test. The checks after the
            // step still catch the mismatch.
            ASSERT_FALSE(undoTexts.empty());
            EXPECT_EQ(now, undoTexts.back());
            undoTexts.pop_back();
            redoTexts.push_back(current);
        } else {
            ASSERT_FALSE(redoTexts.empty());
            EXPECT_EQ(now, redoTexts.back());
            redoTexts.pop_back();
            undoTexts.push_back(current);
        }
        current = now;
    };

    // Turns a stream selection's row and column ends into text offsets. Columns past a row's end
    // clamp to that row's length.
    auto stream = [&](const TSelRange& r, int64_t& from, int64_t& to) {
        const std::string a = model.Row(r.StartRow), b = model.Row(r.EndRow);
        from = model.Start(r.StartRow) + std::min<int>(ByteAt(a, r.StartCol, tab), static_cast<int>(a.size()));
        to = model.Start(r.EndRow) + std::min<int>(ByteAt(b, r.EndCol, tab), static_cast<int>(b.size()));
    };
    // The model of deleting a box: each row loses the characters starting in the column range from
    // StartCol up to EndCol, both rounded up to a character start. Rows past the text are skipped,
    // and if the end rounds before the start nothing is cut.
    auto boxCut = [&](const TSelRange& r) {
        int at = 0;
        for (int row = r.StartRow; row <= r.EndRow && row < static_cast<int>(model.rows.size()); ++row) {
            std::string& s = model.rows[static_cast<std::size_t>(row)];
            // The returned value is the start row's cut byte, where a box paste puts its text.
            const int b1 = CeilAt(s, r.StartCol, tab), b2 = std::max(CeilAt(s, r.EndCol, tab), b1);
            if (row == r.StartRow) at = b1;
            s.erase(static_cast<std::size_t>(b1), static_cast<std::size_t>(b2 - b1));
        }
        // An emptied last row without a break is the same text as a final
        // break; the document keeps it that way.
        model = Model::Of(model.Text());
        return at;
    };
    // Edits the whole text and reparses it, so breaks in the inserted text split rows just as the
    // editor would.
    auto replaceText = [&](int64_t from, int64_t to, const std::string& s) {
        std::string t = model.Text();
        t.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), s);
        model = Model::Of(t);
    };
    // Must run before the editor's own call, because it reads the editor's selection as it was
    // before the change.
    auto deleteSelection = [&] {
        const TSelRange r = ed.SelectionRange();
        if (ed.SelectionMode()) {
            boxCut(r);
        } else {
            int64_t from, to;
            stream(r, from, to);
            replaceText(from, to, "");
        }
    };
    // The model of a plain paste. A box selection is cut and the text is inserted at the start
    // row's cut. A box whose start row lies past the text appends the text at its end.
    auto setSelTextBuf = [&](const std::string& s) {
        if (ed.Selected()) {
            const TSelRange r = ed.SelectionRange();
            if (ed.SelectionMode()) {
                // The box starts below the last row, so there is nothing to cut.
                if (r.StartRow >= static_cast<int>(model.rows.size())) {
                    replaceText(static_cast<int64_t>(model.Text().size()), static_cast<int64_t>(model.Text().size()), s);
                } else {
                    const int at = boxCut(r);
                    const int64_t off = model.Start(r.StartRow) + at;
                    replaceText(off, off, s);
                }
            } else {
                int64_t from, to;
                stream(r, from, to);
                replaceText(from, to, s);
            }
            return;
        }
        // Without a selection the text goes in at the caret. With a free caret past the row's end,
        // spaces fill the gap first: row "ab" with the caret at column 4 inserts two spaces and
        // then s after byte 2.
        const std::string row = model.Row(ed.Row());
        const int w = Width(row, tab);
        std::string ins = s;
        int64_t at = model.Start(ed.Row());
        if (ed.Col() > w) {
            ins = std::string(static_cast<std::size_t>(ed.Col() - w), ' ') + s;
            at += static_cast<int64_t>(row.size());
        } else {
            at += ByteAt(row, ed.Col(), tab);
        }
        replaceText(at, at, ins);
    };
    // The model of a box paste: the text is split into lines, and each goes into the next row at
    // the same column.
    auto setSelTextBox = [&](const std::string& s) {
        int startRow = ed.Row(), col = ed.Col();
        if (ed.Selected()) {
            const TSelRange r = ed.SelectionRange();
            startRow = r.StartRow;
            col = r.StartCol;
            deleteSelection();
        }
        std::vector<std::string> lines;
        // A trailing break makes no empty last line: "a\r\nb\r\n" gives {"a","b"}.
        for (std::size_t p = 0; p < s.size();) {
            const std::size_t e = s.find("\r\n", p);
            lines.push_back(s.substr(p, e == std::string::npos ? std::string::npos : e - p));
            p = e == std::string::npos ? s.size() : e + 2;
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto row = static_cast<std::size_t>(startRow) + i;
            if (row < model.rows.size()) {
                std::string& r = model.rows[row];
                const int w = Width(r, tab);
                if (col > w) r += std::string(static_cast<std::size_t>(col - w), ' ') + lines[i];
                else r.insert(static_cast<std::size_t>(CeilAt(r, col, tab)), lines[i]);
            } else {
                model.rows.push_back(std::string(static_cast<std::size_t>(col), ' ') + lines[i]);
            }
        }
    };
    // The model of overwrite mode. Characters from the caret are replaced until they cover as many
    // bytes as s has. A two-byte character is taken whole, even when only one of its bytes is
    // needed.
    auto overwrite = [&](const std::string& s) {
        const std::string row = model.Row(ed.Row());
        const int b = ByteAt(row, ed.Col(), tab);
        int b2 = b, cols = 0;
        bool half = false;
        while (cols < static_cast<int>(s.size()) && b2 < static_cast<int>(row.size())) {
            const int len = Lead(static_cast<unsigned char>(row[static_cast<std::size_t>(b2)])) && b2 + 1 < static_cast<int>(row.size()) ? 2 : 1;
            cols += len;
            b2 += len;
            // Set only when the last character taken was two bytes and went one past s's length.
            // For s = "a" over a two-byte character, cols becomes 2 and the replacement is "a " so
            // the width stays the same.
            half = len == 2 && cols == static_cast<int>(s.size()) + 1;
        }
        const int64_t start = model.Start(ed.Row());
        replaceText(start + b, start + b2, half ? s + " " : s);
    };
    auto isBlank = [](const std::string& s, std::size_t i) {
        return s[i] == ' ' || s[i] == '\t' || s.compare(i, 2, kWsp) == 0;
    };
    // Kinds 0 to 3 model the editor's TabIndent, TabUnIndent, SpaceIndent and SpaceUnIndent, which
    // the switch calls with the same numbers.
    auto indent = [&](int kind) {
        const TSelRange r = ed.SelectionRange();
        const bool box = ed.SelectionMode();
        int last = std::min(r.EndRow, static_cast<int>(model.rows.size()) - 1);
        // A stream selection that ends at column 0 of a later row leaves that row alone.
        if (!box && r.EndRow > r.StartRow && r.EndCol == 0) last = std::min(r.EndRow - 1, last);
        for (int row = r.StartRow; row <= last; ++row) {
            std::string& s = model.rows[static_cast<std::size_t>(row)];
            if (!box) {
                std::size_t n = 0;
                while (n < s.size() && isBlank(s, n)) n += s[n] == ' ' || s[n] == '\t' ? 1 : 2;
                // The width of the leading blanks. Space indent rewrites them as width+1 spaces,
                // and space unindent as width-1 spaces, and only when there are any.
                const int w = Width(s.substr(0, n), tab);
                if (kind == 0) s = "\t" + s;
                if (kind == 1 && !s.empty() && s[0] == '\t') s.erase(0, 1);
                if (kind == 2) s = std::string(static_cast<std::size_t>(w + 1), ' ') + s.substr(n);
                if (kind == 3 && n > 0) s = std::string(static_cast<std::size_t>(std::max(w - 1, 0)), ' ') + s.substr(n);
            } else {
                const Cols c = ColsOf(s, tab);
                // In a box, only rows where StartCol lands on a character start are changed. Rows
                // too short, and columns on a tab's fill or a trail half, are skipped.
                if (r.StartCol >= static_cast<int>(c.kinds.size())) continue;
                const char k = c.kinds[static_cast<std::size_t>(r.StartCol)];
                if (k == 'F' || k == 'R') continue;
                const auto b = static_cast<std::size_t>(c.bytes[static_cast<std::size_t>(r.StartCol)]);
                if (kind == 0) s.insert(b, "\t");
                if (kind == 2) s.insert(b, " ");
                if (kind == 1 && s[b] == '\t') s.erase(b, 1);
                if (kind == 3 && isBlank(s, b)) s.erase(b, s[b] == ' ' || s[b] == '\t' ? 1 : 2);
            }
        }
        // Reparsed so that an emptied last row reads the same as the editor's text.
        model = Model::Of(model.Text());
    };

    for (int step = 0; step < 1500; ++step) {
        const int n = static_cast<int>(model.rows.size());
        // Ops 0 to 3 move the caret or the selection, 4 to 9 edit, 10 to 13 undo or redo, and 14
        // and 15 set the selection by offset or by row.
        const int op = pick(0, 15);
        SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op) + " at " +
                     std::to_string(ed.Row()) + "," + std::to_string(ed.Col()) + " in " + testing::PrintToString(current));
        // For a paste, an indent or an undo in a large text, everything is selected first. The
        // paste or the undo then replaces or drops a large part of the text.
        if (n > 40 && op >= 8 && op <= 10) {
            ed.SelectAll();  // keep the text small
        }
        switch (op) {
        case 0:
        case 1:
            ed.MoveCaret(pick(0, n + 1), pick(0, 30), false);
            break;
        case 2:
            ed.SetRow(pick(0, n + 1));
            break;
        case 3:
            // The mode may change only while nothing is selected, so an existing selection keeps
            // its kind. A new selection is a box one time in three.
            if (!ed.Selected()) ed.SetSelectionMode(pick(0, 2) == 0);
            ed.MoveCaret(pick(0, n + 1), pick(0, 30), true);
            break;
        case 4:
        case 5: {
            const std::string s = randomText(3, pick(0, 5) == 0);
            ed.SetOverWrite(pick(0, 2) == 0);
            const bool sel = ed.Selected();
            // Overwrite applies only with no selection, no break in s, and the caret inside the
            // row. Any other case inserts as a paste would.
            const bool over = !sel && ed.OverWrite() && s.find("\r\n") == std::string::npos &&
                              ed.Col() < Width(model.Row(ed.Row()), tab);
            // The model is always updated before the editor call, because it reads the caret and
            // selection the call is about to change.
            if (over) overwrite(s);
            else setSelTextBuf(s);
            ed.InsertText(s);
            break;
        }
        case 6:
            // DeleteSelection runs even without a selection. The model then changes nothing, and
            // the editor must not change the text either.
            if (ed.Selected()) deleteSelection();
            ed.DeleteSelection();
            break;
        case 7: {
            const std::string s = randomText(6, true);
            setSelTextBuf(s);
            ed.SetSelTextBuf(s);
            break;
        }
        case 8: {
            std::string s = randomText(2, false);
            for (int i = pick(0, 3); i > 0; --i) s += "\r\n" + randomText(2, false);
            setSelTextBox(s);
            ed.SetSelTextBox(s);
            break;
        }
        case 9: {
            // Indenting needs a selection; without one the step does nothing.
            if (!ed.Selected()) break;
            const int kind = pick(0, 3);
            indent(kind);
            if (kind == 0) ed.TabIndent();
            if (kind == 1) ed.TabUnIndent();
            if (kind == 2) ed.SpaceIndent();
            if (kind == 3) ed.SpaceUnIndent();
            break;
        }
        case 10:
        case 11:
        case 12:
            // The mode tells OnChange to check the change against the undo list. The model cannot
            // replay an undo, so it is rebuilt from the text OnChange recorded.
            mode = Mode::Undo;
            ed.Undo();
            mode = Mode::Edit;
            model = Model::Of(current);
            break;
        case 13:
            mode = Mode::Redo;
            ed.Redo();
            mode = Mode::Edit;
            model = Model::Of(current);
            break;
        case 14:
            // Offsets up to three past the end test how the editor clamps them.
            ed.SetSelStart(pick(0, static_cast<int>(model.Text().size()) + 3));
            break;
        case 15:
            if (pick(0, 1)) ed.SetSelLength(pick(0, 12));
            else ed.SelectRow(pick(0, n));
            break;
        }
        // Three views of the text must agree: the editor, the model, and the text OnChange last
        // saw.
        ASSERT_EQ(ed.Lines().Text(), model.Text());
        ASSERT_EQ(ed.Lines().Text(), current);
        ASSERT_EQ(ed.GetTextLen(), static_cast<int64_t>(current.size()));
        ASSERT_EQ(ed.RowCount(), static_cast<int>(model.rows.size()));
        // The caret stands on a character's first column, never below a
        // row without a break, and its offset counts as the text does.
        const int last = !model.rows.empty() && !model.finalBreak ? static_cast<int>(model.rows.size()) - 1
                                                                    : static_cast<int>(model.rows.size());
        // With no final break, the last row is the lowest the caret may go. With one, it may stand
        // on the empty row after it.
        ASSERT_LE(ed.Row(), last);
        const std::string row = model.Row(ed.Row());
        const Cols c = ColsOf(row, tab);
        // Past the row's end (free caret) any column is allowed.
        if (ed.Col() < static_cast<int>(c.kinds.size())) {
            ASSERT_NE(c.kinds[static_cast<std::size_t>(ed.Col())], 'R');
            if (!inTab) {
                ASSERT_NE(c.kinds[static_cast<std::size_t>(ed.Col())], 'F');
            }
        }
        // The caret's offset counts bytes up to its column, clamped to the row's end, so padding
        // columns add nothing.
        if (!ed.Selected()) {
            const int64_t off = model.Start(ed.Row()) + std::min<int>(ByteAt(row, ed.Col(), tab), static_cast<int>(row.size()));
            ASSERT_EQ(ed.SelStart(), off);
        }
    }

    // The redo list may still hold what earlier undos took back.
    mode = Mode::Redo;
    while (ed.CanRedo()) ed.Redo();
    // Taken after redoing everything, so it holds the furthest state the undo history reaches,
    // which may be past the last step's text.
    const std::string final = ed.Lines().Text();
    mode = Mode::Undo;
    while (ed.CanUndo()) ed.Undo();
    EXPECT_EQ(ed.Lines().Text(), start);
    mode = Mode::Redo;
    while (ed.CanRedo()) ed.Redo();
    EXPECT_EQ(ed.Lines().Text(), final);
}

// With word wrap on, positions are screen rows: the model turns them into
// text offsets from the editor's rows and edits the plain text.
TEST_P(EditorProperty, WrappedStreamEditingMatchesThePlainText) {
    std::mt19937 rng(GetParam());
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const std::vector<std::string> pieces = {"a", "bc", "defgh", " ", kA, kI, ".", "\x81\x42" /* 。 */, "\r\n"};
    auto randomText = [&] {
        std::string s;
        for (int i = pick(1, 4); i > 0; --i) s += pieces[static_cast<std::size_t>(pick(0, static_cast<int>(pieces.size()) - 1))];
        return s;
    };
    TEditor ed;
    ed.SetUndoListMax(1 << 20);
    // Rows wrap at 20 bytes, so the long first line and the run of two-byte characters each span
    // several screen rows.
    ed.Document().WrapOption().SetWrapByte(20);
    ed.Document().SetWordWrap(true);
    std::string text = "The quick brown fox jumps over the lazy dog.\r\n" + kA + kA + kI + kI + kA + kA + kI + kI + kA + kA + kI + kI + "\r\nend";
    ed.Lines().SetText(text);
    // Read back from the editor, so the final comparison uses the editor's own form of the
    // starting text.
    const std::string start = ed.Lines().Text();
    text = start;

    // Adds up the screen rows above the position. Only rows marked rowBreak add two bytes, so
    // wrapped rows join their line with no gap. The tab width 8 never matters here, since no piece
    // holds a tab.
    auto offsetOf = [&](int row, int col) {
        const TEditorScreenStrings& doc = ed.Document();
        int64_t off = 0;
        for (int r = 0; r < row && r < doc.Count(); ++r)
            off += static_cast<int64_t>(doc.RowText(r).size()) + (doc.RowAttribute(r) == rowBreak ? 2 : 0);
        if (row < doc.Count()) {
            const std::string s(doc.RowText(row));
            // Clamped so that a column past a short row's end stops at that row's last byte.
            off += std::min<int>(ByteAt(s, col, 8), static_cast<int>(s.size()));
        }
        return off;
    };
    auto selection = [&](int64_t& from, int64_t& to) {
        const TSelRange r = ed.SelectionRange();
        from = offsetOf(r.StartRow, r.StartCol);
        to = offsetOf(r.EndRow, r.EndCol);
    };
    for (int step = 0; step < 800; ++step) {
        const int n = ed.RowCount();
        const int op = pick(0, 8);
        SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op));
        switch (op) {
        case 0:
            ed.MoveCaret(pick(0, n), pick(0, 25), false);
            break;
        case 1:
            ed.SetSelectionMode(false);
            ed.MoveCaret(pick(0, n), pick(0, 25), true);
            break;
        case 2:
        case 3: {
            const std::string s = randomText();
            ed.SetOverWrite(false);
            int64_t from, to;
            if (ed.Selected()) {
                selection(from, to);
            } else {
                // A caret on the row below the last sees an empty row, and all its columns become
                // padding.
                const std::string row = ed.Row() < n ? std::string(ed.Document().RowText(ed.Row())) : "";
                const int w = Width(row, 8);
                from = to = offsetOf(ed.Row(), ed.Col());
                // The editor pads a free caret's gap with spaces, so the model inserts them and
                // moves the insertion point past them.
                if (ed.Col() > w) {
                    text.insert(static_cast<std::size_t>(from), std::string(static_cast<std::size_t>(ed.Col() - w), ' '));
                    from = to = from + ed.Col() - w;
                }
            }
            text.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), s);
            ed.InsertText(s);
            break;
        }
        case 4:
            if (ed.Selected()) {
                int64_t from, to;
                selection(from, to);
                text.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
            }
            ed.DeleteSelection();
            break;
        case 5:
        case 6:
            ed.Undo();
            text = ed.Lines().Text();
            break;
        case 7:
            ed.Redo();
            text = ed.Lines().Text();
            break;
        case 8:
            // Keeps the text near 400 bytes by clearing it all in one undoable step.
            if (ed.GetTextLen() > 400) {
                ed.SelectAll();
                text.clear();
                ed.DeleteSelection();
            }
            break;
        }
        ASSERT_EQ(ed.Lines().Text(), text);
        ASSERT_EQ(ed.GetTextLen(), static_cast<int64_t>(text.size()));
        if (!ed.Selected()) {
            ASSERT_EQ(ed.SelStart(), offsetOf(ed.Row(), ed.Col()));
        }
        // A wrapped row's end is the same offset as the next row's start, so the caret must stand
        // before it.
        if (ed.Row() < ed.RowCount() && ed.Document().RowAttribute(ed.Row()) == rowWrapped) {
            ASSERT_LT(ed.Col(), Width(std::string(ed.Document().RowText(ed.Row())), 8));
        }
    }
    while (ed.CanRedo()) ed.Redo();
    const std::string final = ed.Lines().Text();
    while (ed.CanUndo()) ed.Undo();
    EXPECT_EQ(ed.Lines().Text(), start);
    while (ed.CanRedo()) ed.Redo();
    EXPECT_EQ(ed.Lines().Text(), final);
}

// Seeds 1 to 32: the range's upper end is excluded.
INSTANTIATE_TEST_SUITE_P(Seeds, EditorProperty, ::testing::Range(1u, 33u));

}  // namespace
}  // namespace tazel
