// Menu shortcuts chosen by the user: "Key.ini" (section Key, one key per menu
// item that was assigned or cleared, named after the item) is read over the
// main menu at start-up, and the key page of the settings dialog assigns and
// clears shortcuts, writing each change at once.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_host.h"

namespace tazel {

class TIniFile;
class TMenuItem;

inline constexpr std::string_view kKeyIniName = "Key.ini";
inline constexpr std::string_view kKeySection = "Key";
inline constexpr std::string_view kDuplicateKeyText = "同じキーを割り当てられたメニューが存在します。";

// The items that have a shortcut in the main window's design: clearing one
// of them writes an empty value, so that the design shortcut does not come
// back at the next start.
inline constexpr std::array<std::string_view, 15> kDesignShortCutItems{
    "New1",   "Open1",     "Save1", "Undo1",     "Repeat1",   "Cut1",       "Copy1",     "Paste1",
    "SelectAll1", "Find2", "FindNext1", "FindBack1", "Replace1", "TazelHelp1", "LivePreview1"};

// Calls `f` for every item of levels 0 to 3 of the main menu, in menu order.
void ForEachMenuItem(TMenuItem& mainMenu, const std::function<void(TMenuItem&)>& f);

// Start-up: every named item of levels 0 to 3 takes its shortcut from
// "Key.ini" (its own shortcut when the key is missing); a text that is not a
// shortcut leaves the item without one.
void LoadKeyAssignments(TMenuItem& mainMenu, const TIniFile& keyIni);

// The page "キー設定" of the settings dialog.
class TKeyPage {
public:
    // The top menus the drop-down list offers, with their item names.
    static constexpr std::array<std::string_view, 6> kMenuCaptions{"ファイル", "編集", "検索",
                                                                   "HTMLタグ挿入", "オプション", "ヘルプ"};
    static constexpr std::array<std::string_view, 6> kMenuNames{"File1", "Edit1", "Find1",
                                                                "HTMLTag1", "Option1", "Help1"};

    TKeyPage(MainHost& host, TMenuItem& mainMenu, std::string keyIniFile);

    int MenuIndex = 0;                  // MenuComboBox1
    std::vector<std::string> Commands;  // MenuListBox1: captions as they stand
    int CommandIndex = -1;
    std::string KeyText;  // KeyEdit1
    int KeyIndex = 0;     // KeyListBox1, into kShortCutKeyNames
    bool Shift = false, Ctrl = false, Alt = false;

    // The page opens: "ファイル", its commands, the first key name.
    void Show();
    void MenuComboBox1Change();
    void MenuListBox1Click();
    // "割り当て": assigns and writes at once, or warns of a key in use.
    void SetKeyBtn1Click();
    // "クリア": removes the chosen command's shortcut and writes at once.
    void ClearKeyBtn1Click();

    // The item of the selected command, or null.
    TMenuItem* SelectedItem() const;

private:
    MainHost& host_;
    TMenuItem& mainMenu_;
    std::string keyIniFile_;
    // The items behind Commands, row for row: a caption that two items
    // share still names the item the user chose.
    std::vector<TMenuItem*> items_;
};

}  // namespace tazel
