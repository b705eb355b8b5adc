// The element dialogs' Qt side (offscreen): the text-style dialog's pages,
// fields and unit boxes, the mail dialog, the tag-removal dialog's boxes and
// their enabling; Enter presses the default button, Escape cancels; the
// dialogs opened from the main window's menus.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

#include "../platform/temp_dir.h"
#include "dialog_test_util.h"
#include "app/main_settings.h"
#include "app/scripted_host.h"
#include "editor/editor.h"
#include "platform/ini_file.h"
#include "ui/edit_dialogs.h"
#include "ui/html_dialogs.h"
#include "ui/main_window.h"

namespace tazel {
namespace {

using test::HasLabel;
using test::WhenShown;

// Collects the titles of every group box under the widget, nested ones included.
QStringList GroupTitles(const QWidget& w) {
    QStringList out;
    for (const QGroupBox* g : w.findChildren<QGroupBox*>()) out << g->title();
    return out;
}

// Fixture: a temporary home directory holding the ini file, a scripted host that answers the
// dialogs' requests, settings, and the main window's bounds (left 50, top 60).
class ElementDialogsTest : public testing::Test {
protected:
    std::string Ini() const { return (home / "Tazel.ini").string(); }
    test::TempDir home;
    TScriptedHost host;
    TMainSettings settings;
    TWindowBounds main{50, 60, 800, 600};
};

// ---- text style ----

TEST_F(ElementDialogsTest, CssDialogShowsEveryFieldOnItsPage) {
    // "\t" is the indent the dialog puts before each property in the rule it writes, as the result
    // below shows.
    TCssForm1 form(host, settings, Ini(), "\t", main);
    CssDialog d(form);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("テキストスタイル"));
    // The dialog sits 100 pixels right of and below the main window's corner: 50 + 100 and 60 +
    // 100.
    EXPECT_EQ(d.pos(), QPoint(150, 160));
    ASSERT_EQ(d.Pages()->count(), 4);
    const char* pages[] = {"フォント", "テキスト", "配置", "ボーダー"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d.Pages()->tabText(i), QString::fromUtf8(pages[i]));
    for (const char* g : {"基本設定", "カラー", "フォントスタイル", "テキストスタイル", "リストマーク", "マージン :", "パディング"})
        EXPECT_TRUE(GroupTitles(d).contains(QString::fromUtf8(g))) << g;
    EXPECT_TRUE(HasLabel(d, "セレクタ :"));
    EXPECT_TRUE(HasLabel(d, "クラス名 :"));
    EXPECT_EQ(d.RetChkBox1()->text(), QStringLiteral("改行を入れる"));
    EXPECT_TRUE(d.RetChkBox1()->isChecked());
    EXPECT_EQ(d.SelectorBox1()->count(), 13);
    EXPECT_TRUE(d.SelectorBox1()->isEditable());
    EXPECT_EQ(d.SelectorBox1()->currentText(), QString());

