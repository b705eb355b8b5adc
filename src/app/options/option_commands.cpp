// The settings dialog, registered tags and files, and the shortcuts of "Key.ini".
#include "app/options/option_commands.h"

#include <filesystem>

#include "app/file/file_commands.h"
#include "app/help/help_commands.h"
#include "app/html/html_commands.h"
#include "app/options/key_assign.h"
#include "app/menu_item.h"
#include "app/options/setting_form.h"
#include "app/tazel_main.h"
#include "platform/ini_file.h"

namespace tazel {

TOptionCommands::TOptionCommands(TTazelMain& main) : main_(main) {}

std::string TOptionCommands::TagIniFileName() const { return main_.ProgramFolder() + "Tag.ini"; }
std::string TOptionCommands::KeyIniFileName() const { return main_.ProgramFolder() + std::string(kKeyIniName); }

// The shortcuts are read last, so the walk over the main menu also meets the registered-tag items
// that ReadRegisteredTags may have just added.
void TOptionCommands::FormCreate() {
    ReadRegisteredFiles();
    ReadRegisteredTags();
    ReadKeyAssignments();
}

// The items are built only when "RsvFile2" is absent, so a second call refreshes the list without
// adding them twice. The list is then read afresh from the main settings file.
void TOptionCommands::ReadRegisteredFiles() {
    TMenuItem* rsvFile1 = main_.PopupMenu().Find("RsvFile1");
    if (!rsvFile1) return;
    if (!rsvFile1->Find("RsvFile2"))
        AddRegisteredFileItems(
            *rsvFile1, [this](TMenuItem&) { RsvFile2Click(); }, [this](TMenuItem& sender) { RsvFileClick(sender); });
    try {
        files_ = tazel::ReadRegisteredFiles(TIniFile(main_.MainSettingsFileName()));
    } catch (const std::exception&) {
        files_.clear();  // an unreadable settings file registers nothing
    }
    ShowRegisteredFiles(*rsvFile1, files_);
}

// The tag items are created only while mnuRsvTag0 has no children. Later calls only refill their
// captions from "Tag.ini".
void TOptionCommands::ReadRegisteredTags() {
    TMenuItem* rsvTag0 = main_.MainMenu().Find("mnuRsvTag0");
    if (!rsvTag0) return;
    if (rsvTag0->Count() == 0) AddRegisteredTagItems(*rsvTag0, [this](TMenuItem& sender) { RsvTagClick(sender); });
    try {
        tags_ = tazel::ReadRegisteredTags(TIniFile(TagIniFileName()));
    } catch (const std::exception&) {
        tags_.clear();
    }
    ShowRegisteredTags(*rsvTag0, tags_);
}

void TOptionCommands::ReadKeyAssignments() {
    try {
        LoadKeyAssignments(main_.MainMenu(), TIniFile(KeyIniFileName()));
    } catch (const std::exception&) {
        // An unreadable file leaves the design shortcuts.
    }
}

// A list longer than kMaxRegisteredTags loses its tail. The file is written before tags_ and the
// menu change, so a write that throws leaves both as they were. MenuChanged then lets the host
// show the rebuilt submenu.
void TOptionCommands::StoreTags(std::vector<TRegisteredTag> tags) {
    if (tags.size() > static_cast<std::size_t>(kMaxRegisteredTags)) tags.resize(kMaxRegisteredTags);
    TIniFile ini(TagIniFileName());
    WriteRegisteredTags(ini, tags);
    tags_ = std::move(tags);
    if (TMenuItem* rsvTag0 = main_.MainMenu().Find("mnuRsvTag0")) {
        ShowRegisteredTags(*rsvTag0, tags_);
        main_.Host().MenuChanged(*rsvTag0);
    }
}

// This follows the same order as StoreTags, but the list lives in the main settings file and is
// capped at kMaxRegisteredFiles.
void TOptionCommands::StoreFiles(std::vector<std::string> files) {
    if (files.size() > static_cast<std::size_t>(kMaxRegisteredFiles)) files.resize(kMaxRegisteredFiles);
    TIniFile ini(main_.MainSettingsFileName());
    WriteRegisteredFiles(ini, files);
    files_ = std::move(files);
    if (TMenuItem* rsvFile1 = main_.PopupMenu().Find("RsvFile1")) {
        ShowRegisteredFiles(*rsvFile1, files_);
        main_.Host().MenuChanged(*rsvFile1);
    }
}

// FormShow fills the form before it is shown. The form lives on this stack frame for the whole
// modal run.
void TOptionCommands::Setting1Click() {
    TSettingForm1 form(main_, *this);
    form.FormShow();
    form.OnHelp = main_.HelpCommands().TopicOpener();
    main_.Host().ShowModalForm(form);
}

// An untitled document passes an empty path, so the dialog gets no current file. The edited list
// is stored only when the dialog ends with OK.
void TOptionCommands::RsvFile2Click() {
    const std::string& path = main_.CurrentPath();
    TRsvFileForm1 form(main_.Host(), files_, path == UntitledName ? std::string() : path,
                       main_.Host().WindowBounds());
    if (main_.Host().ShowModalForm(form) == TModalResult::mrOk) StoreFiles(form.Files);
}

// The item's Tag indexes tags_. A tag outside the list does nothing. The insertion is built from
// the tag and the editor's selected text.
void TOptionCommands::RsvTagClick(const TMenuItem& sender) {
    if (sender.Tag < 0 || sender.Tag >= static_cast<int>(tags_.size())) return;
    main_.HtmlCommands().Insert(
        RegisteredTagInsertion(tags_[static_cast<std::size_t>(sender.Tag)], main_.Editor1().Control().SelText()));
}

// Opening waits on MayOpenFile. The error_code overload makes an unreadable path count as missing
// instead of throwing.
void TOptionCommands::RsvFileClick(const TMenuItem& sender) {
    if (sender.Tag < 0 || sender.Tag >= static_cast<int>(files_.size())) return;
    const std::string path = files_[static_cast<std::size_t>(sender.Tag)];
    if (!main_.FileCommands().MayOpenFile()) return;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        main_.FileCommands().OpenFile(path, 0);
    } else {
        // The entry stays: the file may come back.
        main_.Host().Beep(TBeepKind::Exclamation);
        main_.Host().MessageBox({TMsgDlgType::mtWarning, std::string(kFileNotFoundText), mbOK});
    }
}

}  // namespace tazel
