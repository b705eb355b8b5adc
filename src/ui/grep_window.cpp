// GrepWindow: widgets of the grep window and their link to TGrepForm1.
#include "ui/grep_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/cp932.h"

namespace tazel {

namespace {
// Text the form holds in code page 932 (search words, matched lines) goes through the first pair;
// folder paths, extensions and file names go through the local 8-bit encoding, as the file system
// names them.
QString FromSjis(const std::string& s) { return QString::fromStdString(Cp932ToUtf8(s)); }
std::string ToSjis(const QString& s) { return Utf8ToCp932(s.toStdString()); }
QString FromPath(const std::string& s) { return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size())); }
std::string ToPath(const QString& s) { return s.toLocal8Bit().toStdString(); }
}  // namespace

// Builds the widgets, then links them to form_: clicks go to the form's handlers, and the form
// calls back through OnStateChange (PushState) and OnCloseRequest (close). The PushState at the
// end gives the controls their first enabled state before ShowWith fills them.
GrepWindow::GrepWindow(MainHost& host, const std::string& findIni, const TWindowBounds& mainBounds, QWidget* parent)
    : QDialog(parent), host_(host), form_(host, findIni, mainBounds) {
    setWindowTitle(QString::fromUtf8(TGrepForm1::kCaption));
    setModal(false);
    // Closing hides the window and keeps the object, so form_ and its histories last until the
    // next ShowWith.
    setAttribute(Qt::WA_DeleteOnClose, false);

    grepBox_ = new QComboBox(this);
    grepBox_->setEditable(true);
    grepBox_->setMaxVisibleItems(16);
    // With NoInsert, Enter does not add the typed text to the list; the drop-down items come only
    // from the form's histories in PushControls.
    grepBox_->setInsertPolicy(QComboBox::NoInsert);
    folderBox_ = new QComboBox(this);
    folderBox_->setEditable(true);
    folderBox_->setInsertPolicy(QComboBox::NoInsert);
    openPathBtn_ = new QPushButton(QString::fromUtf8("フォルダ選択..."), this);
    searchBtn_ = new QPushButton(QString::fromUtf8("検索"), this);
    searchBtn_->setDefault(true);
    stopBtn_ = new QPushButton(QString::fromUtf8("中止"), this);
    cancelBtn_ = new QPushButton(QString::fromUtf8("キャンセル"), this);
    helpBtn_ = new QPushButton(QString::fromUtf8("ヘルプ(&H)"), this);
    helpBtn_->setObjectName(QStringLiteral("HelpBtn1"));  // F1 presses it
    // Without auto-default, Enter pressed while help has focus still presses the search button,
    // which stays the default.
    helpBtn_->setAutoDefault(false);
    fuzzyBox_ = new QCheckBox(QString::fromUtf8("文字同一視辞書使用"), this);
    subDirBox_ = new QCheckBox(QString::fromUtf8("下位フォルダも検索"), this);
    extEdit_ = new QLineEdit(this);
    extEdit_->setAttribute(Qt::WA_InputMethodEnabled, false);
    countLabel_ = new QLabel(this);
    progress_ = new QProgressBar(this);
    progress_->setTextVisible(false);
    list_ = new QTreeWidget(this);
    list_->setColumnCount(3);
    list_->setHeaderLabels({QString::fromUtf8("ファイル名"), QString::fromUtf8("行番号"), QString::fromUtf8("内容")});
    list_->setColumnWidth(0, 220);
    list_->setColumnWidth(2, 240);
    list_->setRootIsDecorated(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows stay in the form's order, which the double-click handler depends on: the row's
    // top-level index is passed to the form as its index in Rows().
    list_->setSortingEnabled(false);
    list_->setUniformRowHeights(true);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QString::fromUtf8("検索文字列 :"), this), 0, 0);
    fields->addWidget(grepBox_, 0, 1);
    fields->addWidget(new QLabel(QString::fromUtf8("検索対象フォルダ :"), this), 1, 0);
    fields->addWidget(folderBox_, 1, 1);
    fields->addWidget(openPathBtn_, 1, 2);
    auto* settings = new QGroupBox(QString::fromUtf8("設定"), this);
    auto* settingsLayout = new QHBoxLayout(settings);
    settingsLayout->addWidget(fuzzyBox_);
    settingsLayout->addWidget(subDirBox_);
    settingsLayout->addWidget(new QLabel(QString::fromUtf8("拡張子 :"), this));
    settingsLayout->addWidget(extEdit_);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {searchBtn_, stopBtn_, cancelBtn_, helpBtn_}) buttons->addWidget(b);
    auto* status = new QHBoxLayout;
    status->addWidget(countLabel_);
    status->addWidget(progress_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(settings);
    layout->addLayout(buttons);
    layout->addLayout(status);
    layout->addWidget(list_, 1);
    resize(560, 420);

    connect(searchBtn_, &QPushButton::clicked, this, [this] { Search(); });
    connect(stopBtn_, &QPushButton::clicked, this, [this] { form_.StopBtn1Click(); });
    connect(helpBtn_, &QPushButton::clicked, this, [this] { form_.HelpBtn1Click(); });
    connect(cancelBtn_, &QPushButton::clicked, this, [this] { close(); });
    // The form gets the current control values before it opens the folder chooser, and only the
    // folder box is updated from the choice.
    connect(openPathBtn_, &QPushButton::clicked, this, [this] {
        PullControls();
        form_.OpenPathBtn1Click();
        folderBox_->setEditText(FromPath(form_.FolderText));
    });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        form_.GrepListView1DblClick(static_cast<std::size_t>(list_->indexOfTopLevelItem(item)));
    });
    form_.OnStateChange = [this] { PushState(); };
    form_.OnCloseRequest = [this] { close(); };
    PushState();
}

