// The Qt main window: the File menu rendered from the logic's menu tree, the
// status panels and title, the message box's default button, the file
// dialogs' code-choice strips and their filters.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

#include "../platform/temp_dir.h"
#include "app/menu_item.h"
#include "app/options/shortcut_text.h"
#include "app/options/setting_form.h"
#include "platform/cp932.h"
#include "ui/editor_widget.h"
#include "ui/file_dialogs.h"
#include "dialog_test_util.h"
#include "ui/main_window.h"
#include "ui/setting_dialogs.h"
#include "ui/shortcut_keys.h"

namespace tazel {
namespace {

QMenu* TopMenu(QMainWindow& w, const QString& caption) {
    for (QAction* a : w.menuBar()->actions())
        if (a->text() == caption) return a->menu();
    return nullptr;
}

TEST(MainWindow, StartsUntitledAndQuits) {
    test::TempDir home;
    MainWindow window(home.path().string() + "/");
    window.Start();
    window.show();
    window.ShowDocument({});
    EXPECT_EQ(window.windowTitle(), QStringLiteral("新規作成 - Tazel"));
    EXPECT_EQ(window.size(), QSize(600, 370));
    QTimer::singleShot(0, &window, &QWidget::close);
    QTimer::singleShot(10, qApp, &QCoreApplication::quit);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(window.isVisible());
    // Closing wrote the placement.
    EXPECT_NE(home.Read("Tazel.ini").find("Width=600"), std::string::npos);
}

TEST(MainWindow, RendersTheFileMenu) {
    test::TempDir home;
    MainWindow window(home.path().string() + "/");
    window.Start();
    QMenu* file = TopMenu(window, QStringLiteral("ファイル(&F)"));
    ASSERT_NE(file, nullptr);
    ASSERT_NE(TopMenu(window, QStringLiteral("オプション(&O)")), nullptr);
    struct Row {
        const char* caption;  // null: a separator
        const char* shortcut;
        const char* hint;
    } rows[] = {
        {"新規作成(&N)", "Ctrl+N", "新規ファイルを作成する"},
        {"開く(&O)...", "Ctrl+O", "既存のファイルを開く"},
        {"上書き保存(&S)", "Ctrl+S", "現在のファイルを上書き保存する"},
        {"名前を付けて保存(&A)...", "", "現在のファイルに名前を付けて保存する"},
        {nullptr, "", ""},
        {"プロパティ(&P)", "", "ファイルのプロパティダイアログを開く"},
        {nullptr, "", ""},
        {"最近使ったファイル(&F)", "", "最近使用したファイルを開く"},
        {nullptr, "", ""},
        {"終了(&X)", "", "Tazelを終了する"},
    };
    QList<QAction*> actions = file->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(rows)));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const Row& r = rows[i];
        QAction* a = actions[i];
        if (!r.caption) {
            EXPECT_TRUE(a->isSeparator()) << i;
            continue;
        }
        EXPECT_EQ(a->text(), QString::fromUtf8(r.caption)) << i;
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromUtf8(r.shortcut))) << i;
        EXPECT_EQ(a->statusTip(), QString::fromUtf8(r.hint)) << i;
    }
    // The recent-file slots stay hidden until used.
    QMenu* recent = actions[7]->menu();
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->actions().size(), 10);
    EXPECT_FALSE(recent->actions()[0]->isVisible());

    // Opening the menu disables Properties for an untitled document.
    Q_EMIT file->aboutToShow();
    EXPECT_FALSE(actions[5]->isEnabled());
    // A file opened shows up in the recent-file menu.
    std::string doc = home.Write("a.html", "<p>").string();
    window.Main().RunCommand([&] { window.Main().FileCommands().LoadDocument(doc, 0); });
    EXPECT_TRUE(recent->actions()[0]->isVisible());
    EXPECT_EQ(recent->actions()[0]->text(), QString::fromUtf8(("&0 " + doc).c_str()));
    Q_EMIT file->aboutToShow();
    EXPECT_TRUE(actions[5]->isEnabled());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("a.html - Tazel"));
}

