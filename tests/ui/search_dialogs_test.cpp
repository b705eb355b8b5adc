// The Qt dialogs of the Search menu (offscreen): captions, controls and
// their state from the forms, the fuzzy box's enabling, the buttons handing
// the controls back to the forms; the dialogs opened from the main window's
// menu; the confirmation box with its All button.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "../platform/temp_dir.h"
#include "dialog_test_util.h"
#include "app/scripted_host.h"
#include "app/search/search_commands.h"
#include "editor/editor.h"
#include "platform/ini_file.h"
#include "ui/main_window.h"
#include "ui/search_dialogs.h"

namespace tazel {
namespace {

using test::HasLabel;
using test::WhenShown;

// Collects the combo box's item texts in list order, so a whole history can be compared with one
// QStringList literal; an empty box gives an empty list.
QStringList Items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

// Each test gets a fresh temporary home, so Find.ini does not exist unless the test writes it
// first. The dialogs are placed relative to the main window bounds in main.
class SearchDialogsTest : public testing::Test {
protected:
    // The form constructors take Find.ini's path as a string, while TIniFile takes the path
    // directly; both name the same file inside the temporary home.
    std::string Ini() const { return (home / "Find.ini").string(); }
    test::TempDir home;
    // Left 50, top 60, width 800, height 600. The Find dialog is expected at (150, 160), which is
    // 100 added to both left and top.
    TWindowBounds main{50, 60, 800, 600};
};

TEST_F(SearchDialogsTest, FindDialogShowsTheFormAndHandsBackTheControls) {
    // Seeds a history of one quoted entry before the form reads it, so the combo holds the shown
    // text followed by the history.
    TIniFile ini(home / "Find.ini");
    ini.WriteInteger("Search", "TCount", 1);
    ini.WriteString("Search", "Text1", "\"old\"");
    TFindForm1 form(Ini(), main);
    // The selection is passed as bytes ending in CR LF. The dialog lists it first with the CR LF
    // turned into the visible escapes \r\n, and it becomes the current text.
    form.FormShow("\x82\xa0\r\n" /* あ CR LF */);
    FindDialog d(form);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("検索"));
    EXPECT_TRUE(HasLabel(d, "検索文字列(&F) :"));
    EXPECT_EQ(Items(d.FindComboBox1()), (QStringList{QStringLiteral("あ\\r\\n"), QStringLiteral("old")}));
    EXPECT_EQ(d.FindComboBox1()->currentText(), QStringLiteral("あ\\r\\n"));
    EXPECT_EQ(d.FindComboBox1()->maxVisibleItems(), 16);
    EXPECT_EQ(d.Boxes().RegExpBox->text(), QStringLiteral("正規表現(&R)"));
    EXPECT_EQ(d.Boxes().FuzzyBox->text(), QStringLiteral("あいまい検索(&U)"));
    EXPECT_EQ(d.Boxes().MatchCaseBox->text(), QStringLiteral("大/小文字の区別(&C)"));
    EXPECT_EQ(d.Boxes().WordBox->text(), QStringLiteral("単語単位(&W)"));
    EXPECT_EQ(d.UpButton()->text(), QStringLiteral("上へ検索(&P)"));
    EXPECT_EQ(d.DownButton()->text(), QStringLiteral("下へ検索(&D)"));
    EXPECT_TRUE(d.DownButton()->isChecked());
    EXPECT_EQ(d.FindBtn1()->text(), QStringLiteral("検索"));
    EXPECT_TRUE(d.FindBtn1()->isDefault());
    EXPECT_EQ(d.CancelBtn1()->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(d.FindClearBtn1()->text(), QStringLiteral("検索履歴のクリア"));
    EXPECT_TRUE(d.FindClearBtn1()->isEnabled());
    EXPECT_EQ(d.HelpBtn1()->text(), QStringLiteral("ヘルプ(&H)"));
    EXPECT_EQ(d.pos(), QPoint(150, 160)) << "100 pixels right of and below the main window";

    d.show();
    // The fuzzy box starts disabled while the regular-expression box is unchecked.
    EXPECT_FALSE(d.Boxes().FuzzyBox->isEnabled());
    d.Boxes().RegExpBox->click();
    EXPECT_TRUE(d.Boxes().FuzzyBox->isEnabled()) << "enabled on the regular-expression box's click";
    d.Boxes().FuzzyBox->click();
    d.UpButton()->click();
    d.FindComboBox1()->setEditText(QStringLiteral("漢字"));
    // The Find button accepts and writes the controls back into the form. The Up button clears
    // Forward, and both boxes come back set.
    d.FindBtn1()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(form.Result(), "\x8a\xbf\x8e\x9a" /* 漢字 */);
    EXPECT_FALSE(form.Forward);
    EXPECT_TRUE(form.Boxes.RegExp);
    EXPECT_TRUE(form.Boxes.Fuzzy);
    // The history count in Find.ini rises from the seeded 1 to 3 once Find is pressed.
    EXPECT_EQ(TIniFile(home / "Find.ini").ReadInteger("Search", "TCount", 0), 3);
}

TEST_F(SearchDialogsTest, FindHistoryClearEmptiesTheListAndCancelRejects) {
    TIniFile ini(home / "Find.ini");
    ini.WriteInteger("Search", "TCount", 1);
    ini.WriteString("Search", "Text1", "\"old\"");
    TFindForm1 form(Ini(), main);
    // With an empty selection, the combo starts with only the seeded history.
    form.FormShow("");
    FindDialog d(form);
    d.show();
    // Clearing empties both the list and the edit text. It also greys the clear button, since
    // nothing is left to clear.
    d.FindClearBtn1()->click();
    EXPECT_EQ(d.FindComboBox1()->count(), 0);
    EXPECT_EQ(d.FindComboBox1()->currentText(), QString());
    EXPECT_FALSE(d.FindClearBtn1()->isEnabled());
    // Cancel rejects the dialog and hands nothing back, so the form's result stays empty.
    d.CancelBtn1()->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(form.Result(), "");
}

TEST_F(SearchDialogsTest, ReplaceDialogHandsBackBothTextsAndTheButtonPressed) {
    TReplaceForm1 form(Ini(), main);
    form.FormShow("sel", true);
    ReplaceDialog d(form);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("置換"));
    EXPECT_TRUE(HasLabel(d, "検索文字列(&F) :"));
    EXPECT_TRUE(HasLabel(d, "置換文字列(&L) :"));
    EXPECT_EQ(d.FindComboBox2()->currentText(), QStringLiteral("sel"));
    EXPECT_EQ(d.RepComboBox1()->currentText(), QString());
    EXPECT_EQ(d.EscapeBox1()->text(), QStringLiteral("エスケープシーケンス(&E)"));
    EXPECT_TRUE(d.EscapeBox1()->isChecked());
    EXPECT_EQ(d.ReplaceBtn1()->text(), QStringLiteral("置換"));
    EXPECT_TRUE(d.ReplaceBtn1()->isDefault());
    EXPECT_EQ(d.ReplaceAllBtn1()->text(), QStringLiteral("すべて置換"));
    EXPECT_EQ(d.RepClearBtn1()->text(), QStringLiteral("置換履歴のクリア"));
    EXPECT_FALSE(d.RepClearBtn1()->isEnabled()) << "no replacement history yet";
    EXPECT_FALSE(d.Boxes().FuzzyBox->isEnabled());

