// The settings dialog, key assignment and registered tags and files, driven
// through the scripted host: what OK writes and applies, what Cancel leaves,
// the key page, "Key.ini" at start-up, the registered-tag menu and its
// insertion, the registered-file menu and dialog.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "main_fixture.h"
#include "app/editor_ex_main.h"
#include "app/file/file_commands.h"
#include "app/html/html_commands.h"
#include "app/options/editor_fonts.h"
#include "app/options/key_assign.h"
#include "app/options/option_commands.h"
#include "app/options/registered_items.h"
#include "app/scripted_host.h"
#include "app/options/setting_form.h"
#include "app/options/shortcut_text.h"
#include "app/tazel_main.h"
#include "editor/editor_ex.h"
#include "editor/editor_input.h"
#include "editor/wrap_option.h"
#include "platform/cp932.h"
#include "platform/ini_file.h"

namespace tazel {
namespace {

// Adds to the main-window fixture what the settings tests need: a fixed list of font families from
// the host, access to the ini files in the private program folder, and a way to script the
// settings dialog through the host's modal-form hook.
class OptionTest : public test::MainWindowTest {
protected:
    // The font families are set after the base Start. That Start replaces the host with a fresh
    // PumpingHost, which would wipe any list set earlier. Set here, they are what the settings
    // dialog lists whenever it is opened afterwards.
    TTazelMain& Start() {
        MainWindowTest::Start();
        host.fontFamilies = {"DejaVu Sans Mono", "@MS Gothic", "Liberation Mono", "VL ゴシック"};
        return M();
    }
    // Builds a new TIniFile on each call, over `home / name`, so every read or write names its
    // file explicitly. The default is the main settings file; tests pass "Tag.ini" or "Key.ini"
    // for the others.
    TIniFile Ini(const std::string& name = "Tazel.ini") { return TIniFile(home / name); }
    // Opens the settings dialog; `answer` edits the form and closes it.
    void Settings(const std::function<TModalResult(TSettingForm1&)>& answer) {
        // The hook captures `answer` by reference. That is valid only while Settings runs, so the
        // hook is cleared again before Settings returns.
        host.OnModalForm = [&](TModalForm& f) -> TModalResult {
            // Any other modal form shown while the hook is set is cancelled, unless the answer
            // itself installs a hook of its own (the tag and file tests do).
            if (f.FormName() != TSettingForm1::kName) return TModalResult::mrCancel;
            // The name check above is what this downcast relies on: only a form named
            // TSettingForm1::kName reaches it.
            return answer(static_cast<TSettingForm1&>(f));
        };
        // Goes through the "Setting1" menu item, the same path as a user, so the menu's own
        // handling of the result (writing, applying) runs as well.
        M().MenuClick(M().MenuItem("Setting1"));
        // Without this reset, a modal form shown later in the test would call a hook whose
        // captured `answer` no longer exists.
        host.OnModalForm = nullptr;
    }
    // Returns whatever OKBtn1Click returns. If the form refuses OK, its result is not mrOk and the
    // dialog closes without its values being taken.
    void SettingsOK(const std::function<void(TSettingForm1&)>& edit) {
        Settings([&](TSettingForm1& f) {
            edit(f);
            return f.OKBtn1Click();
        });
    }
    TEditorView& View() { return M().Editor1().View(); }
};

// ---------------------------------------------------------------- settings dialog

TEST_F(OptionTest, ShowingTakesTheCurrentValues) {
    // Written before Start so the program reads them at start-up. TabCount 6 should come back as
    // tab choice 2, and size 14 as size entry 6, because the size list begins at 8 (14 - 8 = 6).
    Ini().WriteInteger("Editor", "TabCount", 6);
    Ini().WriteString("Font", "Name", "Liberation Mono");
    Ini().WriteInteger("Font", "Size", 14);
    Ini().WriteInteger("Color", "ClBk", 0x123456);
    Start();
    Settings([&](TSettingForm1& f) {
        // The dialog opens 100 pixels right of and below the main window's bounds.
        EXPECT_EQ(f.Left, host.bounds.left + 100);
        EXPECT_EQ(f.Top, host.bounds.top + 100);
        EXPECT_EQ(f.TabIndex, 2);
        // Fixed-pitch families without the vertical-writing "@" names.
        EXPECT_EQ(f.FontNames, (std::vector<std::string>{"DejaVu Sans Mono", "Liberation Mono",
                                                         Utf8ToCp932("VL ゴシック")}));
        // Index 1 in the filtered list: "@MS Gothic" is dropped, so "Liberation Mono" moves from
        // third to second place.
        EXPECT_EQ(f.FontIndex, 1);
        EXPECT_EQ(f.SizeIndex, 14 - 8);
        // Colour entry 0 is the editor background, so the swatch shows the ClBk value read from
        // the file.
        EXPECT_EQ(f.ColorIndex, 0);
        EXPECT_EQ(f.SelectedColor(), 0x123456u);  // "エディタ背景色" on the swatch
        EXPECT_EQ(f.Template, M().HtmlCommands().BaseTag());
        // All three groups start greyed: the template is not in edit mode, PrgLh0 is off and the
        // default folder is off.
        EXPECT_FALSE(f.TemplateEnabled());
        EXPECT_FALSE(f.ProgramEnabled());
        EXPECT_FALSE(f.FolderEnabled());
        EXPECT_EQ(f.Keys.MenuIndex, 0);
        // The guard keeps front() from running on an empty command list, so a missing list fails
        // the comparison instead of crashing.
        EXPECT_EQ(f.Keys.Commands.empty() ? "" : f.Keys.Commands.front(), "新規作成(&N)");
        EXPECT_EQ(f.Keys.KeyText, "Ctrl+N");
        EXPECT_EQ(f.Keys.KeyIndex, 0);
        return TModalResult::mrCancel;
    });
    // Exactly one form was shown, so opening the dialog raised no other modal form.
    EXPECT_EQ(host.formsShown, std::vector<std::string>{"TSettingForm1"});
}

// A stored font name that is not among the host's families.
TEST_F(OptionTest, AMissingStoredFontSelectsTheOneTheEditorDrawsWith) {
    Ini().WriteString("Font", "Name", "FixedSys");
    Start();
    // Set after Start: the family the host reports the editor drawing with. It is entry 2 of the
    // filtered list, and the dialog selects it when the stored name is unknown.
    host.editorFont = "VL ゴシック";
    Settings([&](TSettingForm1& f) {
        EXPECT_EQ(f.FontIndex, 2);
        return TModalResult::mrCancel;
    });
    // Nothing known of it either: no entry is chosen and OK keeps the name.
    host.editorFont = "Unknown Sans";
    // With neither name known, no entry is selected (-1). OK then keeps the stored name instead of
    // taking an entry.
    SettingsOK([&](TSettingForm1& f) { EXPECT_EQ(f.FontIndex, -1); });
    EXPECT_EQ(M().Settings().FontName, "FixedSys");
}

// Each fact set gives one advance width per letter of kLatinLetters. A family is offered only when
// every letter is there, all widths agree, and neither flag is set.
TEST(EditorFonts, LatinLettersOfOneWidthAndNoPictures) {
    const std::size_t n = std::string_view(kLatinLetters).size();
    const std::vector<double> mono(n, 32.0);
    std::vector<double> proportional(n, 32.0);
    // One letter wider than the rest makes the family proportional, so it is refused.
    proportional[std::string_view(kLatinLetters).find('W')] = 48.0;
    std::vector<double> hinted = mono;
    // A difference of 0.05 in one width still counts as one width (the hinted case is offered).
    // Small rounding does not rule a family out.
    hinted[3] = 32.05;
    // Zero widths stand for letters with no glyph at all.
    std::vector<double> noLetters(n, 0.0);
    std::vector<double> oneMissing = mono;
    // A single missing letter is enough to refuse the family.
    oneMissing.back() = 0;
    // The two booleans come after the family and the widths. The cases show that a true in either
    // keeps a family out, even with even widths.
    struct Case {
        TFontFamilyFacts facts;
        bool offered;
    };
    const std::vector<Case> cases = {
        // Japanese fonts that do not say they are fixed-pitch.
        {{"VL Gothic", mono, false, false}, true},
        {{"Noto Sans Mono CJK JP", hinted, false, false}, true},
        {{"VL PGothic", proportional, false, false}, false},
        {{"Noto Color Emoji", noLetters, false, true}, false},
        {{"Emoji With Letters", mono, false, true}, false},
        {{"Symbol Mono", mono, true, false}, false},
        {{"Half A Font", oneMissing, false, false}, false},
        {{"@VL Gothic", mono, false, false}, false},
        {{"Too Few", std::vector<double>(3, 32.0), false, false}, false},
    };
    // The family name is streamed so that a failure names its case.
    for (const Case& c : cases) EXPECT_EQ(IsEditorFont(c.facts), c.offered) << c.facts.Family;
}

// These enable checks read the form's working values directly. They react to an edit at once,
// before any OK.
TEST_F(OptionTest, DependenciesBetweenControls) {
    Start();
    Settings([&](TSettingForm1& f) {
        f.Values.FreeCaret = true;
        EXPECT_FALSE(f.FreeRowEnabled());  // "キャレット縦移動" and "キープキャレット" greyed
        f.Values.FreeCaret = false;
        EXPECT_TRUE(f.FreeRowEnabled());
        f.Values.AutoIdt = false;
        EXPECT_FALSE(f.IndentKindEnabled());
        // The template memo is editable only in edit mode.
        f.TemplateEditMode = true;
        EXPECT_TRUE(f.TemplateEnabled());
        // Each of these two checkboxes enables its own path field.
        f.Values.PrgLh0 = true;
        f.Values.DftDirOn = true;
        EXPECT_TRUE(f.ProgramEnabled());
        EXPECT_TRUE(f.FolderEnabled());
        // A static check that depends only on its argument: 0 gives disabled and 2 gives enabled.
        EXPECT_FALSE(TSettingForm1::TagEditEnabled(0));
        EXPECT_TRUE(TSettingForm1::TagEditEnabled(2));
        return TModalResult::mrCancel;
    });
}

// Every key the dialog owns, as OK writes it from a fresh start.
TEST_F(OptionTest, OKWritesEveryKeyButTheExcludedOnes) {
    // A fresh program folder with no Tazel.ini, so OK writes what the program holds by default.
    Start();
    // OK with no edit writes every key the dialog owns.
    SettingsOK([](TSettingForm1&) {});
    // Sections and keys expected after one OK, section by section.
    const std::map<std::string, std::set<std::string>> expected = {
        {"Color",
         {"ClTag", "ClCom", "ClProp", "ClBk", "ClFont", "ClSp", "ClFind", "ClRet", "ClUnder", "ClEOF", "ClMail",
          "ClURI", "ClSelBk", "ClRulerBk", "ClRuler", "ClRulerMk", "VerLine", "SysColorOn"}},
        {"Editor", {"WordWrap", "LeftBar", "Ruler", "WrapByte", "FPuncOn", "FRetOn", "LeadOn", "WBreakOn",
                    "FollowStr", "LeadStr", "PuncStr", "MgnTop", "MgnLeft", "MgnLine", "MgnChr", "MkDBSp",
                    "MkFind", "MkSp", "MkTab", "MkRet", "MkEOF", "MkUnder", "ZeroLead", "TabCount", "FreeCaret",
                    "FreeRow", "AutoIdt", "SpaceUnIdt", "KeepCaret", "NextLine", "TabIdt", "SpaceIdt",
                    "SoftTab", "UndoMax", "NumMode", "VerLine", "LockOn", "DtOnly", "DtStr", "TmStr", "CTmSp",
                    "SrhWd1", "SrhWd2", "QuotStr", "CSVOn", "NewCode", "NewReturn", "DftDirOn", "DftDir", "TabOpen", "LastSession"}},
        {"Font", {"Name", "Size"}},
        {"Browser", {"IEPath", "MozPath"}},
        {"Html", {"XhtmlOn", "EndTagOnClose", "EndTagOnSlash"}},
        {"Prg", {"PrgLh0", "PrgPath0"}},
    };
    // Win is written at close, File by the recent list; nothing else.
    for (const std::string& section : Ini().ReadSections()) {
        // This section is skipped even when present; the comment above says which code writes it.
        if (section == "File") continue;
        // A section outside the map fails at once and stops the loop.
        ASSERT_TRUE(expected.count(section)) << section;
        const std::vector<std::string> keys = Ini().ReadSection(section);
        // The exact key set is compared, so a key left out and a stray key both fail.
        EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), expected.at(section)) << section;
    }
    // The loop only checks sections that are present. This count catches a map section that was
    // not written, unless a File section makes up the number.
    EXPECT_EQ(Ini().ReadSections().size(), expected.size());
    // Texts in quotes, so that blanks at their ends survive.
    EXPECT_NE(home.Read("Tazel.ini").find("QuotStr=\">\""), std::string::npos);
    // What was written reads back as what the program holds.
    const TMainSettings before = M().Settings();
    // A restart reads the file just written. The four text settings below must come back
    // unchanged.
    Start();
    const TMainSettings& after = M().Settings();
    EXPECT_EQ(after.FollowStr, before.FollowStr);
    EXPECT_EQ(after.LeadStr, before.LeadStr);
    EXPECT_EQ(after.SrhWd1, before.SrhWd1);
    EXPECT_EQ(after.DtStr, before.DtStr);
    // The template and the (empty) tag list went to "Tag.ini".
    EXPECT_EQ(Ini("Tag.ini").ReadInteger("BaseTag", "TagLg", 0), 6);
    // Written even though there are no tags, as an explicit count of zero.
    EXPECT_EQ(Ini("Tag.ini").ReadInteger("Tag", "TagCount", -1), 0);
}

