// The main window's logic: start-up, settings, shutdown, the status bar and
// the editor's events.
#include "app/tazel_main.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "app/edit/edit_commands.h"
#include "app/file/file_commands.h"
#include "app/editor_ex_main.h"
#include "app/help/help_commands.h"
#include "app/html/html_commands.h"
#include "app/macro/macro_commands.h"
#include "app/options/option_commands.h"
#include "app/edit/preview_commands.h"
#include "app/search/search_commands.h"
#include "app/html/image_size.h"
#include "app/program_folder.h"
#include "app/path_util.h"
#include "jcode/file_text.h"
#include "platform/cp932.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/text_lines.h"

namespace tazel {

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kNoWords;
constexpr const char* kKeywordFiles[] = {"HTML.KWD", "PASCAL.KWD", "RUBY.KWD", "CSS.KWD", "JS.KWD"};


}  // namespace

std::string FormatCaretPosition(int line, int column) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%5d:%4d", line, column);
    return buf;
}

TTazelMain::TTazelMain(MainHost& host, std::string programFolder, std::unique_ptr<TEditorExMain> editor)
    : host_(host),
      programFolder_(std::move(programFolder)),
      editor_(std::move(editor)),
      files_(std::make_unique<TFileCommands>(*this)),
      edit_(std::make_unique<TEditCommands>(*this)),
      search_(std::make_unique<TSearchCommands>(*this)),
      html_(std::make_unique<THtmlCommands>(*this)),
      macro_(std::make_unique<TMacroCommands>(*this)),
      option_(std::make_unique<TOptionCommands>(*this)),
      help_(std::make_unique<THelpCommands>(*this)),
      preview_(std::make_unique<TPreviewCommands>(*this)) {
    if (!editor_) editor_ = std::make_unique<TEditorExMain>();
    if (!programFolder_.empty() && programFolder_.back() != '/') programFolder_.push_back('/');
    editor_->OnChange = [this] { Editor1Change(); };
    editor_->OnSelectionModeChange = [this] { Editor1SelectionModeChange(); };
    editor_->OnTopRowChange = [this] { Editor1TopRowChange(); };
    mainMenu_.Name = "MainMenu1";
    popupMenu_.Name = "PopupMenu1";
    BuildMenus();
}

TTazelMain::~TTazelMain() {
    editor_->OnChange = nullptr;
    editor_->OnSelectionModeChange = nullptr;
    editor_->OnTopRowChange = nullptr;
}

const std::string& TTazelMain::CurrentPath() const noexcept { return files_->CurrentPath(); }
bool TTazelMain::Modified() const noexcept { return files_->Modified(); }
void TTazelMain::SetModified(bool value) noexcept { files_->SetModified(value); }

std::string TTazelMain::MainSettingsFileName() const { return programFolder_ + kMainSettingsName; }

TMenuItem& TTazelMain::MenuItem(std::string_view name) {
    TMenuItem* item = mainMenu_.Find(name);
    if (!item) throw std::out_of_range("no menu item " + std::string(name));
    return *item;
}

void TTazelMain::BuildMenus() {
    auto on = [this](void (TTazelMain::*f)()) { return [this, f](TMenuItem&) { (this->*f)(); }; };

    files_->BuildMenu(mainMenu_.Add("File1", "ファイル(&F)"));
    edit_->BuildMenu(mainMenu_.Add("Edit1", "編集(&E)"));
    edit_->BuildPopupMenu(popupMenu_);
    search_->BuildMenu(mainMenu_.Add("Find1", "検索(&S)"));
    html_->BuildMenu(mainMenu_.Add("HTMLTag1", "HTMLタグ挿入(&T)"));

    TMenuItem& option = mainMenu_.Add("Option1", "オプション(&O)");
    option.Add("Setting1", "エディタ設定(&S)...", "", "エディタ設定ダイアログを開く").OnClick =
        [this](TMenuItem&) { option_->Setting1Click(); };
    option.AddSeparator();
    macro_->AddMenuItems(option);
    option.AddSeparator();
    option.Add("OverWrite1", "上書き(&W)", "", "カーソルの設定をする").OnClick = on(&TTazelMain::OverWrite1Click);

    help_->BuildMenu(mainMenu_.Add("Help1", "ヘルプ(&H)"));
}

