// TTazelMain: the main window's logic without a toolkit. It holds the
// settings, the menu tree, the editor and one command object per menu (the
// File menu and the document in TFileCommands), runs start-up and shutdown,
// keeps the title and status bar, and shows and asks through its MainHost.
// Every command runs through RunCommand, which turns an exception into an
// error box and refreshes the title and status bar.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/document.h"
#include "app/edit/date_time_format.h"
#include "app/file/document_recovery.h"
#include "app/editor_ex_main.h"
#include "app/file/file_commands.h"
#include "app/main_editor.h"
#include "app/main_host.h"
#include "app/main_settings.h"
#include "app/menu_item.h"
#include "app/wrap_progress.h"

namespace tazel {

class TEditCommands;
class TFileCommands;
class TSearchCommands;
class THtmlCommands;
class TMacroCommands;
class TOptionCommands;
class THelpCommands;
class TPreviewCommands;

inline constexpr std::string_view kTitleSuffix = " - Tazel";

// The status bar's panels. `width` is the least width; a panel grows to fit
// its text, except one that shows a path: that one gives way to the window
// and shows the path's end (the file name), with the whole path in a tool tip.
// Panel 0 (menu hints) takes what is left, however little that is.
enum class TPanelAlign { Left, Center };
struct TStatusPanelLayout {
    int width;
    TPanelAlign align;
    bool bevel;
    bool path = false;
};
inline constexpr std::array<TStatusPanelLayout, 8> kStatusPanels{{
    {230, TPanelAlign::Left, false},
    {50, TPanelAlign::Center, true},
    {70, TPanelAlign::Left, true},
    {60, TPanelAlign::Left, true},
    {30, TPanelAlign::Left, true},
    {46, TPanelAlign::Center, true},
    {37, TPanelAlign::Center, true},
    {50, TPanelAlign::Left, true, true},
}};

// The status bar's note when the command line names more files than the one
// the window opens: the names of the `rest` (the first three, then a count).
std::string NotOpenedFilesText(const std::vector<std::string>& rest);

// The caret position as the status bar shows it: "%5d:%4d".
std::string FormatCaretPosition(int line, int column);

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
    // Opens the files named on a command line: each in a tab of its own
    // (only the first without tabs); a name that does not exist yet gives a
    // new document to be saved there. Relative names are taken from `folder`
    // when given (files handed over by another start of the program).
    void OpenArguments(const std::vector<std::string>& args, const std::string& folder = {});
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

    // Option menu.
    void OverWrite1Click();

    // Events.
    // Commands refresh the title and status bar when they end; a change from
    // anywhere else (an input method's commit, a drop) refreshes them once
    // its event is over.
    void Editor1Change();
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
    // A double click in the text (the caret already stands where it was
    // clicked): an address opens, a word is selected.
    void Editor1DblClick();
    // The pointer shape over client point (x, y), given the editor's own choice.
    TEditorCursor Editor1MouseMove(int x, int y, TEditorCursor editorChoice);

    // The open documents, in tab order; the editor shows the current one.
    // Listeners added to the list hear of every document opened, closed or
    // made current. With "タブで開く" off there is always exactly one.
    TDocumentList& Documents() noexcept { return documents_; }
    TDocument& CurrentDocument() const { return documents_.Current(); }
    // Whether files open in tabs of their own ("タブで開く").
    bool OpenInTabs() const noexcept { return settings_.TabOpen; }
    // Shows `doc` in the editor: its text, colouring, caret and scroll as
    // they were, its labels in the status bar, its name in the title. Costs
    // nothing that grows with the document.
    void SwitchTo(TDocument& doc);
    // The document after or before the current one, wrapping around.
    void SwitchBy(int step);
    // A new untitled document in a tab of its own at the end, made current.
    TDocument& NewDocument();
    // Closes `doc`, asking first when it is modified; false when the user
    // cancelled. Closing the last document leaves a new untitled one.
    bool CloseDocument(TDocument& doc);
    // Closes every document in tab order, stopping at a Cancel.
    bool CloseAllDocuments();
    // Removes `doc` without a question (an open that failed in its new tab)
    // and shows `then`.
    void DiscardDocument(TDocument& doc, TDocument& then);
    // The save question for each modified document in tab order, each
    // shown first; false at the first Cancel. With `forgetDeclined` a
    // document whose changes the user chose not to save counts as
    // unmodified afterwards (the window is about to close).
    bool AskSaveAll(bool forgetDeclined);
    // The settings dialog applied new settings to the current document;
    // the others take them when they are next shown.
    void SettingsApplied();
    // The window menu "ウィンドウ(&W)": its document items follow the list.
    void SyncWindowMenu();

    // The title and status bar.
    void RefreshStatus();
    void ShowCaretPosition();
    void ShowInsertMode();

