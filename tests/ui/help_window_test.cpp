// The help window and the version dialog in Qt: the Help menu opens the first
// topic beside the contents, links are followed with back and forward, the
// search lists pages, a dialog's help button gives a window the user can use
// while the dialog is up, and the version dialog shows the build's version.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>

#include <filesystem>

#include "../platform/temp_dir.h"
#include "app/help/about_form.h"
#include "app/tazel_main.h"
#include "ui/help_window.h"
#include "ui/main_window.h"

namespace tazel::test {
namespace {

namespace fs = std::filesystem;

class HelpWindowTest : public testing::Test {
protected:
    void SetUp() override {
        fs::copy(fs::path(TAZEL_SOURCE_DIR) / "data" / "HELP", home / "HELP", fs::copy_options::recursive);
        window = std::make_unique<MainWindow>(home.path().string() + "/");
        window->Start();
    }
    void Trigger(const char* item) { window->ActionOf(window->Main().MenuItem(item))->trigger(); }
    static QString FileOf(const HelpWindow* h) { return QString::fromStdString(fs::path(h->CurrentPage().toStdString()).filename().string()); }

    TempDir home;
    std::unique_ptr<MainWindow> window;
};

TEST_F(HelpWindowTest, MenuOpensFirstTopicAndLinksAreFollowedWithHistory) {
    Trigger("TazelHelp1");
    HelpWindow* help = window->HelpWindowShown();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(FileOf(help), QStringLiteral("HLP000001.html"));
    EXPECT_TRUE(help->windowTitle().startsWith(QStringLiteral("はじめに")));
    EXPECT_TRUE(help->Contents()->toPlainText().contains(QStringLiteral("目次")));

    // A link of the contents, then one inside a page (with an anchor).
    Q_EMIT help->Contents()->anchorClicked(QUrl(QStringLiteral("HLP000012.html")));
    EXPECT_EQ(FileOf(help), QStringLiteral("HLP000012.html"));
    Q_EMIT help->Page()->anchorClicked(QUrl(QStringLiteral("HLP000008.html#lack")));
    EXPECT_EQ(FileOf(help), QStringLiteral("HLP000008.html"));
    ASSERT_TRUE(help->BackAction()->isEnabled());
    help->BackAction()->trigger();
    EXPECT_EQ(FileOf(help), QStringLiteral("HLP000012.html"));
    ASSERT_TRUE(help->ForwardAction()->isEnabled());
    help->ForwardAction()->trigger();
    EXPECT_EQ(FileOf(help), QStringLiteral("HLP000008.html"));

    // Asking again reuses the one window.
    Trigger("TazelHelp1");
    EXPECT_EQ(window->HelpWindowShown(), help);
    EXPECT_EQ(FileOf(help), QStringLiteral("HLP000001.html"));
}

TEST_F(HelpWindowTest, SearchListsThePagesAndOpensOne) {
    Trigger("TazelHelp1");
    HelpWindow* help = window->HelpWindowShown();
    ASSERT_NE(help, nullptr);
    help->SearchEdit()->setText(QStringLiteral("あいまい検索"));
    help->RunSearch();
    QListWidget* results = help->SearchResults();
    ASSERT_GT(results->count(), 0);
    QListWidgetItem* fuzzy = nullptr;
    for (int i = 0; i < results->count(); ++i)
        if (results->item(i)->data(Qt::UserRole).toString() == QStringLiteral("HLP000011.html")) fuzzy = results->item(i);
    ASSERT_NE(fuzzy, nullptr);
    Q_EMIT results->itemActivated(fuzzy);
    EXPECT_EQ(FileOf(help), QStringLiteral("HLP000011.html"));
    EXPECT_TRUE(help->Page()->textCursor().hasSelection());  // the word is found on the page

    help->SearchEdit()->setText(QStringLiteral("存在しない言葉ｘｙｚ"));
    help->RunSearch();
    EXPECT_EQ(results->count(), 0);
}

TEST_F(HelpWindowTest, HelpFromAModalDialogIsUsableThenStandsOnItsOwn) {
    QPointer<QWidget> parentWhileUp;
    bool sawDialog = false;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        sawDialog = true;
        auto* button = modal->findChild<QPushButton*>(QStringLiteral("HelpBtn1"));
        ASSERT_NE(button, nullptr);
        button->click();
        HelpWindow* help = window->HelpWindowShown();
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(FileOf(help), QStringLiteral("HLP000012.html"));
        // A window of the dialog's own takes input while the dialog is up.
        parentWhileUp = help->parentWidget();
        EXPECT_EQ(parentWhileUp, modal);
        EXPECT_TRUE(help->isWindow());
        qobject_cast<QDialog*>(modal)->reject();
    });
    Trigger("Find2");
    EXPECT_TRUE(sawDialog);
    HelpWindow* help = window->HelpWindowShown();
    ASSERT_NE(help, nullptr);  // the dialog went, the help stays
    EXPECT_EQ(help->parentWidget(), nullptr);
    EXPECT_TRUE(help->isVisible());

    // It goes with the main window rather than keeping the program running.
    window->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->HelpWindowShown(), nullptr);
}

TEST_F(HelpWindowTest, MissingHelpIsAMessageNotAWindow) {
    fs::remove_all(home / "HELP");
    QString text;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QLabel* l : box->findChildren<QLabel*>()) text += l->text();
        box->reject();
    });
    Trigger("TazelHelp1");
    EXPECT_TRUE(text.contains(QStringLiteral("ヘルプファイルが見つかりません。"))) << text.toStdString();
    EXPECT_EQ(window->HelpWindowShown(), nullptr);
}

TEST_F(HelpWindowTest, VersionDialogShowsNameVersionAndLicence) {
    QStringList texts;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("バージョン情報"));
        for (QLabel* l : dialog->findChildren<QLabel*>()) texts << l->text();
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("URILabel1")), nullptr);
        qobject_cast<QDialog*>(dialog)->accept();
    });
    Trigger("About1");
    const QString all = texts.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("Tazel")));
    EXPECT_TRUE(all.contains(QString::fromUtf8(TazelVersion().data(), static_cast<qsizetype>(TazelVersion().size()))));
    EXPECT_TRUE(all.contains(QStringLiteral("ライセンス")));
}

}  // namespace
}  // namespace tazel::test
