// The editor control's logic, without any window: the caret and its column
// rules, the stream and box selection, and every editing operation the main
// window, the macros and the search code call. Each edit is one ReplaceRows of
// the document, so one undo step and one change notification. Painting,
// keys and mouse reach this class from the widget.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/attached_editor.h"
#include "editor/column_kind.h"
#include "editor/editor_caret.h"
#include "editor/editor_clipboard.h"
#include "editor/editor_parser_factory.h"
#include "editor/editor_strings.h"
#include "editor/row_offsets.h"
#include "editor/screen_strings.h"

namespace tazel {

enum class TSelectionState { sstNone, sstStarted, sstSelected, sstHit };

// The kind of each display column of a row. `Bytes[c]` of a column map is
// the byte index of column c (the TAB's byte for its filler).
struct TColumnMap {
    std::vector<TColumnKind> Kinds;
    std::vector<int> Bytes;
    int MappedBytes = 0;  // bytes of the row that the map covers
    int Width() const noexcept { return static_cast<int>(Kinds.size()); }
    TColumnKind At(int col) const noexcept {
        return col >= 0 && col < Width() ? Kinds[static_cast<std::size_t>(col)] : TColumnKind::None;
    }
};

// The selection as both range forms, ordered start <= end.
struct TSelRange {
    int StartRow = 0, EndRow = 0;
    int StartCol = 0, EndCol = 0;
    int StartByte = 0, EndByte = 0;  // EndByte -1: ends at column 0 of EndRow
};

// A token of a document line found by the token queries.
// Where an editor stood in a document it no longer shows: caret, selection
// and scroll position, put back when the document is shown again.
struct TEditorPlace {
    int Row = 0, Col = 0;
    int TopRow = 0, TopCol = 0;
    TSelectionState SelState = TSelectionState::sstNone;
    int AnchorRow = 0, AnchorCol = 0;
    bool BoxMode = false;
    bool ReadOnly = false;
};

struct TEditorTokenInfo {
    std::string Text;
    uint8_t Kind = 0;  // 0: no token there
    int Row = 0;       // the line's first row
    int Offset = 0;    // byte offset in the line
};

// Text typed in place of one character (see TEditor::OnTypeChar).
struct TTypedInsertion {
    std::string Text;
    std::size_t CaretAt = 0;
};

class TEditor : public TAttachedEditor {
public:
    using TNotifyEvent = std::function<void(TEditor& sender)>;
    using TSelectionEvent = std::function<void(TEditor& sender, bool selected)>;

    TEditor();
    ~TEditor() override;
    TEditor(const TEditor&) = delete;
    TEditor& operator=(const TEditor&) = delete;

    // ---- the document ----
    TEditorScreenStrings& Document() noexcept { return *doc_; }
    const TEditorScreenStrings& Document() const noexcept { return *doc_; }
    TEditorStrings& Lines() noexcept { return lines_; }
    // Shows another editor's document (both then share text and history).
    void ShareDocument(TEditor& other);
    // Shows `doc` instead of the current document, standing where `place`
    // says; the old document lives on with whoever else holds it (its text,
    // undo history, marks and colouring states untouched).
    void SwitchDocument(std::shared_ptr<TEditorScreenStrings> doc, const TEditorPlace& place);
    TEditorPlace Place() const;
    std::shared_ptr<TEditorScreenStrings> SharedDocument() const noexcept { return doc_; }

    TEditorCaret& Caret() noexcept { return caret_; }
    const TEditorCaret& Caret() const noexcept { return caret_; }

    // ---- caret and view ----
    int Row() const override { return row_; }
    int Col() const override { return col_; }
    void SetRow(int row) override;
    void SetCol(int col);
    void SetRowCol(int row, int col) override;
    int TopRow() const override { return topRow_; }
    void SetTopRow(int row) override;
    int TopCol() const noexcept { return topCol_; }
    void SetTopCol(int col);
    // The view's height in rows; the display sets it.
    int VisibleRows() const override { return visibleRows_; }
    void SetVisibleRows(int rows) { visibleRows_ = rows < 0 ? 0 : rows; }
    bool Focused() const override { return focused_; }
    void SetFocused(bool f) { focused_ = f; }
    // Wrap width while word wrap is on: the document's wrap options.
    int WrapByte() const { return doc_->WrapOption().WrapByte(); }