    // For each property in the table: its field exists, carries its label and lies on its page. A
    // combo field is editable and holds the table's choices. A unit box starts empty with "px" as
    // item 2. Only colour fields get a colour button.
    for (const TCssProperty& p : CssProperties()) {
        QWidget* field = d.Field(std::string(p.Field));
        ASSERT_NE(field, nullptr) << p.Field;
        EXPECT_TRUE(HasLabel(d, std::string(p.Label).c_str())) << p.Label;
        // On its page.
        EXPECT_TRUE(d.Pages()->widget(p.Page)->isAncestorOf(field)) << p.Field;
        if (p.Kind == TCssFieldKind::Combo) {
            auto* box = qobject_cast<QComboBox*>(field);
            ASSERT_NE(box, nullptr) << p.Field;
            EXPECT_TRUE(box->isEditable()) << p.Field;
            EXPECT_EQ(box->count(), static_cast<int>(p.Choices.size())) << p.Field;
            EXPECT_EQ(box->itemText(0), QString::fromUtf8(p.Choices.front().data(), p.Choices.front().size()));
        }
        if (!p.UnitBox.empty()) {
            QComboBox* unit = d.UnitBox(std::string(p.UnitBox));
            ASSERT_NE(unit, nullptr) << p.UnitBox;
            EXPECT_EQ(unit->currentText(), QString()) << "unit boxes start empty";
            EXPECT_EQ(unit->itemText(2), QStringLiteral("px"));
        }
        EXPECT_EQ(d.ColorButton(std::string(p.Field)) != nullptr, p.Kind == TCssFieldKind::Color) << p.Field;
    }
    auto* family = qobject_cast<QComboBox*>(d.Field("FontFamilyBox1"));
    EXPECT_EQ(family->itemText(0), QStringLiteral("\"ＭＳ Ｐゴシック\""));
    EXPECT_EQ(family->itemText(21), QStringLiteral("monospace"));
    EXPECT_EQ(d.ColorButton("ColorEdit1")->text(), QStringLiteral("色..."));
    EXPECT_TRUE(d.OkBtn1()->isDefault());
    EXPECT_EQ(d.CancelBtn1()->text(), QStringLiteral("キャンセル"));
}

TEST_F(ElementDialogsTest, CssDialogEnterWritesTheRuleAndTheLayoutSwitchIsSavedAtOnce) {
    TCssForm1 form(host, settings, Ini(), "\t", main);
    CssDialog d(form);
    d.show();
    EXPECT_EQ(QApplication::focusWidget() == nullptr || d.isAncestorOf(QApplication::focusWidget()), true);
    d.SelectorBox1()->setEditText(QStringLiteral("p"));
    d.ClassNameEdit1()->setText(QStringLiteral("note"));
    // The scripted host answers the next colour request with 0x0000FF. The field shows "#FF0000",
    // so the answer's low byte becomes the first hex pair.
    host.colorAnswers.push_back(0x0000FFu);
    d.ColorButton("ColorEdit1")->click();
    EXPECT_EQ(qobject_cast<QLineEdit*>(d.Field("ColorEdit1"))->text(), QStringLiteral("#FF0000"));
    qobject_cast<QLineEdit*>(d.Field("FontSizeEdit1"))->setText(QStringLiteral("12"));
    // Index 2 is "px", so the size is written with that unit.
    d.UnitBox("SizeBox1")->setCurrentIndex(2);
    // The line-break box is saved to the settings and the ini file on each click, before the
    // dialog closes.
    d.RetChkBox1()->click();
    EXPECT_FALSE(settings.CSSRet);
    EXPECT_FALSE(TIniFile(Ini()).ReadBool("Editor", "CSSRet", true));
    d.RetChkBox1()->click();
    EXPECT_TRUE(TIniFile(Ini()).ReadBool("Editor", "CSSRet", false));
    // Enter in the class field presses the default OK button. The rule is selector, dot, class
    // name, then each filled property on its own tab-indented line, because the line-break box is
    // ticked again.
    QTest::keyClick(d.ClassNameEdit1(), Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(form.Result, "p.note{\r\n\tcolor:#FF0000;\r\n\tfont-size:12px;\r\n}");
}

TEST_F(ElementDialogsTest, CssDialogEscapeCancels) {
    TCssForm1 form(host, settings, Ini(), "\t", main);
    CssDialog d(form);
    d.show();
    d.ClassNameEdit1()->setText(QStringLiteral("note"));
    // Escape rejects the dialog and leaves Result empty even though a class name was typed.
    QTest::keyClick(d.ClassNameEdit1(), Qt::Key_Escape);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(form.Result, "");
}

// ---- mail ----

TEST_F(ElementDialogsTest, MailDialogEnterAndEscape) {
    TMailForm1 form(main);
    {
        MailDialog d(form);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("メールアドレスの入力"));
        EXPECT_EQ(d.pos(), QPoint(230, 215));
        EXPECT_TRUE(HasLabel(d, "メールアドレス :"));
        EXPECT_EQ(d.MailChkBox1()->text(), QStringLiteral("文字参照表記に変換する"));
        EXPECT_TRUE(d.MailChkBox1()->isChecked());
        EXPECT_TRUE(d.OkBtn1()->isDefault());
        d.show();
        QTest::keyClicks(d.MailEdit1(), "a@b.jp");
        // Unticking the conversion box leaves the address as typed in both the href and the link
        // text.
        d.MailChkBox1()->click();
        QTest::keyClick(d.MailEdit1(), Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(form.Result.Text, "<a href=\"mailto:a@b.jp\">a@b.jp</a>");
    }
    // A fresh form, so that Escape is checked against an empty Result.
    TMailForm1 other(main);
    MailDialog d(other);
    d.show();
    QTest::keyClicks(d.MailEdit1(), "x@y.jp");
    QTest::keyClick(d.MailEdit1(), Qt::Key_Escape);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(other.Result.Text, "");
}

// ---- tag removal ----

TEST_F(ElementDialogsTest, EditHtmlDialogBoxesAndTheirEnabling) {
    TEditor ed;
    // These settings are read when the form is built. They show as the ticked script box and the
    // ticked image comment-out box.
    settings.DelSpt = true;
    settings.DelIm2 = true;
    TEditHtmlForm1 form(host, ed, settings, Ini(), main);
    EditHtmlDialog d(form);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("HTMLタグ削除"));
    EXPECT_EQ(d.pos(), QPoint(200, 210));
    EXPECT_TRUE(GroupTitles(d).contains(QStringLiteral("設定")));
    EXPECT_EQ(d.ScriptChk1()->text(), QStringLiteral("スクリプトタグ<script></script>の削除"));
    EXPECT_EQ(d.StyleChk1()->text(), QStringLiteral("スタイルタグ<style></style>の削除"));
    EXPECT_EQ(d.CommentChk1()->text(), QStringLiteral("コメントタグ<!-- -->の削除"));
    EXPECT_EQ(d.ImgChk1()->text(), QStringLiteral("イメージタグ<img>の削除"));
    EXPECT_EQ(d.ImgChk2()->text(), QStringLiteral("イメージタグ<img>のコメントアウト"));
    EXPECT_EQ(d.AnckerChk2()->text(), QStringLiteral("アンカータグ<a href>のアドレス部分を残す"));
    EXPECT_EQ(d.OtherTagChk1()->text(), QStringLiteral("すべてのタグを削除"));
    EXPECT_EQ(d.RunBtn1()->text(), QStringLiteral("実行"));
    EXPECT_TRUE(d.RunBtn1()->isDefault());
    EXPECT_EQ(d.HelpBtn1()->text(), QStringLiteral("ヘルプ(&H)"));
    std::string topic;
    // The help button passes its topic to OnHelp.
    form.OnHelp = [&topic](std::string_view t) { topic = std::string(t); };
    d.HelpBtn1()->click();
    EXPECT_EQ(topic, "HLP000009");

    EXPECT_TRUE(d.ScriptChk1()->isChecked());
    // A disabled box keeps its tick.
    EXPECT_TRUE(d.ImgChk2()->isChecked());
    // The comment-out box is enabled only while the image box is ticked. The anchor box is enabled
    // only while the all-tags box is ticked.
    EXPECT_FALSE(d.ImgChk2()->isEnabled());
    EXPECT_FALSE(d.AnckerChk2()->isEnabled());
    d.show();
    d.ImgChk1()->click();
    EXPECT_TRUE(d.ImgChk2()->isEnabled());
    d.OtherTagChk1()->click();
    EXPECT_TRUE(d.AnckerChk2()->isEnabled());
    d.OtherTagChk1()->click();
    EXPECT_FALSE(d.AnckerChk2()->isEnabled());

    // All-on ticks the five main boxes and clears the two dependent ones, which are left enabled.
    // All-off clears every box and disables the image comment-out box again.
    d.AllOnBtn()->click();
    for (QCheckBox* c : {d.ScriptChk1(), d.StyleChk1(), d.CommentChk1(), d.ImgChk1(), d.OtherTagChk1()})
        EXPECT_TRUE(c->isChecked()) << c->text().toStdString();
    EXPECT_FALSE(d.ImgChk2()->isChecked());
    EXPECT_FALSE(d.AnckerChk2()->isChecked());
    EXPECT_TRUE(d.ImgChk2()->isEnabled() && d.AnckerChk2()->isEnabled());
    d.AllOffBtn()->click();
    for (QCheckBox* c : d.findChildren<QCheckBox*>()) EXPECT_FALSE(c->isChecked()) << c->text().toStdString();
    EXPECT_FALSE(d.ImgChk2()->isEnabled());
}

TEST_F(ElementDialogsTest, EditHtmlDialogEnterRunsAndEscapeCancels) {
    TEditor ed;
    ed.Lines().SetText("<P>a<!-- x --></P>");
    {
        TEditHtmlForm1 form(host, ed, settings, Ini(), main);
        EditHtmlDialog d(form);
        d.show();
        // Escape leaves the text as it was.
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(ed.Lines().Text(), "<P>a<!-- x --></P>");
    }
    TEditHtmlForm1 form(host, ed, settings, Ini(), main);
    EditHtmlDialog d(form);
    d.show();
    // The click changes the comment box's state. A run with it then removes the comment, and the
    // expected text also has its tag names lower-cased.
    d.CommentChk1()->click();
    d.RunBtn1()->setFocus();
    QTest::keyClick(d.RunBtn1(), Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(ed.Lines().Text(), "<p>a</p>");
    // The run saves the comment option to the ini file under Html.
    EXPECT_TRUE(TIniFile(Ini()).ReadBool("Html", "DelCom", false));
}

// ---- through the main window ----

TEST_F(ElementDialogsTest, MainWindowOpensTheDialogsFromItsMenus) {
    // The home path is given with a trailing slash.
    MainWindow window(home.path().string() + "/");
    window.Start();
    window.Main().Editor1().SetText("<P>x</P>");
    // The handler is registered before the menu action is triggered, and that action opens the
    // dialog.
    WhenShown<EditHtmlDialog>([](EditHtmlDialog& d) {
        d.AllOffBtn()->click();
        // With every box cleared, running the dialog leaves the comment-free text with its tags
        // only lower-cased.
        d.RunBtn1()->click();
    });
    window.ActionOf(window.Main().MenuItem("EditHtml1"))->trigger();
    EXPECT_EQ(window.Main().Editor1().GetText(), "<p>x</p>");

    window.Main().Editor1().SetText("");
    WhenShown<MailDialog>([](MailDialog& d) {
        d.MailEdit1()->setText(QStringLiteral("a@b.jp"));
        d.MailChkBox1()->setChecked(false);
        d.OkBtn1()->click();
    });
    window.ActionOf(window.Main().MenuItem("mnuMailto1"))->trigger();
    EXPECT_EQ(window.Main().Editor1().GetText(), "<a href=\"mailto:a@b.jp\">a@b.jp</a>");

    window.Main().Editor1().SetText("");
    WhenShown<CssDialog>([](CssDialog& d) {
        d.SelectorBox1()->setEditText(QStringLiteral("h1"));
        d.RetChkBox1()->setChecked(false);
        // With item 0 chosen and the line-break box cleared, the rule is written on one line:
        // "h1{text-align:center;}".
        qobject_cast<QComboBox*>(d.Field("TextAlignBox1"))->setCurrentIndex(0);
        d.OkBtn1()->click();
    });
    window.ActionOf(window.Main().MenuItem("mnuTextStyle1"))->trigger();
    EXPECT_EQ(window.Main().Editor1().GetText(), "h1{text-align:center;}");
}

}  // namespace
}  // namespace tazel