// Compares a rendered menu with the item it renders, all the way down: the
// same children in the same order, each with the model's caption, shortcut,
// hint, enabled, checked and visible state, and a submenu exactly where the
// model has children (or fills them on opening).
void ExpectMenuFollows(const TMenuItem& item, const QList<QAction*>& actions, const std::string& path) {
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(item.Count())) << path;
    for (int i = 0; i < item.Count(); ++i) {
        const TMenuItem& child = item.Items(i);
        const QAction* a = actions[i];
        const std::string where = path + "/" + (child.Name.empty() ? child.Caption : child.Name);
        if (child.IsSeparator()) {
            EXPECT_TRUE(a->isSeparator()) << where;
            EXPECT_EQ(a->isVisible(), child.Visible) << where;
            continue;
        }
        EXPECT_EQ(a->text(), child.Caption.empty() ? QStringLiteral(" ") : QString::fromStdString(child.Caption)) << where;
        EXPECT_EQ(a->shortcut(), KeySequenceOfShortCut(child.ShortCut)) << where;
        EXPECT_EQ(a->statusTip(), QString::fromStdString(child.Hint)) << where;
        EXPECT_EQ(a->isEnabled(), child.Enabled) << where;
        EXPECT_EQ(a->isChecked(), child.Checked) << where;
        EXPECT_EQ(a->isVisible(), child.Visible) << where;
        const bool submenu = child.Count() > 0 || child.OnPopup;
        ASSERT_EQ(a->menu() != nullptr, submenu) << where;
        if (submenu) ExpectMenuFollows(child, a->menu()->actions(), where);
    }
}

void ExpectMenuBarFollows(MainWindow& window) {
    SCOPED_TRACE("menu bar");
    ExpectMenuFollows(window.Main().MainMenu(), window.menuBar()->actions(), "");
}

// The context menu as it is shown, walked while it is up.
void ExpectPopupFollows(MainWindow& window) {
    SCOPED_TRACE("context menu");
    bool walked = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        ExpectMenuFollows(window.Main().PopupMenu(), menu->actions(), "");
        walked = true;
        menu->close();
    });
    QWidget* viewport = window.EditorWidget()->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(viewport, &event);
    EXPECT_TRUE(walked);
}