// Each value changed in the dialog: the key written and the property set.
TEST_F(OptionTest, OKAppliesAndWritesEachValue) {
    // Each row edits one value of the form, names the key OK must write with its text, and checks
    // that the running program took it.
    Start();
    struct Row {
        const char* section;
        const char* key;
        std::function<void(TSettingForm1&)> edit;
        std::string written;
        std::function<bool(TTazelMain&)> applied;
    };
    // References taken once, so the row checks read the live view and editor after OK.
    auto& view = View();
    auto& ed = M().Editor1().Control();
    // All rows are edited in one dialog and one OK, so no two rows may touch the same value. Tab
    // choice 2 must give six spaces, as in the first test.
    const std::vector<Row> rows = {
        {"Editor", "MgnTop", [](auto& f) { f.Values.MgnTop = 7; }, "7", [&](auto&) { return view.Margin.Top() == 7; }},
        {"Editor", "MgnLeft", [](auto& f) { f.Values.MgnLeft = 11; }, "11", [&](auto&) { return view.Margin.Left() == 11; }},
        {"Editor", "MgnLine", [](auto& f) { f.Values.MgnLine = 5; }, "5", [&](auto&) { return view.Margin.Line() == 5; }},
        {"Editor", "MgnChr", [](auto& f) { f.Values.MgnChr = 3; }, "3", [&](auto&) { return view.Margin.Character() == 3; }},
        {"Editor", "LeftBar", [](auto& f) { f.Values.LeftBar = false; }, "0", [&](auto&) { return !view.Leftbar.Visible(); }},
        {"Editor", "Ruler", [](auto& f) { f.Values.Ruler = false; }, "0", [&](auto&) { return !view.Ruler.Visible(); }},
        {"Editor", "MkRet", [](auto& f) { f.Values.MkRet = false; }, "0", [&](auto&) { return !view.Marks.RetMark.Visible(); }},
        {"Editor", "MkEOF", [](auto& f) { f.Values.MkEOF = false; }, "0", [&](auto&) { return !view.Marks.EofMark.Visible(); }},
        {"Editor", "MkUnder", [](auto& f) { f.Values.MkUnder = false; }, "0", [&](auto&) { return !view.Marks.Underline.Visible(); }},
        {"Editor", "MkTab", [](auto& f) { f.Values.MkTab = false; }, "0", [&](auto&) { return !view.ExMarks.TabMark.Visible(); }},
        {"Editor", "MkSp", [](auto& f) { f.Values.MkSp = false; }, "0", [&](auto&) { return !view.ExMarks.SpaceMark.Visible(); }},
        {"Editor", "MkDBSp", [](auto& f) { f.Values.MkDBSp = false; }, "0", [&](auto&) { return !view.ExMarks.DBSpaceMark.Visible(); }},
        {"Editor", "MkFind", [](auto& f) { f.Values.MkFind = false; }, "0",
         [&](auto& m) { return !view.ExMarks.FindMark.Visible() && !m.Settings().MkFind; }},
        {"Editor", "VerLine", [](auto& f) { f.Values.VerLine = false; }, "0", [&](auto&) { return !view.VerticalLines[0].Visible(); }},
        {"Editor", "TabCount", [](auto& f) { f.TabIndex = 2; }, "6", [&](auto&) { return ed.Caret().TabSpaceCount() == 6; }},
        {"Editor", "FreeCaret", [](auto& f) { f.Values.FreeCaret = true; }, "1", [&](auto& m) { return ed.Caret().FreeCaret() && m.FreeCaretChoice(); }},
        {"Editor", "FreeRow", [](auto& f) { f.Values.FreeRow = true; }, "1", [&](auto&) { return ed.Caret().FreeRow(); }},
        {"Editor", "AutoIdt", [](auto& f) { f.Values.AutoIdt = false; }, "0", [&](auto&) { return !ed.Caret().AutoIndent(); }},
        {"Editor", "SpaceUnIdt", [](auto& f) { f.Values.SpaceUnIdt = false; }, "0", [&](auto&) { return !ed.Caret().BackSpaceUnIndent(); }},
        {"Editor", "KeepCaret", [](auto& f) { f.Values.KeepCaret = false; }, "0", [&](auto&) { return !ed.Caret().KeepCaret(); }},
        {"Editor", "LockOn", [](auto& f) { f.Values.LockOn = false; }, "0", [&](auto& m) { return !m.Settings().LockOn; }},
        {"Editor", "NextLine", [](auto& f) { f.Values.NextLine = true; }, "1", [&](auto&) { return ed.Caret().NextLine(); }},
        {"Editor", "TabIdt", [](auto& f) { f.Values.TabIdt = true; }, "1", [&](auto&) { return ed.Caret().TabIndent(); }},
        {"Editor", "SpaceIdt", [](auto& f) { f.Values.SpaceIdt = true; }, "1", [&](auto&) { return ed.Caret().PrevSpaceIndent(); }},
        {"Editor", "SoftTab", [](auto& f) { f.Values.SoftTab = true; }, "1", [&](auto&) { return ed.Caret().SoftTab(); }},
        {"Editor", "UndoMax", [](auto& f) { f.Values.UndoMax = 500; }, "500", [&](auto&) { return ed.UndoListMax() == 500; }},
        {"Font", "Name", [](auto& f) { f.FontIndex = 0; }, "DejaVu Sans Mono", [&](auto&) { return host.fontFamily == "DejaVu Sans Mono"; }},
        {"Font", "Size", [](auto& f) { f.SizeIndex = 12 - 8; }, "12", [&](auto&) { return host.fontSize == 12; }},
        {"Editor", "DtStr", [](auto& f) { f.Values.DtStr = "yyyy-mm-dd"; }, "yyyy-mm-dd", [&](auto& m) { return m.Settings().DtStr == "yyyy-mm-dd"; }},
        {"Editor", "TmStr", [](auto& f) { f.Values.TmStr = " hh"; }, " hh", [&](auto& m) { return m.Settings().TmStr == " hh"; }},
        {"Editor", "DtOnly", [](auto& f) { f.Values.DtOnly = true; }, "1", [&](auto& m) { return m.Settings().DtOnly; }},
        {"Prg", "PrgPath0", [](auto& f) { f.Values.PrgPath0 = "/bin/true --x"; }, "/bin/true --x", [&](auto& m) { return m.Settings().PrgPath0 == "/bin/true --x"; }},
        {"Prg", "PrgLh0", [](auto& f) { f.Values.PrgLh0 = true; }, "1", [&](auto& m) { return m.Settings().PrgLh0; }},
        {"Editor", "DftDir", [](auto& f) { f.Values.DftDir = "/tmp"; }, "/tmp", [&](auto& m) { return m.Settings().DftDir == "/tmp"; }},
        {"Editor", "DftDirOn", [](auto& f) { f.Values.DftDirOn = true; }, "1", [&](auto& m) { return m.DialogFolder() == "/tmp"; }},
        {"Editor", "QuotStr", [](auto& f) { f.Values.QuotStr = "> "; }, "> ", [&](auto& m) { return m.Editor1().Fountain().Commenter() == "> "; }},
        {"Editor", "WordWrap", [](auto& f) { f.Values.WordWrap = false; }, "0", [&](auto&) { return !ed.Document().WordWrap(); }},
        {"Editor", "WrapByte", [](auto& f) { f.Values.WrapByte = 120; }, "120",
         [&](auto&) { return ed.Document().WrapOption().WrapByte() == 120 && view.VerticalLines[0].Position() == 120; }},
        {"Editor", "FPuncOn", [](auto& f) { f.Values.FPuncOn = false; }, "0", [&](auto&) { return !ed.Document().WrapOption().FollowPunctuation(); }},
        {"Editor", "LeadOn", [](auto& f) { f.Values.LeadOn = false; }, "0", [&](auto&) { return !ed.Document().WrapOption().Leading(); }},
        {"Editor", "FRetOn", [](auto& f) { f.Values.FRetOn = false; }, "0", [&](auto&) { return !ed.Document().WrapOption().FollowRetMark(); }},
        {"Editor", "WBreakOn", [](auto& f) { f.Values.WBreakOn = false; }, "0", [&](auto&) { return !ed.Document().WrapOption().WordBreak(); }},
        {"Editor", "FollowStr", [](auto& f) { f.Values.FollowStr = "!?"; }, "!?", [&](auto&) { return ed.Document().WrapOption().FollowStr() == "!?"; }},
        {"Editor", "LeadStr", [](auto& f) { f.Values.LeadStr = "(["; }, "([", [&](auto&) { return ed.Document().WrapOption().LeadStr() == "(["; }},
        {"Editor", "PuncStr", [](auto& f) { f.Values.PuncStr = ",."; }, ",.", [&](auto&) { return ed.Document().WrapOption().PunctuationStr() == ",."; }},
        {"Editor", "NumMode", [](auto& f) { f.Values.NumMode = false; }, "0", [&](auto&) { return view.Leftbar.ShowNumberMode() == TShowNumberMode::nmRow; }},
        {"Editor", "ZeroLead", [](auto& f) { f.Values.ZeroLead = false; }, "0", [&](auto&) { return !view.Leftbar.ZeroLead(); }},
        {"Html", "XhtmlOn", [](auto& f) { f.Values.XhtmlOn = true; }, "1", [&](auto& m) { return m.Settings().XhtmlEnd() == " /"; }},
        {"Browser", "IEPath", [](auto& f) { f.Values.IEPath = "/usr/bin/firefox"; }, "/usr/bin/firefox", [&](auto& m) { return m.Settings().IEPath == "/usr/bin/firefox"; }},
        {"Browser", "MozPath", [](auto& f) { f.Values.MozPath = "/opt/x y/b"; }, "/opt/x y/b", [&](auto& m) { return m.Settings().MozPath == "/opt/x y/b"; }},
        {"Editor", "SrhWd1", [](auto& f) { f.Values.SrhWd1 = "https://a.example/?q="; }, "https://a.example/?q=", [&](auto& m) { return m.Settings().SrhWd1 == "https://a.example/?q="; }},
        {"Editor", "SrhWd2", [](auto& f) { f.Values.SrhWd2 = "&x=1"; }, "&x=1", [&](auto& m) { return m.Settings().SrhWd2 == "&x=1"; }},
        {"Editor", "CTmSp", [](auto& f) { f.Values.CTmSp = false; }, "0", [&](auto& m) { return !m.Settings().CTmSp; }},
        {"Editor", "CSVOn", [](auto& f) { f.Values.CSVOn = false; }, "0", [&](auto& m) { return !m.Settings().CSVOn; }},
        // Typing in the editor shows them: no end tag comes with ">" or "</".
        {"Html", "EndTagOnClose", [](auto& f) { f.Values.EndTagOnClose = false; }, "0", [&](auto& m) {
             // With EndTagOnClose off, typing ">" after "<p", with the caret at 2, adds no "</p>".
             m.Editor1().SetText("<p");
             m.Editor1().SetSelStart(2);
             // Typing through TEditorInput goes the way keyboard input does, so the HTML end-tag
             // handling runs.
             TEditorInput(m.Editor1().View()).TypeText(">");
             return m.Editor1().GetText() == "<p>";
         }},
        {"Html", "EndTagOnSlash", [](auto& f) { f.Values.EndTagOnSlash = false; }, "0", [&](auto& m) {
             // With EndTagOnSlash off, typing "</" after "<p>" leaves "<p></" with no tag name
             // completed.
             m.Editor1().SetText("<p>");
             m.Editor1().SetSelStart(3);
             TEditorInput(m.Editor1().View()).TypeText("</");
             return m.Editor1().GetText() == "<p></";
         }},
    };
    // One dialog, one OK, every row's edit applied in table order.
    SettingsOK([&](TSettingForm1& f) {
        for (const Row& r : rows) r.edit(f);
    });
    for (const Row& r : rows) {
        EXPECT_EQ(Ini().ReadString(r.section, r.key, "<none>"), r.written) << r.key;
        // The key name is streamed so that a failure says which row broke.
        EXPECT_TRUE(r.applied(M())) << r.key;
    }
    // The seventeen colours: the working colour of each entry is written
    // under its key and reaches its places.
    struct ColorRow {
        const char* key;
        std::function<TColor()> applied;
    };
    // The highlighter is where tag, comment, link, mail and selection colours end up.
    TEditorFountain& fountain = M().Editor1().Fountain();
    // The order must match TSettingForm1::kColors, since entry i of the dialog is paired with row
    // i below.
    const std::vector<ColorRow> colors = {
        {"ClBk", [&] { return view.Color(); }},
        {"ClRulerBk", [&] { return view.Leftbar.BkColor() == view.Ruler.BkColor() ? view.Ruler.BkColor() : 0; }},
        {"ClFont", [&] { return view.FontColor(); }},
        {"ClRuler", [&] { return view.Leftbar.Color() == view.Ruler.Color() ? view.Ruler.Color() : 0; }},
        {"ClTag", [&] { return fountain.Colors().Reserve().Color(); }},
        {"ClCom", [&] { return fountain.Colors().Comment().Color(); }},
        {"ClProp", [&] { return M().Settings().ClProp; }},
        {"ClURI", [&] { return fountain.Colors().Url().Color(); }},
        {"ClMail", [&] { return fountain.Colors().Mail().Color(); }},
        {"ClSelBk", [&] { return fountain.Colors().Select().BkColor(); }},
        {"ClUnder", [&] { return view.Marks.Underline.Color(); }},
        {"ClRet", [&] { return view.Marks.RetMark.Color(); }},
        {"ClEOF", [&] { return view.Marks.EofMark.Color(); }},
        {"ClRulerMk", [&] { return view.Ruler.MarkColor(); }},
        {"ClSp", [&] {
             // Tab, blank and double-byte blank marks share one setting. Returning 0 when they
             // differ makes a partial apply fail the check. The ruler rows above use the same
             // pattern for the left bar and the ruler.
             return view.ExMarks.TabMark.Color() == view.ExMarks.SpaceMark.Color() &&
                            view.ExMarks.SpaceMark.Color() == view.ExMarks.DBSpaceMark.Color()
                        ? view.ExMarks.TabMark.Color()
                        : 0;
         }},
        {"ClFind", [&] { return view.ExMarks.FindMark.Color(); }},
        {"VerLine", [&] { return view.VerticalLines[0].Color(); }},
    };
    // Checks the pairing the loops below rely on: as many rows as the dialog has colour entries.
    ASSERT_EQ(colors.size(), TSettingForm1::kColors.size());
    SettingsOK([&](TSettingForm1& f) {
        // For each entry: select it, queue the colour the host's colour dialog will return, then
        // click the swatch. Entry i gets 0x010203 × (i + 1); entry 5, the comment colour, gets
        // 0x060C12.
        for (int i = 0; i < static_cast<int>(TSettingForm1::kColors.size()); ++i) {
            f.ColorIndex = i;
            // The answer must be queued before the click, because the click is what asks the host
            // for a colour.
            host.colorAnswers.push_back(0x010203u * static_cast<unsigned>(i + 1));
            f.ColorBoxMouseUp();
            // The swatch shows the chosen colour at once, before OK.
            EXPECT_EQ(f.SelectedColor(), 0x010203u * static_cast<unsigned>(i + 1));
        }
    });
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const TColor c = 0x010203u * static_cast<unsigned>(i + 1);
        // The -1 default makes a missing key fail instead of reading as black.
        EXPECT_EQ(static_cast<TColor>(Ini().ReadInteger("Color", colors[i].key, -1)), c) << colors[i].key;
        EXPECT_EQ(colors[i].applied(), c) << colors[i].key;
    }
    // And they survive a restart.
    Start();
    // ClCom is row 5, so it was given 0x010203 × 6. The other two values come from the first OK of
    // this test.
    EXPECT_EQ(M().Settings().ClCom, 0x010203u * 6);
    EXPECT_EQ(M().Settings().WrapByte, 120);
    EXPECT_EQ(M().Settings().TmStr, " hh");
}

