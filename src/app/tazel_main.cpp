// The main window's logic: start-up, settings, documents, the File menu.
#include "app/tazel_main.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "app/document_codes.h"
#include "app/edit_commands.h"
#include "app/editor_ex_main.h"
#include "app/html_commands.h"
#include "app/macro_commands.h"
#include "app/search_commands.h"
#include "app/image_size.h"
#include "app/program_folder.h"
#include "app/path_util.h"
#include "jcode/file_text.h"
#include "platform/cp932.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"

namespace tazel {

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kNoWords;
constexpr const char* kKeywordFiles[] = {"HTML.KWD", "PASCAL.KWD", "RUBY.KWD", "CSS.KWD", "JS.KWD"};

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return lines;
}

bool IsUntitled(std::string_view path) { return path == UntitledName; }

std::string LocalTimeText(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string PermissionText(mode_t mode) {
    std::string s = "---------";
    const char* letters = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i)
        if (mode & (0400 >> i)) s[static_cast<std::size_t>(i)] = letters[i];
    return s;
}

}  // namespace

std::string ReloadQuestion(std::string_view path) {
    std::string text = "ファイル\"";
    text += path;
    text += "\"\n";
    text += kChangedOutsideText;
    text += "\n";
    text += kReloadText;
    return text;
}

std::string FormatCaretPosition(int line, int column) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%5d:%4d", line, column);
    return buf;
}

double FileTimeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    // The full resolution of the file system: a change within the same
    // second or two is still seen.
    std::time_t secs = st.st_mtim.tv_sec;
    std::tm tm{};
    localtime_r(&secs, &tm);
    // Days from 1899-12-30 of the local calendar date.
    auto daysFromCivil = [](int y, unsigned m, unsigned d) {
        y -= m <= 2;
        const int era = (y >= 0 ? y : y - 399) / 400;
        const unsigned yoe = static_cast<unsigned>(y - era * 400);
        const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + static_cast<int>(doe) - 719468;
    };
    int days = daysFromCivil(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1),
                             static_cast<unsigned>(tm.tm_mday)) -
               daysFromCivil(1899, 12, 30);
    double seconds = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + st.st_mtim.tv_nsec / 1e9;
    double value = days + seconds / 86400.0;
    // A time of exactly 0 means "no file"; a file can hardly carry it, but
    // keep the two apart.
    return value == 0 ? 1e-9 : value;
}

