// The Help menu and help topics.
#include "app/help/help_commands.h"

#include <filesystem>
#include <system_error>

#include "app/help/about_form.h"
#include "app/help/help_file.h"
#include "app/menu_item.h"
#include "app/program_folder.h"
#include "app/tazel_main.h"

namespace tazel {

// The installed folders are tried in this order by ResolveHelpFolder: the package's data folder
// first, then the executable's own folder.
THelpCommands::THelpCommands(TTazelMain& main) : main_(main) {
    const TProgramFolderSources sources = CurrentProgramFolderSources();
    installedData_ = {sources.dataDir.string(), sources.exeDir.string()};
}

// Recomputed on every call, so a change of the program folder or of the installed list takes
// effect at once.
std::string THelpCommands::HelpFolder() const { return ResolveHelpFolder(main_.ProgramFolder(), installedData_); }

void THelpCommands::BuildMenu(TMenuItem& help) {
    // F1, as in every desktop program; a dialog's F1 opens its own topic.
    help.Add("TazelHelp1", "Tazelのヘルプ(&Q)", "F1", "Tazelのヘルプを開く").OnClick = [this](TMenuItem&) {
        // The menu handlers capture `this`, so the menu must not call them after this object is
        // gone.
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
    const std::string folder = HelpFolder();
    const std::string page = folder + std::string(topic) + ".html";
    std::error_code ec;
    // The error_code overload does not throw. An unreadable or inaccessible path counts as
    // missing.
    if (!std::filesystem::is_regular_file(page, ec)) {
        main_.Host().Beep(TBeepKind::Exclamation);
        main_.Ask(TMsgDlgType::mtWarning,
                  std::string(kHelpMissingText) + "\n" + page + "\n\nヘルプはプログラムフォルダのフォルダ「" +
                      std::string(kHelpFolderName) + "」に置かれます。",
                  mbOK);
        return false;
    }
    // The help window gets the resolved folder with the page, so links between pages resolve
    // there.
    main_.Host().ShowHelp({folder, page});
    return true;
}

// The returned function calls back into this object and must not outlive it.
std::function<void(std::string_view)> THelpCommands::TopicOpener() {
    return [this](std::string_view topic) { ShowTopic(topic); };
}

}  // namespace tazel
