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
#include "app/file/last_session.h"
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
      preview_(std::make_unique<TPreviewCommands>(*this)),
      recovery_(std::make_unique<TDocumentRecovery>(*this)) {
    if (!editor_) editor_ = std::make_unique<TEditorExMain>();
    if (!programFolder_.empty() && programFolder_.back() != '/') programFolder_.push_back('/');
    editor_->OnChange = [this] { Editor1Change(); };
    editor_->OnSelectionModeChange = [this] { Editor1SelectionModeChange(); };
    editor_->OnTopRowChange = [this] { Editor1TopRowChange(); };
    mainMenu_.Name = "MainMenu1";
    popupMenu_.Name = "PopupMenu1";
    // The document the editor shows from the start is the first open one.
    documents_.Add(std::make_unique<TDocument>(editor_->Control().SharedDocument(), editor_->SharedFountain()));
    BuildMenus();
}

TTazelMain::~TTazelMain() {
    // The journal lets go of the document before the editor goes.
    recovery_.reset();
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

    BuildWindowMenu(mainMenu_.Add("Window1", "ウィンドウ(&W)"));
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
        // A command may have changed any item (enabled, checked, captions,
        // items added or taken away): the menus on screen follow the tree.
        if (commandDepth_ == 0) host_.MenuChanged(mainMenu_);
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

void TTazelMain::DesktopColorsChanged() {
    if (!settings_.SysColorOn) return;
    editor_->ApplyViewSettings(ShownSettings());
    files_->ApplyFileTypeView(CurrentPath());
    // The other documents' colours are set again when they are shown.
    SettingsApplied();
}

// ---------------------------------------------------------------- start-up

void TTazelMain::FormCreate() {
    // The keyword lists start empty; step by step as the window is built.
    keywords_.clear();
    for (const char* name : kKeywordFiles) keywords_[name];

    // The main settings file: a missing or unreadable file gives the defaults.
    std::error_code ec;
    firstStart_ = !fs::exists(MainSettingsFileName(), ec) && !ec;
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
    HookDocument(editor_->Control().Document());
    editor_->ApplySettings(ShownSettings());
    CurrentDocument().SettingsApplied = settingsGeneration_;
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

std::string TTazelMain::DocumentFolder() const {
    return CurrentPath() == UntitledName ? std::string() : ExtractFileDir(CurrentPath());
}

std::string TTazelMain::DialogFolder() const {
    if (settings_.DftDirOn) return settings_.DftDir;
    // The files a page links to, and the pages beside it, are mostly in its
    // own folder. An untitled document, or one whose folder has gone, leaves
    // the choice to the dialog.
    const std::string folder = DocumentFolder();
    std::error_code ec;
    return !folder.empty() && fs::is_directory(folder, ec) ? folder : std::string();
}

std::string NotOpenedFilesText(const std::vector<std::string>& rest) {
    constexpr std::size_t kNamed = 3;
    std::string names;
    for (std::size_t i = 0; i < rest.size() && i < kNamed; ++i) {
        if (i > 0) names += ", ";
        names += ExtractFileName(rest[i]);
    }
    if (rest.size() > kNamed) names += " ほか" + std::to_string(rest.size() - kNamed) + "個";
    return "開いていないファイル: " + names + " (一度に開ける文書は1つです)";
}

void TTazelMain::FormShow(const std::vector<std::string>& args) {
    host_.FocusEditor();
    if (args.empty() && settings_.LastSession) OpenLastSession();
    OpenArguments(args);
    // Edits a program that ended without saving left behind come after the
    // files named: they may be their own.
    recovery_->RecoverAtStart();
}

void TTazelMain::OpenArguments(const std::vector<std::string>& args, const std::string& folder) {
    // One document without tabs: the first file named, as it always was.
    const std::size_t count = OpenInTabs() ? args.size() : std::min<std::size_t>(args.size(), 1);
    for (std::size_t i = 0; i < count; ++i) {
        std::error_code ec;
        // The document and the recent-file list keep full paths; a path
        // handed over by another start of the program is relative to that
        // program's folder.
        fs::path given(args[i]);
        if (!folder.empty() && given.is_relative()) given = fs::path(folder) / given;
        fs::path full = fs::absolute(given, ec);
        std::string path = ec ? given.string() : full.lexically_normal().string();
        if (fs::is_regular_file(path, ec)) {
            // Without tabs a file handed to a running window replaces its
            // document: not before the save question.
            RunCommand([&] {
                if (files_->MayOpenFile()) files_->OpenFile(path, 0);
            });
        } else if (!fs::exists(fs::symlink_status(path, ec))) {
            // "tazel newpage.html": a page to be written, as other editors do.
            RunCommand([&] { files_->NewNamedDocument(path); });
        }
    }
    // Without tabs only the first file opens; the user is told about the
    // others rather than left to wonder where they went.
    if (count < args.size()) SetPanel(0, NotOpenedFilesText({args.begin() + static_cast<std::ptrdiff_t>(count), args.end()}));
}

void TTazelMain::WriteSettings(const std::function<void()>& write) {
    try {
        write();
        KeepFirstStartDefaults();
    } catch (const EInOutError& e) {
        // The file named is the one the error is about; one report each.
        const std::string what = e.what();
        if (!unwritableSettings_.insert(what.substr(0, what.find(':'))).second) return;
        host_.Beep(TBeepKind::Exclamation);
        Ask(TMsgDlgType::mtWarning, "設定ファイルに書き込めないため、設定は保存されません。\n" + what, mbOK);
    }
}

void TTazelMain::KeepFirstStartDefaults() {
    if (!firstStart_) return;
    std::error_code ec;
    if (!fs::exists(MainSettingsFileName(), ec)) return;
    firstStart_ = false;
    // The file the first start has just made would otherwise read as an
    // older one, whose missing keys mean Shift_JIS and CR LF.
    TIniFile ini(MainSettingsFileName());
    if (!ini.ValueExists("Editor", "NewCode")) ini.WriteInteger("Editor", "NewCode", settings_.NewCode);
    if (!ini.ValueExists("Editor", "NewReturn")) ini.WriteInteger("Editor", "NewReturn", settings_.NewReturn);
}

void TTazelMain::OpenLastSession() {
    std::vector<TSessionFile> files;
    try {
        files = ReadLastSession(TIniFile(MainSettingsFileName()));
    } catch (const std::exception&) {
        return;
    }
    // One document without tabs: the first file, as a file named would be.
    if (!OpenInTabs() && files.size() > 1) files.resize(1);
    for (const TSessionFile& f : files) {
        std::error_code ec;
        if (!fs::is_regular_file(f.Path, ec)) continue;  // gone since: nothing to say
        RunCommand([&] {
            if (!files_->OpenFile(f.Path, 0) || CurrentDocument().Path != f.Path) return;
            editor_->SetRowCol(std::min(f.Row, std::max(editor_->Control().Lines().Document().Count() - 1, 0)), f.Col);
            editor_->ScrollCaret();
        });
    }
}

void TTazelMain::FormClose() {
    macro_->FormClose();
    preview_->FormClose();
    recovery_->Close();
    if (settings_.LastSession) {
        std::vector<TSessionFile> files;
        documents_.ForEach([&](TDocument& d) {
            if (d.Untitled() || !FileExists(d.Path)) return;
            const bool shown = &d == &CurrentDocument();
            files.push_back({d.Path, shown ? editor_->Row() : d.Place.Row, shown ? editor_->Col() : d.Place.Col});
        });
        WriteSettings([&] {
            TIniFile ini(MainSettingsFileName());
            WriteLastSession(ini, files);
        });
    }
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
    bool any = false;
    documents_.ForEach([&](TDocument& d) { any = any || d.Modified; });
    if (!any) return true;
    bool goOn = false;
    RunCommand([&] { goOn = AskSaveAll(false); });
    return goOn;
}

// ---------------------------------------------------------------- documents

void TTazelMain::HookDocument(TEditorScreenStrings& text) {
    text.OnWrapProgress = [this](uint64_t done, uint64_t total) { wrapProgress_(done, total); };
}

void TTazelMain::SwitchTo(TDocument& doc) {
    if (&doc == &CurrentDocument() || documents_.IndexOf(doc) == documents_.Count()) return;
    TDocument& old = CurrentDocument();
    old.Place = editor_->Control().Place();
    old.Bookmarks = edit_->Bookmarks();
    documents_.SetCurrentIndex(documents_.IndexOf(doc));
    editor_->ShowDocument(doc.SharedText(), doc.SharedFountain(), doc.Place);
    edit_->SetBookmarks(doc.Bookmarks);
    if (doc.SettingsApplied != settingsGeneration_) {
        // Settings changed while another document was shown.
        doc.SettingsApplied = settingsGeneration_;
        try {
            editor_->ApplySettings(ShownSettings());
        } catch (const EWrapStopped&) {
        }
        files_->ApplyFileTypeView(doc.Path);
    }
    documents_.Notify(TDocumentEvent::Current, doc);
    editor_->SyncView();
    RefreshStatus();
}

void TTazelMain::SwitchBy(int step) {
    const auto n = static_cast<long>(documents_.Count());
    if (n < 2) return;
    const long i = ((static_cast<long>(documents_.CurrentIndex()) + step) % n + n) % n;
    SwitchTo(documents_.At(static_cast<std::size_t>(i)));
}

TDocument& TTazelMain::NewDocument() {
    auto text = std::make_shared<TEditorScreenStrings>();
    HookDocument(*text);
    auto doc = std::make_unique<TDocument>(std::move(text), editor_->NewFountain());
    doc->UntitledNumber = documents_.FreeUntitledNumber();
    doc->CodeLabel = std::string(files_->NewDocumentCodeLabel());
    // Stale settings: the switch applies them and the colouring of an
    // untitled document.
    doc->SettingsApplied = 0;
    TDocument& added = documents_.Add(std::move(doc));
    documents_.Notify(TDocumentEvent::Opened, added);
    SwitchTo(added);
    SyncWindowMenu();
    return added;
}

void TTazelMain::DiscardDocument(TDocument& doc, TDocument& then) {
    if (documents_.IndexOf(doc) == documents_.Count()) return;
    if (documents_.Count() == 1) {
        // The last one is never removed: it stays, as after "新規作成".
        return;
    }
    if (&doc == &CurrentDocument()) {
        TDocument* next = &then;
        if (next == &doc || documents_.IndexOf(*next) == documents_.Count()) {
            const std::size_t i = documents_.IndexOf(doc);
            next = &documents_.At(i + 1 < documents_.Count() ? i + 1 : i - 1);
        }
        SwitchTo(*next);
    }
    Forget(doc);
    SyncWindowMenu();
    RefreshStatus();
}

void TTazelMain::Forget(TDocument& doc) {
    // Out of the list before the listeners hear of it, so that what they
    // show of the list is already without it; destroyed after them.
    std::unique_ptr<TDocument> gone = documents_.Remove(doc);
    if (gone) documents_.Notify(TDocumentEvent::Closing, *gone);
}

bool TTazelMain::CloseDocument(TDocument& doc) {
    if (documents_.IndexOf(doc) == documents_.Count()) return true;
    if (doc.Modified) {
        SwitchTo(doc);
        if (!files_->AskSaveChanges()) return false;
    }
    if (documents_.Count() == 1) {
        // The window keeps one document: a fresh untitled one in its place.
        TDocument& fresh = NewDocument();
        Forget(doc);
        // The new one is plain "新規作成" again.
        fresh.UntitledNumber = 0;
        fresh.UntitledNumber = documents_.FreeUntitledNumber();
        SyncWindowMenu();
        RefreshStatus();
        return true;
    }
    // The tab to the right takes its place, else the one to the left.
    const std::size_t i = documents_.IndexOf(doc);
    DiscardDocument(doc, documents_.At(i + 1 < documents_.Count() ? i + 1 : i - 1));
    return true;
}

bool TTazelMain::CloseAllDocuments() {
    std::vector<TDocument*> all;
    documents_.ForEach([&](TDocument& d) { all.push_back(&d); });
    for (TDocument* d : all)
        if (!CloseDocument(*d)) return false;
    return true;
}

bool TTazelMain::AskSaveAll(bool forgetDeclined) {
    std::vector<TDocument*> all;
    documents_.ForEach([&](TDocument& d) { all.push_back(&d); });
    for (TDocument* d : all) {
        if (!d->Modified) continue;
        SwitchTo(*d);
        if (!files_->AskSaveChanges()) return false;
        if (forgetDeclined) d->Modified = false;
    }
    return true;
}

void TTazelMain::SettingsApplied() {
    ++settingsGeneration_;
    CurrentDocument().SettingsApplied = settingsGeneration_;
}

void TTazelMain::BuildWindowMenu(TMenuItem& window) {
    window.OnPopup = [this](TMenuItem&) { SyncWindowMenu(); };
    window.Add("NextWindow1", "次のタブ(&N)", "Ctrl+Tab", "次のタブに切り替える").OnClick = [this](TMenuItem&) {
        SwitchBy(1);
    };
    window.Add("PrevWindow1", "前のタブ(&P)", "Shift+Ctrl+Tab", "前のタブに切り替える").OnClick =
        [this](TMenuItem&) { SwitchBy(-1); };
    window.AddSeparator();
    window.Add("CloseWindow1", "閉じる(&C)", "Ctrl+W", "現在のファイルを閉じる").OnClick = [this](TMenuItem&) {
        CloseDocument(CurrentDocument());
    };
    window.Add("CloseAll1", "すべて閉じる(&L)", "", "開いているファイルをすべて閉じる").OnClick = [this](TMenuItem&) {
        CloseAllDocuments();
    };
    window.AddSeparator().Name = "WindowSep2";
}

void TTazelMain::SyncWindowMenu() {
    TMenuItem* window = mainMenu_.Find("Window1");
    if (!window) return;
    // The items after the last separator are the documents, one each.
    std::size_t fixed = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(window->Count()); ++i)
        if (window->Items(static_cast<int>(i)).Name == "WindowSep2") fixed = i + 1;
    bool same = static_cast<std::size_t>(window->Count()) == fixed + documents_.Count();
    while (static_cast<std::size_t>(window->Count()) > fixed + documents_.Count())
        window->Delete(window->Count() - 1);
    while (static_cast<std::size_t>(window->Count()) < fixed + documents_.Count()) {
        const std::size_t n = static_cast<std::size_t>(window->Count()) - fixed;
        TMenuItem& item = window->Add("mnuWindow" + std::to_string(n), "");
        item.Tag = static_cast<int>(n);
        item.OnClick = [this](TMenuItem& sender) {
            if (sender.Tag >= 0 && static_cast<std::size_t>(sender.Tag) < documents_.Count())
                SwitchTo(documents_.At(static_cast<std::size_t>(sender.Tag)));
        };
    }
    for (std::size_t n = 0; n < documents_.Count(); ++n) {
        TMenuItem& item = window->Items(static_cast<int>(fixed + n));
        const TDocument& d = documents_.At(n);
        item.Caption = (n < 9 ? "&" + std::to_string(n + 1) + " " : std::string()) + (d.Modified ? "*" : "") + d.Name();
        item.ShortCut = n < 9 ? "Alt+" + std::to_string(n + 1) : std::string();
        item.Hint = d.Path;
        item.Checked = n == documents_.CurrentIndex();
    }
    for (const char* name : {"NextWindow1", "PrevWindow1"}) {
        TMenuItem& item = MenuItem(name);
        item.Enabled = documents_.Count() > 1;
    }
    (void)same;
    host_.MenuChanged(*window);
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
    // The Edit menu's item and the context menu's one show the same mode.
    for (TMenuItem* item : {mainMenu_.Find("BoxSelectMode1"), popupMenu_.Find("BoxSelectMode2")})
        if (item) {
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
    // The code and line-end labels belong to the document shown.
    if (index == 5) CurrentDocument().CodeLabel = std::string(text);
    if (index == 6) CurrentDocument().ReturnLabel = std::string(text);
    host_.SetStatusPanel(index, text);
}

void TTazelMain::RefreshStatus() {
    TDocument& doc = CurrentDocument();
    const bool modified = doc.Modified;
    SetPanel(1, modified ? "変更あり" : "");
    title_ = (modified ? "*" : "") + doc.Name() + doc.ReadOnlySuffix + std::string(kTitleSuffix);
    host_.SetTitle(title_);
    SetPanel(2, std::to_string(editor_->GetTextLen()) + "bytes");
    ShowCaretPosition();
    if (panels_[5] != doc.CodeLabel) SetPanel(5, std::string(doc.CodeLabel));
    if (panels_[6] != doc.ReturnLabel) SetPanel(6, std::string(doc.ReturnLabel));
    SetPanel(7, doc.Path);
    if (&doc != notifiedDoc_ || doc.Name() != notifiedName_ || doc.Modified != notifiedModified_) {
        notifiedDoc_ = &doc;
        notifiedName_ = doc.Name();
        notifiedModified_ = doc.Modified;
        documents_.Notify(TDocumentEvent::Changed, doc);
        SyncWindowMenu();
    }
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
    // Undoing or redoing back to the text on disk leaves nothing to save.
    SetModified(!editor_->Control().Document().UndoObj().AtSavedState());
    preview_->LivePreview().TextChanged();
    if (commandDepth_ > 0 || refreshPosted_) return;
    refreshPosted_ = true;
    host_.Post([this] {
        refreshPosted_ = false;
        RefreshStatus();
    });
}

}  // namespace tazel