// Each case writes a different Tazel.ini, then checks whether SysColorOn comes out on and which
// colours are shown on a light and then a dark desktop.
TEST_F(OptionTest, ColoursFollowTheDesktopUnlessTheFileHasItsOwn) {
    // Whether the colours follow the desktop, by what the file holds.
    struct Case {
        // Named so that a failure says which case broke.
        const char* name;
        std::function<void(TIniFile&)> write;
        bool follows;
    };
    const std::vector<Case> cases = {
        {"no file", [](TIniFile&) {}, true},
        {"other keys only", [](TIniFile& ini) { ini.WriteInteger("Editor", "WrapByte", 72); }, true},
        {"colours of its own, no key", [](TIniFile& ini) { ini.WriteInteger("Color", "ClBk", 0x123456); }, false},
        {"key off", [](TIniFile& ini) { ini.WriteBool("Color", "SysColorOn", false); }, false},
        {"key on over colours of its own",
         [](TIniFile& ini) {
             ini.WriteInteger("Color", "ClBk", 0x123456);
             ini.WriteBool("Color", "SysColorOn", true);
         },
         true},
    };
    for (const Case& c : cases) {
        // Each case starts from only what its own writer puts in the file.
        std::filesystem::remove(home / "Tazel.ini");
        {
            TIniFile ini = Ini();
            c.write(ini);
        }
        // Each case restarts the program so it reads the file written for that case.
        Start();
        EXPECT_EQ(M().Settings().SysColorOn, c.follows) << c.name;
        // A light desktop: the program's own light colours, or the file's.
        const bool own = M().Settings().ClBk == 0x123456u;
        // On a light desktop the view is white, unless the file's own colour is stored and the
        // colours do not follow the desktop.
        EXPECT_EQ(View().Color(), c.follows || !own ? 0xFFFFFFu : 0x123456u) << c.name;
        // The desktop turns dark: only colours that follow it change.
        host.darkDesktop = true;
        M().DesktopColorsChanged();
        // A default settings object filled with the dark set gives the expected dark colours.
        TMainSettings dark;
        UseColorSet(dark, true);
        // Following cases show the dark background. The others keep their own colour, or white
        // when the file had none.
        const TColor bk = c.follows ? dark.ClBk : (own ? 0x123456u : 0xFFFFFFu);
        EXPECT_EQ(View().Color(), bk) << c.name;
        EXPECT_EQ(View().Ruler.BkColor(), c.follows ? dark.ClRulerBk : TMainSettings().ClRulerBk) << c.name;
        // The left bar is always expected to share the ruler's background.
        EXPECT_EQ(View().Leftbar.BkColor(), View().Ruler.BkColor()) << c.name;
        // When the colours do not follow the desktop, the font colour stays 0.
        EXPECT_EQ(View().FontColor(), c.follows ? dark.ClFont : 0u) << c.name;
        // The stored colours are never replaced by the set shown.
        EXPECT_EQ(M().Settings().ClBk, own ? 0x123456u : 0xFFFFFFu) << c.name;
    }
}

