// The Qt macro list dialog: captions, columns, buttons enabled by the
// selection, the form's buttons closing it, its place beside the main window,
// and Escape in the real window stopping a paused macro.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>

#include "../platform/temp_dir.h"
#include "app/macro/macro_commands.h"
#include "app/tazel_main.h"
#include "editor/editor_ex.h"
#include "platform/cp932.h"
#include "ui/editor_widget.h"
#include "ui/form_dialogs.h"
#include "ui/macro_dialog.h"
#include "ui/main_window.h"

namespace tazel {
namespace {

// Fixture with a macro folder of two files: a.p2a, whose first line carries a description, and
// b.p2a, whose "//" line is empty. FormShow is called so the form holds the list before any dialog
// is built from it.
class MacroDialogTest : public testing::Test {
protected:
    // dir is declared before form, so the temporary folder exists when form is constructed from
    // its MACRO path.
    MacroDialogTest() : form((dir / "MACRO").string()) {
        std::filesystem::create_directories(dir / "MACRO");
        // Written in CP932 because the list is expected to show the description decoded as
        // "置換マクロ".
        dir.Write("MACRO/a.p2a", Utf8ToCp932("//置換マクロ\r\nPrint('a')"));
        dir.Write("MACRO/b.p2a", "//\r\n");
        form.FormShow();
    }
    test::TempDir dir;
    TMacroForm1 form;
};

TEST_F(MacroDialogTest, ShowsTheListWithItsCaptionsAndButtons) {
    MacroDialog d(form);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("マクロ一覧"));
    QTreeWidget* list = d.MacroListView1();
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("マクロファイル名"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("マクロの説明"));
    EXPECT_EQ(list->columnWidth(0), 125);
    EXPECT_EQ(list->columnWidth(1), 255);
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("a.p2a"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("置換マクロ"));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QString());
    EXPECT_EQ(d.EditBtn1()->text(), QStringLiteral("マクロの編集"));
    EXPECT_EQ(d.RunBtn1()->text(), QStringLiteral("実行"));
    EXPECT_EQ(d.OKBtn1()->text(), QStringLiteral("OK"));
    EXPECT_EQ(d.CancelBtn1()->text(), QStringLiteral("キャンセル"));

    // The file buttons follow the selection.
    for (QPushButton* b : {d.EditBtn1(), d.RunBtn1(), d.OKBtn1()}) EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(d.CancelBtn1()->isEnabled());
    // Selecting row 1 sets the form's ItemIndex to 1 and enables Edit, Run and OK. Clearing the
    // selection sets it back to -1 and disables them again, while Cancel stays enabled throughout.
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_EQ(form.ItemIndex(), 1);
    for (QPushButton* b : {d.EditBtn1(), d.RunBtn1(), d.OKBtn1()}) EXPECT_TRUE(b->isEnabled());
    list->clearSelection();
    EXPECT_EQ(form.ItemIndex(), -1);
    EXPECT_FALSE(d.RunBtn1()->isEnabled());
}

// One row per button: a pointer to the dialog's getter, so a single loop can click each one, plus
// the action and modal result the form should end with.
struct ButtonCase {
    const char* name;
    QPushButton* (MacroDialog::*button)() const;
    TMacroForm1::TAction action;
    TModalResult result;
};

TEST_F(MacroDialogTest, EveryButtonClosesTheDialogWithItsAction) {
    const ButtonCase cases[] = {
        {"edit", &MacroDialog::EditBtn1, TMacroForm1::TAction::Edit, TModalResult::mrOk},
        {"run", &MacroDialog::RunBtn1, TMacroForm1::TAction::Run, TModalResult::mrOk},
        {"ok", &MacroDialog::OKBtn1, TMacroForm1::TAction::Ok, TModalResult::mrOk},
        {"cancel", &MacroDialog::CancelBtn1, TMacroForm1::TAction::None, TModalResult::mrCancel},
    };
    // Each case calls FormShow again and builds a new dialog. Every case, Cancel included, expects
    // the selected path to be a.p2a.
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        form.FormShow();
        MacroDialog d(form);
        d.show();
        d.MacroListView1()->setCurrentItem(d.MacroListView1()->topLevelItem(0));
        // Calls the getter through the member pointer, then clicks the button it returns.
        QTest::mouseClick((d.*c.button)(), Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.Result(), c.result);
        EXPECT_EQ(form.Action(), c.action);
        EXPECT_EQ(form.SelectedPath(), (dir / "MACRO" / "a.p2a").string());
    }
}

