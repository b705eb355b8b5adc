// Token colours and bracket regions of the colouring module.
#include "fountain/fountain_color.h"

#include <stdexcept>
#include <utility>

#include "editor/string_list.h"

namespace tazel {

// Each setter returns early when the value is unchanged, so Changed runs only when the stored
// value really differs.
void TFountainColor::SetBkColor(TColor value) {
    if (FBkColor == value) return;
    FBkColor = value;
    Changed();
}

void TFountainColor::SetColor(TColor value) {
    if (FColor == value) return;
    FColor = value;
    Changed();
}

void TFountainColor::SetStyle(TFontStyles value) {
    if (FStyle == value) return;
    FStyle = value;
    Changed();
}

void TFountainColor::Assign(const TFountainColor& source) {
    FBkColor = source.FBkColor;
    FColor = source.FColor;
    FStyle = source.FStyle;
    Changed();
}

TFountainColorItem::TFountainColorItem(TFountainBracketCollection* collection)
    : FCollection(collection) {
    // The item's colour forwards its change events to the item's Changed, which passes them to the
    // owning collection, so editing a bracket colour reports a change of the whole collection;
    // copying is deleted, so the captured this stays the object that owns the colour.
    FItemColor.OnChange = [this](const void*) { Changed(); };
}

// IndexOf compares addresses one by one, so this costs a scan of the collection; -1 means no
// collection or not found.
int TFountainColorItem::Index() const { return FCollection ? FCollection->IndexOf(this) : -1; }

void TFountainColorItem::Changed() {
    if (FCollection) FCollection->Changed();
}

void TFountainBracketItem::SetLeftBracket(std::string value) {
    if (FLeftBracket == value) return;
    FLeftBracket = std::move(value);
    Changed();
}

void TFountainBracketItem::SetRightBracket(std::string value) {
    if (FRightBracket == value) return;
    FRightBracket = std::move(value);
    Changed();
}

void TFountainBracketItem::Assign(const TFountainBracketItem& source) {
    // The brackets are copied straight into the fields, bypassing the setters, while the colour's
    // Assign still reports through the item; BeginUpdate and EndUpdate bracket these steps as one
    // update of the collection.
    if (FCollection) FCollection->BeginUpdate();
    FLeftBracket = source.FLeftBracket;
    FRightBracket = source.FRightBracket;
    ItemColor().Assign(source.ItemColor());
    if (FCollection) FCollection->EndUpdate();
    else Changed();
}

TFountainBracketItem& TFountainBracketCollection::Add() {
    // The check comes before the push, so a failed Add leaves the collection unchanged; with 14
    // items, Count() is 14 and the call throws.
    if (Count() >= MaxItems) {
        throw EFountainError("TFountainBracketCollection\r\nYou can not add item over " +
                             std::to_string(MaxItems));
    }
    // Items are held by unique_ptr, so references returned by Add and Items stay valid while the
    // vector grows; each item gets this collection as its owner.
    FItems.push_back(std::make_unique<TFountainBracketItem>(this));
    Changed();
    return *FItems.back();
}

TFountainBracketItem& TFountainBracketCollection::Items(int index) {
    if (index < 0 || index >= Count()) throw std::out_of_range(kListIndexError);
    return *FItems[static_cast<std::size_t>(index)];
}

const TFountainBracketItem& TFountainBracketCollection::Items(int index) const {
    if (index < 0 || index >= Count()) throw std::out_of_range(kListIndexError);
    return *FItems[static_cast<std::size_t>(index)];
}

int TFountainBracketCollection::IndexOf(const TFountainColorItem* item) const noexcept {
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].get() == item) return static_cast<int>(i);
    }
    return -1;
}

void TFountainBracketCollection::Delete(int index) {
    if (index < 0 || index >= Count()) throw std::out_of_range(kListIndexError);
    // Later items move down one place, so each of their Index() values drops by one.
    FItems.erase(FItems.begin() + index);
    Changed();
}

void TFountainBracketCollection::Clear() {
    // Clearing an empty collection reports no change.
    if (FItems.empty()) return;
    FItems.clear();
    Changed();
}

void TFountainBracketCollection::Assign(const TFountainBracketCollection& source) {
    // Without this check, a self-assign would clear the source before copying it.
    if (&source == this) return;
    BeginUpdate();
    try {
        FItems.clear();
        for (const auto& item : source.FItems) Add().Assign(*item);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

}  // namespace tazel