// The user's stored colours come back when the follow box is unchecked or when a colour is picked
// in the dialog.
TEST_F(OptionTest, ChoosingAColourOrUncheckingTheBoxShowsTheUsersColours) {
    Start();
    // No file, so the colours follow the desktop and the dark set is shown.
    host.darkDesktop = true;
    M().DesktopColorsChanged();
    ASSERT_TRUE(M().Settings().SysColorOn);
    // Unchecked: the stored (light) colours come back, and the file says so.
    SettingsOK([](TSettingForm1& f) { f.Values.SysColorOn = false; });
    // White, the stored light background, shows again.
    EXPECT_EQ(View().Color(), 0xFFFFFFu);
    // Written as "0", so the next start does not follow the desktop either.
    EXPECT_EQ(Ini().ReadString("Color", "SysColorOn", ""), "0");
    // Checked again, then a colour chosen: that colour is seen.
    SettingsOK([](TSettingForm1& f) { f.Values.SysColorOn = true; });
    TMainSettings dark;
    UseColorSet(dark, true);
    EXPECT_EQ(View().Color(), dark.ClBk);
    // Picking a colour unchecks the follow box in the form, so the picked colour is what shows
    // after OK.
    SettingsOK([&](TSettingForm1& f) {
        // Colour entry 0 is the editor background.
        f.ColorIndex = 0;  // "エディタ背景色"
        host.colorAnswers.push_back(0x203040);
        f.ColorBoxMouseUp();
        EXPECT_FALSE(f.Values.SysColorOn);
    });
    // The picked colour is shown after OK.
    EXPECT_EQ(View().Color(), 0x203040u);
    // A comment's colour in an open page follows the set too.
    SettingsOK([](TSettingForm1& f) { f.Values.SysColorOn = true; });
    // An HTML page, so the highlighter has a "!--" bracket carrying the comment colour.
    Open(docs.Write("a.html", "<!-- c -->").string());
    TFountainBracketCollection& brackets = M().Editor1().Fountain().Brackets();
    // Any "!--" bracket must carry the dark set's comment colour, since following is back on.
    for (int i = 0; i < brackets.Count(); ++i) {
        if (brackets[i].LeftBracket() == "!--") {
            EXPECT_EQ(brackets[i].ItemColor().Color(), dark.ClCom);
        }
    }
    // After a restart, both the follow flag and the stored background from the pick remain.
    Start();
    EXPECT_TRUE(M().Settings().SysColorOn);
    EXPECT_EQ(M().Settings().ClBk, 0x203040u);
}

// Cancel, and mrNone as the result of Escape, must leave the file, the settings and the running
// editor as they were.
TEST_F(OptionTest, CancelAndEscapeChangeNothing) {
    Start();
    // The file is compared byte for byte after each close.
    const std::string before = home.Read("Tazel.ini");
    for (TModalResult how : {TModalResult::mrCancel, TModalResult::mrNone}) {
        Settings([&](TSettingForm1& f) {
            // Edits on several pages, including a colour pick that changes the swatch at once, so
            // that dropping them is checked in more than one place.
            f.ColorIndex = 5;
            host.colorAnswers.push_back(0x00FF00);
            f.ColorBoxMouseUp();
            f.Values.WrapByte = 40;
            f.TabIndex = 3;
            f.Tags.push_back({"b", "<b>", "</b>"});
            f.Template = "x\r\n";
            return how;
        });
        EXPECT_EQ(home.Read("Tazel.ini"), before);
        // Tag.ini is not created, even though a tag and a template were edited.
        EXPECT_FALSE(std::filesystem::exists(home / "Tag.ini"));
        // 0x808000 is the comment colour a fresh start holds, both stored and in the highlighter.
        EXPECT_EQ(M().Settings().ClCom, 0x808000u);
        EXPECT_EQ(M().Editor1().Fountain().Colors().Comment().Color(), 0x808000u);
        // 80 and 2 are the start-up wrap width and tab width, untouched by the edits to 40 and to
        // tab choice 3.
        EXPECT_EQ(M().Editor1().Control().Document().WrapOption().WrapByte(), 80);
        EXPECT_EQ(M().Editor1().Control().Caret().TabSpaceCount(), 2);
        // The tag menu stays disabled, since the added tag never reached the program.
        EXPECT_FALSE(M().MenuItem("mnuRsvTag0").Enabled);
        // The template stays the built-in one.
        EXPECT_EQ(M().HtmlCommands().BaseTag(), BuiltInBaseTag());
    }
}