// ---------------------------------------------------------------- commands

void TTazelMain::ShowError(std::string_view message) {
    TMessageBoxRequest r;
    r.type = TMsgDlgType::mtError;
    r.text = std::string(message);
    r.buttons = mbOK;
    host_.MessageBox(r);
}

TModalResult TTazelMain::Ask(TMsgDlgType type, std::string_view text, unsigned buttons, TMsgDlgBtn defaultButton) {
    TMessageBoxRequest r;
    r.type = type;
    r.text = std::string(text);
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    return host_.MessageBox(r);
}

void TTazelMain::RunCommand(const std::function<void()>& command) {
    // A find lets events through while it runs; a command that came in
    // meanwhile would change the document under it.
    if (editor_ && editor_->Control().Searching()) return;
    // A command that moves the caret or changes the text leaves the caret
    // in view; one that only scrolls (or does nothing to the editor) leaves
    // the view where the user put it.
    const int row = editor_->Row(), col = editor_->Col();
    const std::uint64_t edits = edits_;
    ++commandDepth_;
    try {
        command();
    } catch (const std::exception& e) {
        ShowError(e.what());
    } catch (...) {
        ShowError("予期しないエラーが発生しました。");
    }
    --commandDepth_;
    try {
        if (editor_->Row() != row || editor_->Col() != col || edits_ != edits) editor_->ScrollCaret();
        editor_->SyncView();
        RefreshStatus();
    } catch (...) {
        // The status bar is only a view; a failure to fill it must not
        // take the program down.
    }
}

void TTazelMain::MenuClick(TMenuItem& item) {
    RunCommand([&item] { item.Click(); });
}

void TTazelMain::MenuPopup(TMenuItem& item) {
    if (item.OnPopup) RunCommand([&item] { item.OnPopup(item); });
}

// ---------------------------------------------------------------- start-up

void TTazelMain::FormCreate() {
    // The keyword lists start empty; step by step as the window is built.
    keywords_.clear();
    for (const char* name : kKeywordFiles) keywords_[name];

    // The main settings file: a missing or unreadable file gives the defaults.
    try {
        settings_ = ReadMainSettings(TIniFile(MainSettingsFileName()));
    } catch (const std::exception&) {
        settings_ = TMainSettings();
    }
    const TWindowBounds wanted{settings_.Left, settings_.Top, settings_.Width, settings_.Height};
    host_.SetWindowBounds(KeepOnScreen(wanted, host_.AvailableScreenArea(wanted)));
    wrapProgress_.GetPanel = [this] { return Panel(0); };
    wrapProgress_.SetPanel = [this](const std::string& text) { SetPanel(0, text); };
    wrapProgress_.ProcessMessages = [this] { host_.ProcessMessages(); };
    wrapProgress_.WhileBusy = [this](const std::function<void()>& f) {
        // Input, paint and commands keep out of the rows being cut.
        TEditorEx::TLoadingScope busy(editor_->Control());
        f();
    };
    editor_->Control().Document().OnWrapProgress = [this](uint64_t done, uint64_t total) { wrapProgress_(done, total); };
    editor_->ApplySettings(settings_);
    if (settings_.Ins) {
        editor_->SetOverWrite(true);
        MenuItem("OverWrite1").Checked = true;
    }

    html_->FormCreate();
    ReadKeywordLists();
    edit_->FormCreate();
    search_->FormCreate();
    macro_->FormCreate();
    // Registered files and tags, then the shortcuts over the finished menus.
    option_->FormCreate();
    preview_->FormCreate();

    // Any value other than 1 leaves the window normal.
    host_.SetWindowMaximized(settings_.WinSt == 1);

    ShowInsertMode();
    files_->FormCreate();
    RefreshStatus();
    files_->ApplyFileTypeView(UntitledName);
    host_.MenuChanged(mainMenu_);

    if (settings_.PrgLh0 && !settings_.PrgPath0.empty()) {
        try {
            host_.StartProcess(settings_.PrgPath0);
        } catch (...) {
            // The companion program is a convenience; its failure is ignored.
        }
    }
}