// With registered tags, shortcuts, recent and registered files in the
// settings, the menus on screen are the model's from the start, after a
// command changes the model, and after the settings dialog's OK.
TEST(MainWindow, MenusFollowTheModelAtAllTimes) {
    test::TempDir home;
    const std::string doc = home.Write("a.html", "<p>").string();
    home.Write("Tag.ini", Utf8ToCp932("[Tag]\r\nTagCount=2\r\nRsvTag1=強調\r\nRTagS1=<em>\r\nRTagC1=</em>\r\n"
                                      "RsvTag2=段落\r\nRTagS2=<p>\r\nRTagC2=</p>\r\n"));
    home.Write("Key.ini", "[Key]\r\nProperty1=Ctrl+F7\r\nmnuBaseTag1=Shift+Ctrl+B\r\n");
    home.Write("Tazel.ini", "[File]\r\nRct0=" + doc + "\r\n[File2]\r\nFCount=1\r\nRsv0=" + doc + "\r\n");
    MainWindow window(home.path().string() + "/");
    window.Start();
    window.show();
    window.ShowDocument({});
    ExpectMenuBarFollows(window);
    ExpectPopupFollows(window);
    // Box selection switched on shows in both menus.
    window.Main().MenuClick(window.Main().MenuItem("BoxSelectMode1"));
    ASSERT_TRUE(window.Main().PopupMenu().Find("BoxSelectMode2")->Checked);
    ExpectPopupFollows(window);
    window.Main().MenuClick(window.Main().MenuItem("BoxSelectMode1"));

    // The registered tags are a submenu whose items insert the tags.
    TMenuItem& rsvTag0 = *window.Main().MainMenu().Find("mnuRsvTag0");
    QAction* tags = window.ActionOf(rsvTag0);
    ASSERT_NE(tags, nullptr);
    ASSERT_NE(tags->menu(), nullptr) << "登録タグ(&R) opens a submenu";
    Q_EMIT tags->menu()->aboutToShow();
    ASSERT_GE(tags->menu()->actions().size(), 2);
    EXPECT_EQ(tags->menu()->actions()[0]->text(), QStringLiteral("強調"));
    EXPECT_TRUE(tags->menu()->actions()[0]->isVisible());
    tags->menu()->actions()[0]->trigger();
    EXPECT_EQ(window.Main().Editor1().GetText(), "<em></em>");

    // A command changes items without saying so: the menus follow when it
    // ends; an item that gains or loses all its children changes its kind.
    window.Main().RunCommand([&] {
        TMenuItem& edit = window.Main().MenuItem("Edit1");
        edit.Items(0).Caption = "元に戻す(&Z)";
        edit.Items(0).Enabled = false;
        edit.Items(1).Visible = false;
        TMenuItem& extra = edit.Add("TestExtra1", "追加(&X)", "Ctrl+F9", "追加した項目");
        extra.Checked = true;
        extra.Add("TestChild1", "子(&C)");
        rsvTag0.Clear();
    });
    ExpectMenuBarFollows(window);
    window.Main().RunCommand([&] {
        TMenuItem& edit = window.Main().MenuItem("Edit1");
        edit.Items(edit.Count() - 1).Clear();
    });
    ExpectMenuBarFollows(window);

    // The settings dialog's OK, with a shortcut assigned on its key page.
    window.Main().MenuItem("Edit1").Items(0).Enabled = true;
    test::WhenShown<SettingDialog>([](SettingDialog& d) {
        auto* commands = d.findChild<QListWidget*>(QStringLiteral("MenuListBox1"));
        auto items = commands->findItems(QStringLiteral("名前を付けて保存(&A)..."), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        commands->setCurrentItem(items.front());
        d.findChild<QCheckBox*>(QStringLiteral("CtrlBox1"))->setChecked(true);
        auto* keys = d.findChild<QListWidget*>(QStringLiteral("KeyListBox1"));
        keys->setCurrentRow(static_cast<int>(std::find(kShortCutKeyNames.begin(), kShortCutKeyNames.end(), "F6") -
                                             kShortCutKeyNames.begin()));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("SetKeyBtn1")), Qt::LeftButton);
        QTest::mouseClick(d.OKBtn1(), Qt::LeftButton);
    });
    window.Main().MenuClick(window.Main().MenuItem("Setting1"));
    EXPECT_EQ(window.Main().MenuItem("SaveAs1").ShortCut, "Ctrl+F6");
    ExpectMenuBarFollows(window);
    ExpectPopupFollows(window);
}