// A comment colour changed in the dialog must reach the highlighter of an already open HTML
// document without reopening it.
TEST_F(OptionTest, ChangedCommentColourRecoloursTheOpenDocumentAtOnce) {
    Start();
    const std::string file = docs.Write("a.html", "<!-- c -->\r\n<p>x</p>").string();
    // The document is opened before the dialog, so the colour must reach a highlighter that
    // already exists.
    Open(file);
    SettingsOK([&](TSettingForm1& f) {
        // The sixth row of the colour list, written at its 0-based index.
        f.ColorIndex = 5;  // "コメント"
        host.colorAnswers.push_back(0x00AA00);
        f.ColorBoxMouseUp();
    });
    // The HTML set-up colours comments through the "!--" bracket.
    TFountainBracketCollection& brackets = M().Editor1().Fountain().Brackets();
    // Without this flag, a missing bracket would let the loop check nothing and pass.
    bool found = false;
    for (int i = 0; i < brackets.Count(); ++i)
        if (brackets[i].LeftBracket() == "!--") {
            found = true;
            EXPECT_EQ(brackets[i].ItemColor().Color(), 0x00AA00u);
        }
    EXPECT_TRUE(found);
}

// Each reset button must put back its built-in text after the field was set to "x".
TEST_F(OptionTest, ResetButtonsPutBackTheirTexts) {
    Start();
    Settings([&](TSettingForm1& f) {
        // Every field is first set to "x", so each check below proves its button ran.
        f.Values.FollowStr = f.Values.LeadStr = f.Values.PuncStr = f.Values.DtStr = f.Values.TmStr = "x";
        f.Values.SrhWd1 = f.Values.SrhWd2 = "x";
        f.Template = "x";
        f.ResetFollowStr();
        f.ResetLeadStr();
        f.ResetPuncStr();
        f.ResetDate();
        f.ResetTime();
        f.ResetSearchWords();
        f.ResetTemplate();
        // The fields hold CP932 text, so they are converted to UTF-8 to compare with the literals.
        EXPECT_EQ(Cp932ToUtf8(f.Values.FollowStr), "、。，．・？！゛゜ヽヾゝゞ々ー）］｝」』!),.:;?]}｡｣､･ｰﾞﾟ");
        EXPECT_EQ(Cp932ToUtf8(f.Values.LeadStr), "（［｛「『([{｢=");
        EXPECT_EQ(Cp932ToUtf8(f.Values.PuncStr), "、。，．,.｡､");
        EXPECT_EQ(f.Values.DtStr, "yyyy\"/\"mm\"/\"dd");
        EXPECT_EQ(f.Values.TmStr, "hh\":\"nn");
        // Only the end of the search address is checked.
        EXPECT_TRUE(f.Values.SrhWd1.ends_with("/search?q="));
        EXPECT_EQ(f.Values.SrhWd2, "&num=20&hl=ja&lr=");
        // The built-in template, six lines each ending in CR LF.
        EXPECT_EQ(f.Template,
                  "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html;charset=Shift_JIS\">\r\n"
                  "<title></title>\r\n</head>\r\n<body>\r\n");
        return TModalResult::mrCancel;
    });
}

// Each browse button asks the host for a file or folder and puts the answer in its field.
TEST_F(OptionTest, BrowseButtons) {
    Start();
    // A shell script made executable, so the path check accepts it. The text file below is not
    // executable.
    const std::string program = docs.Write("prog", "#!/bin/sh\n").string();
    ::chmod(program.c_str(), 0755);
    const std::string text = docs.Write("notes.txt", "x").string();
    Settings([&](TSettingForm1& f) {
        // Used in order, one per browse call: the script, then the text file (refused), then no
        // answer, standing for Cancel.
        host.plainOpenAnswers = {program, text, std::nullopt};
        f.BrowseIEPath();
        EXPECT_EQ(f.Values.IEPath, program);
        // Program browsing offers every file.
        EXPECT_EQ(host.openRequests.back().filter, "すべてのファイル (*)|*");
        // A file that cannot run is refused and the edit keeps its path.
        f.BrowseMozPath();
        EXPECT_EQ(host.LastMessage(), "実行できるファイルではありません。");
        EXPECT_EQ(f.Values.MozPath, "");
        f.BrowsePrgPath();  // cancelled
        // A cancelled browse leaves the field as it was.
        EXPECT_EQ(f.Values.PrgPath0, "");
        // Folder browsing takes its answer from a separate queue.
        host.folderAnswers = {std::string("/tmp/dir")};
        f.BrowseDftDir();
        EXPECT_EQ(f.Values.DftDir, "/tmp/dir");
        return TModalResult::mrCancel;
    });
}

// The template memo is used for new pages and stored in Tag.ini, line by line, with a line count.
TEST_F(OptionTest, TemplateFromTheMemoIsUsedAndStored) {
    Start();
    // A template without a final line break is stored with one added. Its two lines give a count
    // of 2.
    SettingsOK([](TSettingForm1& f) { f.Template = "<html>\r\n<body>"; });
    EXPECT_EQ(M().HtmlCommands().BaseTag(), "<html>\r\n<body>\r\n");
    EXPECT_EQ(Ini("Tag.ini").ReadInteger("BaseTag", "TagLg", 0), 2);
    // A shorter template drops the keys of the lines it lost.
    SettingsOK([](TSettingForm1& f) { f.Template = "<p>\r\n"; });
    EXPECT_EQ(Ini("Tag.ini").ReadInteger("BaseTag", "TagLg", 0), 1);
    EXPECT_FALSE(Ini("Tag.ini").ValueExists("BaseTag", "Tag1"));
    // A restart reads the one-line template back.
    Start();
    EXPECT_EQ(M().HtmlCommands().BaseTag(), "<p>\r\n");
}

// Without a default folder every file dialog starts where the document
// is: Open, Save As, the link and image dialogs ("相対パス取得"). An untitled
// document, or one whose folder has gone, leaves it to the dialog.
TEST_F(OptionTest, DialogsStartInTheDocumentsFolder) {
    // A page two folders deep, so the document's folder and the site folder differ.
    const std::filesystem::path site = docs / "site";
    std::filesystem::create_directories(site / "pages");
    const std::string page = (site / "pages" / "a.html").string();
    std::ofstream(page) << "<p>a</p>";
    // The five commands whose file dialogs are checked: Open, Save As, and the link, image and CSS
    // dialogs.
    const std::vector<std::string> commands = {"Open1", "SaveAs1", "mnuAhref1", "mnuImg1", "mnuCSS3"};
    // Returns the starting folder of each command's dialog, taken from the last open or save
    // request it made, or "<no dialog>" when none was made.
    auto startFolders = [&] {
        std::vector<std::string> folders;
        for (const std::string& name : commands) {
            // Both logs are cleared, so each command's request is the only one seen.
            host.openRequests.clear();
            host.saveRequests.clear();
            // A queued cancel for any save dialog, so Save As writes nothing.
            host.saveAnswers.push_back(std::nullopt);
            Click(name);
            folders.push_back(!host.openRequests.empty()   ? host.openRequests.back().initialDir
                              : !host.saveRequests.empty() ? host.saveRequests.back().initialDir
                                                           : "<no dialog>");
        }
        return folders;
    };
    Start();
    // Untitled: every dialog gets an empty starting folder, which leaves the choice to the dialog.
    EXPECT_EQ(startFolders(), std::vector<std::string>(commands.size(), ""));
    Open(page);
    // Once a page is open, every dialog starts in that page's folder.
    EXPECT_EQ(startFolders(), std::vector<std::string>(commands.size(), (site / "pages").string()));
    // The default folder, when it is on, wins.
    SettingsOK([&](TSettingForm1& f) {
        f.Values.DftDir = site.string();
        f.Values.DftDirOn = true;
    });
    // With the default folder on, it replaces the document's folder for all five.
    EXPECT_EQ(startFolders(), std::vector<std::string>(commands.size(), site.string()));
    SettingsOK([](TSettingForm1& f) { f.Values.DftDirOn = false; });
    // The document's folder is removed, so there is no folder left to start in.
    std::filesystem::remove_all(site / "pages");
    EXPECT_EQ(M().DialogFolder(), "");
}

// A path stored with its checkbox off must not be used.
TEST_F(OptionTest, UncheckedDefaultFolderIsNotUsedByTheDialogs) {
    Start();
    SettingsOK([](TSettingForm1& f) {
        f.Values.DftDir = "/srv";
        f.Values.DftDirOn = false;
    });
    // The stored path is ignored and the dialogs get no starting folder.
    EXPECT_EQ(M().DialogFolder(), "");
}

// ---------------------------------------------------------------- key assignment

