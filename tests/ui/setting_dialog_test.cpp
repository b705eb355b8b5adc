// The settings dialog in Qt: every control shows its setting, edits through
// the controls reach "Tazel.ini" on OK, Escape cancels, the dependencies grey
// controls; and the conversion between the shortcut text form and Qt's key
// sequences for every key name with every set of modifiers.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <string>

#include "../platform/temp_dir.h"
#include "app/options/option_commands.h"
#include "app/options/setting_form.h"
#include "app/options/shortcut_text.h"
#include "platform/ini_file.h"
#include "ui/editor_widget.h"
#include "ui/font_families.h"
#include "ui/main_window.h"
#include "ui/setting_dialogs.h"
#include "ui/shortcut_keys.h"

namespace tazel {
namespace {

// The fonts the build machine has (scripts/deps.sh): the Japanese ones
// that do not call themselves fixed-pitch are offered, the emoji font and
// proportional ones are not.
TEST(EditorFontFamilies, MeasuredFromTheInstalledFonts) {
    // The families come from the fonts installed on the machine. has() accepts any of several
    // names, because a family may be listed under its English or its Japanese name.
    const std::vector<std::string> offered = EditorFontFamilies();
    auto has = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (std::find(offered.begin(), offered.end(), n) != offered.end()) return true;
        return false;
    };
    EXPECT_TRUE(has({"VL Gothic", "VL ゴシック"}));
    EXPECT_TRUE(has({"Noto Sans Mono CJK JP"}));
    EXPECT_TRUE(has({"DejaVu Sans Mono"}));
    EXPECT_FALSE(has({"Noto Color Emoji"}));
    EXPECT_FALSE(has({"VL PGothic", "VL Pゴシック"}));
    EXPECT_FALSE(has({"DejaVu Sans"}));
}

TEST(ShortCutKeys, EveryKeyNameWithEveryModifierSetGoesThereAndBack) {
    // mods runs from 0 to 7, covering every combination of the three flag bits. For example, 5
    // sets the first and third flags and leaves the second clear.
    for (int mods = 0; mods < 8; ++mods) {
        for (std::string_view name : kShortCutKeyNames) {
            const std::string text = ShortCutText({bool(mods & 1), bool(mods & 2), bool(mods & 4), std::string(name)});
            const QKeySequence seq = KeySequenceOfShortCut(text);
            // Each text must map to exactly one key combination, not to an empty or multi-key
            // sequence.
            ASSERT_EQ(seq.count(), 1) << text;
            // Converting back must give the identical text, so the two directions agree for every
            // key name.
            EXPECT_EQ(ShortCutOfKeySequence(seq), text);
            // Qt's own text of it (the menus show that) reads back the same.
            EXPECT_EQ(QKeySequence::fromString(seq.toString(QKeySequence::PortableText), QKeySequence::PortableText), seq)
                << text;
        }
    }
    // A few against Qt's own names.
    EXPECT_EQ(KeySequenceOfShortCut("Shift+Ctrl+BkSp"), QKeySequence(QStringLiteral("Ctrl+Shift+Backspace")));
    // The shortcut names differ from Qt's: PgDn is Qt's PgDown, BkSp is Backspace, Enter is the
    // Return key and the backquote is Key_QuoteLeft.
    EXPECT_EQ(KeySequenceOfShortCut("Alt+PgDn"), QKeySequence(QStringLiteral("Alt+PgDown")));
    EXPECT_EQ(KeySequenceOfShortCut("Enter"), QKeySequence(Qt::Key_Return));
    EXPECT_EQ(KeySequenceOfShortCut("Ctrl+`"), QKeySequence(Qt::ControlModifier | Qt::Key_QuoteLeft));
    // Not a shortcut: none.
    for (const char* bad : {"", "Ctrl+", "Ctrl+Banana", "Meta+N", "Ctrl+F13"})
        EXPECT_TRUE(KeySequenceOfShortCut(bad).isEmpty()) << bad;
    // The Meta modifier and keys outside the name list, such as the exclamation mark, have no
    // shortcut text, and neither does an empty sequence.
    EXPECT_EQ(ShortCutOfKeySequence(QKeySequence(Qt::MetaModifier | Qt::Key_N)), "");
    EXPECT_EQ(ShortCutOfKeySequence(QKeySequence(Qt::Key_Exclam)), "");
    EXPECT_EQ(ShortCutOfKeySequence(QKeySequence()), "");
}

// Tests that seed Tazel.ini must write it before Open. The window loads the settings on Start, and
// Open builds the pieces in a fixed order: window, then a form from its Main and option commands,
// then FormShow, then the dialog, which reads the form it is given.
class SettingDialogTest : public testing::Test {
protected:
    void Open() {
        window = std::make_unique<MainWindow>(home.path().string() + "/");
        window->Start();
        form = std::make_unique<TSettingForm1>(window->Main(), window->Main().OptionCommands());
        form->FormShow();
        dialog = std::make_unique<SettingDialog>(*form, window.get());
    }
    // Looks a child up by its object name. A miss is recorded as a failure but still returns null,
    // so the table loops guard with if.
    template <class W>
    W* Find(const char* name) {
        W* w = dialog->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // A fresh TIniFile is opened on each call, so each read sees what the dialog has written by
    // then.
    TIniFile Ini() { return TIniFile(home / "Tazel.ini"); }

    test::TempDir home;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<TSettingForm1> form;
    std::unique_ptr<SettingDialog> dialog;
};

TEST_F(SettingDialogTest, ShowingFillsEveryControl) {
    // Every key is given a value, and the loops below check that each one reaches its control.
    home.Write("Tazel.ini",
               "[Editor]\r\nMgnTop=3\r\nMgnLeft=4\r\nMgnLine=5\r\nMgnChr=6\r\nLeftBar=0\r\nRuler=0\r\nMkRet=0\r\n"
               "MkEOF=0\r\nMkUnder=0\r\nMkTab=0\r\nMkSp=0\r\nMkDBSp=0\r\nMkFind=0\r\nVerLine=0\r\nTabCount=8\r\n"
               "FreeCaret=1\r\nFreeRow=1\r\nAutoIdt=0\r\nSpaceUnIdt=0\r\nKeepCaret=0\r\nLockOn=0\r\nNextLine=1\r\n"
               "TabIdt=1\r\nSpaceIdt=1\r\nSoftTab=1\r\nUndoMax=300\r\nDtStr=\"dd\"\r\nTmStr=\"nn\"\r\nDtOnly=1\r\n"
               "WordWrap=0\r\nWrapByte=99\r\nFPuncOn=0\r\nLeadOn=0\r\nFRetOn=0\r\nWBreakOn=0\r\nFollowStr=\"!\"\r\n"
               "LeadStr=\"(\"\r\nPuncStr=\",\"\r\nNumMode=0\r\nZeroLead=0\r\nQuotStr=\"# \"\r\nSrhWd1=\"s1\"\r\n"
               "SrhWd2=\"s2\"\r\nCTmSp=0\r\nCSVOn=0\r\nNewCode=1\r\nDftDir=/srv\r\nDftDirOn=1\r\n"
               "[Font]\r\nSize=20\r\n[Browser]\r\nIEPath=/b/ie\r\nMozPath=/b/moz\r\n[Html]\r\nXhtmlOn=1\r\n"
               "[Prg]\r\nPrgPath0=/p/x\r\nPrgLh0=0\r\n");
    Open();
    struct Spin { const char* control; const char* key; int value; } spins[] = {
        {"MgnTopEdit1", "MgnTop", 3},   {"MgnLeftEdit1", "MgnLeft", 4}, {"MgnLineEdit1", "MgnLine", 5},
        {"MgnChrEdit1", "MgnChr", 6},   {"UndoEdit1", "UndoMax", 300},  {"WrapByteEdit1", "WrapByte", 99},
    };
    // The ini key appears only in the failure message. What is checked is that each control shows
    // its setting.
    for (const Spin& s : spins)
        if (auto* w = Find<QSpinBox>(s.control)) {
            EXPECT_EQ(w->value(), s.value) << s.control << " " << s.key;
        }
    // SysColorOn is not written above, so its expected checked state does not come from this file.
    struct Box { const char* control; const char* key; bool value; } boxes[] = {
        {"LeftBarBox1", "LeftBar", false},  {"RulerBox1", "Ruler", false},       {"MkRetBox1", "MkRet", false},
        {"MkEOFBox1", "MkEOF", false},      {"MkUnderBox1", "MkUnder", false},   {"MkTabBox1", "MkTab", false},
        {"MkSpBox1", "MkSp", false},        {"MkDBSpBox1", "MkDBSp", false},     {"MkFindBox1", "MkFind", false},
        {"VerLineBox1", "VerLine", false},  {"FreeCaretBox1", "FreeCaret", true}, {"FreeRowBox1", "FreeRow", true},
        {"AutoIdtBox1", "AutoIdt", false},  {"SpaceUnIdtBox1", "SpaceUnIdt", false},
        {"KeepCaretBox1", "KeepCaret", false}, {"LockOnBox1", "LockOn", false}, {"NextLineBox1", "NextLine", true},
        {"TabIdtBox1", "TabIdt", true},     {"SpaceIdtBox1", "SpaceIdt", true},  {"SoftTabBox1", "SoftTab", true},
        {"DtOnlyBox1", "DtOnly", true},     {"PrgLhBox1", "PrgLh0", false},      {"DftDirBox1", "DftDirOn", true},
        {"WordWrapBox1", "WordWrap", false}, {"FPuncBox1", "FPuncOn", false},    {"LeadBox1", "LeadOn", false},
        {"FRetBox1", "FRetOn", false},      {"WBreakBox1", "WBreakOn", false},   {"NumModeBox1", "NumMode", false},
        {"ZeroLeadBox1", "ZeroLead", false}, {"XhtmlBox1", "XhtmlOn", true},     {"CTmSpBox1", "CTmSp", false},
        {"CSVBox1", "CSVOn", false},        {"SysColorBox1", "SysColorOn", true},
    };
    for (const Box& b : boxes)
        if (auto* w = Find<QCheckBox>(b.control)) {
            EXPECT_EQ(w->isChecked(), b.value) << b.control << " " << b.key;
        }
    struct Edit { const char* control; const char* key; const char* value; } edits[] = {
        {"DtEdit1", "DtStr", "dd"},        {"TmEdit1", "TmStr", "nn"},       {"PrgEdit1", "PrgPath0", "/p/x"},
        {"DftDirEdit1", "DftDir", "/srv"}, {"QuotEdit1", "QuotStr", "# "},   {"FollowEdit1", "FollowStr", "!"},
        {"LeadEdit1", "LeadStr", "("},     {"PuncEdit1", "PuncStr", ","},    {"IEEdit1", "IEPath", "/b/ie"},
        {"MozEdit1", "MozPath", "/b/moz"}, {"SrhWdEdit1", "SrhWd1", "s1"},   {"SrhWdEdit2", "SrhWd2", "s2"},
    };
    for (const Edit& e : edits)
        if (auto* w = Find<QLineEdit>(e.control)) {
            EXPECT_EQ(w->text(), QString::fromUtf8(e.value)) << e.control << " " << e.key;
        }
    // TabCount=8 shows as the text "8".
    if (auto* tab = Find<QComboBox>("TabComboBox1")) {
            EXPECT_EQ(tab->currentText(), QStringLiteral("8"));
        }
    // NewCode=1 selects the entry named UTF-8N.
    if (auto* code = Find<QComboBox>("NewCodeComboBox1")) {
        EXPECT_EQ(code->currentText(), QStringLiteral("UTF-8N"));
    }
    // The size list has 43 entries, and the file's Font Size of 20 is selected.
    if (auto* size = Find<QListWidget>("SizeListBox1")) {
        EXPECT_EQ(size->count(), 43);
        EXPECT_EQ(size->currentItem()->text(), QStringLiteral("20"));
    }
    // The dependencies as they start: free caret on greys its two boxes,
    // auto-indent off greys the indent kinds, the program box off greys its
    // edit, the template waits for the edit mode.
    EXPECT_FALSE(Find<QCheckBox>("FreeRowBox1")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>("KeepCaretBox1")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>("TabIdtBox1")->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>("PrgEdit1")->isEnabled());
    EXPECT_TRUE(Find<QLineEdit>("DftDirEdit1")->isEnabled());
    // The base-tag memo starts greyed until the edit-mode box is ticked.
    EXPECT_FALSE(Find<QWidget>("BaseTagMemo1")->isEnabled());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Tazelの設定"));
    // Nine pages, from the first basic page through to the last one, その他.
    ASSERT_EQ(dialog->Pages()->count(), 9);
    EXPECT_EQ(dialog->Pages()->tabText(0), QStringLiteral("基本設定１"));
    EXPECT_EQ(dialog->Pages()->tabText(8), QStringLiteral("その他"));
    EXPECT_TRUE(dialog->OKBtn1()->isDefault());
    // The help button opens the help of the page shown, and the dialog stays.
    std::vector<std::string> topics;
    // OnHelp is replaced so the requested topics are recorded instead of opened. Each click takes
    // the topic of the page being shown, giving one topic for page 3 and another for page 8.
    form->OnHelp = [&topics](std::string_view topic) { topics.emplace_back(topic); };
    dialog->Pages()->setCurrentIndex(3);
    Find<QPushButton>("HelpBtn1")->click();
    dialog->Pages()->setCurrentIndex(8);
    Find<QPushButton>("HelpBtn1")->click();
    EXPECT_EQ(topics, (std::vector<std::string>{"HLP000021", "HLP000026"}));
    dialog->Pages()->setCurrentIndex(5);
    // The key page starts on "ファイル" with New's shortcut.
    EXPECT_EQ(Find<QLineEdit>("KeyEdit1")->text(), QStringLiteral("Ctrl+N"));
}

TEST_F(SettingDialogTest, EditsThroughTheControlsReachTheFileOnOK) {
    Open();
    Find<QSpinBox>("WrapByteEdit1")->setValue(60);
    Find<QSpinBox>("MgnTopEdit1")->setValue(9);
    // Index 2 is saved as a tab count of 6.
    Find<QComboBox>("TabComboBox1")->setCurrentIndex(2);
    // Index 1 is saved as 1 for both the new-file encoding and the new-file line ending.
    Find<QComboBox>("NewCodeComboBox1")->setCurrentIndex(1);
    Find<QComboBox>("NewReturnComboBox1")->setCurrentIndex(1);
    // Row 4 is saved as font size 12, written as 12 - 8 because the list's row 0 is size 8.
    Find<QListWidget>("SizeListBox1")->setCurrentRow(12 - 8);
    // This click leaves FreeCaret saved as on. While free caret is on, FreeRowBox1 stays greyed.
    Find<QCheckBox>("FreeCaretBox1")->click();
    EXPECT_FALSE(Find<QCheckBox>("FreeRowBox1")->isEnabled());
    // Ticking edit mode ungreys the base-tag memo.
    Find<QCheckBox>("EditModeBox1")->click();
    EXPECT_TRUE(Find<QWidget>("BaseTagMemo1")->isEnabled());
    auto* quote = Find<QLineEdit>("QuotEdit1");
    // Selecting everything first makes the typed "| " replace the old quote text instead of adding
    // to it.
    quote->selectAll();
    QTest::keyClicks(quote, QStringLiteral("| "));
    // Accepting the dialog writes every edit to Tazel.ini.
    QTest::mouseClick(dialog->OKBtn1(), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Ini().ReadInteger("Editor", "WrapByte", 0), 60);
    EXPECT_EQ(Ini().ReadInteger("Editor", "MgnTop", 0), 9);
    EXPECT_EQ(Ini().ReadInteger("Editor", "TabCount", 0), 6);
    EXPECT_EQ(Ini().ReadInteger("Editor", "NewCode", 0), 1);
    EXPECT_EQ(Ini().ReadInteger("Editor", "NewReturn", 0), 1);
    EXPECT_EQ(Ini().ReadInteger("Font", "Size", 0), 12);
    EXPECT_TRUE(Ini().ReadBool("Editor", "FreeCaret", false));
    EXPECT_EQ(Ini().ReadString("Editor", "QuotStr", ""), "| ");
    // The new font size is applied to the editor widget straight away.
    EXPECT_EQ(window->EditorWidget()->EditorFont().pointSize(), 12);
}

TEST_F(SettingDialogTest, EscapeCancels) {
    Open();
    dialog->show();
    // The edit is made while the dialog is shown. Escape then discards it, so nothing is written
    // and the live setting stays at 80.
    Find<QSpinBox>("WrapByteEdit1")->setValue(60);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(Ini().ValueExists("Editor", "WrapByte"));
    EXPECT_EQ(window->Main().Settings().WrapByte, 80);
}

TEST_F(SettingDialogTest, KeyPageAssignsThroughItsControls) {
    Open();
    auto* commands = Find<QListWidget>("MenuListBox1");
    // Finds the command by its menu caption, which must appear exactly once.
    auto items = commands->findItems(QStringLiteral("プロパティ(&P)"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    commands->setCurrentItem(items.front());
    Find<QCheckBox>("CtrlBox1")->setChecked(true);
    // The key list rows follow the order of kShortCutKeyNames, so F7's row is its index in that
    // array.
    Find<QListWidget>("KeyListBox1")->setCurrentRow(static_cast<int>(
        std::find(kShortCutKeyNames.begin(), kShortCutKeyNames.end(), "F7") - kShortCutKeyNames.begin()));
    // The Set button updates three places: the key edit, the menu action's shortcut and Key.ini,
    // which stores it under the menu item's name.
    QTest::mouseClick(Find<QPushButton>("SetKeyBtn1"), Qt::LeftButton);
    EXPECT_EQ(Find<QLineEdit>("KeyEdit1")->text(), QStringLiteral("Ctrl+F7"));
    QAction* action = window->ActionOf(window->Main().MenuItem("Property1"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::ControlModifier | Qt::Key_F7));
    EXPECT_EQ(TIniFile(home / "Key.ini").ReadString("Key", "Property1", ""), "Ctrl+F7");
}

}  // namespace
}  // namespace tazel
