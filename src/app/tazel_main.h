// TTazelMain: the main window's logic without a toolkit. It holds the
// document state, the settings, the menu tree and the editor, runs start-up
// and shutdown, and every File-menu command; it shows and asks through its
// MainHost. Every command runs through RunCommand, which turns an exception
// into an error box and refreshes the title and status bar.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/editor_ex_main.h"
#include "app/main_editor.h"
#include "app/main_host.h"
#include "app/main_settings.h"
#include "app/menu_item.h"

namespace tazel {

class TEditCommands;
class TSearchCommands;
class THtmlCommands;
class TMacroCommands;

// The path of a document that has no file.
inline constexpr std::string_view UntitledName = "新規作成";
inline constexpr std::string_view kReadOnlySuffix = " [読み取り専用]";
inline constexpr std::string_view kTitleSuffix = " - Tazel";

inline constexpr std::string_view kOpenFilter =
    "すべてのファイル (*.*)|*.*|HTMLファイル(*.htm;*html)|*.HTM;*.HTML|CSSファイル(*.css)|*.CSS|"
    "TXTファイル(*.txt)|*.TXT|Delphiユニット(*.pas)|*.PAS|Delphiフォーム(*.dfm)|*.DFM|"
    "Delphiプロジェクト(*.dpr)|*.DPR|マクロファイル(*.p2a)|*.P2A|Rubyファイル(*.rb;*.wrb)|*.RB;*WRB";

// Texts of the message boxes.
inline constexpr std::string_view kAskSaveText = "内容が変更されています。変更を保存しますか？";
inline constexpr std::string_view kReadOnlyText = "読み取り専用ファイルです。";
inline constexpr std::string_view kFileNotFoundText = "ファイルが見つかりません。";
inline constexpr std::string_view kExistsText = "は既に存在します。";
inline constexpr std::string_view kOverwriteText = "上書きしますか?";
inline constexpr std::string_view kChangedOutsideText = "は他のアプリケーションによって内容が変更されています。";
inline constexpr std::string_view kReloadText = "再読み込みしますか？";

// The status bar's panels.
enum class TPanelAlign { Left, Center };
struct TStatusPanelLayout {
    int width;
    TPanelAlign align;
    bool bevel;
};
inline constexpr std::array<TStatusPanelLayout, 8> kStatusPanels{{
    {230, TPanelAlign::Left, false},
    {50, TPanelAlign::Center, true},
    {70, TPanelAlign::Left, true},
    {60, TPanelAlign::Left, true},
    {30, TPanelAlign::Left, true},
    {46, TPanelAlign::Center, true},
    {37, TPanelAlign::Center, true},
    {50, TPanelAlign::Left, true},
}};

inline constexpr int kRecentCount = 10;

// "ファイル" DQ path DQ ... : the reload question.
std::string ReloadQuestion(std::string_view path);
// The caret position as the status bar shows it: "%5d:%4d".
std::string FormatCaretPosition(int line, int column);
// The last-write time as a day count from 1899-12-30 in local time, with its
// fraction; 0 when the file does not exist.
double FileTimeOf(const std::string& path);

class TTazelMain {
public:
    // `programFolder` ends with "/". `editor` null: the editor control.
    TTazelMain(MainHost& host, std::string programFolder, std::unique_ptr<TEditorExMain> editor = nullptr);
    TTazelMain(const TTazelMain&) = delete;
    TTazelMain& operator=(const TTazelMain&) = delete;
    ~TTazelMain();

    // Start-up, showing and shutdown.
    void FormCreate();
    void FormShow(const std::vector<std::string>& args);
    // Whether the window may close.
    bool FormCloseQuery();
    void FormClose();

    // Runs a command: an exception is shown in an error box and the program
    // goes on; the title and status bar are refreshed afterwards.
    void RunCommand(const std::function<void()>& command);
    // Chooses a menu item (through RunCommand).
    void MenuClick(TMenuItem& item);
    // A submenu is about to open.
    void MenuPopup(TMenuItem& item);

    // File menu.
    void New1Click();
    void Open1Click();
    void Save1Click();
    // True when the document was written.
    bool SaveAs1Click();
    void Property1Click();
    void Exit1Click();
    void File1Click();
    void RecentFileClick(int index);
    // Option menu.
    void OverWrite1Click();