TTazelMain::TTazelMain(MainHost& host, std::string programFolder, std::unique_ptr<TEditorExMain> editor)
    : host_(host),
      programFolder_(std::move(programFolder)),
      editor_(std::move(editor)),
      edit_(std::make_unique<TEditCommands>(*this)),
      search_(std::make_unique<TSearchCommands>(*this)),
      html_(std::make_unique<THtmlCommands>(*this)),
      macro_(std::make_unique<TMacroCommands>(*this)) {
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

TMainEditor& TTazelMain::Editor1() noexcept { return *editor_; }
TEditorEx& TTazelMain::Control() noexcept { return editor_->Editor(); }

std::string TTazelMain::MainSettingsFileName() const { return programFolder_ + kMainSettingsName; }

TMenuItem& TTazelMain::MenuItem(std::string_view name) {
    TMenuItem* item = mainMenu_.Find(name);
    if (!item) throw std::out_of_range("no menu item " + std::string(name));
    return *item;
}

void TTazelMain::BuildMenus() {
    auto on = [this](void (TTazelMain::*f)()) { return [this, f](TMenuItem&) { (this->*f)(); }; };

    TMenuItem& file = mainMenu_.Add("File1", "ファイル(&F)");
    file.OnPopup = on(&TTazelMain::File1Click);
    file.Add("New1", "新規作成(&N)", "Ctrl+N", "新規ファイルを作成する").OnClick = on(&TTazelMain::New1Click);
    file.Add("Open1", "開く(&O)...", "Ctrl+O", "既存のファイルを開く").OnClick = on(&TTazelMain::Open1Click);
    file.Add("Save1", "上書き保存(&S)", "Ctrl+S", "現在のファイルを上書き保存する").OnClick =
        on(&TTazelMain::Save1Click);
    file.Add("SaveAs1", "名前を付けて保存(&A)...", "", "現在のファイルに名前を付けて保存する").OnClick =
        [this](TMenuItem&) { SaveAs1Click(); };
    file.AddSeparator();
    file.Add("Property1", "プロパティ(&P)", "", "ファイルのプロパティダイアログを開く").OnClick =
        on(&TTazelMain::Property1Click);
    file.AddSeparator();
    TMenuItem& recent = file.Add("RecentFile1", "最近使ったファイル(&F)", "", "最近使用したファイルを開く");
    for (int n = 0; n < kRecentCount; ++n) {
        TMenuItem& item = recent.Add("mnuRecentFile" + std::to_string(n), "");
        item.Visible = false;
        item.Tag = n;
        item.OnClick = [this](TMenuItem& sender) { RecentFileClick(sender.Tag); };
    }
    file.AddSeparator();
    file.Add("Exit1", "終了(&X)", "", "Tazelを終了する").OnClick = on(&TTazelMain::Exit1Click);

    edit_->BuildMenu(mainMenu_.Add("Edit1", "編集(&E)"));
    edit_->BuildPopupMenu(popupMenu_);
    search_->BuildMenu(mainMenu_.Add("Find1", "検索(&S)"));
    html_->BuildMenu(mainMenu_.Add("HTMLTag1", "HTMLタグ挿入(&T)"));

    TMenuItem& option = mainMenu_.Add("Option1", "オプション(&O)");
    option.Add("Setting1", "エディタ設定(&S)...", "", "エディタ設定ダイアログを開く");
    option.AddSeparator();
    macro_->AddMenuItems(option);
    option.AddSeparator();
    option.Add("OverWrite1", "上書き(&W)", "", "カーソルの設定をする").OnClick = on(&TTazelMain::OverWrite1Click);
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
    try {
        command();
    } catch (const std::exception& e) {
        ShowError(e.what());
    } catch (...) {
        ShowError("予期しないエラーが発生しました。");
    }
    try {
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
    host_.SetWindowBounds({settings_.Left, settings_.Top, settings_.Width, settings_.Height});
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

    // Any value other than 1 leaves the window normal.
    host_.SetWindowMaximized(settings_.WinSt == 1);

    ShowInsertMode();
    path_ = std::string(UntitledName);
    modified_ = false;
    LoadRecentFiles();
    RefreshStatus();
    ApplyFileTypeView(UntitledName);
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
            keywords_[name] = SplitLines(ReadFileBytes(file));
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
    if (!fs::is_regular_file(args[0], ec)) return;
    // The document and the recent-file list keep full paths.
    fs::path full = fs::absolute(args[0], ec);
    std::string path = ec ? args[0] : full.lexically_normal().string();
    RunCommand([&] { LoadDocument(path, 0); });
}

void TTazelMain::FormClose() {
    macro_->FormClose();
    RunCommand([this] {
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
    if (!modified_) return true;
    bool goOn = false;
    RunCommand([&] { goOn = AskSaveChanges(); });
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
    TIniFile(MainSettingsFileName()).WriteBool("Editor", "Ins", on);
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

// ---------------------------------------------------------------- status

void TTazelMain::SetPanel(int index, std::string_view text) {
    panels_.at(static_cast<std::size_t>(index)) = std::string(text);
    host_.SetStatusPanel(index, text);
}

void TTazelMain::RefreshStatus() {
    SetPanel(1, modified_ ? "変更あり" : "");
    title_ = (modified_ ? "*" : "") + ExtractFileName(path_) + readOnlySuffix_ + std::string(kTitleSuffix);
    host_.SetTitle(title_);
    SetPanel(2, std::to_string(editor_->GetTextLen()) + "bytes");
    ShowCaretPosition();
    SetPanel(7, path_);
}

void TTazelMain::ShowCaretPosition() {
    int row = editor_->Row();
    int col = editor_->Col();
    if (settings_.NumMode)
        SetPanel(3, FormatCaretPosition(editor_->RowToLine(row) + 1, editor_->ColToLineOffset(row, col) + 1));
    else
        SetPanel(3, FormatCaretPosition(row + 1, col + 1));
}

void TTazelMain::ShowInsertMode() {
    SetPanel(4, editor_->OverWrite() ? "上書" : "挿入");
}

void TTazelMain::Editor1KeyDown(bool escape) {
    if (escape) macro_->EscapePressed();
    RefreshStatus();
}

void TTazelMain::Editor1KeyUp() { RefreshStatus(); }

// ---------------------------------------------------------------- colouring

void TTazelMain::ApplyFileTypeView(std::string_view path) {
    struct Bracket {
        const char* left;
        const char* right;
        TSettingColor color;
    };
    const std::string ext = IsUntitled(path) ? std::string() : UpperAscii(ExtractFileExt(path));
    const TMainSettings& s = settings_;
    TEditorFountain& f = editor_->Fountain();

    const char* keywords = nullptr;
    std::vector<Bracket> brackets;
    std::string commenter;
    std::string hexPrefix;
    bool setComment = true;
    bool setInt = true;
    if (ext == ".HTM" || ext == ".HTML") {
        keywords = "HTML.KWD";
        brackets = {{">", "<", s.ClFont},     {"!--", "--", s.ClCom}, {"=\"", "\"", s.ClProp},
                    {"='", "'", s.ClProp},    {"\"", "\"", s.ClProp}, {"'", "'", s.ClProp}};
        setComment = false;
        setInt = false;
    } else if (ext == ".PAS" || ext == ".DFM" || ext == ".DPR" || ext == ".P2A") {
        keywords = "PASCAL.KWD";
        brackets = {{"{", "}", s.ClCom}, {"(*", "*)", s.ClCom}, {"'", "'", s.ClProp}};
        commenter = "//";
        hexPrefix = "$";
    } else if (ext == ".RB" || ext == ".WRB") {
        keywords = "RUBY.KWD";
        brackets = {{"\"", "\"", s.ClProp}, {"'", "'", s.ClProp}};
        commenter = "#";
    } else if (ext == ".CSS") {
        keywords = "CSS.KWD";
        brackets = {{"\"", "\"", s.ClProp}, {"'", "'", s.ClProp}, {"/*", "*/", s.ClCom}};
    } else if (ext == ".JS") {
        keywords = "JS.KWD";
        brackets = {{"\"", "\"", s.ClProp}, {"'", "'", s.ClProp}, {"/*", "*/", s.ClCom}};
        commenter = "//";
    } else {
        commenter = s.QuotStr;
        setInt = false;
    }

    f.Colors().Reserve().SetColor(s.ClTag);
    TReserveWordList& words = f.ReserveWordList();
    words.Clear();
    if (keywords)
        for (const std::string& w : KeywordList(keywords))
            if (!w.empty()) words.Add(w);
    TFountainBracketCollection& coll = f.Brackets();
    coll.Clear();
    for (const Bracket& b : brackets) {
        TFountainBracketItem& item = coll.Add();
        item.SetLeftBracket(b.left);
        item.SetRightBracket(b.right);
        item.ItemColor().SetColor(b.color);
        item.ItemColor().SetBkColor(s.ClBk);
    }
    f.SetCommenter(commenter);
    f.SetHexPrefix(hexPrefix);
    if (setComment) f.Colors().Comment().SetColor(s.ClCom);
    if (setInt) f.Colors().Int().SetColor(s.ClEOF);
}

// ---------------------------------------------------------------- documents

bool TTazelMain::AskSaveChanges() {
    if (!modified_) return true;
    host_.Beep(TBeepKind::Exclamation);
    switch (Ask(TMsgDlgType::mtWarning, kAskSaveText, mbYesNoCancel)) {
        case TModalResult::mrYes:
            // Edits the user asked to keep are not dropped because the save
            // dialog was cancelled: the command stops then.
            return SaveAs1Click();
        case TModalResult::mrNo:
            return true;
        default:
            return false;
    }
}

void TTazelMain::New1Click() {
    if (!AskSaveChanges()) return;
    editor_->Clear();
    path_ = std::string(UntitledName);
    readOnlySuffix_.clear();
    replacedOnOpen_ = 0;
    SetPanel(5, "");
    SetPanel(6, "");
    modified_ = false;
    RefreshStatus();
    ShowCaretPosition();
    ApplyFileTypeView(UntitledName);
    edit_->DocumentReset();
    search_->DocumentReset();
}

void TTazelMain::Open1Click() {
    if (!AskSaveChanges()) return;
    auto chosen = host_.ExecuteOpenDialogEx({std::string(kOpenFilter), DialogFolder()});
    if (chosen && !chosen->fileName.empty()) LoadDocument(chosen->fileName, chosen->CCindex);
}

void TTazelMain::LoadDocument(const std::string& path, int choice) {
    // Everything that can fail comes before the first change.
    TDecodedText decoded = DecodeFileText(ReadFileBytes(path), choice);
    if (!decoded.Error.empty()) throw EReadError(decoded.Error);
    // A zero byte would end the text for the control and for every string
    // routine after it; as a blank the rest of the file survives a save.
    std::size_t zeros = 0;
    for (char& c : decoded.Text)
        if (c == '\0') {
            c = ' ';
            ++zeros;
        }
    const bool readOnly = IsReadOnlyFile(path);

    editor_->SetText(std::move(decoded.Text));
    SetPanel(6, decoded.ReturnLabel);
    SetPanel(5, decoded.CodeLabel);
    readOnlySuffix_ = readOnly ? std::string(kReadOnlySuffix) : std::string();
    if (settings_.CTmSp) fileTime_ = FileTimeOf(path);
    ApplyFileTypeView(path);
    editor_->SetSelStart(0);
    path_ = path;
    modified_ = false;
    replacedOnOpen_ = decoded.Replaced;
    RefreshStatus();
    editor_->ClearFindString();
    edit_->DocumentReset();
    search_->DocumentReset();
    AddRecentFile(path);
    StoreRecentFiles();

    if (zeros > 0)
        Ask(TMsgDlgType::mtWarning,
            "ファイルにNUL文字(0x00)が " + std::to_string(zeros) + " 個含まれていたため、空白に置き換えて読み込みました。",
            mbOK);
    for (const std::string& warning : OpenWarnings(decoded)) Ask(TMsgDlgType::mtWarning, warning, mbOK);
}

bool TTazelMain::SaveDocument(const std::string& path, int returnChoice, int codeChoice) {
    if (replacedOnOpen_ > 0 && path == path_) {
        host_.Beep(TBeepKind::Exclamation);
        std::string text = "このファイルを開いたときに、表せない文字 " + std::to_string(replacedOnOpen_) +
                           " 個を「?」に置き換えました。\n上書き保存すると元の文字は失われます。保存しますか？";
        if (Ask(TMsgDlgType::mtWarning, text, mbYesNo, mbNo) != TModalResult::mrYes) return false;
    }
    std::string text = editor_->GetText();
    bool references = false;
    if (auto question = UnwritableCharsQuestion(text, codeChoice, path)) {
        host_.Beep(TBeepKind::Exclamation);
        if (Ask(TMsgDlgType::mtWarning, question->text, mbYesNo, question->defaultButton) != TModalResult::mrYes)
            return false;
        references = question->references;
    }
    TEncodedText encoded = EncodeFileText(std::move(text), codeChoice, returnChoice, references);
    // Written beside the target and renamed over it: a failure leaves the old
    // file, and this document's labels, path and flag as they were.
    WriteFileAtomic(path, encoded.Bytes);
    SetPanel(5, encoded.CodeLabel);
    SetPanel(6, encoded.ReturnLabel);
    readOnlySuffix_ = IsReadOnlyFile(path) ? std::string(kReadOnlySuffix) : std::string();
    if (settings_.CTmSp) fileTime_ = FileTimeOf(path);
    ApplyFileTypeView(path);
    path_ = path;
    modified_ = false;
    replacedOnOpen_ = 0;
    RefreshStatus();
    AddRecentFile(path);
    StoreRecentFiles();
    return true;
}

void TTazelMain::Save1Click() {
    if (IsUntitled(path_)) {
        SaveAs1Click();
        return;
    }
    if (FileExists(path_) && IsReadOnlyFile(path_)) {
        host_.Beep(TBeepKind::Plain);
        Ask(TMsgDlgType::mtWarning, kReadOnlyText, mbOK);
        return;
    }
    SaveDocument(path_, ReturnChoiceFromLabel(panels_[6]), CodeChoiceFromLabel(panels_[5]));
}

bool TTazelMain::SaveAs1Click() {
    auto chosen = host_.ExecuteSaveDialogEx(
        SaveAsRequest(std::string(kOpenFilter), DialogFolder(), path_, IsUntitled(path_), panels_[5], panels_[6]));
    if (!chosen || chosen->fileName.empty()) return false;
    if (FileExists(chosen->fileName)) {
        host_.Beep(TBeepKind::Plain);
        std::string text = chosen->fileName + std::string(kExistsText) + "\n" + std::string(kOverwriteText);
        if (Ask(TMsgDlgType::mtWarning, text, mbYesNo, mbNo) != TModalResult::mrYes) return false;
    }
    return SaveDocument(chosen->fileName, chosen->RCindex, chosen->CCindex);
}

void TTazelMain::Property1Click() {
    if (IsUntitled(path_)) return;
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        host_.Beep(TBeepKind::Exclamation);
        Ask(TMsgDlgType::mtWarning, kFileNotFoundText, mbOK);
        return;
    }
    TFileProperties p;
    p.name = ExtractFileName(path_);
    p.folder = ExtractFileDir(path_);
    p.size = static_cast<std::uintmax_t>(st.st_size);
    p.lastWrite = LocalTimeText(st.st_mtim.tv_sec);
    p.permissions = PermissionText(st.st_mode);
    p.readOnly = IsReadOnlyFile(path_);
    host_.ShowFileProperties(p);
}

void TTazelMain::Exit1Click() {
    if (modified_) {
        host_.Beep(TBeepKind::Exclamation);
        switch (Ask(TMsgDlgType::mtWarning, kAskSaveText, mbYesNoCancel)) {
            case TModalResult::mrYes:
                if (!SaveAs1Click()) return;
                break;
            case TModalResult::mrNo:
                modified_ = false;
                break;
            default:
                return;
        }
    }
    host_.CloseWindow();
}

void TTazelMain::File1Click() {
    TMenuItem& item = MenuItem("Property1");
    item.Enabled = !IsUntitled(path_);
    host_.MenuChanged(item);
}

// ---------------------------------------------------------------- activation

void TTazelMain::ApplicationEvents1Activate() {
    // The question box itself deactivates and reactivates the application;
    // that must not ask a second time.
    if (checkingActivation_) return;
    if (!settings_.CTmSp || IsUntitled(path_)) return;
    double t = FileTimeOf(path_);
    if (t == fileTime_) return;
    checkingActivation_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{checkingActivation_};
    RunCommand([&] {
        host_.Beep(TBeepKind::Exclamation);
        switch (Ask(TMsgDlgType::mtWarning, ReloadQuestion(path_), mbYesNo)) {
            case TModalResult::mrYes:
                LoadDocument(path_, 0);
                fileTime_ = t;
                break;
            case TModalResult::mrNo:
                break;
            default:
                fileTime_ = t;
                break;
        }
    });
}

// ---------------------------------------------------------------- recent files

void TTazelMain::SyncRecentMenu() {
    TMenuItem& recent = MenuItem("RecentFile1");
    for (int n = 0; n < kRecentCount; ++n) {
        TMenuItem& item = recent.Items(n);
        const std::string& p = recent_[static_cast<std::size_t>(n)];
        item.Caption = p.empty() ? std::string() : "&" + std::to_string(n) + " " + p;
        item.Visible = !p.empty();
    }
    host_.MenuChanged(recent);
}

void TTazelMain::LoadRecentFiles() {
    try {
        TIniFile ini(MainSettingsFileName());
        for (int n = 0; n < kRecentCount; ++n) {
            std::string v = ini.ReadString("File", "Rct" + std::to_string(n), "");
            if (!v.empty()) recent_[static_cast<std::size_t>(n)] = v;
        }
    } catch (const std::exception&) {
        // An unreadable settings file gives an empty list.
    }
    SyncRecentMenu();
}

void TTazelMain::StoreRecentFiles() {
    TIniFile ini(MainSettingsFileName());
    for (int n = 0; n < kRecentCount; ++n) {
        const std::string& p = recent_[static_cast<std::size_t>(n)];
        // A name with a line break cannot live in a settings file.
        if (p.empty() || p.find_first_of("\r\n") != std::string::npos) continue;
        ini.WriteString("File", "Rct" + std::to_string(n), p);
    }
}

void TTazelMain::AddRecentFile(const std::string& path) {
    int k = kRecentCount - 1;
    for (int i = 0; i < kRecentCount; ++i)
        if (recent_[static_cast<std::size_t>(i)] == path) {
            k = i;
            break;
        }
    for (int i = k - 1; i >= 0; --i)
        if (!recent_[static_cast<std::size_t>(i)].empty())
            recent_[static_cast<std::size_t>(i + 1)] = recent_[static_cast<std::size_t>(i)];
    recent_[0] = path;
    SyncRecentMenu();
}

void TTazelMain::RecentFileClick(int index) {
    if (index < 0 || index >= kRecentCount) return;
    std::string path = recent_[static_cast<std::size_t>(index)];
    if (path.empty()) return;
    if (!AskSaveChanges()) return;
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) {
        LoadDocument(path, 0);
        AddRecentFile(path);
    } else {
        host_.Beep(TBeepKind::Exclamation);
        Ask(TMsgDlgType::mtWarning, kFileNotFoundText, mbOK);
    }
}

// ---------------------------------------------------------------- dropped files

void TTazelMain::Editor1DropFiles(const std::vector<std::string>& files) {
    if (files.empty()) return;
    const std::string& file = files.front();
    std::string link = IsUntitled(path_) ? ExtractFileName(file) : RelativeLink(path_, file);
    std::string ext = UpperAscii(ExtractFileExt(file));
    bool image = true;
    TImageSize size;
    if (ext == ".JPG" || ext == ".JPEG")
        size = ReadJpegSize(file);
    else if (ext == ".GIF")
        size = ReadGifSize(file);
    else if (ext == ".PNG")
        size = ReadPngSize(file);
    else
        image = false;
    if (image) {
        editor_->SetSelTextBuf(Utf8ToCp932(ImageTag(link, size)));
    } else if (AskSaveChanges()) {
        // A stray drop must not throw away unsaved edits unasked.
        LoadDocument(file, 0);
    }
    RefreshStatus();
}

}  // namespace tazel
