// The tab bar of the main window: one tab per open document with its name,
// modified mark and path, hidden while there is one document; a click
// switches, a middle click and the close button close; the painting follows
// the document shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>

#include "../platform/temp_dir.h"
#include "app/tazel_main.h"
#include "ui/editor_widget.h"
#include "ui/main_window.h"

namespace tazel {
namespace {

TEST(DocumentTabs, FollowTheOpenDocuments) {
    test::TempDir home;
    const std::string a = home.Write("a.html", "<p>a</p>").string();
    const std::string b = home.Write("b.css", "p {}").string();
    MainWindow window(home.path().string() + "/");
    window.Start();
    window.show();
    QTabBar* tabs = window.DocumentTabs();
    window.ShowDocument({a});
    EXPECT_FALSE(tabs->isVisible()) << "one document: no tab bar";
    window.ShowDocument({b});
    ASSERT_TRUE(tabs->isVisible());
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("a.html"));
    EXPECT_EQ(tabs->tabToolTip(1), QString::fromStdString(b));
    EXPECT_EQ(tabs->currentIndex(), 1);

    // A click on the first tab shows its document; typing marks its tab.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("a.html - Tazel"));
    EXPECT_EQ(window.EditorWidget()->Editor().Lines().Text(), "<p>a</p>");
    QTest::keyClicks(window.EditorWidget(), QStringLiteral("x"));
    QApplication::processEvents();
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("*a.html"));

    // A middle click closes the unmodified one without a question.
    QTest::mouseClick(tabs, Qt::MiddleButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(window.Main().Documents().Count(), 1u);
    EXPECT_FALSE(tabs->isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("*a.html - Tazel"));
}

}  // namespace
}  // namespace tazel
