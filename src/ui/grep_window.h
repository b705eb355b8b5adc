// GrepWindow: the modeless grep window. It shows the state of its
// TGrepForm1 and forwards clicks to it; the search itself, the histories and
// the messages are the form's.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "app/search/grep_form.h"
#include "app/main_host.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace tazel {

class GrepWindow : public QDialog {
public:
    // `host` answers the form's questions (the main window); `findIni` is
    // the path of "Find.ini".
    GrepWindow(MainHost& host, const std::string& findIni, const TWindowBounds& mainBounds, QWidget* parent = nullptr);

    TGrepForm1& Form() { return form_; }
    // Reads the settings and fills the lists; `selText` is the editor's
    // selection in code page 932.
    void ShowWith(std::string_view selText, std::string_view documentFolder);

    // Controls, for the main window and for tests.
    QComboBox* GrepBox1() const { return grepBox_; }
    QComboBox* FolderPathBox1() const { return folderBox_; }
    QPushButton* GrepSearchBtn1() const { return searchBtn_; }
    QPushButton* StopBtn1() const { return stopBtn_; }
    QCheckBox* FuzzyBox1() const { return fuzzyBox_; }
    QCheckBox* SubDirOnBox1() const { return subDirBox_; }
    QLineEdit* ExtEdit1() const { return extEdit_; }
    QLabel* MatchCountLabel1() const { return countLabel_; }
    QProgressBar* ProgressBar1() const { return progress_; }
    QTreeWidget* GrepListView1() const { return list_; }

    void Search();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void PullControls();
    void PushControls();
    void PushState();

    MainHost& host_;
    TGrepForm1 form_;
    QComboBox* grepBox_;
    QComboBox* folderBox_;
    QPushButton* openPathBtn_;
    QPushButton* searchBtn_;
    QPushButton* stopBtn_;
    QPushButton* cancelBtn_;
    QPushButton* helpBtn_;
    QCheckBox* fuzzyBox_;
    QCheckBox* subDirBox_;
    QLineEdit* extEdit_;
    QLabel* countLabel_;
    QProgressBar* progress_;
    QTreeWidget* list_;
    std::size_t shownRows_ = 0;
    bool waitCursor_ = false;
};

}  // namespace tazel
