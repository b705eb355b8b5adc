// The Qt main window bound to the main window logic.
#include "ui/main_window.h"

#include <algorithm>
#include <functional>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QPalette>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSplitter>
#include <QShortcut>
#include <QTabBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>

#include <cstdlib>
#include <optional>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/edit/preview_commands.h"
#include "app/file/document_recovery.h"
#include "app/editor_ex_main.h"
#include "app/search/grep_form.h"
#include "app/html/html_commands.h"
#include "app/help/help_commands.h"
#include "app/program_folder.h"
#include "app/search/search_commands.h"
#include "app/options/shortcut_text.h"
#include "platform/cp932.h"
#include "ui/editor_widget.h"
#include "ui/file_dialogs.h"
#include "ui/font_families.h"
#include "ui/form_dialogs.h"
#include "ui/grep_window.h"
#include "ui/validation_window.h"
#include "ui/help_window.h"
#include "ui/preview_pane.h"
#include "ui/shortcut_keys.h"

namespace tazel {

namespace {

// A status panel showing a path: it asks for room for the whole path but
// takes what the bar can give, showing the end of the path (the file name
// matters most) and the whole path in its tool tip.
class TPathPanel : public QLabel {
public:
    using QLabel::QLabel;
    void SetPath(const QString& path) {
        path_ = path;
        setToolTip(path);
        updateGeometry();
        Elide();
    }
    QSize sizeHint() const override {
        QSize size = QLabel::sizeHint();
        size.setWidth(std::max(minimumWidth(), TextWidth(path_)));
        return size;
    }
    QSize minimumSizeHint() const override {
        QSize size = QLabel::minimumSizeHint();
        size.setWidth(minimumWidth());
        return size;
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        Elide();
    }
    void showEvent(QShowEvent* e) override {
        QLabel::showEvent(e);
        Elide();
    }

private:
    // A framed label indents its text by half an "x" unless told otherwise.
    int Indent() const {
        if (indent() >= 0) return indent();
        return frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    }
    int Extra() const {
        const QMargins m = contentsMargins();
        return m.left() + m.right() + 2 * margin() + Indent();
    }
    int TextWidth(const QString& text) const { return fontMetrics().horizontalAdvance(text) + Extra(); }
    void Elide() {
        // Not laid out yet: its width says nothing, so the whole text stands
        // until the first show or resize.
        if (!isVisible()) {
            if (text() != path_) setText(path_);
            return;
        }
        const int room = std::max(contentsRect().width() - 2 * margin() - Indent(), 0);
        const QString shown = fontMetrics().elidedText(path_, Qt::ElideLeft, room);
        if (shown != text()) setText(shown);
    }
    QString path_;
};

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string PathOf(const QString& s) { return QFile::encodeName(s).toStdString(); }

QString Caption(const TMenuItem& item) {
    // An item without a caption (an unused recent-file slot) still needs a
    // text for the platform's menu.
    return item.Caption.empty() ? QStringLiteral(" ") : Q(item.Caption);
}

// F1 in a window other than the main one (whose menu item has F1 as its
// shortcut): a window with a help button opens its own topic through it,
// any other dialog the help's first topic. The help window itself keeps the
// key for its own use.
class HelpKeyFilter : public QObject {
public:
    HelpKeyFilter(QWidget& mainWindow, std::function<void()> openHelp)
        : QObject(&mainWindow), mainWindow_(mainWindow), openHelp_(std::move(openHelp)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return false;
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        QWidget* window = widget->window();
        if (window == &mainWindow_ || qobject_cast<HelpWindow*>(window)) return false;
        // The main window's F1 (its menu item's shortcut) must not take the
        // key from a dialog: the key comes here as a key press instead.
        if (e->type() == QEvent::ShortcutOverride) {
            key->accept();
            return true;
        }
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>(QStringLiteral("HelpBtn1"))) {
            if (b->isVisible() && b->isEnabled() && b->window() == window) {
                // After the key's event: the topic may come up in a window
                // that the dialog's own modality lets through.
                QTimer::singleShot(0, b, &QAbstractButton::click);
                return true;
            }
        }
        QTimer::singleShot(0, &mainWindow_, openHelp_);
        return true;
    }

private:
    QWidget& mainWindow_;
    std::function<void()> openHelp_;
};

}  // namespace

