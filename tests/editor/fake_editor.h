// A recording stand-in for an editor control attached to a document.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/attached_editor.h"
#include "editor/screen_strings.h"

namespace tazel::test {

// Keeps caret and scroll positions in public fields. It counts or logs each notification a
// document sends, so tests can read back what the document asked of its editor.
class FakeEditor : public TAttachedEditor {
public:
    // One entry per LinesChanged call: the change record seen then.
    struct Change {
        // Copied from the document's change fields at the moment of the call.
        int row, oldCount, newCount, rescan;
        bool pending;
    };
    std::vector<Change> changes;
    std::vector<int> invalidated;
    int row = 0, col = 0, top = 0, visible = 10;
    bool focused = false, loading = false, full = false;
    int modified = 0, selectionCancels = 0, refreshes = 0, hidden = 0;
    // When left empty, CreateRowParser returns null.
    std::function<std::unique_ptr<TRowParser>()> parserFactory;

    void LinesChanged(TEditorScreenStrings& doc) override {
        changes.push_back({doc.ChangeRow, doc.ChangeOldCount, doc.ChangeNewCount, doc.ChangeRescanCount,
                           doc.ChangePending});
        // Only calls made while a change is pending count as modifications.
        if (doc.ChangePending) ++modified;
    }
    int Row() const override { return row; }
    int Col() const override { return col; }
    void SetRow(int r) override { row = r; }
    void SetRowCol(int r, int c) override {
        row = r;
        col = c;
    }
    int TopRow() const override { return top; }
    void SetTopRow(int r) override { top = r; }
    void CancelSelection() override { ++selectionCancels; }
    void InvalidateRow(int r) override { invalidated.push_back(r); }
    void RefreshScrollRanges() override { ++refreshes; }
    bool Focused() const override { return focused; }
    bool Loading() const override { return loading; }
    int VisibleRows() const override { return visible; }
    bool InitBracketsFull() const override { return full; }
    std::unique_ptr<TRowParser> CreateRowParser() override {
        return parserFactory ? parserFactory() : nullptr;
    }
    // Hide and show move one counter in opposite directions, so zero means the calls balanced.
    void HideCaret() override { ++hidden; }
    void ShowCaret() override { --hidden; }
};

// Rows of a document as "text|attr" strings, attr being B, W or E.
inline std::vector<std::string> RowsOf(const TRowAttributeStringList& l) {
    std::vector<std::string> out;
    // The row attribute indexes "BWEN", so 0 reads B, 1 W, 2 E and 3 N.
    for (int i = 0; i < l.Count(); ++i) out.push_back(l.Get(i) + "|" + "BWEN"[l.RowAttribute(i)]);
    return out;
}

}  // namespace tazel::test
