// The validation window opened from the tag menu (offscreen): one modeless
// window listing line, column, kind and message, a double click taking the
// caret to the place, and a clean page closing the list with a message box.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "../platform/temp_dir.h"
#include "app/tazel_main.h"
#include "platform/cp932.h"
#include "ui/main_window.h"
#include "ui/validation_window.h"

namespace tazel {
namespace {

TEST(ValidationWindowFromMenu, ListsPlacesAndTakesTheCaretThere) {
    test::TempDir home;
    MainWindow window(home.path().string() + "/");
    window.Start();
    window.resize(600, 400);
    window.show();
    const std::string page = Utf8ToCp932(
        "<!DOCTYPE html>\r\n<html lang=\"ja\">\r\n<head>\r\n<title>t</title>\r\n</head>\r\n<body>\r\n"
        "<div>\r\n<p>日本 <span foo=\"1\">x</span></p>\r\n</body>\r\n</html>\r\n");
    window.Main().Editor1().SetText(page);
    // Clearing the flag first lets the checks below show that validating neither edits the text
    // nor marks the page modified.
    window.Main().SetModified(false);
    QAction* validate = window.ActionOf(window.Main().MenuItem("mnuValidate1"));
    ASSERT_NE(validate, nullptr);
    EXPECT_EQ(validate->text(), QStringLiteral("HTMLの検証(&V)"));

    validate->trigger();
    ValidationWindow* w = window.ValidationWindowShown();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    QTreeWidget* list = w->MessageList1();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("7"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("1"));
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("警告"));
    EXPECT_EQ(list->topLevelItem(0)->text(3), QStringLiteral("</div> がありません"));
    QTreeWidgetItem* attribute = list->topLevelItem(1);
    EXPECT_EQ(attribute->text(0), QStringLiteral("8"));
    EXPECT_EQ(attribute->text(1), QStringLiteral("9"));
    EXPECT_EQ(w->CountLabel1()->text(), QStringLiteral("エラー 0 件、警告 2 件"));
    EXPECT_EQ(window.Main().Editor1().GetText(), page);
    EXPECT_FALSE(window.Main().Modified());

    // Chosen again: the same window, its list replaced.
    validate->trigger();
    // The earlier list pointer stays valid, and after refilling it still holds exactly two rows.
    EXPECT_EQ(window.ValidationWindowShown(), w);
    EXPECT_EQ(list->topLevelItemCount(), 2);

    attribute = list->topLevelItem(1);
    const QRect r = list->visualItemRect(attribute);
    // The row's centre is clicked and then double-clicked in the viewport, where item mouse events
    // arrive.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(window.Main().Editor1().Control().SelStart(), static_cast<std::int64_t>(page.find("<span")));
    EXPECT_EQ(window.StatusPanel(3)->text(), QString::fromStdString(FormatCaretPosition(8, 9)));

    // A mended page: a message box says so and the stale list goes.
    window.Main().Editor1().SetText(Utf8ToCp932(
        "<!DOCTYPE html>\r\n<html lang=\"ja\">\r\n<head>\r\n<title>t</title>\r\n</head>\r\n<body>\r\n"
        "<p>日本</p>\r\n</body>\r\n</html>\r\n"));
    QString boxText;
    // The message box runs its own modal loop inside trigger(), so this zero-delay timer fires
    // within that loop, records the text and accepts the box so trigger() can return.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxText = box->text();
            box->accept();
        }
    });
    validate->trigger();
    EXPECT_EQ(boxText, QStringLiteral("HTMLの検証で警告やエラーは見つかりませんでした。"));
    // Delivering pending DeferredDelete events lets a window that is scheduled for deletion go
    // away before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.ValidationWindowShown(), nullptr);
}

}  // namespace
}  // namespace tazel
