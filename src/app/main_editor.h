// What the main window needs of its editor control Editor1: the whole text,
// its length, the caret and its position in lines, inserting at the
// selection, the overwrite mode, the find string, the fountain, and the
// settings that reach the control, the view rows and the events the window
// reacts to. TEditorExMain implements it on the editor control.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "fountain/editor_fountain.h"

namespace tazel {

struct TMainSettings;

class TMainEditor {
public:
    virtual ~TMainEditor() = default;

    // Lines.Text (CR LF after each line but the last, as the document gives it).
    virtual std::string GetText() const = 0;
    virtual void SetText(std::string text) = 0;
    // Bytes of the whole text, without building it.
    virtual std::int64_t GetTextLen() const = 0;
    virtual void Clear() = 0;

    virtual int Row() const = 0;
    virtual int Col() const = 0;
    virtual int RowToLine(int row) const = 0;
    // Byte offset of (row, col) within its document line.
    virtual int ColToLineOffset(int row, int col) const = 0;
    virtual void SetSelStart(std::int64_t pos) = 0;
    // Replaces the selection by `text` (code page 932), or inserts it at the caret.
    virtual void SetSelTextBuf(std::string_view text) = 0;
    virtual void SetRowCol(int row, int col) = 0;
    virtual int TopRow() const = 0;
    virtual void SetTopRow(int row) = 0;
    virtual int VisibleRows() const = 0;
    virtual int RowCount() const = 0;
    // Box selection mode.
    virtual bool SelectionMode() const = 0;
    virtual void SetSelectionMode(bool box) = 0;
    virtual bool FreeCaret() const = 0;
    virtual void SetFreeCaret(bool value) = 0;

    virtual bool OverWrite() const = 0;
    virtual void SetOverWrite(bool value) = 0;
    // Forgets the find string and its highlighting.
    virtual void ClearFindString() = 0;
    virtual TEditorFountain& Fountain() = 0;
    // Brings the caret's row and column into the view, scrolling as little
    // as it can.
    virtual void ScrollCaret() = 0;
    // Shows on the screen what a command changed: scroll position, caret
    // and the rows to repaint.
    virtual void SyncView() = 0;
    // Colours the text anew after the fountain's set-up changed.
    virtual void RescanColours() = 0;
    // Pushes every setting the control has a property for.
    virtual void ApplySettings(const TMainSettings& settings) = 0;

    // Raised on every edit of the text (the control's OnChange).
    std::function<void()> OnChange;
    std::function<void()> OnSelectionModeChange;
    std::function<void()> OnTopRowChange;
};

}  // namespace tazel
