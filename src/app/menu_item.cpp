// The menu tree's structure: adding, finding and choosing items.
#include "app/menu_item.h"

#include <stdexcept>

namespace tazel {

TMenuItem& TMenuItem::Add(std::unique_ptr<TMenuItem> item) {
    return Insert(Count(), std::move(item));
}

TMenuItem& TMenuItem::Add(std::string name, std::string caption, std::string shortCut, std::string hint) {
    return Add(std::make_unique<TMenuItem>(std::move(name), std::move(caption), std::move(shortCut), std::move(hint)));
}

// A null item throws before anything changes. An index below 0 or past Count() appends, so
// Insert(-1, x) on a menu of three children makes x the fourth. The new child's parent becomes
// this item.
TMenuItem& TMenuItem::Insert(int index, std::unique_ptr<TMenuItem> item) {
    if (!item) throw std::invalid_argument("menu item is null");
    if (index < 0 || index > Count()) index = Count();
    item->parent_ = this;
    // The reference is taken before the move, because moving the unique_ptr into the vector leaves
    // `item` empty.
    TMenuItem& added = *item;
    items_.insert(items_.begin() + index, std::move(item));
    return added;
}

// The empty name keeps Find from ever returning a separator, and the caption "-" is what
// IsSeparator tests.
TMenuItem& TMenuItem::AddSeparator() {
    return Add(std::string(), "-");
}

int TMenuItem::IndexOf(const TMenuItem* item) const noexcept {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return static_cast<int>(i);
    return -1;
}

// The const search does the work; casting its result back is allowed because this item was reached
// through a non-const `this`.
TMenuItem* TMenuItem::Find(std::string_view name) noexcept {
    return const_cast<TMenuItem*>(static_cast<const TMenuItem*>(this)->Find(name));
}

// The search is depth-first, this item before its children and each child's subtree in order, so
// the first match in menu order wins. An empty name matches nothing.
const TMenuItem* TMenuItem::Find(std::string_view name) const noexcept {
    if (!name.empty() && Name == name) return this;
    for (const auto& child : items_)
        if (const TMenuItem* found = child->Find(name)) return found;
    return nullptr;
}

// Unlike Find, this item itself is never tested; each child is tested before its own children.
TMenuItem* TMenuItem::FindIf(const std::function<bool(const TMenuItem&)>& pred) noexcept {
    for (const auto& child : items_) {
        if (pred(*child)) return child.get();
        if (TMenuItem* found = child->FindIf(pred)) return found;
    }
    return nullptr;
}

bool TMenuItem::Click() {
    if (!Enabled || !OnClick) return false;
    OnClick(*this);
    return true;
}

// A lone "&" is dropped, even at the end, and "&&" becomes one "&": "A&&B&C" gives "A&BC".
std::string StripAccessKey(std::string_view caption) {
    std::string out;
    out.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out.push_back('&');
                ++i;
            }
            continue;
        }
        out.push_back(caption[i]);
    }
    return out;
}

// This is the inverse of StripAccessKey: "R&D" becomes "R&&D", which strips back to "R&D".
std::string EscapeAccessKeys(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out.push_back('&');
        out.push_back(c);
    }
    return out;
}

}  // namespace tazel