MainWindow::MainWindow(std::string programFolder, QWidget* parent) : QMainWindow(parent) {
    if (programFolder.empty()) programFolder = ProgramFolder();
    setObjectName(QStringLiteral("TazelMain"));
    setAcceptDrops(true);
    // The editor fills the client area under the tab bar of the documents,
    // beside the preview pane when that is shown.
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setChildrenCollapsible(false);
    auto* central = new QWidget(splitter_);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tabs_ = new QTabBar(central);
    tabs_->setObjectName(QStringLiteral("DocumentTabs"));
    tabs_->setTabsClosable(true);
    tabs_->setDocumentMode(true);
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    tabs_->setElideMode(Qt::ElideNone);
    // The keyboard stays in the text; tabs are switched by their keys.
    tabs_->setFocusPolicy(Qt::NoFocus);
    tabs_->hide();
    tabs_->installEventFilter(this);
    layout->addWidget(tabs_);
    editor_ = new TEditorWidget(central);
    layout->addWidget(editor_, 1);
    splitter_->addWidget(central);
    setCentralWidget(splitter_);
    editor_->installEventFilter(this);
    editor_->viewport()->installEventFilter(this);
    qApp->installEventFilter(new HelpKeyFilter(*this, [this] {
        if (main_) main_->MenuClick(main_->MenuItem("TazelHelp1"));
    }));

    for (std::size_t i = 0; i < panels_.size(); ++i) {
        const TStatusPanelLayout& panel = kStatusPanels[i];
        QLabel* label = panel.path ? new TPathPanel(this) : new QLabel(this);
        // The hint panel gives way first: the document's state in the other
        // panels matters more than a menu item's hint in a narrow window.
        if (i != 0) label->setMinimumWidth(panel.width);
        label->setAlignment((panel.align == TPanelAlign::Center ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        if (panel.bevel) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panels_[i] = label;
        // Panel 0 takes the rest of the width; the others keep theirs.
        statusBar()->addPermanentWidget(label, i == 0 ? 1 : 0);
    }
    main_ = std::make_unique<TTazelMain>(*this, std::move(programFolder),
                                         std::make_unique<TEditorExMain>(editor_->Editor(), editor_->View()));
    editor_->SetFountain(&main_->Editor1().Fountain());
    editor_->OnCompletion = [this]() -> std::optional<TCompletion> {
        if (!main_) return std::nullopt;
        return main_->Editor1().CompletionAtCaret(CompletionSyntaxOf(main_->CurrentPath()));
    };
    // Each document colours with its own fountain; a switch hands it over.
    main_->Editor1().OnFountainChange = [this](TEditorFountain& fountain) { editor_->SetFountain(&fountain); };
    documentsListener_ = main_->Documents().AddListener([this](TDocumentEvent, TDocument&) { SyncTabs(); });
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (syncingTabs_ || !main_ || index < 0) return;
        main_->RunCommand([this, index] {
            if (static_cast<std::size_t>(index) < main_->Documents().Count())
                main_->SwitchTo(main_->Documents().At(static_cast<std::size_t>(index)));
        });
        SyncTabs();
        editor_->setFocus(Qt::OtherFocusReason);
    });
    connect(tabs_, &QTabBar::tabCloseRequested, this, [this](int index) {
        if (!main_ || index < 0) return;
        main_->RunCommand([this, index] {
            if (static_cast<std::size_t>(index) < main_->Documents().Count())
                main_->CloseDocument(main_->Documents().At(static_cast<std::size_t>(index)));
        });
        SyncTabs();
        editor_->setFocus(Qt::OtherFocusReason);
    });
    nextTab_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this);
    prevTab_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), this);
    for (QShortcut* shortcut : {nextTab_, prevTab_}) {
        shortcut->setEnabled(false);
        connect(shortcut, &QShortcut::activated, this, [this, shortcut] {
            if (main_) main_->RunCommand([this, shortcut] { main_->SwitchBy(shortcut == nextTab_ ? 1 : -1); });
        });
    }
    TLivePreview& live = main_->PreviewCommands().LivePreview();
    preview_ = new PreviewPane(live, splitter_);
    preview_->hide();
    splitter_->addWidget(preview_);
    live.SetView(preview_);
    preview_->OnOpenAddress = [this](const std::string& address) { OpenAddress(address); };
    preview_->OnFirstShow = [this] {
        // The width the user left it at, else half the window.
        const int total = std::max(splitter_->width(), 2);
        const int saved = main_ ? main_->Settings().PreviewWidth : 0;
        const int pane = saved > 0 ? std::min(saved, total - total / 5) : total / 2;
        splitter_->setSizes({total - pane, pane});
    };
    connect(editor_, &TEditorWidget::FilesDropped, this, [this](const std::vector<std::string>& files) {
        // After the drop: the platform's drag must end before any question.
        QTimer::singleShot(0, this, [this, files] {
            if (main_) main_->RunCommand([this, files] { main_->FileCommands().Editor1DropFiles(files); });
        });
    });
    editor_->OnDoubleClick = [this] {
        if (main_) main_->Editor1DblClick();
    };
    editor_->OnPointerShape = [this](int x, int y, TEditorCursor choice) {
        return main_ ? main_->Editor1MouseMove(x, y, choice) : choice;
    };
    connect(editor_, &TEditorWidget::UnmappableInput, this, [this](int count) {
        // After the input method's event: a message box must not open inside it.
        QTimer::singleShot(0, this, [this, count] {
            if (main_) main_->Editor1UnmappableInput(count);
        });
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive || !main_) return;
        // After the activation has finished: the question box must not be
        // shown from inside the platform's activation handling.
        QTimer::singleShot(0, this, [this] {
            if (main_) main_->FileCommands().ApplicationEvents1Activate();
        });
    });
}

