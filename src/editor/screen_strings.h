// The document: the rows shared by every editor control that shows them, the
// single text-changing operation ReplaceRows with its change record, marks
// that move with the text, lazily computed parser states, and the change
// broadcast to the attached editors.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/attached_editor.h"
#include "editor/editor_parser_factory.h"
#include "editor/row_parser.h"
#include "editor/string_list.h"
#include "editor/undo_obj.h"
#include "editor/word_wrap.h"
#include "editor/wrap_option.h"

namespace tazel {

class TEditorScreenStrings : public TEditorStringList {
public:
    TEditorScreenStrings();
    ~TEditorScreenStrings() override;

    // Editors. The first attached editor is the owner. The document is held
    // by its editors (shared ownership), so it goes when the last one lets go.
    void AttachEditor(TAttachedEditor& editor);
    void DetachEditor(TAttachedEditor& editor);
    const std::vector<TAttachedEditor*>& Editors() const noexcept { return editors_; }
    TAttachedEditor* OwnerEditor() const noexcept { return editors_.empty() ? nullptr : editors_.front(); }
    // The attached editor that has the focus, else the owner.
    TAttachedEditor* ActiveEditor() const noexcept;

    // Replaces `count` whole rows from `row` by `text` (CR LF separated),
    // recording one undo item, rewrapping the touched lines and rescanning
    // states. Invalid ranges are ignored.
    void ReplaceRows(int row, int count, std::string_view text);
    // Puts the rows of `list` in place of `count` rows from `row`; marks move
    // with the text.
    void ReplaceRowsByList(int row, int count, const TEditorStringList& list);
    // Deletes rows and returns the union of their marks.
    TRowMarks DeleteRows(int row, int count);
    // The text of `count` rows from `row` (-1: to the end of the line), each
    // rowBreak row followed by CR LF.
    void GetRowsText(int row, int count, uint8_t& lastAttribute, int& rowCount, std::string& text) const;
    int LineStartRow(int row) const;
    int LineEndRow(int row) const;

    // Parser states (see the .cpp for the limits).
    int RescanStates(int row, bool notify);
    void InitStates();
    // Computes the states from the nearest row above `row` whose state is
    // known down to `row`, at most `budget` rows (taken from it), and answers
    // whether the state of `row` is known now. A jump far into a document
    // whose states are known only near the top thus costs one bounded step;
    // the caller goes on with more steps later.
    bool ScanStatesToward(int row, int& budget);
    // An edit this many rows or more below the rows whose states are known
    // scans nothing: its rows stay unscanned for ScanStatesToward.
    static constexpr int kEditScanGap = 10000;

    bool WordWrap() const noexcept { return wordWrap_; }
    // Runs while a rewrap of the whole document cuts its lines: once with
    // done == 0 as it starts, then about every kWrapProgressBytes of text
    // and once more when every line is cut (done == total), with the bytes
    // cut so far and in all, so that the window can show how
    // far it is and let events through. It may raise an exception to stop
    // the rewrap; the rows, the undo lists and the wrap mode are then as
    // they were (nothing changes before the last line is cut).
    std::function<void(uint64_t done, uint64_t total)> OnWrapProgress;
    static constexpr uint64_t kWrapProgressBytes = uint64_t{1} << 20;
    void SetWordWrap(bool flag);
    // The wrap options, shared by every editor of the document. A change
    // rewraps the document when word wrap is on and empties the undo history.
    TEditorWrapOption& WrapOption();
    // The rows `line` (no breaks in it) would take with the current options.
    virtual int WrappedRowCount(std::string_view line);
    // Cuts `line` (no breaks in it) into the rows the document would store
    // for it: onRow(text, wrapped) for each; one row without word wrap.
    void CutLine(std::string_view line, const std::function<void(std::string_view, bool)>& onRow);

    // Where the state scans get their parser: the colouring of the document's
    // file type. Without one, the owner editor is asked; without that, the
    // states stay blank.
    void SetParserFactory(std::shared_ptr<TEditorParserFactory> factory);
    const std::shared_ptr<TEditorParserFactory>& ParserFactory() const noexcept { return parserFactory_; }
    virtual void Undo();
    virtual void Redo();
    void Clear() override;

    TRowMarks PlacedMarks() { return GetPlacedMarks(); }
    virtual void ExcludePlacedMarks(TRowMarks marks) { placedMarks_ = static_cast<TRowMarks>(placedMarks_ & ~marks); }
    virtual void IncludePlacedMarks(TRowMarks marks) { placedMarks_ = static_cast<TRowMarks>(placedMarks_ | marks); }
    virtual TRowMarks GetPlacedMarks() { return placedMarks_; }

    TEditorUndoObj& UndoObj();

    // Every change of the text, told once it is made, in terms of the text
    // GetText gives: at byte `Offset`, `OldText` gave way to `NewText`.
    // `Whole` (Clear, and so every SetTextRows and file load): the whole text
    // was replaced, and a listener that needs it reads it when it needs it.
    // A rewrap changes no text and tells nothing. The edit journal listens.
    struct TTextChange {
        int64_t Offset = 0;
        std::string_view OldText;
        std::string_view NewText;
        bool Whole = false;
    };
    std::function<void(const TTextChange&)> OnTextChange;

