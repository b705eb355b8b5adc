// Loading, listing, assigning and clearing menu shortcuts.
#include "app/options/key_assign.h"

#include <algorithm>

#include "app/menu_item.h"
#include "app/options/shortcut_text.h"
#include "platform/ini_file.h"

namespace tazel {

namespace {

void Walk(TMenuItem& item, int level, const std::function<void(TMenuItem&)>& f) {
    for (const auto& child : item.Children()) {
        f(*child);
        if (level < 3) Walk(*child, level + 1, f);
    }
}

bool IsDesignShortCutItem(std::string_view name) {
    return std::find(kDesignShortCutItems.begin(), kDesignShortCutItems.end(), name) != kDesignShortCutItems.end();
}

}  // namespace

void ForEachMenuItem(TMenuItem& mainMenu, const std::function<void(TMenuItem&)>& f) { Walk(mainMenu, 0, f); }

void LoadKeyAssignments(TMenuItem& mainMenu, const TIniFile& keyIni) {
    // One read of the section for every item: the file is read afresh on
    // each call. The first key of a name wins, as the reader's do.
    const auto values = keyIni.ReadSectionValues(kKeySection);
    ForEachMenuItem(mainMenu, [&](TMenuItem& item) {
        if (item.Name.empty() || item.IsSeparator()) return;
        auto it = std::find_if(values.begin(), values.end(),
                               [&](const auto& kv) { return SameIniName(kv.first, item.Name); });
        if (it != values.end()) item.ShortCut = NormalizeShortCut(it->second);
    });
}

TKeyPage::TKeyPage(MainHost& host, TMenuItem& mainMenu, std::string keyIniFile)
    : host_(host), mainMenu_(mainMenu), keyIniFile_(std::move(keyIniFile)) {}

void TKeyPage::Show() {
    MenuIndex = 0;
    KeyIndex = 0;
    MenuComboBox1Change();
}

void TKeyPage::MenuComboBox1Change() {
    Commands.clear();
    items_.clear();
    CommandIndex = -1;
    KeyText.clear();
    if (MenuIndex < 0 || MenuIndex >= static_cast<int>(kMenuNames.size())) return;
    TMenuItem* top = mainMenu_.Find(kMenuNames[static_cast<std::size_t>(MenuIndex)]);
    if (!top || top->Parent() != &mainMenu_) return;
    // The commands: items without a submenu down to level 3; separators
    // and the recent-file items are no commands to assign.
    std::function<void(TMenuItem&, int)> list = [&](TMenuItem& menu, int level) {
        for (const auto& child : menu.Children()) {
            if (child->IsSeparator()) continue;
            if (level == 2 && child->Name.find("mnuRecentFile") != std::string::npos) continue;
            if (child->Count() > 0 && level < 3) {
                list(*child, level + 1);
            } else if (child->Count() == 0) {
                Commands.push_back(child->Caption);
                items_.push_back(child.get());
            }
        }
    };
    list(*top, 1);
    if (!Commands.empty()) {
        CommandIndex = 0;
        KeyText = items_.front()->ShortCut;
    }
}

TMenuItem* TKeyPage::SelectedItem() const {
    if (CommandIndex < 0 || CommandIndex >= static_cast<int>(items_.size())) return nullptr;
    return items_[static_cast<std::size_t>(CommandIndex)];
}

void TKeyPage::MenuListBox1Click() {
    KeyText.clear();
    if (TMenuItem* item = SelectedItem()) KeyText = item->ShortCut;
}

void TKeyPage::SetKeyBtn1Click() {
    // No key name chosen: nothing to assign.
    if (KeyIndex < 0 || KeyIndex >= static_cast<int>(kShortCutKeyNames.size())) return;
    TShortCut s{Shift, Ctrl, Alt, std::string(kShortCutKeyNames[static_cast<std::size_t>(KeyIndex)])};
    const std::string text = ShortCutText(s);
    KeyText = text;
    TMenuItem* item = SelectedItem();
    if (!item) return;
    bool used = false;
    ForEachMenuItem(mainMenu_, [&](TMenuItem& other) {
        if (!other.ShortCut.empty() && NormalizeShortCut(other.ShortCut) == text) used = true;
    });
    if (used) {
        host_.Beep(TBeepKind::Exclamation);
        host_.MessageBox({TMsgDlgType::mtWarning, std::string(kDuplicateKeyText), mbOK});
        KeyText = item->ShortCut;
        return;
    }
    // Written before the menu changes: a file that cannot be written leaves
    // the menu as the file will give it at the next start.
    TIniFile(keyIniFile_).WriteString(kKeySection, item->Name, text);
    item->ShortCut = text;
    host_.MenuChanged(*item);
}

void TKeyPage::ClearKeyBtn1Click() {
    KeyText.clear();
    TMenuItem* item = SelectedItem();
    if (!item) return;
    TIniFile ini(keyIniFile_);
    if (IsDesignShortCutItem(item->Name))
        ini.WriteString(kKeySection, item->Name, "");
    else
        ini.DeleteKey(kKeySection, item->Name);
    item->ShortCut.clear();
    host_.MenuChanged(*item);
}

}  // namespace tazel
