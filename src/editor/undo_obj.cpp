// Undo history lists and the replay of their items: see undo_obj.h.
#include "editor/undo_obj.h"

#include <algorithm>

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

void TEditorUndoObj::DropOldest() {
    // The text that item led to is where undoing stops from now on.
    base_ = undo_.front().State;
    undo_.pop_front();
}

TUndoItem& TEditorUndoObj::NewUndoItem() {
    undo_.emplace_back();
    FillCaret(doc_, undo_.back());
    // A redo made while replaying gets the number of the item it redoes
    // (Apply sets it); every other change leads to a text not seen before.
    undo_.back().State = ++lastState_;
    if (static_cast<int>(undo_.size()) > max_) DropOldest();
    if (!replaying_) redo_.clear();
    return undo_.back();
}

void TEditorUndoObj::SetUndoListMax(int n) {
    max_ = std::max(n, 64);
    // A lower limit takes effect at once rather than at the next edit.
    while (static_cast<int>(undo_.size()) > max_) DropOldest();
}

void TEditorUndoObj::PushRedoItem(const TUndoItem& item) {
    TUndoItem copy;
    copy.FirstRow = item.FirstRow;
    copy.PutCount = item.PutCount;
    copy.LastAttribute = item.LastAttribute;
    copy.OldText = item.OldText;
    copy.State = item.State;
    FillCaret(doc_, copy);
    redo_.push_back(std::move(copy));
}

void TEditorUndoObj::ClearLists() {
    base_ = State();
    undo_.clear();
    redo_.clear();
}

void TEditorUndoObj::ClearForNewText() {
    undo_.clear();
    redo_.clear();
    base_ = ++lastState_;
}

void TEditorUndoObj::Undo() {
    if (undo_.empty()) return;
    TUndoItem item = std::move(undo_.back());
    undo_.pop_back();
    Apply(std::move(item), true);
}

void TEditorUndoObj::Redo() {
    if (redo_.empty()) return;
    TUndoItem item = std::move(redo_.back());
    redo_.pop_back();
    Apply(std::move(item), false);
}

void TEditorUndoObj::Apply(TUndoItem item, bool undoing) {
    TEditorScreenStrings& doc = doc_;
    const int n = doc.Count();
    // An item that no longer fits the rows (it cannot happen while every
    // change is recorded, but the lists outlive no document) is dropped
    // rather than applied to the wrong place.
    if (item.FirstRow < 0 || item.FirstRow > n || (item.PutCount > 0 && item.FirstRow >= n)) return;

    TAttachedEditor* active = doc.ActiveEditor();
    if (active) active->HideCaret();
    struct ShowAgain {
        TAttachedEditor* e;
        ~ShowAgain() {
            if (e) e->ShowCaret();
        }
    } showAgain{active};

    doc.BeginUpdate();
    try {
        // 1. The rows the change put in place.
        std::string taken;
        int k = 0;
        uint8_t a = rowNone;
        if (item.PutCount > 0) doc.GetRowsText(item.FirstRow, item.PutCount, a, k, taken);

        int inserted = 0;
        if (item.LastAttribute == rowNone) {
            // 2. The change only inserted rows: take them out again.
            const TRowMarks marks = doc.DeleteRows(item.FirstRow, k);
            if (doc.Count() > 0) {
                const int target = std::min(item.FirstRow, doc.Count() - 1);
                doc.SetRowMarks(target, static_cast<TRowMarks>(doc.RowMarks(target) | marks));
            } else {
                doc.ExcludePlacedMarks(marks);
            }
        } else {
            // 3. Put the old text back in place of those rows.
            TEditorStringList list;
            doc.WrapText(item.OldText, list);
            if (item.LastAttribute == rowWrapped && list.Count() > 1 && list.RowText(list.Count() - 1).empty())
                list.Delete(list.Count() - 1);
            list.SetRowAttribute(list.Count() - 1, item.LastAttribute);
            inserted = list.Count();
            doc.ReplaceRowsByList(item.FirstRow, k, list);
        }

        // 4. States and the change record, so the editors repaint and mark
        // the text modified.
        const int rescan = doc.RescanStates(item.FirstRow, true);
        doc.SetChange(item.FirstRow, k, inserted, rescan);
        doc.TellTextChange(item.FirstRow, taken, inserted);

        // 5. The opposite item.
        if (undoing) {
            item.PutCount = inserted;
            item.LastAttribute = a;
            item.OldText = std::move(taken);
            PushRedoItem(item);
        } else {
            replaying_ = true;
            TUndoItem& back = NewUndoItem();
            replaying_ = false;
            back.FirstRow = item.FirstRow;
            back.PutCount = inserted;
            back.LastAttribute = a;
            back.OldText = std::move(taken);
            back.State = item.State;
        }
    } catch (...) {
        replaying_ = false;
        doc.EndUpdate();
        throw;
    }
    doc.EndUpdate();

    // 6. The caret as it was before the change the item records.
    if (TAttachedEditor* e = doc.ActiveEditor()) e->SetRowCol(item.CaretRow, item.CaretCol);
}

}  // namespace tazel