    // What the last text change did; reset after each notification round.
    int32_t ChangeRow = 0;
    int32_t ChangeOldCount = 0;
    int32_t ChangeNewCount = 0;
    int32_t ChangeRescanCount = 0;
    bool ChangePending = false;

    // Document lines (rows of a wrapped line joined). Without word wrap a
    // line is a row. None of these walks the rows.
    int LineCount() const;
    // First row of `line`; the row count for line >= LineCount.
    int LineToRow(int line) const;
    // The line that `row` belongs to; rows at or past the end count as the
    // line after the last line end.
    int RowToLine(int row) const;
    // Bytes of the whole text, CR LF counting 2.
    int64_t GetTextLen() const;
    // All rows, CR LF after each rowBreak row.
    std::string GetText() const;
    // The same text handed to `piece` in parts of at least `pieceBytes`
    // (fewer at the end), each ending with a line's CR LF but the last, so
    // that a save never holds a second copy of a large document.
    void ForEachTextPiece(std::size_t pieceBytes, const std::function<void(std::string_view)>& piece) const;
    // The split of Lines.Text := text and Lines.LoadFromFile, without the
    // update bracket: Clear, split at CR LF / CR / LF, mark the last row
    // rowEof when the text has no final break, wrap, InitStates.
    void SetTextRows(std::string text);
    // The same in steps: `step(done, total)` is called before the work,
    // about every kTextStepBytes of it and after it (done runs up to total,
    // twice the text's size: a pass to count the rows, one to make them) and
    // may raise to stop. The rows are made beside the document, which
    // changes only after the last step: when a step raises it is as it was.
    using TTextStep = std::function<void(std::size_t done, std::size_t total)>;
    static constexpr std::size_t kTextStepBytes = std::size_t{4} << 20;
    void SetTextRows(std::string text, const TTextStep& step);
    // What SetTextRows(text) gives a document without word wrap (Count,
    // GetTextLen and the last row's attribute, rowNone when there is no
    // row), counted without making the rows; throws where SetTextRows would.
    struct TTextShape {
        int Rows = 0;
        int64_t TextLen = 0;
        uint8_t LastAttribute = rowNone;
    };
    static TTextShape MeasureUnwrappedText(std::string_view text);
    // Raises the platform's EFOpenError / EReadError; the document is empty then.
    void LoadRowsFromFile(const std::string& fileName);

    // Moves every editor whose caret or top row lies beyond the document end
    // back to the last position.
    void ClampEditors();

protected:
    virtual std::unique_ptr<TEditorUndoObj> CreateUndoObj();
    virtual std::unique_ptr<TEditorWrapOption> CreateWrapOption();
    // Splits a text into rows at CR LF, CR and LF (a final break makes no
    // extra row, an empty text gives one empty row); with word wrap on, each
    // line is cut by width as well. Every row is rowBreak but the rows inside
    // a wrapped line; the caller sets the last row's.
    virtual void WrapText(std::string_view text, TEditorStringList& rows);
    // Rewrapping of the whole document when word wrap or its options change;
    // marks stay on their lines. Parser states are left for InitStates.
    virtual void WrapAll();
    virtual void UnwrapAll();
    // The OnChange of the wrap options.
    virtual void WrapOptionChanged();

    void SetUpdateState(bool updating) override;

private:
    // Replaying an undo item splits its text with WrapText and sets the
    // change record, as ReplaceRows does.
    friend class TEditorUndoObj;

    void Broadcast();
    // OnTextChange for rows from `firstRow` that took the place of text
    // `oldText`: `putCount` rows now.
    void TellTextChange(int firstRow, std::string_view oldText, int putCount);
    void SetChange(int row, int oldCount, int newCount, int rescan);
    void ResetChange();
    std::unique_ptr<TRowParser> MakeParser();
    void AppendRowText(int row, std::string& out) const;
    // The text placed into the document: Lines.Text and file loading.
    void TakeText(std::unique_ptr<std::string> block);
    // The cutting rules for the current options and the owner's TAB width.
    const TWordWrapper& Wrapper();
    // The first row to rewrap when the rows from `row` change: rows further
    // back are cut the same whatever follows them.
    int RewrapStartRow(int row);
    // TakeText with word wrap on: the text cut into rows straight away.
    void TakeWrappedText(std::unique_ptr<std::string> block, uint8_t lastAttribute);
    // Re-applying the current mode to every row: the tail of SetWordWrap.
    void Rewrap();

    std::vector<TAttachedEditor*> editors_;
    std::unique_ptr<TEditorUndoObj> undo_;
    TRowMarks placedMarks_ = 0;
    bool wordWrap_ = false;
    std::unique_ptr<TEditorWrapOption> wrapOption_;
    std::unique_ptr<TWordWrapper> wrapper_;
    int wrapperTab_ = 0;
    std::shared_ptr<TEditorParserFactory> parserFactory_;
};

}  // namespace tazel
