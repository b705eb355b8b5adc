// The Lines adapter: see editor_strings.h.
#include "editor/editor_strings.h"

#include <algorithm>

#include "platform/sjis.h"

namespace tazel {

// Hides the caret while f runs and shows it again whether f returns or throws, rethrowing after;
// with no control attached nothing is hidden or shown.
template <class F>
void TEditorStrings::WithHiddenCaret(F&& f) {
    if (editor_) editor_->HideCaret();
    try {
        f();
    } catch (...) {
        if (editor_) editor_->ShowCaret();
        throw;
    }
    if (editor_) editor_->ShowCaret();
}

// Pairs BeginUpdate with EndUpdate even when f throws, so the nesting count cannot be left raised
// and leave the document and control stuck in update mode.
template <class F>
void TEditorStrings::InUpdate(F&& f) {
    BeginUpdate();
    try {
        f();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TEditorStrings::CancelSelection() {
    if (editor_) editor_->CancelSelection();
}

// A document line covers its first row through the row LineEndRow gives, both inclusive: a line on
// rows 4 to 6 gives first 4 and count 3.
void TEditorStrings::RowsOfLine(int i, int& first, int& count) const {
    first = doc_->LineToRow(i);
    count = doc_->LineEndRow(first) - first + 1;
}

std::string TEditorStrings::Get(int i) const {
    if (i < 0 || i >= Count()) throw EStringListError(kListIndexError);
    int first, count;
    RowsOfLine(i, first, count);
    std::string out;
    // Row texts are joined with nothing between them; CaretAfter adds 2 for a break on top of a
    // row's text, so the line's break is not part of the result.
    for (int r = first; r < first + count; ++r) out += doc_->RowText(r);
    return out;
}

void TEditorStrings::Put(int i, std::string_view s) {
    if (i < 0 || i >= Count()) throw EStringListError(kListIndexError);
    CancelSelection();
    WithHiddenCaret([&] {
        int first, count;
        RowsOfLine(i, first, count);
        std::string text(s);
        // The rows being replaced include the line's break, so it is added back unless the line's
        // last row is the rowEof row, which has none.
        if (doc_->RowAttribute(first + count - 1) != rowEof) text += "\r\n";
        doc_->ReplaceRows(first, count, text);
        // The caret goes just past the new text, which for a line with a break is column 0 of the
        // next line.
        CaretAfter(first, text.size());
    });
}

int TEditorStrings::Add(std::string_view s) {
    CancelSelection();
    const int index = Count();
    WithHiddenCaret([&] {
        const int n = doc_->Count();
        // When the last row does not end in a break, the new line cannot follow it directly: that
        // row is rewritten with a break and s after it. An empty document (n == 0) takes the else
        // branch and gets s plus a break at row 0.
        if (n > 0 && doc_->RowAttribute(n - 1) != rowBreak) {
            // The old last line gains a break and s becomes the last line.
            std::string text(doc_->RowText(n - 1));
            text += "\r\n";
            text += s;
            doc_->ReplaceRows(n - 1, 1, text);
            CaretAfter(n - 1, text.size());
        } else {
            std::string text(s);
            text += "\r\n";
            doc_->ReplaceRows(n, 0, text);
            CaretAfter(n, text.size());
        }
    });
    // Count() as taken before the change is returned as the index.
    return index;
}

void TEditorStrings::Insert(int i, std::string_view s) {
    // i may equal Count(), meaning after the last line.
    if (i < 0 || i > Count()) throw EStringListError(kListIndexError);
    const int row = doc_->LineToRow(i);
    // When line i begins past the last row there is no row to insert before, so Add does the work,
    // including giving an unterminated last row its break.
    if (row == doc_->Count()) {
        Add(s);
        return;
    }
    CancelSelection();
    WithHiddenCaret([&] {
        std::string text(s);
        text += "\r\n";
        doc_->ReplaceRows(row, 0, text);
        CaretAfter(row, text.size());
    });
}

void TEditorStrings::Delete(int i) {
    if (i < 0 || i >= Count()) throw EStringListError(kListIndexError);
    CancelSelection();
    WithHiddenCaret([&] {
        int first, count;
        RowsOfLine(i, first, count);
        // Replacing the rows with nothing removes the line's break too; the caret goes to column 0
        // of the row that now holds the following line.
        doc_->ReplaceRows(first, count, "");
        if (editor_) editor_->SetRowCol(first, 0);
    });
}

int TEditorStrings::DisplayWidth(std::string_view row, std::size_t bytes) const {
    // Tab width comes from the control, never below 1 so the division cannot be by zero; 8 is used
    // without a control.
    const int tab = editor_ ? std::max(editor_->TabSpaceCount(), 1) : 8;
    int col = 0;
    for (std::size_t i = 0; i < bytes && i < row.size();) {
        if (row[i] == '\t') {
            // A tab jumps to the next multiple of the tab width: with width 4, column 5 goes to 8
            // and column 8 goes to 12.
            col = (col / tab + 1) * tab;
            ++i;
        } else {
            // Any other character advances one column per byte, so a double-byte character takes
            // two columns.
            const std::size_t len = CharLengthAt(row, i);
            col += static_cast<int>(len);
            i += len;
        }
    }
    return col;
}

// Walks the rows from row, taking each row's text plus 2 bytes for a break out of len until the
// rest falls inside a row; the rest is then turned into a display column. With rows "ab" plus
// break (4 bytes) and "cd", len 5 leaves 1 on the second row, giving column 1.
void TEditorStrings::CaretAfter(int row, std::size_t len) {
    if (!editor_) return;
    const int n = doc_->Count();
    std::size_t rest = len;
    int r = std::max(row, 0);
    for (; r < n; ++r) {
        const uint8_t attr = doc_->RowAttribute(r);
        const std::size_t here = doc_->RowText(r).size() + (attr == rowBreak ? 2 : 0);
        // rest equal to a row's length moves on to the next row, so text ending in a break leaves
        // the caret at column 0 below it; the rowEof row stops the walk whatever is left.
        if (rest < here || attr == rowEof) break;
        rest -= here;
    }
    // When the bytes run past every row, the caret goes to the row past the end.
    if (r >= n) {
        editor_->SetRowCol(n, 0);
        return;
    }
    editor_->SetRowCol(r, DisplayWidth(doc_->RowText(r), rest));
}

void TEditorStrings::CaretToLastLine() {
    if (!editor_) return;
    const int n = doc_->Count();
    int row = n;
    // The caret lands on the last row when it is the rowEof row, otherwise on the empty row after
    // the last break.
    if (n > 0 && doc_->RowAttribute(n - 1) == rowEof) row = n - 1;
    editor_->SetRowCol(row, 0);
}

void TEditorStrings::SetText(std::string value) {
    InUpdate([&] { doc_->SetTextRows(std::move(value)); });
}

void TEditorStrings::SetText(std::string value, const TEditorScreenStrings::TTextStep& step) {
    InUpdate([&] { doc_->SetTextRows(std::move(value), step); });
}

void TEditorStrings::Assign(const TEditorStrings& other) {
    // Assigning to itself would copy its own text; it is skipped.
    if (&other == this) return;
    SetText(other.Text());
    CaretToLastLine();
}

void TEditorStrings::Assign(const TheStringList& other) {
    SetText(other.GetTextStr());
    CaretToLastLine();
}

void TEditorStrings::BeginUpdate() {
    // Only the outermost BeginUpdate reaches the document and the control; nested calls just
    // count.
    if (updateCount_++ > 0) return;
    doc_->BeginUpdate();
    if (editor_) editor_->BeginLinesUpdate();
}

void TEditorStrings::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored. The outermost one releases both,
    // then every editor attached to the document refreshes its scroll ranges, since the row count
    // may have changed.
    if (updateCount_ == 0 || --updateCount_ > 0) return;
    doc_->EndUpdate();
    if (editor_) editor_->EndLinesUpdate();
    for (TAttachedEditor* e : doc_->Editors()) e->RefreshScrollRanges();
}

void TEditorStrings::LoadFromFile(const std::string& fileName) {
    // Loading runs inside an update so the control is refreshed once, after the rows are in place.
    InUpdate([&] { doc_->LoadRowsFromFile(fileName); });
}

}  // namespace tazel