// FormShow loads the settings and lists first, PushControls then copies them into the widgets, and
// the window finally moves to the form's saved position.
void GrepWindow::ShowWith(std::string_view selText, std::string_view documentFolder) {
    form_.FormShow(selText, documentFolder);
    PushControls();
    move(form_.Left, form_.Top);
}

// Copies the widgets into the form's fields; it has to run before any form handler that reads
// them. PushControls goes the other way.
void GrepWindow::PullControls() {
    form_.GrepText = ToSjis(grepBox_->currentText());
    form_.FolderText = ToPath(folderBox_->currentText());
    form_.Fuzzy = fuzzyBox_->isChecked();
    form_.SubDirOn = subDirBox_->isChecked();
    form_.ExtText = ToPath(extEdit_->text());  // compared with file names
}

void GrepWindow::PushControls() {
    // The lists are cleared and refilled, so the history shows as the form holds it now. The edit
    // text is set after the items, because adding the first item to an empty editable box replaces
    // its text.
    grepBox_->clear();
    for (const std::string& s : form_.GrepItems) grepBox_->addItem(FromSjis(s));
    grepBox_->setEditText(FromSjis(form_.GrepText));
    folderBox_->clear();
    for (const std::string& s : form_.FolderItems) folderBox_->addItem(FromPath(s));
    folderBox_->setEditText(FromPath(form_.FolderText));
    fuzzyBox_->setChecked(form_.Fuzzy);
    subDirBox_->setChecked(form_.SubDirOn);
    extEdit_->setText(FromPath(form_.ExtText));
}

void GrepWindow::PushState() {
    const bool busy = form_.Busy();
    // While busy, every input and Cancel are off; Stop follows the form's own StopEnabled, and
    // help stays enabled.
    for (QWidget* w : std::initializer_list<QWidget*>{grepBox_, folderBox_, openPathBtn_, searchBtn_, cancelBtn_,
                                                       fuzzyBox_, subDirBox_, extEdit_})
        w->setEnabled(!busy);
    stopBtn_->setEnabled(form_.StopEnabled());
    progress_->setVisible(form_.ProgressVisible());
    progress_->setMaximum(form_.ProgressMax());
    progress_->setValue(form_.ProgressPosition());
    countLabel_->setText(QString::fromStdString(form_.MatchCountCaption()));
    // waitCursor_ records whether this window has pushed an override cursor, so each set is paired
    // with one restore however often PushState runs; e.g. busy, busy, idle sets it once and
    // restores it once.
    if (busy != waitCursor_) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
        waitCursor_ = busy;
    }
    const auto& rows = form_.Rows();
    // Rows are added incrementally: only those past shownRows_ are appended. A row list shorter
    // than what is shown means the form started over, so the view is cleared and rebuilt; e.g. 5
    // shown and 2 now held gives a clear and 2 new items.
    if (rows.size() < shownRows_) {
        list_->clear();
        shownRows_ = 0;
    }
    for (; shownRows_ < rows.size(); ++shownRows_) {
        const TGrepRow& r = rows[shownRows_];
        list_->addTopLevelItem(
            new QTreeWidgetItem({FromPath(r.FileName), QString::number(r.LineNo),
                                                   FromSjis(std::string(ShownGrepLine(r.Line)))}));
    }
}

// Controls are read before the search and written back after it, since the search can change the
// histories; PushState then shows the final rows and state. An exception from the search ends up
// in an error message box instead of leaving the handler.
void GrepWindow::Search() {
    PullControls();
    try {
        form_.GrepSearchBtn1Click();
    } catch (const std::exception& e) {
        host_.MessageBox({TMsgDlgType::mtError, e.what(), mbOK});
    }
    PushControls();
    PushState();
}

// The form may refuse the close. Otherwise the window position is stored in the form before
// FormClose, and ShowWith moves the window back there.
void GrepWindow::closeEvent(QCloseEvent* event) {
    if (!form_.FormCloseQuery()) {
        event->ignore();
        return;
    }
    form_.Top = y();
    form_.Left = x();
    form_.FormClose();
    event->accept();
}

}  // namespace tazel
