// The menu tree as data: each item's name, caption, shortcut, hint, state and
// handler. The main window's logic builds and changes it; the Qt main window
// renders it into the menu bar. Later commands add their menus to the same
// tree.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tazel {

class TMenuItem {
public:
    using THandler = std::function<void(TMenuItem& sender)>;

    TMenuItem() = default;
    TMenuItem(std::string name, std::string caption, std::string shortCut = {}, std::string hint = {})
        : Name(std::move(name)), Caption(std::move(caption)), ShortCut(std::move(shortCut)), Hint(std::move(hint)) {}
    TMenuItem(const TMenuItem&) = delete;
    TMenuItem& operator=(const TMenuItem&) = delete;

    std::string Name;
    // "&" marks the access key; "-" makes a separator.
    std::string Caption;
    // In the portable text form, e.g. "Ctrl+N", "Shift+F3"; empty: none.
    std::string ShortCut;
    std::string Hint;
    bool Enabled = true;
    bool Checked = false;
    bool Visible = true;
    int Tag = 0;
    // Runs when the item is chosen.
    THandler OnClick;
    // Runs when the item's submenu is about to open.
    THandler OnPopup;

    bool IsSeparator() const noexcept { return Caption == "-"; }
    TMenuItem* Parent() const noexcept { return parent_; }
    int Count() const noexcept { return static_cast<int>(items_.size()); }
    TMenuItem& Items(int index) const { return *items_.at(static_cast<std::size_t>(index)); }
    const std::vector<std::unique_ptr<TMenuItem>>& Children() const noexcept { return items_; }

    // Appends (or inserts at `index`) an item and returns it.
    TMenuItem& Add(std::unique_ptr<TMenuItem> item);
    TMenuItem& Add(std::string name, std::string caption, std::string shortCut = {}, std::string hint = {});
    TMenuItem& Insert(int index, std::unique_ptr<TMenuItem> item);
    TMenuItem& AddSeparator();
    // Removes (and destroys) every child item.
    void Clear() noexcept { items_.clear(); }
    // Removes (and destroys) the child at `index`.
    void Delete(int index) { items_.erase(items_.begin() + index); }
    int IndexOf(const TMenuItem* item) const noexcept;

    // The item of that name in this subtree (this item included), or null.
    TMenuItem* Find(std::string_view name) noexcept;
    const TMenuItem* Find(std::string_view name) const noexcept;
    // The first item below this one, in menu order, for which `pred` holds.
    TMenuItem* FindIf(const std::function<bool(const TMenuItem&)>& pred) noexcept;

    // Runs OnClick when the item is enabled; returns whether it ran.
    bool Click();

private:
    TMenuItem* parent_ = nullptr;
    std::vector<std::unique_ptr<TMenuItem>> items_;
};

// The caption without its access-key marks ("開く(&O)..." -> "開く(O)...",
// "&&" -> "&").
std::string StripAccessKey(std::string_view caption);
// A text shown as it is in a caption: every "&" doubled, so that none is
// taken as an access-key mark.
std::string EscapeAccessKeys(std::string_view text);

}  // namespace tazel