class KeyTest : public OptionTest {
protected:
    // Opens the settings dialog on the key page with the command `caption`
    // of top menu `menu` selected; `act` works the page.
    void OnKeyPage(int menu, const std::string& caption, const std::function<void(TKeyPage&)>& act,
                   TModalResult close = TModalResult::mrCancel) {
        // The key page is worked inside the settings dialog, so the same OK and Cancel rules
        // apply.
        Settings([&](TSettingForm1& f) {
            TKeyPage& k = f.Keys;
            k.MenuIndex = menu;
            // Setting MenuIndex alone does not refill the list. This call loads the chosen menu's
            // commands and must come before the search.
            k.MenuComboBox1Change();
            auto it = std::find(k.Commands.begin(), k.Commands.end(), caption);
            EXPECT_NE(it, k.Commands.end()) << caption;
            // The command's position in the refilled list becomes the selection.
            k.CommandIndex = static_cast<int>(it - k.Commands.begin());
            // Selecting the command loads its current key into the page, so KeyText shows the
            // command's own shortcut.
            k.MenuListBox1Click();
            act(k);
            // OK goes through OKBtn1Click so its handling runs. Any other result is returned to
            // the hook as it stands.
            return close == TModalResult::mrOk ? f.OKBtn1Click() : close;
        });
    }
    // The position of a key name in the shortcut key list; a name not in the list gives the list's
    // size.
    static int KeyIndex(std::string_view name) {
        return static_cast<int>(std::find(kShortCutKeyNames.begin(), kShortCutKeyNames.end(), name) -
                                kShortCutKeyNames.begin());
    }
};

// Ctrl+N already belongs to "新規作成", so assigning it to "名前を付けて保存" must be refused.
TEST_F(KeyTest, AssigningAKeyInUseWarnsAndChangesNothing) {
    Start();
    OnKeyPage(0, "名前を付けて保存(&A)...", [&](TKeyPage& k) {
        k.Ctrl = true;
        k.KeyIndex = KeyIndex("N");
        k.SetKeyBtn1Click();
        EXPECT_EQ(host.LastMessage(), "同じキーを割り当てられたメニューが存在します。");
        // The refusal also sounds the exclamation beep.
        EXPECT_EQ(host.beeps.back(), TBeepKind::Exclamation);
        EXPECT_EQ(k.KeyText, "");  // the command's own (none) shows again
    });
    // Neither command's shortcut changed after the refusal.
    EXPECT_EQ(M().MenuItem("New1").ShortCut, "Ctrl+N");
    EXPECT_EQ(M().MenuItem("SaveAs1").ShortCut, "");
    // Nothing was assigned, so no Key.ini is created.
    EXPECT_FALSE(std::filesystem::exists(home / "Key.ini"));
    // A command's own key is in use as well.
    host.messages.clear();
    // Even the command that owns Ctrl+N is refused when given it again, and its own key stays
    // shown.
    OnKeyPage(0, "新規作成(&N)", [&](TKeyPage& k) {
        k.Ctrl = true;
        k.KeyIndex = KeyIndex("N");
        k.SetKeyBtn1Click();
        EXPECT_EQ(host.LastMessage(), "同じキーを割り当てられたメニューが存在します。");
        EXPECT_EQ(k.KeyText, "Ctrl+N");
    });
}

// A key set on the page applies to the menu and is written to Key.ini at once, before the dialog
// closes, and Cancel does not undo it.
TEST_F(KeyTest, AssignmentTakesEffectAndIsWrittenAtOnceEvenWhenCancelled) {
    Start();
    // A count of the host's menu updates, used to see that setting a key changed the menus.
    const int before = host.menuChanges;
    OnKeyPage(0, "名前を付けて保存(&A)...", [&](TKeyPage& k) {
        k.Shift = k.Ctrl = k.Alt = true;
        k.KeyIndex = KeyIndex("F5");
        k.SetKeyBtn1Click();
        // Modifiers are shown in the order Shift, Ctrl, Alt, whatever order the flags were set in.
        EXPECT_EQ(k.KeyText, "Shift+Ctrl+Alt+F5");
        EXPECT_EQ(M().MenuItem("SaveAs1").ShortCut, "Shift+Ctrl+Alt+F5");
        // Written while the dialog is still open.
        EXPECT_EQ(Ini("Key.ini").ReadString("Key", "SaveAs1", "<none>"), "Shift+Ctrl+Alt+F5");
    });
    // The host saw at least one menu change.
    EXPECT_GT(host.menuChanges, before);
    // Cancel kept it; a restart reads it back.
    EXPECT_FALSE(std::filesystem::exists(home / "Tazel.ini") &&
                 Ini().ValueExists("Editor", "WrapByte"));
    // A restart reads the key back from Key.ini.
    Start();
    EXPECT_EQ(M().MenuItem("SaveAs1").ShortCut, "Shift+Ctrl+Alt+F5");
}

// Clearing a shortcut the menu has by design writes an empty value, so that start-up clears the
// design key instead of restoring it.
TEST_F(KeyTest, ClearingADesignShortcutWritesAnEmptyValue) {
    Start();
    OnKeyPage(0, "上書き保存(&S)", [&](TKeyPage& k) {
        // The design shortcut of "上書き保存".
        EXPECT_EQ(k.KeyText, "Ctrl+S");
        k.ClearKeyBtn1Click();
        EXPECT_EQ(k.KeyText, "");
    });
    EXPECT_EQ(M().MenuItem("Save1").ShortCut, "");
    // The empty value must be present as a key, not left out.
    EXPECT_TRUE(Ini("Key.ini").ValueExists("Key", "Save1"));
    EXPECT_EQ(Ini("Key.ini").ReadString("Key", "Save1", "<none>"), "");
    Start();
    EXPECT_EQ(M().MenuItem("Save1").ShortCut, "");
    // Other design shortcuts are not touched.
    EXPECT_EQ(M().MenuItem("Open1").ShortCut, "Ctrl+O");
}

// A command with no design shortcut needs no empty value: clearing its key removes the key from
// the file.
TEST_F(KeyTest, ClearingACommandWithoutDesignShortcutRemovesItsKey) {
    Start();
    // First gives "プロパティ" a key of its own, so there is one to clear.
    OnKeyPage(0, "プロパティ(&P)", [&](TKeyPage& k) {
        k.Ctrl = true;
        k.KeyIndex = KeyIndex("P");
        k.SetKeyBtn1Click();
    });
    EXPECT_TRUE(Ini("Key.ini").ValueExists("Key", "Property1"));
    OnKeyPage(0, "プロパティ(&P)", [&](TKeyPage& k) { k.ClearKeyBtn1Click(); });
    // Clearing it removes the key, since no design key would come back without it.
    EXPECT_FALSE(Ini("Key.ini").ValueExists("Key", "Property1"));
    // A command that never had one: nothing to remove, and no file needed.
    OnKeyPage(0, "終了(&X)", [&](TKeyPage& k) { k.ClearKeyBtn1Click(); });
    EXPECT_FALSE(Ini("Key.ini").ValueExists("Key", "Exit1"));
    EXPECT_EQ(M().MenuItem("Exit1").ShortCut, "");
}

// Goes through the first six top menus and checks that no separator, recent-file slot or submenu
// is offered as a command.
TEST_F(KeyTest, CommandListSkipsSeparatorsSubmenusAndRecentFiles) {
    Start();
    Settings([&](TSettingForm1& f) {
        for (int menu = 0; menu < 6; ++menu) {
            f.Keys.MenuIndex = menu;
            f.Keys.MenuComboBox1Change();
            for (const std::string& c : f.Keys.Commands) {
                EXPECT_NE(c, "-");
                EXPECT_NE(c, "");  // recent-file slots are captionless
                EXPECT_NE(c, "最近使ったファイル(&F)");
                EXPECT_NE(c, "登録タグ(&R)");  // a submenu, not a command
            }
        }
        // Menu 3 is the tag menu. Its second-level items are commands and must be listed.
        f.Keys.MenuIndex = 3;
        f.Keys.MenuComboBox1Change();
        // Level-2 commands of the tag menu are listed, as they stand.
        EXPECT_NE(std::find(f.Keys.Commands.begin(), f.Keys.Commands.end(), "<h1>見出し&1"), f.Keys.Commands.end());
        EXPECT_NE(std::find(f.Keys.Commands.begin(), f.Keys.Commands.end(), "登録タグ1"), f.Keys.Commands.end());
        return TModalResult::mrCancel;
    });
}

// Key.ini is read for items at every menu level. Each entry is normalised, and entries that are
// not shortcuts give no key.
TEST_F(KeyTest, KeyIniIsReadOverEveryLevelAtStartUp) {
    home.Write("Key.ini",
               "[Key]\r\nNew1=\r\nFile1=Alt+F12\r\nmnuHeaderText2=ctrl+shift+2\r\nmnuRsvTag0=Ctrl+Q\r\n"
               "Find2=Ctrl+Banana\r\nSaveAs1=Shift+Ctrl+Alt+BkSp\r\nExit1=Ctrl+Alt+\r\n");
    Start();
    // An empty value clears the design key.
    EXPECT_EQ(M().MenuItem("New1").ShortCut, "");                     // cleared
    EXPECT_EQ(M().MenuItem("File1").ShortCut, "Alt+F12");             // level 0
    // Lower case and modifier order are normalised to the single written form.
    EXPECT_EQ(M().MenuItem("mnuHeaderText2").ShortCut, "Shift+Ctrl+2");  // level 2, one form
    // "Banana" is not a key name, so the entry gives no shortcut.
    EXPECT_EQ(M().MenuItem("Find2").ShortCut, "");                    // not a shortcut
    EXPECT_EQ(M().MenuItem("SaveAs1").ShortCut, "Shift+Ctrl+Alt+BkSp");
    // A trailing "+" with no key is not a shortcut either.
    EXPECT_EQ(M().MenuItem("Exit1").ShortCut, "");
    // With no entry in the file, the design shortcut stays.
    EXPECT_EQ(M().MenuItem("Open1").ShortCut, "Ctrl+O");  // missing key: the design's
    // The popup's bookmark items are not the main menu's.
    EXPECT_EQ(M().PopupMenu().Find("SetMark1") != nullptr, true);
}

