// The document-only editor of the main window.
#include "app/main_editor.h"

#include <algorithm>

#include "app/main_settings.h"

namespace tazel {

TDocumentEditor::TDocumentEditor() = default;

void TDocumentEditor::Changed() {
    if (OnChange) OnChange();
}

void TDocumentEditor::SetText(std::string text) {
    doc_.SetTextRows(std::move(text));
    // Replacing or clearing the text puts the caret at the start before OnChange fires.
    row_ = col_ = 0;
    Changed();
}

void TDocumentEditor::Clear() {
    doc_.Clear();
    row_ = col_ = 0;
    Changed();
}

int TDocumentEditor::ColToLineOffset(int row, int col) const {
    // A row outside the document gives 0. The column is clamped to the row's bytes, so column 10
    // on a 4-byte row gives 4.
    if (row < 0 || row >= doc_.Count()) return 0;
    int len = static_cast<int>(doc_.RowText(row).size());
    return std::clamp(col, 0, len);
}

void TDocumentEditor::SetRowCol(int row, int col) {
    int rows = doc_.Count();
    // On an empty document the caret is held at (0, 0); otherwise both row and column are clamped
    // into the text.
    row_ = std::clamp(row, 0, std::max(rows - 1, 0));
    col_ = rows == 0 ? 0 : std::clamp(col, 0, static_cast<int>(doc_.RowText(row_).size()));
}

void TDocumentEditor::SetSelStart(std::int64_t pos) {
    int row = 0;
    for (; row < doc_.Count(); ++row) {
        std::int64_t len = static_cast<std::int64_t>(doc_.RowText(row).size());
        // Each row costs its length plus 2 for CR LF. For rows "ab" and "cd" with pos 4: 4 > 2, so
        // pos becomes 0 on row 1. A position past the end stops on the last row and is clamped to
        // its length.
        if (pos <= len || row + 1 == doc_.Count()) break;
        pos -= len + 2;  // CR LF
    }
    SetRowCol(row, static_cast<int>(std::clamp<std::int64_t>(pos, 0, 0x7FFFFFFF)));
}

void TDocumentEditor::SetSelTextBuf(std::string_view text) {
    if (doc_.Count() == 0) {
        doc_.SetTextRows(std::string(text));
    } else {
        // The text is spliced into the caret's row at col_, and the result replaces that whole
        // row.
        std::string row(doc_.RowText(row_));
        std::string joined = row.substr(0, static_cast<std::size_t>(col_));
        joined += text;
        joined += row.substr(static_cast<std::size_t>(col_));
        // The row's own line end is part of what is replaced.
        if (doc_.RowAttribute(row_) == rowBreak) joined += "\r\n";
        doc_.ReplaceRows(row_, 1, joined);
    }
    // The caret goes behind the inserted text.
    std::size_t lastBreak = text.find_last_of("\r\n");
    if (lastBreak == std::string_view::npos) {
        SetRowCol(row_, col_ + static_cast<int>(text.size()));
    } else {
        // CR LF counts as one break. For "a\r\nb" the caret moves down one row to column 1, the
        // bytes after the last break.
        int breaks = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (text[i] == '\r' || text[i] == '\n') ++breaks;
        }
        SetRowCol(row_ + breaks, static_cast<int>(text.size() - lastBreak - 1));
    }
    Changed();
}

void TDocumentEditor::ApplySettings(const TMainSettings& settings) {
    // The settings' Ins value is what sets the overwrite flag.
    overWrite_ = settings.Ins;
    doc_.SetWordWrap(settings.WordWrap);
}

}  // namespace tazel