MainWindow::~MainWindow() {
    // The widget's control goes back to its own fountain before the main
    // window's logic, which owns the fountain, goes; the widget itself goes
    // with the window's children afterwards.
    editor_->removeEventFilter(this);
    editor_->viewport()->removeEventFilter(this);
    editor_->SetFountain(nullptr);
    main_->Documents().RemoveListener(documentsListener_);
    main_->Editor1().OnFountainChange = nullptr;
    editor_->OnDoubleClick = nullptr;
    editor_->OnPointerShape = nullptr;
    // The engine stops before the logic it reports to.
    preview_->Shutdown();
    main_->PreviewCommands().LivePreview().SetView(nullptr);
    main_.reset();
    delete help_.data();
}

void MainWindow::Start() {
    main_->FormCreate();
    started_ = true;
    // The edit journal: what is typed reaches the disk on this timer, not
    // on every key.
    main_->Recovery().Enable(RecoveryFolderPath([](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }));
    auto* journalTimer = new QTimer(this);
    connect(journalTimer, &QTimer::timeout, this, [this] {
        if (main_) main_->Recovery().Tick();
    });
    journalTimer->start(TDocumentRecovery::kTickMs);
    const TMainSettings& s = main_->Settings();
    editor_->SetEditorFont(QString::fromStdString(Cp932ToUtf8(s.FontName)), s.FontSize);
    MenuChanged(main_->MainMenu());
}

void MainWindow::ShowDocument(const std::vector<std::string>& args) { main_->FormShow(args); }