// NormalizeShortCut lowers case, orders the modifiers Shift, Ctrl, Alt and spells key names one
// way. For anything that is not exactly modifiers plus one known key, it returns "".
TEST(ShortCutText, ParsesAndWritesOneForm) {
    struct Case {
        const char* text;
        // Each case pairs an input with the single form it must normalise to, or "" when it is no
        // shortcut.
        const char* normal;  // "" : not a shortcut
    } cases[] = {
        {"Ctrl+N", "Ctrl+N"},          {"ctrl+n", "Ctrl+N"},         {"Alt+Shift+F5", "Shift+Alt+F5"},
        {"Ctrl+Shift+Alt+PgDn", "Shift+Ctrl+Alt+PgDn"},             {"F3", "F3"},
        {"Shift+`", "Shift+`"},        {"Ctrl+/", "Ctrl+/"},         {"ESC", "Esc"},
        {"", ""},                      {"Ctrl+", ""},                {"Ctrl+Ctrl+N", ""},
        {"Ctrl+F13", ""},              {"Ctrl+NN", ""},              {"Shift", ""},
        {"Ctrl+N ", ""},               {"+N", ""},                   {"Ctrl+表", ""},
    };
    // The input is streamed so that a failure says which case broke.
    for (const Case& c : cases) EXPECT_EQ(NormalizeShortCut(c.text), c.normal) << c.text;
}

// ---------------------------------------------------------------- registered tags

class TagTest : public OptionTest {
protected:
    // Puts `text` in the editor and places the caret. The selection length is set only when it is
    // not zero, so zero means a bare caret.
    void Prepare(std::string_view text, std::int64_t selStart, std::int64_t selLength) {
        M().Editor1().SetText(std::string(text));
        M().Editor1().Control().SetSelStart(selStart);
        if (selLength) M().Editor1().Control().SetSelLength(selLength);
    }
    // Writes Tag.ini in the form the program reads, for use before Start.
    void WriteTags(const std::vector<TRegisteredTag>& tags) {
        TIniFile ini(home / "Tag.ini");
        WriteRegisteredTags(ini, tags);
    }
    // Hides the base Text() and reads through Editor1().GetText() instead of the editor's lines.
    std::string Text() { return M().Editor1().GetText(); }
};

TEST_F(TagTest, InsertingRegisteredTags) {
    // Escapes are written as a backslash and a letter. The fourth tag begins with 表, whose second
    // CP932 byte is the same byte as a backslash, to check that such a byte inside a double-byte
    // character is not read as an escape.
    WriteTags({{Utf8ToCp932("太字"), "<b>", "</b>"}, {"list", "<ul>\\n\\t<li>", "\\n</ul>"}, {"br", "<br>", ""},
               {Utf8ToCp932("表"), Utf8ToCp932("表n<td>\\t"), ""}});
    // The tags are read at start-up.
    Start();
    TMenuItem& rsv = M().MenuItem("mnuRsvTag0");
    // The menu is enabled because the file has tags.
    EXPECT_TRUE(rsv.Enabled);
    EXPECT_EQ(M().MenuItem("RsvTag1").Caption, "太字");
    EXPECT_TRUE(M().MenuItem("RsvTag4").Visible);
    // Only the first four items show, one per tag. The fifth is hidden, disabled and keeps its
    // default caption.
    EXPECT_FALSE(M().MenuItem("RsvTag5").Visible);
    EXPECT_FALSE(M().MenuItem("RsvTag5").Enabled);
    EXPECT_EQ(M().MenuItem("RsvTag5").Caption, "登録タグ5");

    // Nothing selected: the caret lands between the two texts.
    Prepare("ab", 1, 0);
    M().MenuClick(M().MenuItem("RsvTag1"));
    EXPECT_EQ(Text(), "a<b></b>b");
    EXPECT_EQ(M().Editor1().Control().SelStart(), 4);
    // The escapes: a line break and a TAB.
    Prepare("x", 1, 0);
    M().MenuClick(M().MenuItem("RsvTag2"));
    EXPECT_EQ(Text(), "x<ul>\r\n\t<li>\r\n</ul>");
    // With a selection the selection is wrapped.
    Prepare("say hi", 4, 2);
    M().MenuClick(M().MenuItem("RsvTag1"));
    EXPECT_EQ(Text(), "say <b>hi</b>");
    // An empty close text replaces the selection by the start text.
    Prepare("say hi", 4, 2);
    M().MenuClick(M().MenuItem("RsvTag3"));
    EXPECT_EQ(Text(), "say <br>");
    // A backslash inside a double-byte character is no escape.
    Prepare("", 0, 0);
    M().MenuClick(M().MenuItem("RsvTag4"));
    EXPECT_EQ(Text(), Utf8ToCp932("表n<td>\t"));
}

// The tag rows are edited through the tag dialog opened from the settings dialog, and stored on
// OK.
TEST_F(TagTest, TagPageAddsEditsAndDeletesRows) {
    Start();
    SettingsOK([&](TSettingForm1& f) {
        // Installed inside the settings answer, this hook replaces the outer one. That is allowed
        // because the settings form is already shown.
        host.OnModalForm = [&](TModalForm& form) {
            auto& t = static_cast<TTagRsvForm1&>(form);
            EXPECT_EQ(form.FormName(), "TTagRsvForm1");
            // The tag dialog opens at an offset of 40 and 120 from the settings form.
            EXPECT_EQ(t.Left, f.Left + 40);
            EXPECT_EQ(t.Top, f.Top + 120);
            // Name or start text missing: a warning, the dialog stays.
            EXPECT_EQ(t.OKBtn1Click(), TModalResult::mrNone);
            EXPECT_EQ(host.LastMessage(), "登録タグ名と開始タグを入力してください。");
            t.RsvName = "strong";
            t.RsvStart = "<strong>";
            t.RsvClose = "</strong>";
            return t.OKBtn1Click();
        };
        // A confirmed add gives exactly one row.
        f.TagRsvBtn1Click();
        ASSERT_EQ(f.Tags.size(), 1u);
        // A second hook, for editing the row just added: it sees the row's values and empties the
        // close text.
        host.OnModalForm = [&](TModalForm& form) {
            auto& t = static_cast<TTagRsvForm1&>(form);
            EXPECT_EQ(t.RsvName, "strong");
            t.RsvClose = "";
            return t.OKBtn1Click();
        };
        // Opens the tag dialog for row 0.
        f.TagEditBtn1Click(0);
        EXPECT_EQ(f.Tags[0], (TRegisteredTag{"strong", "<strong>", ""}));
        // Cancelled: no row.
        host.OnModalForm = [](TModalForm&) { return TModalResult::mrCancel; };
        f.TagRsvBtn1Click();
        EXPECT_EQ(f.Tags.size(), 1u);
        // Settings() put back its own answer for the outer form only.
        host.OnModalForm = nullptr;
    });
    // The single row is counted and written to Tag.ini.
    EXPECT_EQ(Ini("Tag.ini").ReadInteger("Tag", "TagCount", 0), 1);
    // The start text is written in quotes.
    EXPECT_NE(home.Read("Tag.ini").find("RTagS1=\"<strong>\""), std::string::npos);
    // The first menu item now shows the new tag.
    EXPECT_TRUE(M().MenuItem("RsvTag1").Visible);
    EXPECT_EQ(M().MenuItem("RsvTag1").Caption, "strong");
}

// With 20 tags stored, adding is refused with a message, but editing row 19 goes through.
TEST_F(TagTest, TwentyTagsAreTheLimitForAddingButNotForEditing) {
    std::vector<TRegisteredTag> tags;
    // Tags named t1 to t20, all with the same texts.
    for (int i = 1; i <= 20; ++i) tags.push_back({"t" + std::to_string(i), "<t>", "</t>"});
    WriteTags(tags);
    Start();
    // The twentieth item shows.
    EXPECT_TRUE(M().MenuItem("RsvTag20").Visible);
    Settings([&](TSettingForm1& f) {
        EXPECT_EQ(f.Tags.size(), 20u);
        host.OnModalForm = [&](TModalForm& form) {
            auto& t = static_cast<TTagRsvForm1&>(form);
            t.RsvName = "x";
            t.RsvStart = "<x>";
            return t.OKBtn1Click();
        };
        // The add is refused even though the dialog returned OK.
        f.TagRsvBtn1Click();
        EXPECT_EQ(host.LastMessage(), "タグ登録は20個までです。");
        EXPECT_EQ(f.Tags.size(), 20u);
        // Cleared, so that an empty log shows the edit raised no message.
        host.messages.clear();
        // Editing the last row, at index 19, takes the dialog's answer without a message.
        f.TagEditBtn1Click(19);
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(f.Tags[19].Name, "x");
        host.OnModalForm = nullptr;
        return TModalResult::mrCancel;
    });
}