TEST(MainWindow, TheEditorHasTheFocusAfterADialogCloses) {
    test::TempDir home;
    MainWindow window(home.path().string() + "/");
    window.Start();
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    auto closeBoxSoon = [] {
        QTimer::singleShot(0, [] {
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
    };
    // Whether the focus was in the editor, or had gone (as it does when no
    // window manager hands it back), the editor has it afterwards.
    for (bool focusFirst : {true, false}) {
        SCOPED_TRACE(focusFirst);
        if (focusFirst) window.EditorWidget()->setFocus();
        else if (QWidget* w = QApplication::focusWidget()) w->clearFocus();
        closeBoxSoon();
        window.MessageBox({TMsgDlgType::mtInformation, "x", mbOK});
        QApplication::processEvents();
        EXPECT_TRUE(window.EditorWidget()->hasFocus());
    }
}

TEST(MainWindow, StatusPanelsAndHints) {
    test::TempDir home;
    MainWindow window(home.path().string() + "/");
    window.Start();
    EXPECT_EQ(window.StatusPanel(2)->text(), QStringLiteral("0bytes"));
    EXPECT_EQ(window.StatusPanel(3)->text(), QStringLiteral("    1:   1"));
    EXPECT_EQ(window.StatusPanel(4)->text(), QStringLiteral("挿入"));
    EXPECT_EQ(window.StatusPanel(7)->text(), QStringLiteral("新規作成"));
    QStatusTipEvent tip(QStringLiteral("既存のファイルを開く"));
    QApplication::sendEvent(&window, &tip);
    EXPECT_EQ(window.StatusPanel(0)->text(), QStringLiteral("既存のファイルを開く"));
    // The overwrite command's check mark.
    QAction* overwrite = window.ActionOf(window.Main().MenuItem("OverWrite1"));
    ASSERT_NE(overwrite, nullptr);
    overwrite->trigger();
    EXPECT_TRUE(overwrite->isChecked());
    EXPECT_EQ(window.StatusPanel(4)->text(), QStringLiteral("上書"));
}

// Every panel shows its whole text at the default window size; a path too
// long for the bar shows its end (the file name) and the whole in a tool tip,
// without widening the window.
TEST(MainWindow, StatusPanelsFitTheirTexts) {
    test::TempDir home;
    MainWindow window(home.path().string() + "/");
    window.Start();
    window.show();
    window.ShowDocument({});
    QApplication::processEvents();
    // The room for the text: a framed, left-aligned label indents it by half an "x".
    const auto fits = [](QLabel* panel) {
        int room = panel->contentsRect().width() - 2 * panel->margin();
        if (panel->alignment() & Qt::AlignLeft)
            room -= panel->indent() >= 0 ? panel->indent()
                    : panel->frameWidth() > 0 ? panel->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2
                                              : 0;
        return room >= panel->fontMetrics().horizontalAdvance(panel->text()) &&
               panel->geometry().right() <= panel->parentWidget()->width();
    };
    for (int i : {2, 3, 4, 7}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(window.StatusPanel(i)->text().isEmpty());
        EXPECT_TRUE(fits(window.StatusPanel(i))) << window.StatusPanel(i)->text().toStdString();
    }
    for (int i : {1, 5, 6}) {
        SCOPED_TRACE(i);
        window.SetStatusPanel(i, i == 1 ? "変更あり" : "Shift_JIS");
        QApplication::processEvents();
        EXPECT_TRUE(fits(window.StatusPanel(i)));
    }
    window.SetStatusPanel(2, "123456789bytes");
    QApplication::processEvents();
    EXPECT_TRUE(fits(window.StatusPanel(2)));

    std::string path = "/home/user";
    for (int i = 0; i < 20; ++i) path += "/長いフォルダの名前" + std::to_string(i);
    path += "/index.html";
    window.SetStatusPanel(7, path);
    QApplication::processEvents();
    QLabel* panel = window.StatusPanel(7);
    EXPECT_EQ(panel->toolTip(), QString::fromStdString(path));
    EXPECT_TRUE(panel->text().endsWith(QStringLiteral("/index.html"))) << panel->text().toStdString();
    EXPECT_TRUE(panel->text().startsWith(QChar(0x2026)));
    EXPECT_TRUE(fits(panel));
    EXPECT_EQ(window.width(), 600);
    // A short name again shows whole.
    window.SetStatusPanel(7, "新規作成");
    QApplication::processEvents();
    EXPECT_EQ(panel->text(), QStringLiteral("新規作成"));
    EXPECT_TRUE(fits(panel));
}

TEST(MainWindow, EnterAtTheOverwriteQuestionAnswersNo) {
    test::TempDir home;
    MainWindow window(home.path().string() + "/");
    window.Start();
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_Return);
    });
    TMessageBoxRequest r;
    r.text = "x";
    r.buttons = mbYesNo;
    r.defaultButton = mbNo;
    EXPECT_EQ(window.MessageBox(r), TModalResult::mrNo);
    QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return); });
    r.defaultButton = static_cast<TMsgDlgBtn>(0);
    EXPECT_EQ(window.MessageBox(r), TModalResult::mrYes);
}