void MainWindow::OpenHandedFiles(const std::vector<std::string>& files, const std::string& folder) {
    // While a file is read, a find runs or a dialog waits for an answer, the
    // files wait: a command now would be refused or change the document
    // under the question.
    if (main_->Editor1().Control().Searching() || QApplication::activeModalWidget() || closing_) {
        QTimer::singleShot(200, this, [this, files, folder] { OpenHandedFiles(files, folder); });
        return;
    }
    // Raised first: a question about one of the files shows over the window.
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    main_->OpenArguments(files, folder);
    editor_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::SyncTabs() {
    if (!main_ || !tabs_) return;
    const TDocumentList& docs = main_->Documents();
    syncingTabs_ = true;
    const int n = static_cast<int>(docs.Count());
    while (tabs_->count() > n) tabs_->removeTab(tabs_->count() - 1);
    while (tabs_->count() < n) tabs_->addTab(QString());
    for (int i = 0; i < n; ++i) {
        const TDocument& d = docs.At(static_cast<std::size_t>(i));
        // The modified mark as in the title; a "&" is no access key here.
        QString text = Q((d.Modified ? "*" : "") + d.Name());
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        if (tabs_->tabText(i) != text) tabs_->setTabText(i, text);
        const QString tip = Q(d.Untitled() ? d.Name() : d.Path);
        if (tabs_->tabToolTip(i) != tip) tabs_->setTabToolTip(i, tip);
    }
    tabs_->setCurrentIndex(static_cast<int>(docs.CurrentIndex()));
    tabs_->setVisible(n > 1);
    for (QShortcut* shortcut : {nextTab_, prevTab_}) shortcut->setEnabled(n > 1);
    syncingTabs_ = false;
}

// ---------------------------------------------------------------- menus

QAction* MainWindow::ActionOf(const TMenuItem& item) const {
    auto it = bindings_.find(&item);
    return it == bindings_.end() ? nullptr : it->second.action;
}

namespace {

// An item renders as a submenu when it has children or fills them when it
// opens; an item that gains its first child later (the registered tags,
// read after the menus are built) turns into one then.
bool OpensSubmenu(const TMenuItem& item) { return item.Count() > 0 || static_cast<bool>(item.OnPopup); }

}  // namespace

void MainWindow::UpdateAction(const TMenuItem& item, Binding& b) {
    QAction* action = b.action;
    if (item.IsSeparator()) {
        action->setSeparator(true);
        action->setVisible(item.Visible);
        return;
    }
    // Only what changed since the last sync reaches Qt: the whole tree is
    // synced after every command, and most of it stays as it was.
    if (!b.shown || b.caption != item.Caption) action->setText(Caption(item));
    if (!b.shown || b.shortCut != item.ShortCut) action->setShortcut(KeySequenceOfShortCut(item.ShortCut));
    if (!b.shown || b.hint != item.Hint) action->setStatusTip(Q(item.Hint));
    if (!b.shown || b.enabled != item.Enabled) action->setEnabled(item.Enabled);
    if (!b.shown || b.checked != item.Checked) {
        // Checkable from the first check on, so that the mark's room stays.
        action->setCheckable(item.Checked || action->isCheckable());
        action->setChecked(item.Checked);
    }
    if (!b.shown || b.visible != item.Visible) action->setVisible(item.Visible);
    b.shown = true;
    b.caption = item.Caption;
    b.shortCut = item.ShortCut;
    b.hint = item.Hint;
    b.enabled = item.Enabled;
    b.checked = item.Checked;
    b.visible = item.Visible;
}

void MainWindow::Unbind(const Binding& binding) {
    for (const auto& [child, submenu] : binding.children) {
        auto it = bindings_.find(child);
        if (it == bindings_.end()) continue;
        const Binding old = std::move(it->second);
        bindings_.erase(it);
        Unbind(old);
        // Later, not now: the menu may be the one whose opening led here.
        if (old.menu) old.menu->deleteLater();
    }
}

void MainWindow::BuildChildren(const TMenuItem& item, QMenu* menu, Binding& binding) {
    Unbind(binding);
    binding.children.clear();
    if (menu) menu->clear();
    else menuBar()->clear();
    for (const auto& owned : item.Children()) {
        TMenuItem* child = owned.get();
        const bool submenu = OpensSubmenu(*child) || !menu;
        Binding b;
        if (submenu) {
            b.menu = menu ? menu->addMenu(Caption(*child)) : menuBar()->addMenu(Caption(*child));
            b.action = b.menu->menuAction();
            // Opening runs the item's handler, then shows what the model
            // holds now: the handler may have added, removed or changed
            // items below it.
            connect(b.menu, &QMenu::aboutToShow, this, [this, child] {
                if (!main_) return;
                main_->MenuPopup(*child);
                SyncItem(*child);
            });
        } else if (child->IsSeparator()) {
            // A plain separator: an action with the caption "-" would
            // show the dash in some styles.
            b.action = menu->addSeparator();
        } else {
            b.action = menu->addAction(Caption(*child));
            connect(b.action, &QAction::triggered, this, [this, child] {
                if (main_) main_->MenuClick(*child);
            });
        }
        bindings_[child] = std::move(b);
        binding.children.emplace_back(child, submenu);
    }
}

void MainWindow::SyncChildren(const TMenuItem& item, QMenu* menu, Binding& binding) {
    // The structure (the children and which of them are submenus) changed:
    // the menu is built anew.
    bool same = binding.children.size() == item.Children().size();
    for (std::size_t i = 0; same && i < binding.children.size(); ++i) {
        const TMenuItem& child = *item.Children()[i];
        same = binding.children[i].first == &child && binding.children[i].second == (OpensSubmenu(child) || !menu);
    }
    if (!same) BuildChildren(item, menu, binding);
    // The binding may move while the children are synced (the map grows).
    std::vector<const TMenuItem*> children;
    for (const auto& owned : item.Children()) children.push_back(owned.get());
    for (const TMenuItem* child : children) SyncItem(*child);
}

void MainWindow::SyncItem(const TMenuItem& item) {
    if (&item == &main_->MainMenu()) {
        SyncChildren(item, nullptr, bindings_[&item]);
        return;
    }
    auto it = bindings_.find(&item);
    if (it == bindings_.end()) return;
    UpdateAction(item, it->second);
    if (it->second.menu) SyncChildren(item, it->second.menu, it->second);
}

void MainWindow::MenuChanged(const TMenuItem& item) {
    if (!main_) return;
    shortcutItemsStale_ = true;
    // Menus not yet bound are bound by a change of the whole tree.
    if (&item != &main_->MainMenu() && !bindings_.count(&item)) {
        SyncItem(main_->MainMenu());
        return;
    }
    SyncItem(item);
}

bool MainWindow::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        // Menu hints go to panel 0 instead of covering the whole bar.
        panels_[0]->setText(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    // The desktop's theme changed: colours that follow it change with it.
    if (e->type() == QEvent::ApplicationPaletteChange && main_ && started_) main_->DesktopColorsChanged();
    return QMainWindow::event(e);
}

// ---------------------------------------------------------------- messages and dialogs

namespace {

// Gives the keyboard focus back when a dialog or message box closes: to the
// widget that had it when that one lies in another window still shown (the
// grep window, a dialog under a message box), else to the editor, so that
// typing and Alt+letter work at once. Without a window manager no one else
// does it, and with one the focus may land on the menu bar or nowhere.
class FocusBack {
public:
    explicit FocusBack(MainWindow& window) : window_(window), previous_(QApplication::focusWidget()) {}
    ~FocusBack() {
        QWidget* target = window_.EditorWidget();
        if (previous_ && previous_->isVisible() && previous_->window() != &window_) target = previous_;
        target->window()->activateWindow();
        target->setFocus(Qt::OtherFocusReason);
    }
    FocusBack(const FocusBack&) = delete;
    FocusBack& operator=(const FocusBack&) = delete;

private:
    MainWindow& window_;
    QPointer<QWidget> previous_;
};

}  // namespace

void MainWindow::Beep(TBeepKind) { QApplication::beep(); }

TModalResult MainWindow::MessageBox(const TMessageBoxRequest& r) {
    FocusBack focusBack(*this);
    QMessageBox box(this);
    switch (r.type) {
        case TMsgDlgType::mtWarning: box.setIcon(QMessageBox::Warning); box.setWindowTitle(QStringLiteral("警告")); break;
        case TMsgDlgType::mtError: box.setIcon(QMessageBox::Critical); box.setWindowTitle(QStringLiteral("エラー")); break;
        case TMsgDlgType::mtInformation: box.setIcon(QMessageBox::Information); box.setWindowTitle(QStringLiteral("情報")); break;
        case TMsgDlgType::mtConfirmation: box.setIcon(QMessageBox::Question); box.setWindowTitle(QStringLiteral("確認")); break;
    }
    if (!r.caption.empty()) box.setWindowTitle(Q(r.caption));
    box.setText(Q(r.text));
    struct Map {
        TMsgDlgBtn bit;
        QMessageBox::StandardButton button;
        TModalResult result;
        const char* caption;
    };
    // The captions are set here rather than left to a translation file,
    // which a system may lack: the buttons read in Japanese everywhere.
    const Map maps[] = {
        {mbYes, QMessageBox::Yes, TModalResult::mrYes, "はい(&Y)"},
        {mbNo, QMessageBox::No, TModalResult::mrNo, "いいえ(&N)"},
        {mbOK, QMessageBox::Ok, TModalResult::mrOk, "OK"},
        {mbCancel, QMessageBox::Cancel, TModalResult::mrCancel, "キャンセル"},
        {mbAll, QMessageBox::YesToAll, TModalResult::mrAll, "すべて(&A)"},
        {mbAbort, QMessageBox::Abort, TModalResult::mrAbort, "中止(&A)"},
        {mbRetry, QMessageBox::Retry, TModalResult::mrRetry, "再試行(&R)"},
        {mbIgnore, QMessageBox::Ignore, TModalResult::mrIgnore, "無視(&I)"},
    };
    QAbstractButton* first = nullptr;
    QAbstractButton* chosenDefault = nullptr;
    for (const Map& m : maps) {
        if (!(r.buttons & m.bit)) continue;
        QPushButton* b = box.addButton(m.button);
        b->setText(QString::fromUtf8(m.caption));
        if (!first) first = b;
        if (r.defaultButton == m.bit) chosenDefault = b;
    }
    if (!first) {
        first = box.addButton(QMessageBox::Ok);
        first->setText(QStringLiteral("OK"));
    }
    box.setDefaultButton(static_cast<QPushButton*>(chosenDefault ? chosenDefault : first));
    // A box with "All" tells its closing apart from No, and one with Abort
    // from Abort: a hidden button takes Escape and the close box.
    if ((r.buttons & (mbAll | mbAbort)) && !(r.buttons & mbCancel)) {
        QPushButton* closer = box.addButton(QMessageBox::Cancel);
        closer->hide();
        box.setEscapeButton(closer);
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked) return TModalResult::mrNone;
    QMessageBox::StandardButton sb = box.standardButton(clicked);
    if (sb == QMessageBox::Cancel && !(r.buttons & mbCancel)) return TModalResult::mrNone;
    for (const Map& m : maps)
        if (m.button == sb) return m.result;
    return TModalResult::mrNone;
}

std::optional<TOpenDialogResult> MainWindow::ExecuteOpenDialogEx(const TOpenDialogRequest& r) {
    FocusBack focusBack(*this);
    TOpenDialogEx dialog(this);
    dialog.SetFilter(r.filter);
    if (!r.initialDir.empty()) dialog.setDirectory(Q(r.initialDir));
    if (!dialog.Execute()) return std::nullopt;
    return TOpenDialogResult{PathOf(dialog.selectedFiles().front()), dialog.CCindex()};
}

std::optional<TSaveDialogResult> MainWindow::ExecuteSaveDialogEx(const TSaveDialogRequest& r) {
    FocusBack focusBack(*this);
    TSaveDialogEx dialog(this);
    dialog.SetFilter(r.filter);
    if (!r.initialDir.empty()) dialog.setDirectory(Q(r.initialDir));
    if (!r.fileName.empty()) dialog.selectFile(Q(r.fileName));
    if (!dialog.Execute(r.CCindex, r.RCindex)) return std::nullopt;
    return TSaveDialogResult{PathOf(dialog.selectedFiles().front()), dialog.CCindex(), dialog.RCindex()};
}

std::optional<std::string> MainWindow::ExecuteOpenDialog(const TOpenDialogRequest& r) {
    FocusBack focusBack(*this);
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(NameFiltersFromFilter(r.filter));
    if (!r.initialDir.empty()) dialog.setDirectory(Q(r.initialDir));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return PathOf(dialog.selectedFiles().front());
}

std::optional<std::uint32_t> MainWindow::ExecuteColorDialog(std::uint32_t initial) {
    FocusBack focusBack(*this);
    QColor start(static_cast<int>(initial & 0xFF), static_cast<int>((initial >> 8) & 0xFF),
                 static_cast<int>((initial >> 16) & 0xFF));
    QColor c = QColorDialog::getColor(start, this);
    if (!c.isValid()) return std::nullopt;
    return static_cast<std::uint32_t>(c.red()) | static_cast<std::uint32_t>(c.green()) << 8 |
           static_cast<std::uint32_t>(c.blue()) << 16;
}

std::optional<std::string> MainWindow::BrowseForFolder(std::string_view caption, std::string_view initialDir) {
    FocusBack focusBack(*this);
    QString dir = QFileDialog::getExistingDirectory(this, Q(caption), Q(initialDir), QFileDialog::DontUseNativeDialog);
    if (dir.isEmpty()) return std::nullopt;
    return PathOf(dir);
}

TModalResult MainWindow::ShowModalForm(TModalForm& form) {
    FocusBack focusBack(*this);
    return ShowFormDialog(form, this);
}

HelpWindow* MainWindow::HelpWindowShown() const { return help_.data(); }

void MainWindow::ShowHelp(const THelpRequest& request) {
    if (!help_) {
        help_ = new HelpWindow;
        help_->setAttribute(Qt::WA_DeleteOnClose);
    }
    // A window other than a modal dialog's own takes no input while the
    // dialog is up: help asked for from a dialog's help button becomes that
    // dialog's window until the dialog closes, and then stands on its own.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != help_ && help_->parentWidget() != modal) {
        const QRect geometry = help_->geometry();
        const bool visible = help_->isVisible();
        help_->setParent(modal, Qt::Window);
        if (visible) help_->setGeometry(geometry);
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            QPointer<HelpWindow> help = help_;
            connect(dialog, &QDialog::finished, help_, [help, dialog] {
                if (!help || help->parentWidget() != dialog) return;
                const QRect g = help->geometry();
                const bool shown = help->isVisible();
                help->setParent(nullptr, Qt::Window);
                help->setGeometry(g);
                if (shown) help->show();
            });
        }
    }
    help_->Open(request);
    help_->show();
    help_->raise();
    help_->activateWindow();
}

