// Undo history lists: see undo_obj.h.
#include "editor/undo_obj.h"

#include "editor/screen_strings.h"

namespace tazel {

namespace {
void FillCaret(TEditorScreenStrings& doc, TUndoItem& item) {
    if (TAttachedEditor* e = doc.ActiveEditor()) {
        item.CaretRow = e->Row();
        item.CaretCol = e->Col();
    }
}
}  // namespace

TUndoItem& TEditorUndoObj::NewUndoItem() {
    undo_.emplace_back();
    FillCaret(doc_, undo_.back());
    if (static_cast<int>(undo_.size()) > max_) undo_.pop_front();
    if (!replaying_) redo_.clear();
    return undo_.back();
}

void TEditorUndoObj::PushRedoItem(const TUndoItem& item) {
    TUndoItem copy;
    copy.FirstRow = item.FirstRow;
    copy.PutCount = item.PutCount;
    copy.LastAttribute = item.LastAttribute;
    copy.OldText = item.OldText;
    FillCaret(doc_, copy);
    redo_.push_back(std::move(copy));
}

void TEditorUndoObj::ClearLists() {
    undo_.clear();
    redo_.clear();
}

}  // namespace tazel