// A box with a caption shows it in the title bar; every button set shows
// its buttons in Japanese, clicking one answers it, and Escape on a box
// without Cancel (Abort/Retry/Ignore) tells its closing apart.
TEST(MainWindow, MessageBoxShowsTheCaptionAndEveryButtonSet) {
    test::TempDir home;
    MainWindow window(home.path().string() + "/");
    window.Start();
    struct Case {
        unsigned buttons;
        const char* captions;  // the buttons' texts, sorted, joined by "|"
        const char* click;     // null: Escape
        TModalResult result;
    };
    const Case cases[] = {
        {mbAbort | mbRetry | mbIgnore, "中止(&A)|再試行(&R)|無視(&I)", "再試行(&R)", TModalResult::mrRetry},
        {mbAbort | mbRetry | mbIgnore, "中止(&A)|再試行(&R)|無視(&I)", "無視(&I)", TModalResult::mrIgnore},
        {mbAbort | mbRetry | mbIgnore, "中止(&A)|再試行(&R)|無視(&I)", "中止(&A)", TModalResult::mrAbort},
        {mbAbort | mbRetry | mbIgnore, "中止(&A)|再試行(&R)|無視(&I)", nullptr, TModalResult::mrNone},
        {mbRetry | mbCancel, "キャンセル|再試行(&R)", "キャンセル", TModalResult::mrCancel},
        {mbYesNoCancel, "いいえ(&N)|はい(&Y)|キャンセル", "いいえ(&N)", TModalResult::mrNo},
        {mbOK | mbCancel, "OK|キャンセル", "OK", TModalResult::mrOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.captions);
        QString title;
        QStringList shown;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            QAbstractButton* target = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                if (b->isHidden()) continue;
                shown << b->text();
                if (c.click && b->text() == QString::fromUtf8(c.click)) target = b;
            }
            if (c.click) {
                ASSERT_NE(target, nullptr);
                target->click();
            } else {
                QTest::keyClick(box, Qt::Key_Escape);
            }
        });
        TMessageBoxRequest r;
        r.type = TMsgDlgType::mtInformation;
        r.text = "本文";
        r.caption = "マクロの題";
        r.buttons = c.buttons;
        EXPECT_EQ(window.MessageBox(r), c.result);
        shown.sort();
        EXPECT_EQ(shown.join(QLatin1Char('|')), QString::fromUtf8(c.captions));
        EXPECT_EQ(title, QStringLiteral("マクロの題"));
    }
}