void TTazelMain::ReadKeywordLists() {
    for (const char* name : kKeywordFiles) {
        std::string file = programFolder_ + name;
        if (!FileExists(file)) continue;
        try {
            keywords_[name] = SplitLineCopies(ReadFileBytes(file));
        } catch (const std::exception&) {
            // An unreadable list is as good as a missing one.
        }
    }
}

const std::vector<std::string>& TTazelMain::KeywordList(std::string_view name) const {
    auto it = keywords_.find(name);
    return it == keywords_.end() ? kNoWords : it->second;
}

std::string TTazelMain::DialogFolder() const {
    return settings_.DftDirOn ? settings_.DftDir : std::string();
}

void TTazelMain::FormShow(const std::vector<std::string>& args) {
    host_.FocusEditor();
    if (args.empty()) return;
    std::error_code ec;
    // The document and the recent-file list keep full paths.
    fs::path full = fs::absolute(args[0], ec);
    std::string path = ec ? args[0] : full.lexically_normal().string();
    if (fs::is_regular_file(path, ec)) {
        RunCommand([&] { files_->LoadDocument(path, 0); });
    } else if (!fs::exists(fs::symlink_status(path, ec))) {
        // "tazel newpage.html": a page to be written, as other editors do.
        RunCommand([&] { files_->NewNamedDocument(path); });
    }
}

void TTazelMain::WriteSettings(const std::function<void()>& write) {
    try {
        write();
    } catch (const EInOutError& e) {
        // The file named is the one the error is about; one report each.
        const std::string what = e.what();
        if (!unwritableSettings_.insert(what.substr(0, what.find(':'))).second) return;
        host_.Beep(TBeepKind::Exclamation);
        Ask(TMsgDlgType::mtWarning, "設定ファイルに書き込めないため、設定は保存されません。\n" + what, mbOK);
    }
}

void TTazelMain::FormClose() {
    macro_->FormClose();
    preview_->FormClose();
    WriteSettings([this] {
        TIniFile ini(MainSettingsFileName());
        if (!host_.WindowIsNormal()) {
            ini.WriteInteger("Win", "WinSt", 1);
        } else {
            TWindowBounds b = host_.WindowBounds();
            ini.WriteInteger("Win", "Top", b.top);
            ini.WriteInteger("Win", "Left", b.left);
            ini.WriteInteger("Win", "Height", b.height);
            ini.WriteInteger("Win", "Width", b.width);
            ini.WriteInteger("Win", "WinSt", 0);
        }
    });
}

bool TTazelMain::FormCloseQuery() {
    if (!Modified()) return true;
    bool goOn = false;
    RunCommand([&] { goOn = files_->AskSaveChanges(); });
    return goOn;
}

// ---------------------------------------------------------------- options

void TTazelMain::OverWrite1Click() {
    bool on = !editor_->OverWrite();
    editor_->SetOverWrite(on);
    settings_.Ins = on;
    TMenuItem& item = MenuItem("OverWrite1");
    item.Checked = on;
    host_.MenuChanged(item);
    ShowInsertMode();
    WriteSettings([&] { TIniFile(MainSettingsFileName()).WriteBool("Editor", "Ins", on); });
}

void TTazelMain::Editor1SelectionModeChange() {
    const bool box = editor_->SelectionMode();
    // The user's own free-caret choice stays whatever the mode.
    if (!settings_.FreeCaret) editor_->SetFreeCaret(box);
    for (const char* name : {"BoxSelectMode1", "BoxSelectMode2"})
        if (TMenuItem* item = mainMenu_.Find(name)) {
            item->Checked = box;
            host_.MenuChanged(*item);
        }
}

