// The undo history of a document: every text change records one item here
// before it changes anything, and undo and redo replay items in reverse. An
// item says which rows to take out and which text to put back; applying it
// records the opposite item on the other list.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "editor/string_list.h"

namespace tazel {

class TEditorScreenStrings;

struct TUndoItem {
    int32_t CaretRow = 0;  // caret to restore when the item is applied
    int32_t CaretCol = 0;
    int32_t FirstRow = -1;
    int32_t PutCount = 0;  // rows the change put in place (taken out on undo)
    uint8_t LastAttribute = rowNone;  // rowNone: the item only deletes rows
    std::string OldText;  // CR LF after each line end, as GetRowsText gives it
    // The text this item's change led to. Undoing an item and redoing it
    // again keep its number, so a text reached twice is known to be the same
    // one (the saved text, for the modified mark).
    uint64_t State = 0;
};

// The items of one list, oldest first; the list owns them.
using TUndoDataList = std::deque<TUndoItem>;

class TEditorUndoObj {
public:
    explicit TEditorUndoObj(TEditorScreenStrings& doc) : doc_(doc) {}
    TEditorUndoObj(const TEditorUndoObj&) = delete;
    TEditorUndoObj& operator=(const TEditorUndoObj&) = delete;
    virtual ~TEditorUndoObj() = default;

    // Appends an item carrying the active editor's caret; drops the oldest
    // item beyond UndoListMax; empties the redo list unless replaying. The
    // reference stays valid until the next list change.
    virtual TUndoItem& NewUndoItem();
    virtual bool CanRedo() const { return !redo_.empty(); }
    virtual bool CanUndo() const { return !undo_.empty(); }
    // Apply the newest item of the redo / undo list; nothing when it is empty.
    virtual void Redo();
    virtual void Undo();
    virtual void PushRedoItem(const TUndoItem& item);
    // Empties both lists; the text stays as it is (a rewrap, an emptied
    // history), so a saved text stays the saved one.
    virtual void ClearLists();
    // Empties both lists for a text put in place of the old one: whatever
    // was saved before is not this text.
    void ClearForNewText();

    // Which text the document holds, as far as the lists can tell: equal
    // numbers mean equal texts (different numbers may still be equal texts
    // reached by different edits).
    uint64_t State() const noexcept { return undo_.empty() ? base_ : undo_.back().State; }
    // The text now is the one saved (or opened): undoing or redoing back to
    // it makes the document unmodified again.
    void MarkSaved() noexcept { saved_ = State(); }
    bool AtSavedState() const noexcept { return State() == saved_; }

    int UndoListMax() const noexcept { return max_; }
    // Never below 64.
    void SetUndoListMax(int n);

    const TUndoDataList& UndoList() const noexcept { return undo_; }
    const TUndoDataList& RedoList() const noexcept { return redo_; }

protected:
    // Puts the item's text in place of its rows and records the opposite
    // item (on the redo list when undoing, on the undo list when redoing).
    void Apply(TUndoItem item, bool undoing);

    TEditorScreenStrings& doc_;
    bool replaying_ = false;
    TUndoDataList redo_;
    TUndoDataList undo_;

private:
    void DropOldest();

    int max_ = 64;
    // The last number given out; the text below the oldest undo item; the
    // text saved last.
    uint64_t lastState_ = 0;
    uint64_t base_ = 0;
    uint64_t saved_ = 0;
};

}  // namespace tazel
