// How the editor control reacts to the keyboard, the input method, the mouse
// and its popup menu, and how it answers the questions other components ask
// an edit control. Events arrive as plain values; the widget converts its
// toolkit's events into them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_view.h"

namespace tazel {

enum class TEditorKey { Backspace, Tab, Enter, PageUp, PageDown, Home, End, Left, Right, Up, Down, Delete };

struct TKeyState {
    bool Shift = false;
    bool Ctrl = false;
    bool AutoRepeat = false;  // the key was already down
};

enum class TDragState { None, Pending, Dragging };

// One entry of the popup menu; a caption "-" is a separator.
struct TEditorMenuItem {
    std::string Caption;   // UTF-8
    std::string ShortCut;  // shortcut text shown beside the caption
    int Command = 0;       // 0: none (a submenu or a separator)
    bool Enabled = true;
    bool Checked = false;
    std::vector<TEditorMenuItem> Items;
};

// Popup menu commands: marks are kMarkSet + n and kMarkJump + n.
enum TEditorCommand : int {
    kCmdMarkSet = 100,
    kCmdMarkJump = 200,
    kCmdUndo = 300,
    kCmdRedo,
    kCmdCut,
    kCmdCopy,
    kCmdPaste,
    kCmdBoxPaste,
    kCmdDelete,
    kCmdSelectAll,
    kCmdBoxMode,
};

class TEditorInput {
public:
    explicit TEditorInput(TEditorView& view);

    TEditor& Editor() noexcept { return ed_; }
    TEditorView& View() noexcept { return view_; }

    bool WantTabs = true;
    bool WantReturns = true;

    // ---- typing ----
    // One character message: a byte, and the byte of the next queued
    // character message when there is one (the trail of a double-byte pair).
    // Answers whether the next message was taken.
    bool CharMessage(uint8_t c, std::optional<uint8_t> next = std::nullopt, bool shift = false);
    // Types a run of code page 932 text as character messages would.
    void TypeText(std::string_view text);
    // The input method's result string: inserted at once. Where the system
    // sends the same text again as character messages (`echoed`), those
    // are swallowed.
    void ImeResult(std::string_view text, bool echoed = true);
    int SwallowCount() const noexcept { return swallow_; }

    // ---- what an input method asks and sends (input_method.cpp) ----
    // Positions are UTF-16 code units, as input methods count them; the
    // surrounding text is the caret's logical line, at most about
    // kSurroundingBytes around the caret.
    static constexpr int kSurroundingBytes = 4096;
    struct TSurroundingText {
        std::string Text;  // code page 932
        int Cursor = 0;    // units from the text's start
        int Anchor = 0;    // the selection's other end, clamped to the text
    };
    TSurroundingText SurroundingText();
    // The selected text, if the input method can take it: empty for a box
    // selection and for one longer than kSurroundingBytes.
    std::string InputMethodSelection();
    // Units from the start of the document to the caret, a line break
    // counting one.
    int64_t AbsolutePosition();
    // A commit: the text from `replaceFrom` units relative to the caret,
    // `replaceLength` units long and within the caret's line, is replaced by
    // `text` (which is inserted at the caret when nothing is replaced). A
    // selection goes as typing would take it. One edit, one undo step.
    void ImeCommit(std::string_view text, int replaceFrom = 0, int replaceLength = 0);
    // Selects `length` units from `start` units of the surrounding text
    // (the caret at the end).
    void SelectInSurroundingText(int start, int length);

    // ---- input held back while a find lets events through ----
    // A long find lets events through to stay responsive, but nothing may
    // change the text under it: what the user types meanwhile (input-method
    // commits, typed text, the editing and moving keys) is held here and
    // applied in order once it is over, as a busy program takes typed-ahead
    // keys. Nothing typed is lost. A commit's replacement range counts from
    // the caret; when the find has moved the caret, the range would point
    // at other text, so the commit then only inserts.
    void HoldImeCommit(std::string text, int replaceFrom = 0, int replaceLength = 0);
    void HoldText(std::string text);
    void HoldKey(TEditorKey key, TKeyState state);
    bool HasHeldInput() const noexcept { return !held_.empty(); }
    // Applies what was held, oldest first, and forgets it.
    void ApplyHeldInput();

    void Backspace();
    void Tab();
    void Enter(bool shift);
    void Delete();
    // Navigation and Delete (key-down messages). Answers whether it was handled.
    bool KeyDown(TEditorKey key, TKeyState state);
    void TokenRight();
    void TokenLeft();