std::optional<std::string> MainWindow::InputBox(std::string_view caption, std::string_view prompt,
                                                std::string_view defaultText) {
    FocusBack focusBack(*this);
    bool ok = false;
    QString text = QInputDialog::getText(this, Q(caption), Q(prompt), QLineEdit::Normal, Q(defaultText), &ok);
    if (!ok) return std::nullopt;
    return text.toStdString();
}

void MainWindow::ShowGrepWindow(std::string_view selectedText) {
    if (!grep_) {
        grep_ = new GrepWindow(*this, main_->ProgramFolder() + "Find.ini", WindowBounds(), this);
        grep_->setAttribute(Qt::WA_DeleteOnClose);
        connect(grep_, &QObject::destroyed, this, [this] { grep_ = nullptr; });
        // A double click opens the file (after the question about unsaved
        // changes) at the hit's line, centred.
        grep_->Form().OnOpenHit = [this](const std::string& fileName, std::int32_t lineNo) {
            main_->SearchCommands().OpenGrepHit(fileName, lineNo);
        };
        grep_->Form().OnHelp = main_->HelpCommands().TopicOpener();
    }
    // A window already open keeps its lists and its search: it only comes
    // to the front.
    if (!grep_->isVisible()) grep_->ShowWith(selectedText, main_->DocumentFolder());
    grep_->show();
    grep_->raise();
    grep_->activateWindow();
}

