// The editor's context menu in the Qt main window: right-click shows the
// logic's PopupMenu1, the bookmark shortcuts reach its items while the
// editor has the focus, and a main-menu shortcut first lets its menu update
// the item's enabling.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "../platform/temp_dir.h"
#include "app/edit/edit_commands.h"
#include "app/menu_item.h"
#include "ui/editor_widget.h"
#include "ui/main_window.h"

namespace tazel {
namespace {

class EditPopupTest : public testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<MainWindow>(home.path().string() + "/");
        window->Start();
        window->show();
        window->ShowDocument({});
    }
    TEditorWidget& Widget() { return *window->EditorWidget(); }
    TMenuItem& Item(std::string_view name) { return *window->Main().PopupMenu().Find(name); }

    test::TempDir home;
    std::unique_ptr<MainWindow> window;
};

TEST_F(EditPopupTest, RightClickShowsPopupMenu1) {
    window->Main().Editor1().SetText("abc");
    QStringList captions;
    bool comJumpEnabled = true;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            captions << a->text();
            if (a->text() == QStringLiteral("コメントジャンプ(&J)")) comJumpEnabled = a->isEnabled();
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), Widget().viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(Widget().viewport(), &event);
    ASSERT_FALSE(captions.isEmpty());
    EXPECT_EQ(captions.first(), QStringLiteral("マーク設定(&Y)"));
    EXPECT_TRUE(captions.contains(QStringLiteral("引用符付き貼り付け(&Q)")));
    EXPECT_EQ(captions.last(), QStringLiteral("ファイル登録(&V)"));
    // An untitled document has no comment jump list.
    EXPECT_FALSE(comJumpEnabled);
}

TEST_F(EditPopupTest, BookmarkShortcutsReachThePopupItems) {
    window->Main().Editor1().SetText("r0\r\nr1\r\nr2");
    TEditorEx& e = window->Main().Editor1().Control();
    e.SetSelStart(4);
    Widget().setFocus();
    QTest::keyClick(&Widget(), Qt::Key_3, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(Item("mnuSetMark3").Checked);
    EXPECT_TRUE(e.RowMarks(1) & (1u << 3));
    e.SetSelStart(0);
    QTest::keyClick(&Widget(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(e.Row(), 1);
    // Toggled off again from the same row.
    QTest::keyClick(&Widget(), Qt::Key_3, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_FALSE(Item("mnuSetMark3").Checked);
    EXPECT_FALSE(e.RowMarks(1) & (1u << 3));
}

TEST_F(EditPopupTest, ShortcutOfAnItemDisabledWhenItsMenuLastOpened) {
    // The Edit menu opened with nothing to redo: Repeat1 was disabled then.
    window->Main().Editor1().SetText("abc");
    window->Main().MenuPopup(window->Main().MenuItem("Edit1"));
    ASSERT_FALSE(window->Main().MenuItem("Repeat1").Enabled);
    TEditorEx& e = window->Main().Editor1().Control();
    e.SetSelStart(0);
    e.SetSelLength(1);
    e.DeleteSelection();
    e.Undo();
    ASSERT_TRUE(e.CanRedo());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Widget().setFocus();
    QTest::keyClick(&Widget(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(window->Main().MenuItem("Repeat1").Enabled);
    EXPECT_TRUE(window->ActionOf(window->Main().MenuItem("Repeat1"))->isEnabled());
    EXPECT_EQ(e.Lines().Text(), "bc");
}

}  // namespace
}  // namespace tazel