    // Events.
    void ApplicationEvents1Activate();
    // Commands refresh the title and status bar when they end; a change from
    // anywhere else (an input method's commit, a drop) refreshes them once
    // its event is over.
    void Editor1Change();
    void Editor1DropFiles(const std::vector<std::string>& files);
    // The input method gave characters Shift_JIS does not have; they went
    // in as "?". The user is told how many.
    void Editor1UnmappableInput(int count);
    void Editor1KeyDown(bool escape = false);
    void Editor1KeyUp();
    void Editor1SelectionModeChange();
    // Scroll lock: with LockOn the caret stays inside the visible rows.
    void Editor1TopRowChange();
    // The wheel: a positive delta scrolls up; over the line-number margin a
    // page at a time, else three rows, each followed by the scroll lock.
    void MouseWheel(int delta, bool overLeftMargin);

    // Documents.
    bool AskSaveChanges();
    void LoadDocument(const std::string& path, int choice);
    // True when written; false when the user declined to overwrite replaced text.
    bool SaveDocument(const std::string& path, int returnChoice, int codeChoice);
    void RefreshStatus();
    void ShowCaretPosition();
    void ShowInsertMode();
    void ApplyFileTypeView(std::string_view path);
    void LoadRecentFiles();
    void StoreRecentFiles();
    void AddRecentFile(const std::string& path);

    // State, for the screen and for the commands of other menus.
    TMenuItem& MainMenu() noexcept { return mainMenu_; }
    TMenuItem& MenuItem(std::string_view name);
    TMainEditor& Editor1() noexcept;
    // The editor control itself, for the commands of the menus.
    TEditorEx& Control() noexcept;
    TEditorExMain& EditorMain() noexcept { return *editor_; }
    MainHost& Host() noexcept { return host_; }
    // The editor's context menu.
    TMenuItem& PopupMenu() noexcept { return popupMenu_; }
    TEditCommands& EditCommands() noexcept { return *edit_; }
    TSearchCommands& SearchCommands() noexcept { return *search_; }
    THtmlCommands& HtmlCommands() noexcept { return *html_; }
    TMacroCommands& MacroCommands() noexcept { return *macro_; }
    const TMainSettings& Settings() const noexcept { return settings_; }
    TMainSettings& Settings() noexcept { return settings_; }
    const std::string& ProgramFolder() const noexcept { return programFolder_; }
    std::string MainSettingsFileName() const;
    const std::string& CurrentPath() const noexcept { return path_; }
    bool Modified() const noexcept { return modified_; }
    void SetModified(bool value) { modified_ = value; }
    const std::string& ReadOnlySuffix() const noexcept { return readOnlySuffix_; }
    double StoredFileTime() const noexcept { return fileTime_; }
    const std::string& Panel(int index) const { return panels_.at(static_cast<std::size_t>(index)); }
    const std::string& Title() const noexcept { return title_; }
    const std::array<std::string, kRecentCount>& RecentFiles() const noexcept { return recent_; }
    // The keyword list of a file name such as "HTML.KWD" (empty when missing).
    const std::vector<std::string>& KeywordList(std::string_view name) const;
    bool FreeCaretChoice() const noexcept { return settings_.FreeCaret; }
    std::string DialogFolder() const;

private:
    void BuildMenus();
    void SetPanel(int index, std::string_view text);
    void ReadKeywordLists();
    void SyncRecentMenu();
    void ShowError(std::string_view message);
    void KeepCaretInView();
    TModalResult Ask(TMsgDlgType type, std::string_view text, unsigned buttons,
                     TMsgDlgBtn defaultButton = static_cast<TMsgDlgBtn>(0));

    MainHost& host_;
    std::string programFolder_;
    std::unique_ptr<TEditorExMain> editor_;
    TMainSettings settings_;
    TMenuItem mainMenu_;
    TMenuItem popupMenu_;
    // The commands of the menus, one object a menu.
    std::unique_ptr<TEditCommands> edit_;
    std::unique_ptr<TSearchCommands> search_;
    std::unique_ptr<THtmlCommands> html_;
    std::unique_ptr<TMacroCommands> macro_;

    std::string path_{UntitledName};
    bool modified_ = false;
    // Commands running (they nest), and a refresh already asked for.
    int commandDepth_ = 0;
    bool refreshPosted_ = false;
    std::string readOnlySuffix_;
    double fileTime_ = 0;
    // Characters that had no Shift_JIS form when path_ was opened: saving
    // over it asks first.
    std::size_t replacedOnOpen_ = 0;
    std::array<std::string, 8> panels_;
    std::string title_;
    std::array<std::string, kRecentCount> recent_;
    std::map<std::string, std::vector<std::string>, std::less<>> keywords_;
    bool checkingActivation_ = false;
};

}  // namespace tazel