void MainWindow::ShowValidationMessages(const std::vector<TValidationMessage>& messages) {
    if (messages.empty()) {
        // A clean document leaves no stale list behind.
        if (validation_) validation_->close();
        return;
    }
    if (!validation_) {
        validation_ = new ValidationWindow(this);
        validation_->setAttribute(Qt::WA_DeleteOnClose);
        connect(validation_, &QObject::destroyed, this, [this] { validation_ = nullptr; });
        validation_->OnShowPlace = [this](int line, int column) {
            main_->HtmlCommands().ShowValidationHit(line, column);
        };
    }
    validation_->SetMessages(messages);
    validation_->show();
    validation_->raise();
    validation_->activateWindow();
}

void MainWindow::ShowFileProperties(const TFileProperties& p) {
    FocusBack focusBack(*this);
    QDialog dialog(this);
    dialog.setWindowTitle(Q(p.name) + QStringLiteral("のプロパティ"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    auto row = [&](const char* label, const QString& value) {
        auto* v = new QLabel(value, &dialog);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(QString::fromUtf8(label), v);
    };
    row("名前:", Q(p.name));
    row("場所:", Q(p.folder));
    row("サイズ:", QStringLiteral("%1 バイト").arg(static_cast<qulonglong>(p.size)));
    row("更新日時:", Q(p.lastWrite));
    row("アクセス権:", Q(p.permissions) + (p.readOnly ? QStringLiteral(" (読み取り専用)") : QString()));
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.exec();
}

// ---------------------------------------------------------------- status and window

void MainWindow::SetStatusPanel(int index, std::string_view text) {
    if (index < 0 || index >= static_cast<int>(panels_.size())) return;
    const auto i = static_cast<std::size_t>(index);
    QLabel* label = panels_[i];
    if (kStatusPanels[i].path) {
        static_cast<TPathPanel*>(label)->SetPath(Q(text));
        return;
    }
    label->setText(Q(text));
    // Panel 0 shares what is left; the others are as wide as their text.
    if (index != 0) {
        // The label's own size hint counts its frame, margin and indent.
        label->setMinimumWidth(std::max(kStatusPanels[i].width, label->sizeHint().width()));
    }
}

void MainWindow::SetTitle(std::string_view title) { setWindowTitle(Q(title)); }

void MainWindow::SetWindowBounds(const TWindowBounds& b) {
    // Nonsense sizes from a hand-edited settings file still give a window.
    resize(std::max(b.width, kMinWindowWidth), std::max(b.height, kMinWindowHeight));
    move(b.left, b.top);
}

void MainWindow::SetWindowMaximized(bool maximized) {
    setWindowState(maximized ? (windowState() | Qt::WindowMaximized) : (windowState() & ~Qt::WindowMaximized));
}

bool MainWindow::WindowIsNormal() const {
    return !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

TWindowBounds MainWindow::WindowBounds() const { return {x(), y(), width(), height()}; }

TWindowBounds MainWindow::AvailableScreenArea(const TWindowBounds& wanted) const {
    // The screen under the window's middle, else the main screen.
    const QPoint middle(wanted.left + wanted.width / 2, wanted.top + wanted.height / 2);
    QScreen* screen = QGuiApplication::screenAt(middle);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QRect area = screen->availableGeometry();
    return {area.x(), area.y(), area.width(), area.height()};
}

void MainWindow::CloseWindow() { close(); }

void MainWindow::FocusEditor() { editor_->setFocus(); }

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    if (main_ && watched == tabs_ && e->type() == QEvent::MouseButtonRelease) {
        // A middle click closes the tab under the pointer.
        auto* mouse = static_cast<QMouseEvent*>(e);
        const int index = mouse->button() == Qt::MiddleButton ? tabs_->tabAt(mouse->position().toPoint()) : -1;
        if (index >= 0) {
            Q_EMIT tabs_->tabCloseRequested(index);
            return true;
        }
    }
    if (!main_ || (watched != editor_ && watched != editor_->viewport())) return QMainWindow::eventFilter(watched, e);
    switch (e->type()) {
        case QEvent::ShortcutOverride:
            // As the menus of the original platform do before a shortcut
            // runs: the menus above its item run their opening handlers, so
            // that an item disabled when its menu last opened is enabled now
            // if it may run.
            PrepareShortcut(*static_cast<QKeyEvent*>(e));
            break;
        case QEvent::ContextMenu:
            // The editor's context menu is the main window's PopupMenu1.
            ShowPopupMenu(static_cast<QContextMenuEvent*>(e)->globalPos());
            return true;
        case QEvent::KeyPress:
        {
            if (TMenuItem* item = PopupShortcutItem(*static_cast<QKeyEvent*>(e))) {
                main_->MenuClick(*item);
                editor_->viewport()->update();
                return true;
            }
            // After the control has taken the key. Escape also stops a
            // running macro, which polls the event loop while it runs.
            const bool escape = static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
            QTimer::singleShot(0, this, [this, escape] {
                if (main_) main_->Editor1KeyDown(escape);
            });
        }
            break;
        case QEvent::KeyRelease:
            main_->Editor1KeyUp();
            break;
        case QEvent::FocusIn:
        case QEvent::MouseButtonPress:
            QTimer::singleShot(0, this, [this] {
                if (main_) main_->ShowCaretPosition();
            });
            break;
        case QEvent::Wheel: {
            // The main window's own wheel: a page at a time over the
            // line-number margin, else three rows, each one under the scroll
            // lock (the control's top-row event).
            auto* w = static_cast<QWheelEvent*>(e);
            const int delta = w->angleDelta().y();
            if (delta == 0) return false;
            const QPoint p = w->position().toPoint();
            const bool margin = editor_->Input().CursorAt(p.x(), p.y(), false) ==
                                editor_->Editor().Caret().Cursors().LeftMarginCursor;
            using Code = TEditorView::TScrollCode;
            const Code code = delta > 0 ? (margin ? Code::PageUp : Code::LineUp) : (margin ? Code::PageDown : Code::LineDown);
            main_->RunCommand([&] {
                for (int i = 0; i < (margin ? 1 : 3); ++i) editor_->View().VerticalScrollAction(code);
            });
            editor_->viewport()->update();
            return true;
        }
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::ShowPopupMenu(const QPoint& globalPos) {
    TMenuItem& popup = main_->PopupMenu();
    main_->MenuPopup(popup);
    // Built for this showing only: the comment jump list changes every time.
    QMenu menu(this);
    Binding& binding = bindings_[&popup];
    binding.menu = &menu;
    binding.action = menu.menuAction();
    SyncChildren(popup, &menu, binding);
    menu.exec(globalPos);
    // What was rendered, whatever the model holds now.
    auto it = bindings_.find(&popup);
    if (it != bindings_.end()) {
        const Binding rendered = std::move(it->second);
        bindings_.erase(it);
        Unbind(rendered);
    }
    editor_->viewport()->update();
}

void MainWindow::PrepareShortcut(const QKeyEvent& e) {
    if (shortcutItemsStale_) {
        shortcutItems_.clear();
        main_->MainMenu().FindIf([this](const TMenuItem& item) {
            if (!item.ShortCut.empty() && !item.Name.empty())
                shortcutItems_.emplace(NormalizeShortCut(item.ShortCut), item.Name);
            return false;
        });
        shortcutItemsStale_ = false;
    }
    const std::string pressed = ShortCutOfKeySequence(QKeySequence(e.keyCombination()));
    if (pressed.empty()) return;
    auto it = shortcutItems_.find(pressed);
    if (it == shortcutItems_.end()) return;
    TMenuItem* item = main_->MainMenu().Find(it->second);
    if (!item) return;
    std::vector<TMenuItem*> chain;
    for (TMenuItem* p = item->Parent(); p && p != &main_->MainMenu(); p = p->Parent()) chain.push_back(p);
    for (auto c = chain.rbegin(); c != chain.rend(); ++c) main_->MenuPopup(**c);
}

TMenuItem* MainWindow::PopupShortcutItem(const QKeyEvent& e) {
    // The popup's own shortcuts (the bookmarks, Shift+Ctrl+digit and
    // Ctrl+digit) work while the editor has the focus. With Shift held the
    // key is a symbol on most layouts, so the digit comes from the key's
    // position (X key codes 10-19 are 1..9, 0 on PC keyboards).
    const Qt::KeyboardModifiers m = e.modifiers();
    if (!(m & Qt::ControlModifier) || (m & Qt::AltModifier)) return nullptr;
    int digit = -1;
    if (e.key() >= Qt::Key_0 && e.key() <= Qt::Key_9) {
        digit = e.key() - Qt::Key_0;
    } else if (e.nativeScanCode() >= 10 && e.nativeScanCode() <= 19) {
        digit = static_cast<int>(e.nativeScanCode() - 9) % 10;
    }
    if (digit < 0) return nullptr;
    const std::string text = std::string(m & Qt::ShiftModifier ? "Shift+" : "") + "Ctrl+" + std::to_string(digit);
    return main_->PopupMenu().FindIf(
        [&](const TMenuItem& item) { return item.ShortCut == text && item.Visible; });
}

bool MainWindow::OpenAddress(std::string_view address) {
    return QDesktopServices::openUrl(QUrl::fromUserInput(Q(address)));
}

bool MainWindow::StartProcess(std::string_view commandLine) {
    QStringList args = QProcess::splitCommand(Q(commandLine));
    if (args.isEmpty()) return false;
    QString program = args.takeFirst();
    return QProcess::startDetached(program, args);
}

bool MainWindow::StartProgram(std::string_view program, const std::vector<std::string>& arguments) {
    if (program.empty()) return false;
    QStringList args;
    for (const std::string& a : arguments) args << Q(a);
    return QProcess::startDetached(QFile::decodeName(QByteArray(program.data(), static_cast<qsizetype>(program.size()))),
                                   args);
}

void MainWindow::ProcessMessages() { QCoreApplication::processEvents(); }

void MainWindow::SetEditorFont(std::string_view family, int pointSize) {
    editor_->SetEditorFont(Q(family), pointSize);
    editor_->viewport()->update();
}

bool MainWindow::DesktopIsDark() const {
    // Light text on a darker window: a dark theme, whatever its name.
    const QPalette p = QApplication::palette();
    return p.color(QPalette::WindowText).lightness() > p.color(QPalette::Window).lightness();
}

std::vector<std::string> MainWindow::FixedPitchFontFamilies() const { return EditorFontFamilies(); }

std::string MainWindow::EditorFontFamily() const { return QFontInfo(editor_->EditorFont()).family().toStdString(); }

void MainWindow::Post(std::function<void()> task) {
    // The logic goes before the window: a task still queued then is dropped.
    QTimer::singleShot(0, this, [this, task = std::move(task)] {
        if (main_) task();
    });
}

void MainWindow::closeEvent(QCloseEvent* e) {
    if (!main_->FormCloseQuery()) {
        e->ignore();
        return;
    }
    main_->FormClose();
    // The help window is a top-level window of its own: it goes with the
    // main window rather than keeping the program running.
    if (help_) help_->close();
    e->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* e) {
    std::vector<std::string> files;
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile()) files.push_back(PathOf(url.toLocalFile()));
    if (files.empty()) return;
    e->acceptProposedAction();
    main_->RunCommand([this, files] { main_->FileCommands().Editor1DropFiles(files); });
}

}  // namespace tazel