    // ---- mouse ----
    void MouseDown(int x, int y, bool shift, bool ctrl);
    void MouseMove(int x, int y, bool buttonDown, bool ctrl);
    void MouseUp(int x, int y, bool ctrl);
    TEditorCursor CursorAt(int x, int y, bool ctrl) const;
    TDragState DragState() const noexcept { return drag_; }
    // Where dropped text would go while dragging.
    int DropRow() const noexcept { return dropRow_; }
    int DropCol() const noexcept { return dropCol_; }
    // Whether a position lies inside a stream selection.
    bool PointInSelection(int row, int col) { return InSelection(row, col); }
    // The selection dropped at a position: moved there, or with `copy`
    // copied there, as one edit; dropped on itself, only the selection goes.
    // The caret ends after the text.
    void DropSelection(int row, int col, bool copy);
    // Text put in at a position (padded with spaces beyond the row's end)
    // in place of nothing: the selection is given up first. One edit.
    void InsertAt(int row, int col, std::string_view text);

    // ---- popup menu ----
    std::vector<TEditorMenuItem> PopupMenu();
    void PopupCommand(int command);

    // ---- edit-control answers ----
    void GetSel(int64_t& start, int64_t& end);
    void SetSel(int64_t start, int64_t end);
    void ScrollCaret();
    bool GetModify() const { return ed_.Modified(); }
    void SetModify(bool v);
    void ReplaceSel(std::string_view text) { Change([&] { ed_.SetSelTextBuf(text); }); }
    bool CanUndo() { return ed_.CanUndo() && !ed_.ReadOnly(); }
    bool UndoMessage();
    void EmptyUndoBuffer();
    int GetLineCount() const { return ed_.RowCount(); }
    int GetFirstVisibleLine() const { return ed_.TopRow(); }
    // Offsets count a CR LF after every rowBreak row. These answers only
    // read: the caret and the selection stay as they are.
    int64_t LineIndex(int row) const;
    int LineFromChar(int64_t offset) const;
    int LineLength(int64_t offset);
    std::string GetLine(int row, int maxBytes) const;
    TPoint PosFromChar(int64_t offset) const;
    // Byte offset of a column of a row (clamped to the row's text).
    int64_t OffsetAt(int row, int col) const;
    // -1 outside the client area; else offset in the low word, row in the high.
    int64_t CharFromPos(int x, int y);
    void SetReadOnly(bool v) { ed_.SetReadOnly(v); }
    void Cut();
    void Copy();
    void Paste() { Change([&] { ed_.PasteFromClipboard(); }); }
    void Clear() { Change([&] { ed_.DeleteSelection(); }); }
    std::string GetText() const { return const_cast<TEditor&>(ed_).Lines().Text(); }
    int64_t GetTextLength() const { return ed_.GetTextLen(); }
    void SetText(std::string text);
    enum TDlgCode : int { dlgcWantArrows = 1, dlgcWantTab = 2, dlgcWantChars = 0x80, dlgcWantAllKeys = 4 };
    int GetDlgCode() const;

private:
    template <class F>
    void Change(F&& f) {
        f();
        view_.Sync();
    }
    int RowWidth(int row) const { return ed_.DisplayWidth(ed_.Rows(row)); }
    int IndentWidth(int row) const;
    // Deletes the span between two positions of the stream form, whatever
    // the selection mode is.
    void DeleteSpan(int row1, int col1, int row2, int col2, std::string_view insert = {});
    // Token stops of a row: starts and ends in columns.
    void TokenStops(int row, std::vector<int>& starts, std::vector<int>& ends);
    bool InSelection(int row, int col);

    struct THeldInput {
        enum class TKind { Commit, Text, Key } Kind = TKind::Text;
        std::string Text;
        int ReplaceFrom = 0;
        int ReplaceLength = 0;
        TEditorKey Key = TEditorKey::Left;
        TKeyState State;
    };

    TEditor& ed_;
    TEditorView& view_;
    void Hold(THeldInput h);
    std::vector<THeldInput> held_;
    int heldRow_ = 0, heldCol_ = 0;  // the caret when the first was held
    int swallow_ = 0;
    std::string pendingLead_;

    TDragState drag_ = TDragState::None;
    bool pressed_ = false;
    bool selecting_ = false;
    bool rowSelectMode_ = false;
    int rowSelectAnchor_ = 0;
    int pressX_ = 0, pressY_ = 0, pressRow_ = 0, pressCol_ = 0;
    int dropRow_ = 0, dropCol_ = 0;
};

}  // namespace tazel