    d.show();
    d.Boxes().RegExpBox->click();
    d.EscapeBox1()->click();
    // The C++ literal is x, a backslash and n. It comes back from the form as the four characters
    // \r\n, with the backslash-n widened to backslash-r backslash-n.
    d.RepComboBox1()->setEditText(QStringLiteral("x\\n"));
    d.ReplaceAllBtn1()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // All was pressed rather than Replace, and the form records which button closed the dialog.
    EXPECT_TRUE(form.ReplaceAll());
    EXPECT_FALSE(form.Escape);
    EXPECT_EQ(form.ResultFind(), "sel");
    EXPECT_EQ(form.ResultReplace(), "x\\r\\n");
}

TEST_F(SearchDialogsTest, CommentFinderListsJumpsAndClosesWhenAsked) {
    TEditor ed;
    std::string text;
    // Builds 30 lines of "x", with the 21st replaced by a two-line comment. After the first
    // comment is prepended as row 0, rows 1 to 20 hold the twenty "x" lines, so the second comment
    // starts at editor row 21.
    for (int i = 0; i < 30; ++i) text += i == 20 ? "<!-- two\r\nlines -->\r\n" : "x\r\n";
    ed.Lines().SetText("<!-- first -->\r\n" + text);
    TComFindForm1 form(ed, Ini(), main);
    form.FormShow("page.htm");
    ComFindDialog d(form);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("コメント検索"));
    // Both comments are found, including the one spanning two lines.
    ASSERT_EQ(d.ComListBox1()->count(), 2);
    EXPECT_EQ(d.ComListBox1()->item(0)->text(), QStringLiteral("<!-- first -->"));
    EXPECT_EQ(d.ComListBox1()->currentRow(), 0);
    // The read-only memo shows the comment of the selected row, and row 0 is selected at the
    // start.
    EXPECT_EQ(d.Memo1()->toPlainText(), QStringLiteral("<!-- first -->"));
    EXPECT_TRUE(d.Memo1()->isReadOnly());
    EXPECT_EQ(d.WinClsBox1()->text(), QStringLiteral("ジャンプする際にウィンドウを閉じる"));
    EXPECT_EQ(d.JumpBtn1()->text(), QStringLiteral("移動"));
    EXPECT_TRUE(d.JumpBtn1()->isDefault());

