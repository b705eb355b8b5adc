// The undo history of a document: every text change records one item here
// before it changes anything. This holds the items and the list rules; the
// replay of items (Undo/Redo) is overridden by the undo module.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "editor/string_list.h"

namespace tazel {

class TEditorScreenStrings;

struct TUndoItem {
    int32_t CaretRow = 0;
    int32_t CaretCol = 0;
    int32_t FirstRow = -1;
    int32_t PutCount = 0;  // rows the change put in place (taken out on undo)
    uint8_t LastAttribute = rowNone;  // rowNone: the item only deletes rows
    std::string OldText;  // CR LF after each line end, as GetRowsText gives it
};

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
    virtual void Redo() {}
    virtual void Undo() {}
    virtual void PushRedoItem(const TUndoItem& item);
    virtual void ClearLists();

    int UndoListMax() const noexcept { return max_; }
    // Never below 64.
    void SetUndoListMax(int n) noexcept { max_ = n < 64 ? 64 : n; }

    const std::deque<TUndoItem>& UndoList() const noexcept { return undo_; }
    const std::deque<TUndoItem>& RedoList() const noexcept { return redo_; }

protected:
    TEditorScreenStrings& doc_;
    bool replaying_ = false;
    std::deque<TUndoItem> redo_;
    std::deque<TUndoItem> undo_;

private:
    int max_ = 64;
};

}  // namespace tazel