TEST(MainWindow, TypingInTheEditorRefreshesTheStatus) {
    test::TempDir home;
    MainWindow window(home.path().string() + "/");
    window.Start();
    window.show();
    window.ShowDocument({});
    QTest::keyClicks(window.EditorWidget(), QStringLiteral("ab"));
    QApplication::processEvents();
    EXPECT_EQ(window.EditorWidget()->Editor().Lines().Text(), "ab");
    EXPECT_EQ(window.StatusPanel(1)->text(), QStringLiteral("変更あり"));
    EXPECT_EQ(window.StatusPanel(2)->text(), QStringLiteral("2bytes"));
    EXPECT_EQ(window.StatusPanel(3)->text(), QStringLiteral("    1:   3"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("*新規作成 - Tazel"));
}

TEST(MainWindow, WheelScrollsThreeRowsUnderTheScrollLock) {
    test::TempDir home;
    std::string text;
    for (int i = 0; i < 200; ++i) text += "row " + std::to_string(i) + "\r\n";
    std::string doc = home.Write("rows.txt", text).string();
    MainWindow window(home.path().string() + "/");
    window.Start();
    window.show();
    window.ShowDocument({doc});
    TEditorEx& e = window.EditorWidget()->Editor();
    ASSERT_EQ(e.Row(), 0);
    QWidget* viewport = window.EditorWidget()->viewport();
    const QPointF inside(viewport->width() - 20, 20);
    QWheelEvent down(inside, viewport->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &down);
    EXPECT_EQ(e.TopRow(), 3);
    EXPECT_EQ(e.Row(), 3);
    EXPECT_EQ(window.StatusPanel(3)->text(), QStringLiteral("    4:   1"));
}

TEST(FileDialogs, CodeChoiceStrips) {
    TOpenDialogEx open;
    ASSERT_NE(open.CodeCombo(), nullptr);
    EXPECT_EQ(open.CodeCombo()->count(), 7);
    EXPECT_EQ(open.CodeCombo()->currentIndex(), 0);
    EXPECT_EQ(open.CodeCombo()->itemText(0), QStringLiteral("自動判別"));
    EXPECT_EQ(open.CodeCombo()->itemText(6), QStringLiteral("Unicode"));
    EXPECT_TRUE(open.testOption(QFileDialog::DontUseNativeDialog));

    TSaveDialogEx save;
    EXPECT_EQ(save.CodeCombo()->count(), 6);
    EXPECT_EQ(save.CodeCombo()->itemText(3), QStringLiteral("UTF-8N"));
    EXPECT_EQ(save.CodeCombo()->itemText(5), QStringLiteral("UTF-8 (BOM付き)"));
    EXPECT_EQ(save.ReturnCombo()->count(), 3);
    EXPECT_EQ(save.ReturnCombo()->itemText(0), QStringLiteral("CR+LF"));

    // The choice made in the dialog is what the caller reads; the next
    // showing starts from the first entries again.
    QTimer::singleShot(0, [&save] {
        save.CodeCombo()->setCurrentIndex(4);
        save.ReturnCombo()->setCurrentIndex(2);
        save.selectFile(QStringLiteral("/tmp/tazel-dialog-test.txt"));
        static_cast<QDialog&>(save).accept();
    });
    EXPECT_TRUE(save.Execute());
    EXPECT_EQ(save.CCindex(), 4);
    EXPECT_EQ(save.RCindex(), 2);
    QTimer::singleShot(0, [&save] {
        EXPECT_EQ(save.CodeCombo()->currentIndex(), 0);
        EXPECT_EQ(save.ReturnCombo()->currentIndex(), 0);
        save.reject();
    });
    EXPECT_FALSE(save.Execute());
    // Started at the document's own code and line end.
    QTimer::singleShot(0, [&save] {
        EXPECT_EQ(save.CodeCombo()->currentIndex(), 5);
        EXPECT_EQ(save.ReturnCombo()->currentIndex(), 2);
        save.reject();
    });
    EXPECT_FALSE(save.Execute(5, 2));
}

TEST(FileDialogs, FiltersMatchEitherCase) {
    QStringList f = NameFiltersFromFilter("すべてのファイル (*.*)|*.*|HTMLファイル(*.htm;*html)|*.HTM;*.HTML|Ruby|*.RB;*WRB");
    ASSERT_EQ(f.size(), 3);
    EXPECT_EQ(f[0], QStringLiteral("すべてのファイル (*.*) (*)"));
    EXPECT_EQ(f[1], QStringLiteral("HTMLファイル(*.htm;*html) (*.HTM *.htm *.HTML *.html)"));
    EXPECT_EQ(f[2], QStringLiteral("Ruby (*.RB *.rb *WRB *wrb)"));
    EXPECT_TRUE(NameFiltersFromFilter("odd|").size() == 1);
    EXPECT_TRUE(NameFiltersFromFilter("").isEmpty());
}

}  // namespace
}  // namespace tazel

namespace tazel {
namespace {

TEST(MainWindow, TitleFollowsACommitWithoutAKey) {
    // The input method commits when the window loses the focus: no key,
    // no command; the title's mark still follows.
    test::TempDir home;
    MainWindow window(home.path().string() + "/");
    window.Start();
    window.show();
    window.ShowDocument({});
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("日本語"));
    QApplication::sendEvent(window.EditorWidget(), &commit);
    QTRY_COMPARE(window.windowTitle(), QStringLiteral("*新規作成 - Tazel"));
}

}  // namespace
}  // namespace tazel
