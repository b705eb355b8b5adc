// What the document needs from an editor control attached to it. The editor
// control implements this; tests implement it with a recorder. Everything the
// document asks is here, so the document never depends on the control itself.
#pragma once

#include <memory>

#include "editor/row_parser.h"

namespace tazel {

class TEditorScreenStrings;

class TAttachedEditor {
public:
    virtual ~TAttachedEditor() = default;

    // The document's change broadcast: repaint what the change record names,
    // refit the left bar, update the scroll bars, and when ChangePending is
    // set, set Modified and raise OnChange.
    virtual void LinesChanged(TEditorScreenStrings& doc) = 0;

    // Caret and view.
    virtual int Row() const = 0;
    virtual int Col() const = 0;
    virtual void SetRow(int row) = 0;
    // Sets Row, then Col normalised against the new row.
    virtual void SetRowCol(int row, int col) = 0;
    virtual int TopRow() const = 0;
    virtual void SetTopRow(int row) = 0;

    virtual void CancelSelection() {}
    virtual void InvalidateRow(int /*row*/) {}
    // Recompute the scroll ranges and repaint.
    virtual void RefreshScrollRanges() {}
    virtual bool Focused() const { return false; }
    // The control is being loaded from its form / destroyed.
    virtual bool Loading() const { return false; }
    virtual bool Destroying() const { return false; }
    // Screen height divided by row height.
    virtual int VisibleRows() const { return 0; }
    // Speed.InitBracketsFull.
    virtual bool InitBracketsFull() const { return false; }
    // A fresh parser of the active fountain; null means "no colouring state".
    virtual std::unique_ptr<TRowParser> CreateRowParser() { return nullptr; }
    virtual int TabSpaceCount() const { return 8; }

    // Nesting hide/show of the caret.
    virtual void HideCaret() {}
    virtual void ShowCaret() {}
    // The editor's part of the outermost Lines.BeginUpdate / EndUpdate:
    // underline-mark update, the updating mark, redraw off and on, caret refresh.
    virtual void BeginLinesUpdate() {}
    virtual void EndLinesUpdate() {}
};

// An editor with no caret or view, only a TAB width: what a document needs
// to wrap text outside a window (the command line, the fuzzers).
class TTabOnlyEditor final : public TAttachedEditor {
public:
    explicit TTabOnlyEditor(int tab) : tab_(tab) {}
    void LinesChanged(TEditorScreenStrings&) override {}
    int Row() const override { return 0; }
    int Col() const override { return 0; }
    void SetRow(int) override {}
    void SetRowCol(int, int) override {}
    int TopRow() const override { return 0; }
    void SetTopRow(int) override {}
    int TabSpaceCount() const override { return tab_; }

private:
    int tab_;
};

}  // namespace tazel
