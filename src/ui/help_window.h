// The help window: the contents page on the left (with a search over every
// page beside it), the page read on the right, back and forward, and the
// pages' links followed inside the window. The pages are the HTML files of
// the program folder's "HELP".
#pragma once

#include <QMainWindow>
#include <QString>

#include "app/main_host.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QTextBrowser;
class QUrl;

namespace tazel {

class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Loads the contents of `request.folder` (when it changed) and opens
    // `request.page`.
    void Open(const THelpRequest& request);

    QTextBrowser* Page() const { return page_; }
    QTextBrowser* Contents() const { return contents_; }
    QLineEdit* SearchEdit() const { return searchEdit_; }
    QListWidget* SearchResults() const { return results_; }
    QAction* BackAction() const { return back_; }
    QAction* ForwardAction() const { return forward_; }
    // The page shown, as a local path.
    QString CurrentPage() const;

    // Runs the search of the search box and lists its hits.
    void RunSearch();

private:
    void OpenResult(QListWidgetItem* item);
    // A link clicked in `from`.
    void Follow(const QUrl& url, const QTextBrowser* from);
    void UpdateTitle();

    QString folder_;
    QTabWidget* side_;
    QTextBrowser* contents_;
    QTextBrowser* page_;
    QLineEdit* searchEdit_;
    QListWidget* results_;
    QLabel* resultCount_;
    QAction* back_;
    QAction* forward_;
    QAction* home_;
    // The words of the search whose hit was opened, found again on its page.
    QString lastQuery_;
};

}  // namespace tazel