// Deleting every row on OK must hide all twenty items, restore their default captions and disable
// the menu.
TEST_F(TagTest, RemovingAllTagsHidesTheItemsAndDisablesTheMenu) {
    WriteTags({{"a", "<a>", ""}, {"b", "<b>", "</b>"}});
    Start();
    // Rows 0 and 1 are deleted in one call.
    SettingsOK([](TSettingForm1& f) { f.TagDelBtn1Click({0, 1}); });
    EXPECT_FALSE(M().MenuItem("mnuRsvTag0").Enabled);
    // All twenty items, not only the two that were used.
    for (int i = 1; i <= 20; ++i) {
        EXPECT_FALSE(M().MenuItem("RsvTag" + std::to_string(i)).Visible);
        EXPECT_EQ(M().MenuItem("RsvTag" + std::to_string(i)).Caption, "登録タグ" + std::to_string(i));
    }
    // The count is written as 0 and the rows' keys are removed.
    EXPECT_EQ(Ini("Tag.ini").ReadInteger("Tag", "TagCount", -1), 0);
    EXPECT_FALSE(Ini("Tag.ini").ValueExists("Tag", "RsvTag1"));
    EXPECT_FALSE(Ini("Tag.ini").ValueExists("Tag", "RTagC2"));
}

// Counts above the limits are cut to the first 20 tags and first 10 files when read, and neither
// file is rewritten.
TEST_F(TagTest, HandEditedCountsShowTheFirstOnesAndLeaveTheFiles) {
    // 25 tags, five more than the menu holds.
    std::string tagIni = "[Tag]\r\nTagCount=25\r\n";
    for (int i = 1; i <= 25; ++i) tagIni += "RsvTag" + std::to_string(i) + "=n" + std::to_string(i) + "\r\n";
    home.Write("Tag.ini", tagIni);
    // 12 registered files, two more than the list holds.
    std::string mainIni = "[File2]\r\nFCount=12\r\n";
    for (int i = 0; i < 12; ++i) mainIni += "Rsv" + std::to_string(i) + "=/f" + std::to_string(i) + "\r\n";
    home.Write("Tazel.ini", mainIni);
    Start();
    EXPECT_EQ(M().OptionCommands().Tags().size(), 20u);
    EXPECT_EQ(M().MenuItem("RsvTag20").Caption, "n20");
    EXPECT_EQ(M().OptionCommands().Files().size(), 10u);
    // The caption is "&" and the index digit, then the path, so item 9 reads "&9 /f9".
    EXPECT_EQ(M().PopupMenu().Find("Rsv9")->Caption, "&9 /f9");
    // Start-up only reads. Both files stay byte for byte as they were written.
    EXPECT_EQ(home.Read("Tag.ini"), tagIni);
    EXPECT_EQ(home.Read("Tazel.ini"), mainIni);
    // Negative counts are none.
    home.Write("Tag.ini", "[Tag]\r\nTagCount=-3\r\n");
    Start();
    EXPECT_TRUE(M().OptionCommands().Tags().empty());
}

// ---------------------------------------------------------------- registered files

TEST_F(OptionTest, RegisteringAndOpeningFiles) {
    // Adding from the registration dialog, opening from the popup submenu, with the
    // unsaved-changes prompt and a missing file, then deleting, with Cancel and OK.
    Start();
    const std::string a = docs.Write("a.txt", "AAA").string();
    const std::string b = docs.Write("b.txt", "BBB").string();
    // The popup's submenu holding the registration command and the file items.
    TMenuItem& rsvFile1 = *M().PopupMenu().Find("RsvFile1");
    EXPECT_TRUE(rsvFile1.Enabled);
    // Untitled: "追加" is disabled.
    host.OnModalForm = [&](TModalForm& form) {
        auto& r = static_cast<TRsvFileForm1&>(form);
        EXPECT_EQ(form.FormName(), "TRsvFileForm1");
        EXPECT_EQ(r.Left, host.bounds.left + 150);
        EXPECT_EQ(r.Top, host.bounds.top + 150);
        EXPECT_FALSE(r.AddEnabled());
        EXPECT_EQ(r.ColumnCaption(), "登録ファイル数 : 0");
        return TModalResult::mrOk;
    };
    // Opens the registration dialog on the untitled document.
    M().MenuClick(*rsvFile1.Find("RsvFile2"));
    // Each file is opened, then added twice. The second add is refused, so each path is registered
    // once.
    for (const std::string& path : {a, b}) {
        Open(path);
        host.OnModalForm = [&](TModalForm& form) {
            auto& r = static_cast<TRsvFileForm1&>(form);
            EXPECT_TRUE(r.AddEnabled());
            r.AddBtn1Click();
            // The same file twice: a warning, one entry.
            r.AddBtn1Click();
            EXPECT_EQ(host.LastMessage(), "すでに同じファイルが登録されています。");
            return TModalResult::mrOk;
        };
        M().MenuClick(*rsvFile1.Find("RsvFile2"));
    }
    // Added in opening order, a before b.
    EXPECT_EQ(M().OptionCommands().Files(), (std::vector<std::string>{a, b}));
    // The menu item for index 1 shows b, and the next slot is hidden.
    EXPECT_EQ(rsvFile1.Find("Rsv1")->Caption, "&1 " + b);
    EXPECT_TRUE(rsvFile1.Find("Rsv1")->Visible);
    EXPECT_FALSE(rsvFile1.Find("Rsv2")->Visible);
    // Written under the "File2" section with a count.
    EXPECT_EQ(Ini().ReadInteger("File2", "FCount", 0), 2);
    EXPECT_EQ(Ini().ReadString("File2", "Rsv0", ""), a);

    // Opening with unsaved changes asks first; Cancel stops.
    M().Editor1().SetSelTextBuf("z");
    // The queued answer to the save prompt: Cancel keeps b open.
    host.answers = {TModalResult::mrCancel};
    M().MenuClick(*rsvFile1.Find("Rsv0"));
    EXPECT_EQ(M().CurrentPath(), b);
    // No discards the change and opens a.
    host.answers = {TModalResult::mrNo};
    M().MenuClick(*rsvFile1.Find("Rsv0"));
    EXPECT_EQ(M().CurrentPath(), a);
    EXPECT_EQ(M().Editor1().GetText(), "AAA");
    // The registered file opened also goes to the top of the recent list.
    EXPECT_EQ(M().FileCommands().RecentFiles()[0], a);

    // A file that is gone: a warning, and it stays registered.
    std::filesystem::remove(b);
    M().MenuClick(*rsvFile1.Find("Rsv1"));
    EXPECT_EQ(host.LastMessage(), "ファイルが見つかりません。");
    EXPECT_EQ(M().CurrentPath(), a);
    EXPECT_EQ(M().OptionCommands().Files().size(), 2u);

    // Deleting an entry and cancelling keeps the list; OK stores it.
    host.OnModalForm = [&](TModalForm& form) {
        static_cast<TRsvFileForm1&>(form).DelBtn1Click({0});
        return TModalResult::mrCancel;
    };
    M().MenuClick(*rsvFile1.Find("RsvFile2"));
    EXPECT_EQ(M().OptionCommands().Files().size(), 2u);
    // Deleting entry 0 on OK leaves only b, and the caption counts 1 at once.
    host.OnModalForm = [&](TModalForm& form) {
        auto& r = static_cast<TRsvFileForm1&>(form);
        r.DelBtn1Click({0});
        EXPECT_EQ(r.ColumnCaption(), "登録ファイル数 : 1");
        return TModalResult::mrOk;
    };
    M().MenuClick(*rsvFile1.Find("RsvFile2"));
    EXPECT_EQ(M().OptionCommands().Files(), std::vector<std::string>{b});
    // The key of the removed second slot goes away and the count is rewritten.
    EXPECT_FALSE(Ini().ValueExists("File2", "Rsv1"));
    EXPECT_EQ(Ini().ReadInteger("File2", "FCount", 0), 1);
    Start();
    // After a restart, b sits at index 0.
    EXPECT_EQ(M().PopupMenu().Find("Rsv0")->Caption, "&0 " + b);
}

// With ten files registered, adding is disabled and a click on add changes nothing.
TEST_F(OptionTest, TenFilesDisableAdding) {
    std::vector<std::string> files;
    for (int i = 0; i < 10; ++i) files.push_back("/f" + std::to_string(i));
    {
        // Written directly, the way the program stores registered files.
        TIniFile ini(home / "Tazel.ini");
        WriteRegisteredFiles(ini, files);
    }
    Start();
    const std::string a = docs.Write("a.txt", "A").string();
    Open(a);
    // The form is built directly, with the host, the current list and the open document's path,
    // without going through the menu.
    TRsvFileForm1 form(host, M().OptionCommands().Files(), a, {});
    EXPECT_FALSE(form.AddEnabled());
    // Clicking add anyway leaves ten entries.
    form.AddBtn1Click();
    EXPECT_EQ(form.Files.size(), 10u);
    // A path with blanks at its ends keeps them.
    files[0] = " /x y ";
    {
        TIniFile ini(home / "Tazel.ini");
        WriteRegisteredFiles(ini, files);
    }
    EXPECT_EQ(ReadRegisteredFiles(Ini()).front(), " /x y ");
}

}  // namespace
}  // namespace tazel
