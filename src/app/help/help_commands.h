// THelpCommands: the Help menu ("ヘルプ(&H)") and the opening of help topics
// for the dialogs' help buttons.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tazel {

class TMenuItem;
class TTazelMain;

inline constexpr std::string_view kHelpMissingText = "ヘルプファイルが見つかりません。";

class THelpCommands {
public:
    explicit THelpCommands(TTazelMain& main);

    // Help1's items.
    void BuildMenu(TMenuItem& help);

    // "Tazelのヘルプ(&Q)": the help window at the first topic.
    void TazelHelp1Click();
    // "バージョン情報(&A)...".
    void About1Click();

    // Shows the page of `topic` in the help window. A page that is not
    // there is reported with its path (the window is not opened); false then.
    bool ShowTopic(std::string_view topic);
    // ShowTopic as a dialog's help button calls it.
    std::function<void(std::string_view)> TopicOpener();

    // The installed folder whose "HELP" stands in for a program folder
    // without one (by default the running program's ../share/tazel, then its
    // own folder, where a build or an unpacked copy keeps it).
    void SetInstalledDataFolder(std::string folder) { installedData_ = {std::move(folder)}; }
    // Where the help is read from now.
    std::string HelpFolder() const;

private:
    TTazelMain& main_;
    std::vector<std::string> installedData_;
};

}  // namespace tazel
