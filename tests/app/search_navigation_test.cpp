// The comment finder's entries and jump, and go-to-line's checks, messages
// and moves in both numbering modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/search/com_find_form.h"
#include "app/search/go_line_form.h"
#include "app/scripted_host.h"
#include "editor/editor.h"
#include "platform/ini_file.h"
#include "../platform/temp_dir.h"

namespace tazel {
namespace {

// Each call loads the text into the shared editor, builds a fresh comment finder, shows it for the
// given file name and returns each entry's full text in list order.
class ComFindTest : public testing::Test {
protected:
    std::vector<std::string> Entries(const std::string& text, std::string_view fileName) {
        ed.Lines().SetText(text);
        TComFindForm1 form(ed, IniPath(), main);
        form.FormShow(fileName);
        std::vector<std::string> out;
        for (int i = 0; i < form.Count(); ++i) out.push_back(form.EntryText(i));
        return out;
    }
    std::string IniPath() const { return (home / "Find.ini").string(); }
    TEditor ed;
    test::TempDir home;
    TWindowBounds main{200, 100, 800, 600};
};

TEST_F(ComFindTest, CollectsCommentsOrMarkersByExtension) {
    using V = std::vector<std::string>;
    const std::string html = "<p>\r\n<!-- a --> <!-- b -->\r\nx\r\n<!-- three\r\nlines\r\nend --> after\r\n";
    EXPECT_EQ(Entries(html, "/d/index.html"), (V{"<!-- a -->", "<!-- three\r\nlines\r\nend -->"}))
        << "one entry a line; a comment over three lines is one entry";
    // An upper-case .HTM is accepted as HTML.
    EXPECT_EQ(Entries(html, "/d/INDEX.HTM"), (V{"<!-- a -->", "<!-- three\r\nlines\r\nend -->"}));
    EXPECT_EQ(Entries(html, "/d/style.css"), V{});
    EXPECT_EQ(Entries(html, "新規作成"), V{}) << "an untitled document";
    EXPECT_EQ(Entries(html, "/d.html/readme"), V{}) << "a dot in the folder is no extension";

    // Only "//-----" with no blank inside marks an entry. It counts after code on a line too, and
    // the entry is the text after the marker.
    const std::string pas = "//-----Section\r\nplain\r\n  x //-----Sub\r\n// ---- no\r\n";
    EXPECT_EQ(Entries(pas, "/d/notes.txt"), (V{"Section", "Sub"}));
    EXPECT_EQ(Entries(pas, "/d/unit1.PAS"), (V{"Section", "Sub"}));
    EXPECT_EQ(Entries(pas, "/d/page.html"), V{}) << "markers count only in .pas and .txt";
    // The marker follows double-byte characters here and is found anyway; the entry is the two
    // bytes after it.
    EXPECT_EQ(Entries("\x8a\xbf\x8e\x9a\x8a\xbf//-----\x8c\xa9\r\n" /* 漢字漢//-----見 */, "a.txt"),
              V{"\x8c\xa9"}) << "the text after the marker, whole characters";
}

// Each opening pairs with the first closer after it. A closer lying before any opening produces
// nothing, and one closer can end two entries.
TEST_F(ComFindTest, CommentsCloseAtTheFirstCloserAfterTheirOpening) {
    using V = std::vector<std::string>;
    // The closer before the opening belongs to an earlier comment.
    EXPECT_EQ(Entries("a --> b <!-- c\r\nd -->\r\n", "x.htm"), (V{"<!-- c\r\nd -->"}));
    // Two comments open, one closer ends both; the inner line adds its own.
    EXPECT_EQ(Entries("<!-- 1\r\n<!-- 2\r\n-->\r\n", "x.htm"), (V{"<!-- 1\r\n<!-- 2\r\n-->", "<!-- 2\r\n-->"}));
    // Never closed: the rest of its line, still listed.
    EXPECT_EQ(Entries("x\r\n<!-- open\r\nmore\r\n", "x.htm"), (V{"<!-- open"}));
}

// The list and the memo show different things: a list item is an entry's first line, and the memo
// holds its whole text.
TEST_F(ComFindTest, ShowSelectsTheFirstEntryOrDisablesTheList) {
    ed.Lines().SetText("<!-- one -->\r\n<!-- two\r\n-->");
    TComFindForm1 form(ed, IniPath(), main);
    form.FormShow("a.html");
    EXPECT_TRUE(form.ListEnabled());
    EXPECT_TRUE(form.JumpEnabled());
    EXPECT_EQ(form.ItemIndex, 0);
    EXPECT_EQ(form.MemoText, "<!-- one -->");
    EXPECT_EQ(form.ItemText(1), "<!-- two") << "the list shows an entry's first line";
    // Clicking item 1 puts that entry's full two-line text in the memo.
    form.ComListBox1Click(1);
    EXPECT_EQ(form.MemoText, "<!-- two\r\n-->");

    TComFindForm1 none(ed, IniPath(), main);
    none.FormShow("a.css");
    EXPECT_FALSE(none.ListEnabled());
    EXPECT_FALSE(none.JumpEnabled());
    // With no entries, the jump returns mrNone and leaves the caret on row 0.
    EXPECT_EQ(none.JumpBtn1Click(), TModalResult::mrNone);
    EXPECT_EQ(ed.Row(), 0);
}

TEST_F(ComFindTest, JumpCentresTheCommentsFirstRow) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += i == 60 ? "<!-- here is a long comment line -->\r\n" : "line\r\n";
    ed.Lines().SetText(text);
    ed.Document().SetWordWrap(true);
    ed.Document().WrapOption().SetWrapByte(20);
    ed.SetVisibleRows(10);
    TComFindForm1 form(ed, IniPath(), main);
    int jumped = 0;
    form.OnJumped = [&] { ++jumped; };
    form.FormShow("a.html");
    ASSERT_EQ(form.Count(), 1);
    EXPECT_EQ(form.EntryLine(0), 60);
    EXPECT_EQ(form.JumpBtn1Click(), TModalResult::mrNone) << "close-on-jump is off by default";
    EXPECT_EQ(ed.Row(), ed.LineToRow(60));
    EXPECT_EQ(ed.RowToLine(ed.Row()), 60);
    // With 10 visible rows, the view starts 5 rows above the jump target, which puts the target in
    // the middle.
    EXPECT_EQ(ed.TopRow(), ed.Row() - 5);
    EXPECT_EQ(jumped, 1) << "the status bar is told";

