// TOptionCommands: the settings dialog behind "エディタ設定(&S)...", the
// registered tags under "登録タグ(&R)" of the tag menu, the registered files
// under "ファイル登録(&V)" of the editor's popup menu, and the shortcuts of
// "Key.ini", all read at start-up.
#pragma once

#include <string>
#include <vector>

#include "app/options/registered_items.h"

namespace tazel {

class TMenuItem;
class TTazelMain;

class TOptionCommands {
public:
    explicit TOptionCommands(TTazelMain& main);
    TOptionCommands(const TOptionCommands&) = delete;
    TOptionCommands& operator=(const TOptionCommands&) = delete;

    // Start-up, after every menu is built: the registered files of the
    // main settings file, the registered tags of "Tag.ini", then the
    // shortcuts of "Key.ini" over the whole main menu.
    void FormCreate();

    // Setting1: the settings dialog.
    void Setting1Click();
    // RsvFile2: the dialog "ファイルの登録".
    void RsvFile2Click();
    // A registered tag's item (Tag = index) and a registered file's item.
    void RsvTagClick(const TMenuItem& sender);
    void RsvFileClick(const TMenuItem& sender);

    const std::vector<TRegisteredTag>& Tags() const noexcept { return tags_; }
    // Writes the tags to "Tag.ini" and shows them in the menu.
    void StoreTags(std::vector<TRegisteredTag> tags);
    const std::vector<std::string>& Files() const noexcept { return files_; }
    // Writes the files to the main settings file and shows them in the popup menu.
    void StoreFiles(std::vector<std::string> files);

    std::string TagIniFileName() const;
    std::string KeyIniFileName() const;

private:
    void ReadRegisteredFiles();
    void ReadRegisteredTags();
    void ReadKeyAssignments();

    TTazelMain& main_;
    std::vector<TRegisteredTag> tags_;
    std::vector<std::string> files_;
};

}  // namespace tazel