void TTazelMain::KeepCaretInView() {
    const int top = editor_->TopRow();
    const int last = top + editor_->VisibleRows() - 1;
    const int row = editor_->Row();
    if (row > last && last >= top)
        editor_->SetRowCol(last, editor_->Col());
    else if (row < top)
        editor_->SetRowCol(top, editor_->Col());
    else
        return;
    ShowCaretPosition();
}

void TTazelMain::Editor1TopRowChange() {
    if (settings_.LockOn) KeepCaretInView();
}

void TTazelMain::MouseWheel(int delta, bool overLeftMargin) {
    if (delta == 0) return;
    const bool up = delta > 0;
    const int lastTop = std::max(editor_->RowCount() - 1, 0);
    auto scrollBy = [&](int rows) {
        editor_->SetTopRow(std::clamp(editor_->TopRow() + (up ? -rows : rows), 0, lastTop));
    };
    if (overLeftMargin) {
        scrollBy(std::max(editor_->VisibleRows(), 1));
        return;
    }
    for (int i = 0; i < 3; ++i) {
        scrollBy(1);
        if (settings_.LockOn) KeepCaretInView();
    }
}

void TTazelMain::Editor1DblClick() {
    RunCommand([this] { preview_->Editor1DblClick(); });
}

TEditorCursor TTazelMain::Editor1MouseMove(int x, int y, TEditorCursor editorChoice) {
    try {
        return preview_->Editor1MouseMove(x, y, editorChoice);
    } catch (...) {
        // Only the pointer's shape: the editor's own choice stands.
        return editorChoice;
    }
}

// ---------------------------------------------------------------- status

void TTazelMain::SetPanel(int index, std::string_view text) {
    panels_.at(static_cast<std::size_t>(index)) = std::string(text);
    host_.SetStatusPanel(index, text);
}

void TTazelMain::RefreshStatus() {
    const bool modified = files_->Modified();
    SetPanel(1, modified ? "変更あり" : "");
    title_ = (modified ? "*" : "") + ExtractFileName(files_->CurrentPath()) + files_->ReadOnlySuffix() +
             std::string(kTitleSuffix);
    host_.SetTitle(title_);
    SetPanel(2, std::to_string(editor_->GetTextLen()) + "bytes");
    ShowCaretPosition();
    SetPanel(7, files_->CurrentPath());
}

void TTazelMain::ShowCaretPosition() {
    int row = editor_->Row();
    int col = editor_->Col();
    if (settings_.NumMode)
        SetPanel(3, FormatCaretPosition(editor_->RowToLine(row) + 1, editor_->ColToLineOffset(row, col) + 1));
    else
        SetPanel(3, FormatCaretPosition(row + 1, col + 1));
    // The preview follows the caret (and notices another document).
    preview_->LivePreview().StateChanged();
}

void TTazelMain::ShowInsertMode() {
    SetPanel(4, editor_->OverWrite() ? "上書" : "挿入");
}

void TTazelMain::Editor1KeyDown(bool escape) {
    if (escape) {
        macro_->EscapePressed();
        search_->EscapePressed();
        files_->EscapePressed();
        wrapProgress_.Stop();
    }
    RefreshStatus();
}

void TTazelMain::Editor1KeyUp() { RefreshStatus(); }

void TTazelMain::Editor1UnmappableInput(int count) {
    if (count <= 0) return;
    host_.Beep(TBeepKind::Exclamation);
    TMessageBoxRequest r;
    r.type = TMsgDlgType::mtWarning;
    r.text = "入力された文字のうち" + std::to_string(count) +
             "文字はShift_JISにないため、「?」に置き換えました。";
    host_.MessageBox(r);
}

void TTazelMain::Editor1Change() {
    ++edits_;
    SetModified(true);
    preview_->LivePreview().TextChanged();
    if (commandDepth_ > 0 || refreshPosted_) return;
    refreshPosted_ = true;
    host_.Post([this] {
        refreshPosted_ = false;
        RefreshStatus();
    });
}

}  // namespace tazel