    d.show();
    d.ComListBox1()->setCurrentRow(1);
    // The CR LF inside the comment shows in the memo as a single newline.
    EXPECT_EQ(d.Memo1()->toPlainText(), QStringLiteral("<!-- two\nlines -->"));
    d.JumpBtn1()->click();
    EXPECT_EQ(ed.Row(), 21);
    EXPECT_TRUE(d.isVisible()) << "close-on-jump is off";
    d.WinClsBox1()->click();
    // Clicking the close-on-jump box saves ComFind/ComSrh to Find.ini at once, before any jump
    // happens.
    EXPECT_TRUE(TIniFile(home / "Find.ini").ReadBool("ComFind", "ComSrh", false));
    // Moves the caret away so that the second jump has a visible effect.
    ed.SetRow(0);
    d.JumpBtn1()->click();
    EXPECT_EQ(ed.Row(), 21);
    // With close-on-jump on, the jump both hides and accepts the dialog.
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);

    // Reuses the same editor, whose text still holds both comments. Only the file name passed to
    // FormShow differs, and with it the list and the Jump button start disabled.
    TComFindForm1 none(ed, Ini(), main);
    none.FormShow("a.css");
    ComFindDialog empty(none);
    EXPECT_FALSE(empty.ComListBox1()->isEnabled());
    EXPECT_FALSE(empty.JumpBtn1()->isEnabled());
}

