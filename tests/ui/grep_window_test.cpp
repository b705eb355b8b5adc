// The grep window opened from the main window's Search menu (offscreen):
// one window preloaded with the selection and the history it shares with
// the Find dialog, raised rather than refilled when open again, a double
// click opening the file at the hit's line, and the window forgotten when it
// closes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

#include "../platform/temp_dir.h"
#include "app/search/find_form.h"
#include "app/tazel_main.h"
#include "platform/ini_file.h"
#include "ui/grep_window.h"
#include "ui/main_window.h"

namespace tazel {
namespace {

TEST(GrepWindowFromMenu, OneWindowSharesTheHistoryAndOpensHits) {
    test::TempDir home, docs;
    std::string text;
    for (int i = 1; i <= 60; ++i) text += i == 42 ? "the needle here\n" : "hay " + std::to_string(i) + "\n";
    const std::string file = docs.Write("big.txt", text).string();
    TIniFile(home / "Find.ini").WriteInteger("Search", "TCount", 1);
    TIniFile(home / "Find.ini").WriteString("Search", "Text1", "\"from find\"");

    MainWindow window(home.path().string() + "/");
    window.Start();
    window.resize(600, 400);
    window.show();
    window.Main().Editor1().SetText("a needle b");
    TEditorEx& ed = window.Main().Editor1().Control();
    ed.SetSelStart(2);
    ed.SetSelLength(6);
    QAction* grep = window.ActionOf(window.Main().MenuItem("GrepSearch1"));
    ASSERT_NE(grep, nullptr);
    EXPECT_EQ(grep->text(), QStringLiteral("Grep検索(&G)..."));

    grep->trigger();
    GrepWindow* w = window.GrepWindowShown();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    ASSERT_EQ(w->GrepBox1()->count(), 2);
    EXPECT_EQ(w->GrepBox1()->itemText(0), QStringLiteral("needle")) << "the selection first";
    EXPECT_EQ(w->GrepBox1()->itemText(1), QStringLiteral("from find")) << "then the Find dialog's history";
    EXPECT_EQ(w->GrepBox1()->currentText(), QStringLiteral("needle"));

    // Chosen again while open: the same window, its fields as the user left them.
    w->GrepBox1()->setEditText(QStringLiteral("needle here"));
    grep->trigger();
    EXPECT_EQ(window.GrepWindowShown(), w);
    EXPECT_EQ(w->GrepBox1()->currentText(), QStringLiteral("needle here"));

    w->FolderPathBox1()->setEditText(QString::fromStdString(docs.path().string()));
    w->GrepSearchBtn1()->click();
    ASSERT_EQ(w->GrepListView1()->topLevelItemCount(), 1);
    QTreeWidgetItem* hit = w->GrepListView1()->topLevelItem(0);
    EXPECT_EQ(hit->text(1), QStringLiteral("42"));

    // The searched pattern heads the Find dialog's history now.
    TFindForm1 find((home / "Find.ini").string(), {});
    find.FormShow("");
    ASSERT_FALSE(find.FindItems.empty());
    EXPECT_EQ(find.FindItems.front(), "needle here");

    // A double click opens the file at the line, in the middle of the view.
    window.Main().SetModified(false);
    QTreeWidget* list = w->GrepListView1();
    const QRect r = list->visualItemRect(hit);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(window.Main().CurrentPath(), file);
    EXPECT_EQ(ed.Row(), 41);
    EXPECT_EQ(ed.TopRow(), std::max(0, 41 - ed.VisibleRows() / 2));

    // Closing forgets the window; the next command makes a new one.
    w->move(33, 44);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.GrepWindowShown(), nullptr);
    EXPECT_EQ(TIniFile(home / "Find.ini").ReadInteger("Win", "GLeft", 0), 33);
    grep->trigger();
    ASSERT_NE(window.GrepWindowShown(), nullptr);
    EXPECT_NE(window.GrepWindowShown()->GrepBox1()->currentText(), QStringLiteral("needle"))
        << "no selection now: the history's newest entry";
    EXPECT_EQ(window.GrepWindowShown()->GrepBox1()->currentText(), QStringLiteral("needle here"));
    window.GrepWindowShown()->close();
}

}  // namespace
}  // namespace tazel