    // With close-on-jump on, the jump returns mrOk, a double-click on entry 0 returns true, and
    // the next form starts with WinCls read back from the file.
    form.WinClsBox1Click(true);
    EXPECT_TRUE(TIniFile(home / "Find.ini").ReadBool("ComFind", "ComSrh", false)) << "written at once";
    EXPECT_EQ(form.JumpBtn1Click(), TModalResult::mrOk);
    EXPECT_TRUE(form.ComListBox1DblClick(0));
    TComFindForm1 next(ed, IniPath(), main);
    EXPECT_TRUE(next.WinCls);
}

TEST_F(ComFindTest, PositionComesFromTheSettingsAndIsStoredOnClose) {
    TComFindForm1 form(ed, IniPath(), main);
    // The default is 100 right of and 100 below the main window's 200 and 100.
    EXPECT_EQ(form.Left, 300);
    EXPECT_EQ(form.Top, 200);
    form.Left = 42;
    form.Top = 24;
    // FormClose stores Left and Top in Find.ini, and the next form reads them back.
    form.FormClose();
    TComFindForm1 again(ed, IniPath(), main);
    EXPECT_EQ(again.Left, 42);
    EXPECT_EQ(again.Top, 24);
}

class GoLineTest : public testing::Test {
protected:
    void SetUp() override {
        std::string text;
        // Line 10 (index 9) is long enough to wrap.
        for (int i = 0; i < 20; ++i) text += i == 8 ? "0123456789abcdefghijklmnopqrstuvwxyz\r\n" : "line\r\n";
        ed.Lines().SetText(text.substr(0, text.size() - 2));
        ed.SetVisibleRows(6);
    }
    TScriptedHost host;
    TEditor ed;
    TWindowBounds main{200, 100, 800, 600};
};

// Each case uses a fresh form, and the beeps are cleared first so that each case's single
// exclamation beep is checked on its own.
TEST_F(GoLineTest, RejectsWhatIsNoNumberOrNoLine) {
    struct Case {
        const char* typed;
        const char* message;
    };
    // 99999999999 is too large and is reported as not a number, not as a missing line. -3 parses
    // as a number and fails the range 1 to 20; setting GoLineText directly bypasses the key
    // filter.
    const Case cases[] = {
        {"", "「」は数値ではありません。\n行番号は数値で指定して下さい。"},
        {"1a", "「1a」は数値ではありません。\n行番号は数値で指定して下さい。"},
        {"99999999999", "「99999999999」は数値ではありません。\n行番号は数値で指定して下さい。"},
        {"0", "行番号「0」は存在しません。\n最大行番号は20です。"},
        {"21", "行番号「21」は存在しません。\n最大行番号は20です。"},
        {"-3", "行番号「-3」は存在しません。\n最大行番号は20です。"},
    };
    for (const Case& c : cases) {
        TGoLineForm1 form(host, ed, TShowNumberMode::nmLine, main);
        form.FormShow();
        form.GoLineText = c.typed;
        host.beeps.clear();
        EXPECT_EQ(form.GoBtn1Click(), TModalResult::mrNone) << c.typed << ": the dialog stays open";
        EXPECT_EQ(host.LastMessage(), c.message);
        EXPECT_EQ(host.messages.back().type, TMsgDlgType::mtWarning);
        EXPECT_EQ(host.beeps, std::vector<TBeepKind>{TBeepKind::Exclamation});
        EXPECT_EQ(ed.Row(), 0);
    }
}

TEST_F(GoLineTest, MovesToALineOrARowByTheLeftBarsMode) {
    ed.Document().SetWordWrap(true);
    ed.Document().WrapOption().SetWrapByte(20);
    // The wrapped long line gives more rows than the 20 lines.
    ASSERT_GT(ed.RowCount(), 20);

    TGoLineForm1 lines(host, ed, TShowNumberMode::nmLine, main);
    lines.FormShow();
    // In line mode the bracket in the caption holds the line count, 20, and the field starts at
    // "0".
    EXPECT_EQ(lines.Caption, "指定行へ移動 [20]");
    EXPECT_EQ(lines.GoLineText, "0");
    lines.GoLineText = "10";
    EXPECT_EQ(lines.GoBtn1Click(), TModalResult::mrOk);
    // "10" is one-based, so the caret goes to the first row of line index 9.
    EXPECT_EQ(ed.Row(), ed.LineToRow(9)) << "the first row of the tenth line";
    EXPECT_EQ(ed.RowToLine(ed.Row()), 9);
    // With 6 visible rows, the target sits 3 rows below the top.
    EXPECT_EQ(ed.TopRow(), ed.Row() - 3);

    TGoLineForm1 rows(host, ed, TShowNumberMode::nmRow, main);
    rows.FormShow();
    // In row mode the bracket holds the row count instead.
    EXPECT_EQ(rows.Caption, "指定行へ移動 [" + std::to_string(ed.RowCount()) + "]");
    rows.GoLineText = "10";
    EXPECT_EQ(rows.GoBtn1Click(), TModalResult::mrOk);
    // Row mode counts display rows, so "10" lands on row index 9.
    EXPECT_EQ(ed.Row(), 9);
    rows.GoLineText = "1";
    rows.GoBtn1Click();
    // Row index 0 would want a top of -3; the top stops at 0.
    EXPECT_EQ(ed.TopRow(), 0) << "never above the first row";
    rows.GoLineText = std::to_string(ed.RowCount());
    EXPECT_EQ(rows.GoBtn1Click(), TModalResult::mrOk);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(GoLineTest, TheFieldTakesDigitsAndBackspaceOnly) {
    // Only ASCII digits and backspace pass. The full-width zero, the minus sign, the blank and
    // Enter are refused.
    for (char32_t c : {U'0', U'5', U'9', U'\b'}) EXPECT_TRUE(TGoLineForm1::AcceptsKey(c));
    for (char32_t c : {U'a', U'-', U' ', U'\r', U'０'}) EXPECT_FALSE(TGoLineForm1::AcceptsKey(c));
}

}  // namespace
}  // namespace tazel