TEST_F(MacroDialogTest, DoubleClickOnARowRunsIt) {
    MacroDialog d(form);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTreeWidget* list = d.MacroListView1();
    const QRect r = list->visualItemRect(list->topLevelItem(1));
    // A view takes a double click as the second press after a click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(form.Action(), TMacroForm1::TAction::Run);
    // The double click lands on row 1, so the form records Run with index 1, which is b.p2a.
    EXPECT_EQ(form.ItemIndex(), 1);
}

TEST_F(MacroDialogTest, EscapeCancels) {
    MacroDialog d(form);
    d.show();
    d.MacroListView1()->setCurrentItem(d.MacroListView1()->topLevelItem(0));
    // Escape acts as Cancel even with a row selected: result mrCancel and action None.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.Result(), TModalResult::mrCancel);
    EXPECT_EQ(form.Action(), TMacroForm1::TAction::None);
}

TEST_F(MacroDialogTest, StandsBesideTheMainWindowAndIsRegisteredUnderTheFormsName) {
    QWidget parent;
    parent.move(40, 30);
    parent.show();
    MacroDialog d(form, &parent);
    // The dialog sits 100 pixels right of and below the parent's frame corner. With the frame at
    // (40, 30) that is (140, 130).
    EXPECT_EQ(d.pos(), parent.frameGeometry().topLeft() + QPoint(100, 100));

    // Shown through the registry, modally; Cancel closes it.
    QTimer::singleShot(0, &parent, [] {
        auto* shown = dynamic_cast<MacroDialog*>(QApplication::activeModalWidget());
        if (shown) shown->CancelBtn1()->click();
    });
    EXPECT_EQ(ShowFormDialog(form, &parent), TModalResult::mrCancel);
}

// Closes the first message box that comes up within `rounds` polls, noting
// its text. The timers live no longer than `context`.
void CloseBox(QObject* context, QStringList& texts, int rounds) {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        texts << box->text();
        box->done(0);
        return;
    }
    // Polls again every 20 ms, so 100 rounds wait about two seconds at most. Parenting the timer
    // to context drops pending polls if context is destroyed, but texts is captured by reference
    // and must outlive the polling.
    if (rounds > 0) QTimer::singleShot(20, context, [context, &texts, rounds] { CloseBox(context, texts, rounds - 1); });
}

TEST(MacroInMainWindow, EscapeInTheEditorStopsAPausedMacro) {
    test::TempDir home;
    std::filesystem::create_directories(home / "MACRO");
    // The macro prints 'a', pauses, then would print 'b'.
    home.Write("MACRO/p.p2a", "Print('a');Pause;Print('b')");
    MainWindow window(home.path().string() + "/");
    window.Start();
    window.show();
    window.ShowDocument({});
    TTazelMain& main = window.Main();
    main.MacroCommands().LoadMacro((home / "MACRO" / "p.p2a").string());
    QStringList texts;
    // Runs while MacExe1's MenuClick is still inside the paused macro. Escape goes to the editor
    // widget, and the message box that follows is then polled for and closed.
    QTimer::singleShot(100, &window, [&] {
        EXPECT_TRUE(main.MacroCommands().Running());
        QTest::keyClick(window.EditorWidget(), Qt::Key_Escape);
        CloseBox(&window, texts, 100);
    });
    main.MenuClick(main.MenuItem("MacExe1"));
    EXPECT_FALSE(main.MacroCommands().Running());
    // Only "a" in the editor shows the second Print never ran after Escape stopped the macro.
    EXPECT_EQ(main.Editor1().Control().Lines().Text(), "a");
    EXPECT_TRUE(texts.contains(QStringLiteral("実行を中断しました")));
}

}  // namespace
}  // namespace tazel
