// The program's one main window: it renders the main window logic's menu
// tree into the menu bar, shows its status panels and title, answers its
// questions with Qt dialogs, and turns window events (close, activation,
// dropped files, keys and the wheel over the editor) into the logic's calls.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/main_host.h"
#include "app/tazel_main.h"

class QAction;
class QKeyEvent;
class QPoint;

class QLabel;
class QMenu;
class QSplitter;
class QShortcut;
class QTabBar;

namespace tazel {

class GrepWindow;
class ValidationWindow;
class HelpWindow;
class PreviewPane;
class TEditorWidget;

class MainWindow : public QMainWindow, public MainHost {
    Q_OBJECT
public:
    // `programFolder` ends with "/"; empty: the running program's folder.
    explicit MainWindow(std::string programFolder = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // FormCreate: reads the settings, builds the menus and the status bar.
    void Start();
    // FormShow with the command-line arguments (after show()).
    void ShowDocument(const std::vector<std::string>& args);

    TTazelMain& Main() { return *main_; }
    QLabel* StatusPanel(int index) const { return panels_.at(static_cast<std::size_t>(index)); }
    QAction* ActionOf(const TMenuItem& item) const;
    TEditorWidget* EditorWidget() const { return editor_; }
    // The live preview pane beside the editor (its engine starts when it is
    // first shown).
    PreviewPane* Preview() const { return preview_; }
    // The tab bar of the open documents (hidden while there is one).
    QTabBar* DocumentTabs() const { return tabs_; }
    // Files handed over by another start of the program: opened in tabs,
    // relative names taken from `folder`, and the window raised.
    void OpenHandedFiles(const std::vector<std::string>& files, const std::string& folder);

    // MainHost
    void Beep(TBeepKind kind) override;
    TModalResult MessageBox(const TMessageBoxRequest& request) override;
    std::optional<TOpenDialogResult> ExecuteOpenDialogEx(const TOpenDialogRequest& request) override;
    std::optional<TSaveDialogResult> ExecuteSaveDialogEx(const TSaveDialogRequest& request) override;
    std::optional<std::string> ExecuteOpenDialog(const TOpenDialogRequest& request) override;
    std::optional<std::uint32_t> ExecuteColorDialog(std::uint32_t initial) override;
    std::optional<std::string> BrowseForFolder(std::string_view caption, std::string_view initialDir) override;
    void ShowFileProperties(const TFileProperties& properties) override;
    TModalResult ShowModalForm(TModalForm& form) override;
    std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                        std::string_view defaultText) override;
    void ShowGrepWindow(std::string_view selectedText) override;
    // The grep window while it is open.
    GrepWindow* GrepWindowShown() const { return grep_; }
    void ShowValidationMessages(const std::vector<TValidationMessage>& messages) override;
    // The validation window while it is open.
    ValidationWindow* ValidationWindowShown() const { return validation_; }
    void ShowHelp(const THelpRequest& request) override;
    // The help window while it is open.
    HelpWindow* HelpWindowShown() const;
    void SetStatusPanel(int index, std::string_view text) override;
    void SetTitle(std::string_view title) override;
    void MenuChanged(const TMenuItem& item) override;
    void SetWindowBounds(const TWindowBounds& bounds) override;
    void SetWindowMaximized(bool maximized) override;
    bool WindowIsNormal() const override;
    TWindowBounds WindowBounds() const override;
    TWindowBounds AvailableScreenArea(const TWindowBounds& wanted) const override;
    void CloseWindow() override;
    void FocusEditor() override;
    bool OpenAddress(std::string_view address) override;
    bool StartProcess(std::string_view commandLine) override;
    bool StartProgram(std::string_view program, const std::vector<std::string>& arguments) override;
    void ProcessMessages() override;
    void SetEditorFont(std::string_view family, int pointSize) override;
    std::vector<std::string> FixedPitchFontFamilies() const override;
    bool DesktopIsDark() const override;
    std::string EditorFontFamily() const override;
    void Post(std::function<void()> task) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What an item was rendered as, so that a sync touches only what
    // changed: its children (and which of them open submenus) and the
    // state last given to its action.
    struct Binding {
        QAction* action = nullptr;
        QMenu* menu = nullptr;
        std::vector<std::pair<const TMenuItem*, bool>> children;
        bool shown = false;  // the state below has been applied once
        std::string caption, shortCut, hint;
        bool enabled = false, checked = false, visible = false;
    };
    void SyncItem(const TMenuItem& item);
    void SyncChildren(const TMenuItem& item, QMenu* menu, Binding& binding);
    // Builds the actions (and submenus) of `item`'s children, in `menu` or,
    // for the main menu, in the menu bar.
    void BuildChildren(const TMenuItem& item, QMenu* menu, Binding& binding);
    // Forgets the bindings below `item` and deletes their submenus.
    void Unbind(const Binding& binding);
    void UpdateAction(const TMenuItem& item, Binding& binding);
    // The editor's context menu (PopupMenu1) and its shortcuts.
    void ShowPopupMenu(const QPoint& globalPos);
    TMenuItem* PopupShortcutItem(const QKeyEvent& event);
    // Runs the opening handlers of the menus above the main-menu item that
    // has the pressed key as its shortcut.
    void PrepareShortcut(const QKeyEvent& event);
    // The tabs follow the open documents.
    void SyncTabs();

    TEditorWidget* editor_ = nullptr;  // owned by the window, under the tab bar
    QTabBar* tabs_ = nullptr;
    // Ctrl+PgDn and Ctrl+PgUp beside the window menu's Ctrl+Tab, while there are tabs.
    QShortcut* nextTab_ = nullptr;
    QShortcut* prevTab_ = nullptr;
    int documentsListener_ = 0;
    bool syncingTabs_ = false;
    // The central widget: the tabs over the editor, and the preview pane on
    // their right.
    QSplitter* splitter_ = nullptr;
    PreviewPane* preview_ = nullptr;
    std::unique_ptr<TTazelMain> main_;
    std::array<QLabel*, 8> panels_{};
    std::map<const TMenuItem*, Binding> bindings_;
    // The main menu's shortcuts (in their text form) and the names of their
    // items, first in menu order: looked up on every key press, so made once
    // per change of the menu tree rather than parsed per key.
    std::map<std::string, std::string> shortcutItems_;
    bool shortcutItemsStale_ = true;
    bool closing_ = false;
    bool started_ = false;  // the logic has made its window (FormCreate)
    GrepWindow* grep_ = nullptr;  // deleted on close
    ValidationWindow* validation_ = nullptr;  // deleted on close
    // Deleted on close; a top-level window of its own (or, while a modal
    // dialog is up, of that dialog's), so the window deletes it itself.
    QPointer<HelpWindow> help_;
};

}  // namespace tazel
