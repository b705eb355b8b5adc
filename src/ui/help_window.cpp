// The help window.
#include "ui/help_window.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "app/help/help_file.h"

namespace tazel {

namespace {

// Takes the size from the view, so the text needs no terminating null.
QString U(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Relative and file: URLs stay in the window; Follow hands any other scheme, such as http or
// mailto, to the desktop.
bool IsLocal(const QUrl& url) { return url.isRelative() || url.isLocalFile(); }

}  // namespace

// Two browsers with openLinks off: contents_ in the side tabs and page_ for the topic, so every
// link click goes through Follow and ends in page_. The back and forward actions follow page_'s
// history.
HelpWindow::HelpWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(U("Tazelのヘルプ"));
    resize(900, 640);

    contents_ = new QTextBrowser(this);
    // Off, so a click on the contents page opens the topic in page_ instead of replacing the
    // contents.
    contents_->setOpenLinks(false);
    connect(contents_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { Follow(url, contents_); });

    searchEdit_ = new QLineEdit(this);
    searchEdit_->setPlaceholderText(U("調べる言葉"));
    searchEdit_->setClearButtonEnabled(true);
    auto* searchBtn = new QPushButton(U("検索"), this);
    resultCount_ = new QLabel(this);
    results_ = new QListWidget(this);
    results_->setWordWrap(true);
    auto* searchPage = new QWidget(this);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchEdit_, 1);
    searchRow->addWidget(searchBtn);
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addLayout(searchRow);
    searchLayout->addWidget(resultCount_);
    searchLayout->addWidget(results_, 1);
    connect(searchEdit_, &QLineEdit::returnPressed, this, &HelpWindow::RunSearch);
    connect(searchBtn, &QPushButton::clicked, this, &HelpWindow::RunSearch);
    connect(results_, &QListWidget::itemActivated, this, &HelpWindow::OpenResult);
    // Both activation and a single click open a result, so the mouse and Enter both work.
    connect(results_, &QListWidget::itemClicked, this, &HelpWindow::OpenResult);

    side_ = new QTabWidget(this);
    side_->addTab(contents_, U("目次"));
    side_->addTab(searchPage, U("検索"));

    page_ = new QTextBrowser(this);
    // Links between pages stay in the window; others go to the browser.
    page_->setOpenLinks(false);
    connect(page_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { Follow(url, page_); });
    connect(page_, &QTextBrowser::sourceChanged, this, [this] { UpdateTitle(); });

    auto* splitter = new QSplitter(this);
    splitter->addWidget(side_);
    splitter->addWidget(page_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 640});
    setCentralWidget(splitter);

    auto* bar = addToolBar(U("移動"));
    bar->setMovable(false);
    back_ = bar->addAction(U("戻る"));
    back_->setShortcut(QKeySequence::Back);
    back_->setEnabled(false);
    forward_ = bar->addAction(U("進む"));
    forward_->setShortcut(QKeySequence::Forward);
    forward_->setEnabled(false);
    home_ = bar->addAction(U("はじめに"));
    auto* find = bar->addAction(U("検索"));
    find->setShortcut(QKeySequence::Find);
    connect(back_, &QAction::triggered, page_, &QTextBrowser::backward);
    connect(forward_, &QAction::triggered, page_, &QTextBrowser::forward);
    connect(page_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(page_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
    connect(home_, &QAction::triggered, this, [this] {
        // Paths are built by appending names directly to folder_, so the request's folder must end
        // with a separator.
        page_->setSource(QUrl::fromLocalFile(folder_ + U(kHelpFirstTopic) + QStringLiteral(".html")));
    });
    connect(find, &QAction::triggered, this, [this] {
        // Index 1 is the search tab, added second.
        side_->setCurrentIndex(1);
        searchEdit_->setFocus();
        searchEdit_->selectAll();
    });
    auto* close = new QAction(this);
    // The action belongs to the window, so Escape closes it whichever child has focus.
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
}

// The contents page and the search results are rebuilt only when the folder changes. lastQuery_ is
// cleared on every open, so a result clicked later selects no word until the next search.
void HelpWindow::Open(const THelpRequest& request) {
    const QString folder = QString::fromStdString(request.folder);
    if (folder != folder_) {
        folder_ = folder;
        const QString contents = folder_ + U(kHelpContentsPage);
        if (QFileInfo::exists(contents))
            contents_->setSource(QUrl::fromLocalFile(contents));
        else
            contents_->setPlainText(U("目次のページがありません。"));
        results_->clear();
        resultCount_->clear();
    }
    lastQuery_.clear();
    page_->setSource(QUrl::fromLocalFile(QString::fromStdString(request.page)));
    side_->setCurrentIndex(0);
}

// Empty when page_ is not showing a local file.
QString HelpWindow::CurrentPage() const { return page_->source().toLocalFile(); }

void HelpWindow::Follow(const QUrl& url, const QTextBrowser* from) {
    if (!IsLocal(url)) {
        QDesktopServices::openUrl(url);
        return;
    }
    // Links of the contents page are relative to it, as are a page's own.
    const QUrl base = from->source().isValid() ? from->source() : QUrl::fromLocalFile(folder_);
    page_->setSource(url.isRelative() ? base.resolved(url) : url);
}

void HelpWindow::RunSearch() {
    results_->clear();
    // Whitespace is trimmed; an empty query clears the results and the count and leaves lastQuery_
    // as it was.
    const QString query = searchEdit_->text().trimmed();
    if (query.isEmpty()) {
        resultCount_->clear();
        return;
    }
    const std::vector<THelpHit> hits = SearchHelp(folder_.toStdString(), query.toStdString());
    for (const THelpHit& hit : hits) {
        auto* item = new QListWidgetItem(QString::fromStdString(hit.title), results_);
        // The hit's file, relative to folder_, is kept under UserRole for OpenResult; the excerpt
        // becomes the tooltip.
        item->setData(Qt::UserRole, QString::fromStdString(hit.file));
        item->setToolTip(QString::fromStdString(hit.excerpt));
    }
    // E.g. 3 hits show "3 ページ"; none shows the not-found text.
    resultCount_->setText(hits.empty() ? U("見つかりませんでした。") : U("%1 ページ").arg(hits.size()));
    lastQuery_ = query;
}

void HelpWindow::OpenResult(QListWidgetItem* item) {
    if (!item) return;
    page_->setSource(QUrl::fromLocalFile(folder_ + item->data(Qt::UserRole).toString()));
    // The first word found is selected on the page, so the eye finds it.
    const QString word = lastQuery_.split(QRegularExpression(QStringLiteral("[\\s\\x3000]+")), Qt::SkipEmptyParts).value(0);
    if (!word.isEmpty()) page_->find(word);
}

void HelpWindow::UpdateTitle() {
    const QString title = page_->documentTitle();
    // E.g. a page titled "検索" gives "検索 - Tazelのヘルプ"; an untitled page gives the plain window
    // name.
    setWindowTitle(title.isEmpty() ? U("Tazelのヘルプ") : title + U(" - Tazelのヘルプ"));
}

}  // namespace tazel