    int RowCount() const { return doc_->Count(); }
    std::string Rows(int i) const;
    // rowEof for any index outside the list.
    uint8_t RowAttributes(int i) const;
    TRowAttributeData RowData(int i) const;
    TRowMarks RowMarks(int i) const;
    void SetRowMarks(int i, TRowMarks marks);
    int LineToRow(int line) const { return doc_->LineToRow(line); }
    int RowToLine(int row) const { return doc_->RowToLine(row); }
    int64_t GetTextLen() const { return doc_->GetTextLen(); }
    // Byte offsets of rows and the rows of offsets in the whole text.
    TRowOffsets Offsets() const noexcept { return TRowOffsets(*doc_); }

    // ---- columns ----
    TColumnMap ColumnMap(int row) const;
    TColumnMap ColumnMapOf(std::string_view text) const;
    int DisplayWidth(std::string_view text) const { return ColumnMapOf(text).Width(); }
    // The byte index of a column (past the row end: the length plus the
    // columns beyond), and the column where a byte index stands.
    int ColToByte(int row, int col) const;
    int ByteToCol(int row, int byte) const;
    bool IsDelimiter(unsigned char c) const noexcept { return delimiters_[c]; }
    const std::bitset<256>& WordDelimiters() const noexcept { return delimiters_; }
    // Byte offset of a column within its document line; -1 when invalid.
    int ColToLineOffset(int row, int col) const;

    // ---- selection ----
    TSelectionState SelectionState() const noexcept { return selState_; }
    bool Selected() const noexcept {
        return selState_ == TSelectionState::sstSelected || selState_ == TSelectionState::sstHit;
    }
    TSelRange SelectionRange() const;
    bool SelectionMode() const noexcept { return boxMode_; }
    void SetSelectionMode(bool box);
    // Moves the caret, extending the selection from its anchor (set at the
    // caret when there is none) or, without `extend`, cancelling it.
    void MoveCaret(int row, int col, bool extend);
    // Selects from (startRow, startCol) to (endRow, endCol), caret at the end;
    // `hit` marks it as a search hit.
    void SetSelection(int startRow, int startCol, int endRow, int endCol, bool hit = false);
    void CleanSelection();
    void SelectAll();
    void SelectRow(int row);
    bool RowSelecting() const noexcept { return rowSelecting_; }

    int64_t SelStart();
    void SetSelStart(int64_t offset);
    int64_t SelLength();
    void SetSelLength(int64_t length);
    std::string SelText();
    void SetSelText(std::string_view text) { SetSelTextBuf(text); }

    // ---- editing ----
    void SetSelTextBuf(std::string_view text);
    void SetSelTextBox(std::string_view text);
    void InsertText(std::string_view text);
    void DeleteSelection();
    void DeleteRow(int row);
    void TabIndent() { Indent(TIndentKind::Tab); }
    void TabUnIndent() { Indent(TIndentKind::TabUn); }
    void SpaceIndent() { Indent(TIndentKind::Space); }
    void SpaceUnIndent() { Indent(TIndentKind::SpaceUn); }
    std::string ExpandTabs(std::string_view text) const;

    bool OverWrite() const noexcept { return overWrite_; }
    void SetOverWrite(bool v) { overWrite_ = v; }
    bool ReadOnly() const noexcept { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; }
    bool Modified() const noexcept { return modified_; }
    void SetModified(bool v) { modified_ = v; }

    // ---- clipboard ----
    void SetClipboard(std::shared_ptr<TEditorClipboard> clipboard) { clipboard_ = std::move(clipboard); }
    TEditorClipboard& Clipboard() { return *clipboard_; }
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    // The popup menu's box paste: the plain text as a rectangle.
    void PasteBoxFromClipboard();

    // ---- undo ----
    void Undo();
    void Redo();
    bool CanUndo() { return doc_->UndoObj().CanUndo(); }
    bool CanRedo() { return doc_->UndoObj().CanRedo(); }
    int UndoListMax() { return doc_->UndoObj().UndoListMax(); }
    void SetUndoListMax(int n) { doc_->UndoObj().SetUndoListMax(n); }

    // ---- view ----
    void ScrollRows(int n);

    // ---- marks ----
    void PutMark(int row, int mark);
    void DeleteMark(int row, int mark);
    void GotoMark(int mark);

