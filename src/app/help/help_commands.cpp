// The Help menu and help topics.
#include "app/help/help_commands.h"

#include <filesystem>
#include <system_error>

#include "app/help/about_form.h"
#include "app/help/help_file.h"
#include "app/menu_item.h"
#include "app/tazel_main.h"

namespace tazel {

void THelpCommands::BuildMenu(TMenuItem& help) {
    help.Add("TazelHelp1", "Tazelのヘルプ(&Q)", "", "Tazelのヘルプを開く").OnClick = [this](TMenuItem&) {
        TazelHelp1Click();
    };
    help.Add("About1", "バージョン情報(&A)...", "", "Tazelのバージョン情報ダイアログを開く").OnClick =
        [this](TMenuItem&) { About1Click(); };
}

void THelpCommands::TazelHelp1Click() { ShowTopic(kHelpFirstTopic); }

void THelpCommands::About1Click() {
    TAboutForm1 form(main_.Host(), main_.Host().WindowBounds());
    main_.Host().ShowModalForm(form);
}

bool THelpCommands::ShowTopic(std::string_view topic) {
    const std::string page = HelpTopicPath(main_.ProgramFolder(), topic);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(page, ec)) {
        main_.Host().Beep(TBeepKind::Exclamation);
        main_.Ask(TMsgDlgType::mtWarning,
                  std::string(kHelpMissingText) + "\n" + page + "\n\nヘルプはプログラムフォルダのフォルダ「" +
                      std::string(kHelpFolderName) + "」に置かれます。",
                  mbOK);
        return false;
    }
    main_.Host().ShowHelp({HelpFolder(main_.ProgramFolder()), page});
    return true;
}

std::function<void(std::string_view)> THelpCommands::TopicOpener() {
    return [this](std::string_view topic) { ShowTopic(topic); };
}

}  // namespace tazel
