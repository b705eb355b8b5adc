// Colours of the colouring module: one token colour (TFountainColor) and the collection of bracket regions, each with its
// own colour (TFountainBracketCollection).
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/color.h"
#include "editor/notify_persistent.h"

namespace tazel {

// Errors of the colouring module; the message is the system's own text.
class EFountainError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TFountainColor : public TNotifyPersistent {
public:
    TColor BkColor() const noexcept { return FBkColor; }
    TColor Color() const noexcept { return FColor; }
    TFontStyles Style() const noexcept { return FStyle; }
    void SetBkColor(TColor value);
    void SetColor(TColor value);
    void SetStyle(TFontStyles value);
    // Copies all three and always reports a change.
    virtual void Assign(const TFountainColor& source);

private:
    TColor FBkColor = clNone;
    TColor FColor = clNone;
    TFontStyles FStyle;
};

class TFountainBracketCollection;

class TFountainColorItem {
public:
    explicit TFountainColorItem(TFountainBracketCollection* collection);
    TFountainColorItem(const TFountainColorItem&) = delete;
    TFountainColorItem& operator=(const TFountainColorItem&) = delete;
    virtual ~TFountainColorItem() = default;

    TFountainColor& ItemColor() noexcept { return FItemColor; }
    const TFountainColor& ItemColor() const noexcept { return FItemColor; }
    void SetItemColor(const TFountainColor& value) { FItemColor.Assign(value); }
    int Index() const;

protected:
    void Changed();
    TFountainBracketCollection* FCollection;

private:
    TFountainColor FItemColor;
};

class TFountainBracketItem : public TFountainColorItem {
public:
    using TFountainColorItem::TFountainColorItem;

    const std::string& LeftBracket() const noexcept { return FLeftBracket; }
    const std::string& RightBracket() const noexcept { return FRightBracket; }
    void SetLeftBracket(std::string value);
    void SetRightBracket(std::string value);
    // Both brackets and the colour.
    void Assign(const TFountainBracketItem& source);

private:
    std::string FLeftBracket;
    std::string FRightBracket;
};

// A row keeps the open bracket region's index in four bits (with -2 and -1
// taking two of the sixteen values), so at most 14 pairs exist.
class TFountainBracketCollection : public TNotifyPersistent {
public:
    static constexpr int MaxItems = 14;

    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    // Raises EFountainError beyond MaxItems.
    TFountainBracketItem& Add();
    TFountainBracketItem& Items(int index);
    const TFountainBracketItem& Items(int index) const;
    TFountainBracketItem& operator[](int index) { return Items(index); }
    const TFountainBracketItem& operator[](int index) const { return Items(index); }
    int IndexOf(const TFountainColorItem* item) const noexcept;
    void Delete(int index);
    void Clear();
    void Assign(const TFountainBracketCollection& source);

private:
    std::vector<std::unique_ptr<TFountainBracketItem>> FItems;
};

// The editor's own bracket collection has nothing to add.
using TEditorBracketCollection = TFountainBracketCollection;

}  // namespace tazel
