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
    virtual void ClearLists();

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
    int max_ = 64;
};

}  // namespace tazel