    // State, for the screen and for the commands of other menus.
    TMenuItem& MainMenu() noexcept { return mainMenu_; }
    TMenuItem& MenuItem(std::string_view name);
    // The editor: TMainEditor's operations, the control itself (Control())
    // and its view (View()).
    TEditorExMain& Editor1() noexcept { return *editor_; }
    MainHost& Host() noexcept { return host_; }
    // The editor's context menu.
    TMenuItem& PopupMenu() noexcept { return popupMenu_; }
    TFileCommands& FileCommands() noexcept { return *files_; }
    // The progress shown while the whole document is rewrapped.
    TWrapProgress& WrapProgress() noexcept { return wrapProgress_; }
    TEditCommands& EditCommands() noexcept { return *edit_; }
    TSearchCommands& SearchCommands() noexcept { return *search_; }
    THtmlCommands& HtmlCommands() noexcept { return *html_; }
    TMacroCommands& MacroCommands() noexcept { return *macro_; }
    TOptionCommands& OptionCommands() noexcept { return *option_; }
    THelpCommands& HelpCommands() noexcept { return *help_; }
    TPreviewCommands& PreviewCommands() noexcept { return *preview_; }
    // The edit journal of the document and the recovery at start.
    TDocumentRecovery& Recovery() noexcept { return *recovery_; }
    const TMainSettings& Settings() const noexcept { return settings_; }
    TMainSettings& Settings() noexcept { return settings_; }
    // The settings with the colours the document is drawn in (the desktop's
    // light or dark set when they follow it).
    TMainSettings ShownSettings() const { return WithShownColors(settings_, host_.DesktopIsDark()); }
    // The desktop's palette changed: colours that follow it are drawn anew.
    void DesktopColorsChanged();
    const std::string& ProgramFolder() const noexcept { return programFolder_; }
    std::string MainSettingsFileName() const;
    // The document's path and modified flag (kept by TFileCommands).
    const std::string& CurrentPath() const noexcept;
    bool Modified() const noexcept;
    void SetModified(bool value) noexcept;
    const std::string& Panel(int index) const { return panels_.at(static_cast<std::size_t>(index)); }
    void SetPanel(int index, std::string_view text);
    const std::string& Title() const noexcept { return title_; }
    // The keyword list of a file name such as "HTML.KWD" (empty when missing).
    const std::vector<std::string>& KeywordList(std::string_view name) const;
    bool FreeCaretChoice() const noexcept { return settings_.FreeCaret; }
    // The folder the file dialogs start in: DftDir when DftDirOn, else the
    // current document's folder (empty: the dialog's own choice).
    std::string DialogFolder() const;
    // The folder of the current document; empty while it is untitled.
    std::string DocumentFolder() const;
    // The local date and time the date commands and time stamps use, with
    // the zone's offset; tests set a fixed clock and zone.
    TLocalTime Now() const { return clock_(); }
    void SetClock(TLocalClock clock) { clock_ = std::move(clock); }

    // Writes settings through `write`. A settings file that cannot be written
    // does not stop the command that writes it (an open, a save, closing):
    // the user is told once per file and run, later failures stay silent.
    void WriteSettings(const std::function<void()>& write);

    // A message box with `text`; the button pressed.
    TModalResult Ask(TMsgDlgType type, std::string_view text, unsigned buttons,
                     TMsgDlgBtn defaultButton = static_cast<TMsgDlgBtn>(0));

private:
    void BuildMenus();
    // "前回開いていたファイルを開く": the files of the last normal exit.
    void OpenLastSession();
    void ReadKeywordLists();
    void ShowError(std::string_view message);
    void KeepCaretInView();
    // After the first write of a first start: the new-document keys go into
    // the file, so that the next start reads the same defaults.
    void KeepFirstStartDefaults();
    void BuildWindowMenu(TMenuItem& window1);
    // Hooks a document's rows up to the window (the rewrap progress).
    void HookDocument(TEditorScreenStrings& text);
    // Removes a document that is not current and tells the listeners.
    void Forget(TDocument& doc);

    MainHost& host_;
    std::string programFolder_;
    // The settings files whose write failure has been reported.
    std::set<std::string> unwritableSettings_;
    // There was no main settings file at start-up, and none written since.
    bool firstStart_ = false;
    std::unique_ptr<TEditorExMain> editor_;
    TMainSettings settings_;
    TMenuItem mainMenu_;
    TMenuItem popupMenu_;
    // The commands of the menus, one object a menu.
    std::unique_ptr<TFileCommands> files_;
    TWrapProgress wrapProgress_;
    std::unique_ptr<TEditCommands> edit_;
    std::unique_ptr<TSearchCommands> search_;
    std::unique_ptr<THtmlCommands> html_;
    std::unique_ptr<TMacroCommands> macro_;
    std::unique_ptr<TOptionCommands> option_;
    std::unique_ptr<THelpCommands> help_;
    std::unique_ptr<TPreviewCommands> preview_;
    std::unique_ptr<TDocumentRecovery> recovery_;
    TLocalClock clock_ = LocalNow;

    std::array<std::string, 8> panels_;
    std::string title_;
    // Edits of the text so far, to tell whether a command changed it.
    std::uint64_t edits_ = 0;
    // Commands running (they nest), and a refresh already asked for.
    int commandDepth_ = 0;
    bool refreshPosted_ = false;
    std::map<std::string, std::vector<std::string>, std::less<>> keywords_;
    TDocumentList documents_;
    // Bumped by each settings change; a document shown with an older one
    // takes the settings first.
    std::uint64_t settingsGeneration_ = 1;
    // What the listeners last heard of the current document.
    std::string notifiedName_;
    bool notifiedModified_ = false;
    const TDocument* notifiedDoc_ = nullptr;
};

}  // namespace tazel