TEST_F(SearchDialogsTest, GoToLineTakesDigitsOnlyAndStaysOpenOnAWarning) {
    TScriptedHost host;
    TEditor ed;
    // Five lines, so 5 is the highest line number. It appears in the title and in the warning.
    ed.Lines().SetText("1\r\n2\r\n3\r\n4\r\n5");
    // Messages go through host, and the test reads its LastMessage after the failed jump.
    TGoLineForm1 form(host, ed, TShowNumberMode::nmLine, main);
    form.FormShow();
    GoLineDialog d(form);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("指定行へ移動 [5]"));
    EXPECT_EQ(d.GoLineEdit1()->text(), QStringLiteral("0"));
    // Input methods are switched off for the line-number edit.
    EXPECT_FALSE(d.GoLineEdit1()->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(d.pos(), QPoint(220, 200));
    d.show();
    d.GoLineEdit1()->setFocus();
    d.GoLineEdit1()->clear();
    // Of the typed keys, only the digits 9 and 8 are kept; letters, minus, dot and space are
    // dropped.
    QTest::keyClicks(d.GoLineEdit1(), "9a-x.8 ");
    EXPECT_EQ(d.GoLineEdit1()->text(), QStringLiteral("98"));
    QTest::keyClick(d.GoLineEdit1(), Qt::Key_Backspace);
    EXPECT_EQ(d.GoLineEdit1()->text(), QStringLiteral("9"));
    d.GoBtn1()->click();
    EXPECT_EQ(host.LastMessage(), "行番号「9」は存在しません。\n最大行番号は5です。");
    EXPECT_TRUE(d.isVisible());
    d.GoLineEdit1()->setText(QStringLiteral("4"));
    QTest::keyClick(d.GoLineEdit1(), Qt::Key_Return);  // the default button
    EXPECT_EQ(ed.Row(), 3);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

// ---- through the main window ----

TEST_F(SearchDialogsTest, MainWindowRunsFindAndReplaceThroughTheirDialogs) {
    // The home directory is passed with a trailing slash.
    MainWindow window(home.path().string() + "/");
    window.Start();
    window.Main().Editor1().SetText("abc abc abc");
    QAction* find = window.ActionOf(window.Main().MenuItem("Find2"));
    ASSERT_NE(find, nullptr);
    // The callback is registered before trigger because the dialog runs modally. The test can only
    // act on it from inside, once it is shown.
    WhenShown<FindDialog>([](FindDialog& d) {
        d.FindComboBox1()->setEditText(QStringLiteral("abc"));
        d.FindBtn1()->click();
    });
    find->trigger();
    TEditorEx& ed = window.Main().Editor1().Control();
    // The first match in "abc abc abc" is at offset 0, and it ends up selected.
    EXPECT_EQ(ed.SelStart(), 0);
    EXPECT_EQ(ed.SelText(), "abc");

    // Replace all: the count box comes up; Enter closes it.
    QAction* replace = window.ActionOf(window.Main().MenuItem("Replace1"));
    QString boxText;
    WhenShown<ReplaceDialog>([&boxText](ReplaceDialog& d) {
        d.FindComboBox2()->setEditText(QStringLiteral("abc"));
        d.RepComboBox1()->setEditText(QStringLiteral("x"));
        // Queued before the All click, this runs only once the count box's own event loop is
        // running, when that box is the active modal widget. Pressing Return then closes it.
        QTimer::singleShot(0, [&boxText] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            boxText = box->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        d.ReplaceAllBtn1()->click();
    });
    replace->trigger();
    EXPECT_EQ(window.Main().Editor1().GetText(), "x x x");
    // Each of the three "abc" was replaced, and the count box reports 3.
    EXPECT_EQ(boxText, QStringLiteral("置換した個数\n3個"));
    // The leading asterisk marks the new, untitled document as changed after the replacements.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("*新規作成 - Tazel"));
}

TEST_F(SearchDialogsTest, ConfirmationBoxTellsAllAndClosingApartFromNo) {
    MainWindow window(home.path().string() + "/");
    window.Start();
    // A confirmation offering Yes, No and All, with Yes as the default button.
    TMessageBoxRequest r{TMsgDlgType::mtConfirmation, "?", mbYes | mbNo | mbAll, mbYes};
    struct Case {
        std::function<void(QMessageBox*)> act;
        TModalResult expected;
    };
    // Escape maps to mrNone, kept apart from the No button's mrNo. The YesToAll button yields
    // mrAll, and Return presses the default button, Yes.
    const Case cases[] = {
        {[](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); }, TModalResult::mrNone},
        {[](QMessageBox* b) { b->button(QMessageBox::YesToAll)->click(); }, TModalResult::mrAll},
        {[](QMessageBox* b) { b->button(QMessageBox::No)->click(); }, TModalResult::mrNo},
        {[](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); }, TModalResult::mrYes},
    };
    for (const Case& c : cases) {
        // A new single-shot is queued for each case before MessageBox starts its loop. Capturing c
        // by reference holds because MessageBox returns before the loop moves on.
        QTimer::singleShot(0, [&c] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            c.act(box);
        });
        EXPECT_EQ(window.MessageBox(r), c.expected);
    }
}

}  // namespace
}  // namespace tazel