    // ---- tokens ----
    void SetParserFactory(std::shared_ptr<TEditorParserFactory> factory) { parserFactory_ = std::move(factory); }
    TEditorTokenInfo TokenAt(int row, int col, bool plain = false);
    std::string TokenAtCaret(bool plain = false) { return TokenAt(row_, col_, plain).Text; }
    uint8_t TokenKindAtCaret(bool plain = false) { return TokenAt(row_, col_, plain).Kind; }
    void SelectTokenAt(int row, int col, bool plain = false);
    void SelectTokenAtCaret(bool plain = false) { SelectTokenAt(row_, col_, plain); }

    // ---- events ----
    TNotifyEvent OnChange;
    TNotifyEvent OnCaretMoved;
    TSelectionEvent OnSelectionChange;
    TNotifyEvent OnSelectionModeChange;
    TNotifyEvent OnTopRowChange;
    TNotifyEvent OnTopColChange;
    // Asked before a character typed at the keyboard goes in (a single
    // byte, with no selection, in insert mode): an answer puts its Text in
    // instead (the typed character included) as one edit, so one undo step,
    // and leaves the caret CaretAt bytes into it. No answer: the character
    // goes in as typed.
    std::function<std::optional<TTypedInsertion>(char typed)> OnTypeChar;

    // ---- what the document asks ----
    void LinesChanged(TEditorScreenStrings& doc) override;
    void CancelSelection() override { CleanSelection(); }
    std::unique_ptr<TRowParser> CreateRowParser() override;
    int TabSpaceCount() const override { return caret_.TabSpaceCount(); }
    void HideCaret() override { ++hideCaret_; }
    void ShowCaret() override;
    void BeginLinesUpdate() override { ++compound_; }
    void EndLinesUpdate() override;
    int CaretHidden() const noexcept { return hideCaret_; }

protected:
    virtual std::shared_ptr<TEditorScreenStrings> CreateScreenStrings();
    // The document was switched: a display forgets what it knew of the old one.
    virtual void DocumentSwitched() {}
    virtual void InitDelimiters(std::bitset<256>& set);

private:
    enum class TIndentKind { Tab, TabUn, Space, SpaceUn };

    std::string_view RowView(int row) const;
    int LastCaretRow() const;
    int ClampRow(int row) const;
    int Normalize(int row, int col, int dir, bool vertical);
    void CaretChanged();
    void SelectionChanged(TSelectionState oldState, int oldAnchorRow, int oldAnchorCol, int oldRow, int oldCol);

    // Byte offsets: the start of a row in the whole text, and the row and
    // remainder where an offset falls.
    int64_t RowStartOffset(int row) const;
    int64_t OffsetOf(int row, int col) const;
    void Locate(int64_t offset, int& row, int& rest) const;
    void CaretToOffset(int64_t offset);

    // Replaces the bytes from (row1, byte1) to (row2, byte2) by `text` in one
    // ReplaceRows of the rows row1..row2.
    void ReplaceSpan(int row1, int byte1, int row2, int byte2, std::string_view text);
    // ReplaceRows as this editor's own change (the known offsets follow it).
    void Replace(int row, int count, std::string_view text);
    // First byte of a row whose character starts at or after `col`.
    int CeilByte(const TColumnMap& map, int col) const;
    std::string LineEnd(int row) const;
    // The rows of a box selection with the box cut out; `insertAt` receives
    // the byte where the box began in the first row.
    std::string RowsWithoutBox(const TSelRange& r, int& insertAt) const;
    bool CanEdit() const noexcept { return !readOnly_; }
    void Indent(TIndentKind kind);

    std::shared_ptr<TEditorScreenStrings> doc_;
    TEditorStrings lines_;
    TEditorCaret caret_;
    std::shared_ptr<TEditorClipboard> clipboard_;
    std::shared_ptr<TEditorParserFactory> parserFactory_;
    std::bitset<256> delimiters_;

    int row_ = 0, col_ = 0;
    int remembered_ = -1;  // column given up by a vertical move, or -1
    int reportedRow_ = 0, reportedCol_ = 0;
    int topRow_ = 0, topCol_ = 0, visibleRows_ = 0;
    bool focused_ = false;

    TSelectionState selState_ = TSelectionState::sstNone;
    int anchorRow_ = 0, anchorCol_ = 0;
    bool boxMode_ = false;
    bool rowSelecting_ = false;

    bool overWrite_ = false, readOnly_ = false, modified_ = false;
    int hideCaret_ = 0;
    int compound_ = 0;
};

}  // namespace tazel
