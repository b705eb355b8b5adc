// The main window's logic driven through a scripted host: start-up from the
// settings file, shutdown, the File menu, documents, recent files, dropped
// files, reloading, the colouring set-ups and the error display.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/editor_ex_main.h"
#include "app/scripted_host.h"
#include "editor/wrap_option.h"
#include "app/tazel_main.h"
#include "jcode/file_text.h"
#include "platform/cp932.h"
#include "platform/ini_file.h"
#include "main_fixture.h"

namespace tazel {
namespace {

namespace fs = std::filesystem;

// Builds on MainWindowTest, which supplies Start, Open, Click, M, E, host and the home and docs
// folders. Ini opens Tazel.ini in the home folder.
class MainTest : public test::MainWindowTest {
protected:
    TIniFile Ini() { return TIniFile(home / "Tazel.ini"); }
    // Writes the bytes into the documents folder under the given name and returns the full path as
    // a string.
    std::string Doc(const std::string& name, const std::string& bytes) { return docs.Write(name, bytes).string(); }
    // The user types: the text goes in at the caret and the key's refresh follows.
    void Type(std::string_view sjis) {
        M().Editor1().SetSelTextBuf(sjis);
        M().Editor1KeyUp();
    }
    // With no box shown yet it returns an empty request, so a text comparison fails cleanly
    // instead of reading from an empty vector.
    TMessageBoxRequest LastBox() { return host.messages.empty() ? TMessageBoxRequest{} : host.messages.back(); }
};

// ---------------------------------------------------------------- start-up and shutdown

TEST_F(MainTest, ChangesOutsideCommandsRefreshTheTitleAfterTheirEvent) {
    TTazelMain& m = Start();
    // The work that start-up posts is run first, so the single item counted below comes from the
    // two edits only.
    host.RunPosted();
    // An input method's commit: no key and no command, yet the title and
    // the status bar follow once the event is over; one refresh for many
    // changes.
    m.Editor1().SetSelTextBuf("ab");
    m.Editor1().SetSelTextBuf("cd");
    EXPECT_EQ(host.title, "新規作成 - Tazel");
    // Two edits outside a command leave a single posted refresh, and the title does not change
    // until it runs.
    ASSERT_EQ(host.posted.size(), 1u);
    host.RunPosted();
    EXPECT_EQ(host.title, "*新規作成 - Tazel");
    // "ab" plus "cd" make 4 bytes.
    EXPECT_EQ(host.panels[2], "4bytes");
    // A command refreshes when it ends: nothing is left for later.
    m.RunCommand([&] { m.Editor1().SetSelTextBuf("ef"); });
    // Inside RunCommand the refresh runs at the end, so nothing is posted and the count is already
    // 6.
    EXPECT_TRUE(host.posted.empty());
    EXPECT_EQ(host.panels[2], "6bytes");
}

TEST_F(MainTest, UnmappableInputIsReported) {
    TTazelMain& m = Start();
    // Two replaced characters are reported with their count; a count of 0 shows nothing.
    m.Editor1UnmappableInput(2);
    EXPECT_EQ(host.LastMessage(), "入力された文字のうち2文字はShift_JISにないため、「?」に置き換えました。");
    const std::size_t shown = host.messages.size();
    m.Editor1UnmappableInput(0);
    EXPECT_EQ(host.messages.size(), shown);
}

TEST_F(MainTest, FirstStartWithoutSettingsGivesTheDefaults) {
    TTazelMain& m = Start();
    // With no settings file, the window is 600 by 370 at 200, 100.
    EXPECT_EQ(host.bounds, (TWindowBounds{200, 100, 600, 370}));
    EXPECT_FALSE(host.maximized);
    EXPECT_EQ(host.title, "新規作成 - Tazel");
    EXPECT_EQ(host.panels[1], "");
    EXPECT_EQ(host.panels[2], "0bytes");
    // Panel 3 pads the row to 5 characters and the column to 4.
    EXPECT_EQ(host.panels[3], "    1:   1");
    EXPECT_EQ(host.panels[4], "挿入");
    EXPECT_EQ(host.panels[5], "UTF-8N");
    EXPECT_EQ(host.panels[6], "LF");
    EXPECT_EQ(host.panels[7], "新規作成");
    const TMainSettings& s = m.Settings();
    EXPECT_TRUE(s.WordWrap);
    EXPECT_EQ(s.WrapByte, 80);
    EXPECT_TRUE(s.VerLine);
    EXPECT_TRUE(s.LeftBar);
    EXPECT_TRUE(s.Ruler);
    EXPECT_EQ(s.TabCount, 2);
    EXPECT_EQ(s.UndoMax, 1000);
    EXPECT_EQ(s.ClTag, 0xFF0000u);
    EXPECT_EQ(s.FontName, "FixedSys");
    EXPECT_EQ(s.SrhWd1.substr(s.SrhWd1.size() - 2), "q=");
    EXPECT_EQ(s.XhtmlEnd(), "");
    // The untitled document is in the plain-text set-up: quote-prefix comments.
    EXPECT_EQ(m.Editor1().Fountain().Commenter(), ">");
    EXPECT_EQ(m.Editor1().Fountain().Brackets().Count(), 0);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(host.processes.empty());
    // Starting alone writes no settings file.
    EXPECT_FALSE(fs::exists(home / "Tazel.ini"));
}

TEST_F(MainTest, WrapCharactersDefaultWithTheirEqualsSign) {
    Ini().WriteString("Editor", "FollowStr", "abc");
    TTazelMain& m = Start();
    EXPECT_EQ(m.Settings().FollowStr, "abc");
    // LeadStr is missing from the file: its default ends with "=".
    EXPECT_EQ(m.Settings().LeadStr, Utf8ToCp932("（［｛「『([{｢="));
    EXPECT_EQ(m.Settings().LeadStr.back(), '=');
    // Both strings reach the editor's wrap options.
    TEditorEx& e = m.Editor1().Control();
    EXPECT_EQ(e.Document().WrapOption().LeadStr(), m.Settings().LeadStr);
    EXPECT_EQ(e.Document().WrapOption().FollowStr(), "abc");
}

TEST_F(MainTest, SettingsAreReadBackAfterARestart) {
    {
        TIniFile ini = Ini();
        ini.WriteInteger("Win", "Left", 10);
        ini.WriteInteger("Win", "Top", 20);
        ini.WriteInteger("Win", "Width", 700);
        ini.WriteInteger("Win", "Height", 500);
        ini.WriteInteger("Color", "ClTag", 255);
        ini.WriteInteger("Color", "ClEOF", 0x123456);
        ini.WriteBool("Editor", "WordWrap", false);
        ini.WriteInteger("Editor", "WrapByte", 120);
        ini.WriteInteger("Editor", "TabCount", 4);
        ini.WriteBool("Editor", "NumMode", false);
        ini.WriteBool("Editor", "CTmSp", false);
        // The value is written with its quotes, so the blanks at both ends reach the file.
        ini.WriteString("Editor", "QuotStr", "\" | \"");
        // DftDirOn makes the docs folder the starting folder that is checked at the end.
        ini.WriteBool("Editor", "DftDirOn", true);
        ini.WriteString("Editor", "DftDir", docs.path().string());
        ini.WriteString("Font", "Name", "Noto Sans Mono");
        ini.WriteInteger("Font", "Size", 12);
        ini.WriteBool("Html", "XhtmlOn", true);
        ini.WriteString("Browser", "MozPath", "/usr/bin/firefox");
    }
    TTazelMain& m = Start();
    const TMainSettings& s = m.Settings();
    EXPECT_EQ(host.bounds, (TWindowBounds{10, 20, 700, 500}));
    EXPECT_EQ(s.ClTag, 255u);
    EXPECT_FALSE(s.WordWrap);
    EXPECT_EQ(s.WrapByte, 120);
    EXPECT_EQ(s.TabCount, 4);
    EXPECT_FALSE(s.NumMode);
    EXPECT_FALSE(s.CTmSp);
    // The quotes keep the blanks at the ends.
    EXPECT_EQ(s.QuotStr, " | ");
    EXPECT_EQ(m.Editor1().Fountain().Commenter(), " | ");
    EXPECT_EQ(s.FontName, "Noto Sans Mono");
    EXPECT_EQ(s.FontSize, 12);
    // XhtmlOn turns the empty-element ending from "" into " /".
    EXPECT_EQ(s.XhtmlEnd(), " /");
    EXPECT_EQ(s.MozPath, "/usr/bin/firefox");
    // The file dialogs start in the chosen folder.
    M().FileCommands().Open1Click();
    ASSERT_EQ(host.openRequests.size(), 1u);
    // The open dialog starts in the chosen folder, with the standard filter.
    EXPECT_EQ(host.openRequests[0].initialDir, docs.path().string());
    EXPECT_EQ(host.openRequests[0].filter, kOpenFilter);
}

TEST_F(MainTest, ClosingWritesThePlacementAndAMaximisedWindowIsRestored) {
    Start();
    // The host's bounds stand for the window as the user left it. FormClose writes them and WinSt
    // 0.
    host.bounds = {30, 40, 800, 600};
    M().FormClose();
    EXPECT_EQ(Ini().ReadInteger("Win", "Left", -1), 30);
    EXPECT_EQ(Ini().ReadInteger("Win", "Top", -1), 40);
    EXPECT_EQ(Ini().ReadInteger("Win", "Width", -1), 800);
    EXPECT_EQ(Ini().ReadInteger("Win", "Height", -1), 600);
    EXPECT_EQ(Ini().ReadInteger("Win", "WinSt", -1), 0);

    Start();
    host.maximized = true;
    // When maximised, WinSt becomes 1 and the 1920 by 1080 bounds are not written, so Width keeps
    // the 800 from the first close.
    host.bounds = {0, 0, 1920, 1080};
    M().FormClose();
    EXPECT_EQ(Ini().ReadInteger("Win", "WinSt", -1), 1);
    // The normal-state placement stays as it was written before.
    EXPECT_EQ(Ini().ReadInteger("Win", "Width", -1), 800);

    Start();
    EXPECT_TRUE(host.maximized);
    // The third start maximises the window over the normal bounds saved by the first close.
    EXPECT_EQ(host.bounds, (TWindowBounds{30, 40, 800, 600}));
}

TEST_F(MainTest, WindowStateOtherThanOneLeavesTheWindowNormal) {
    // Only a WinSt of 1 maximises.
    Ini().WriteInteger("Win", "WinSt", 2);
    Start();
    EXPECT_FALSE(host.maximized);
}

TEST_F(MainTest, UnreadableSettingsFileGivesTheDefaultsSilently) {
    // A folder sitting where the file should be makes it unreadable, and start-up falls back to
    // the defaults without a message.
    fs::create_directory(home / "Tazel.ini");
    TTazelMain& m = Start();
    EXPECT_EQ(host.bounds, (TWindowBounds{200, 100, 600, 370}));
    EXPECT_EQ(m.Settings().WrapByte, 80);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(MainTest, OutOfRangeSettingsStillStart) {
    home.Write("Tazel.ini",
               "[Win]\r\nLeft=-99999999999\r\nWidth=-5\r\nHeight=abc\r\n"
               "[Editor]\r\nTabCount=100000\r\nWrapByte=-1\r\nUndoMax=-3\r\nQuotStr=\"\r\n"
               "LeadStr=\x82\r\n[Color]\r\nClTag=-1\r\n\x00\xff[\r\n");
    TTazelMain& m = Start();
    TEditorEx& e = m.Editor1().Control();
    // The odd values are brought into range: a tab count of 100000 becomes 8, WrapByte -1 the
    // minimum, and UndoMax -3 the floor of 64. An unparsable Height becomes 0, and ClTag -1 has
    // all bits set.
    EXPECT_EQ(e.Caret().TabSpaceCount(), 8);
    EXPECT_EQ(e.Document().WrapOption().WrapByte(), TEditorWrapOption::kMinWrapByte);
    EXPECT_EQ(e.UndoListMax(), 64);
    EXPECT_EQ(m.Settings().Height, 0);
    EXPECT_EQ(m.Settings().ClTag, 0xFFFFFFFFu);
    // With these settings in force, a document whose lines begin with ">" and "=(" still opens
    // without a message.
    Open(Doc("s.txt", "> quoted\r\n=(\r\n"));
    EXPECT_EQ(host.title, "s.txt - Tazel");
    EXPECT_TRUE(host.messages.empty());
}

// A placement written on a larger screen, or edited by hand, is moved and
// shrunk onto the available screen.
TEST_F(MainTest, TheWindowIsPlacedOnTheAvailableScreen) {
    struct Case {
        TWindowBounds saved, screen, placed;
    };
    // Each case gives the saved bounds, the available screen and where the window lands. A left of
    // 3000 on a 1280-wide screen becomes 680 (1280 - 600), and a top of 32767 becomes 630 (1000 -
    // 370). A window larger than the screen shrinks to it at the screen's top of 24. A width of -5
    // and height of 0 grow to 100 by 80. A left of -500 moves to the second screen's edge at 1280.
    // An empty screen leaves the bounds alone.
    const Case cases[] = {
        {{200, 100, 600, 370}, {0, 0, 1280, 1000}, {200, 100, 600, 370}},
        {{3000, 100, 600, 370}, {0, 0, 1280, 1000}, {680, 100, 600, 370}},
        {{-32767, 32767, 600, 370}, {0, 0, 1280, 1000}, {0, 630, 600, 370}},
        {{50, 50, 5000, 4000}, {0, 24, 1280, 1000}, {0, 24, 1280, 1000}},
        {{50, 50, -5, 0}, {0, 0, 1280, 1000}, {50, 50, 100, 80}},
        {{-500, 10, 600, 370}, {1280, 0, 1024, 768}, {1280, 10, 600, 370}},
        {{3000, 100, 600, 370}, {}, {3000, 100, 600, 370}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved.left);
        Ini().WriteInteger("Win", "Left", c.saved.left);
        Ini().WriteInteger("Win", "Top", c.saved.top);
        Ini().WriteInteger("Win", "Width", c.saved.width);
        Ini().WriteInteger("Win", "Height", c.saved.height);
        // Start takes the screen to place on; each case restarts so the bounds are read from the
        // file again.
        Start(c.screen);
        EXPECT_EQ(host.bounds, c.placed);
    }
}

// Values the settings dialog could not have written are brought into its ranges.
TEST_F(MainTest, SettingsAreClampedToTheDialogRanges) {
    struct Case {
        const char* key;
        int written;
        int TMainSettings::*value;
        int read;
    };
    // Out-of-range values go to the nearest end: MgnTop 99999 becomes 100, MgnLeft -4 becomes 0,
    // WrapByte stays within 20 to 250 and UndoMax within 64 to 10000. MgnChr 7 is in range.
    // TabCount is not only clamped: 5 becomes 6, -3 becomes 2 and 100000 becomes 8.
    const Case cases[] = {
        {"MgnTop", 99999, &TMainSettings::MgnTop, 100},  {"MgnLeft", -4, &TMainSettings::MgnLeft, 0},
        {"MgnLine", 101, &TMainSettings::MgnLine, 100},  {"MgnChr", 7, &TMainSettings::MgnChr, 7},
        {"WrapByte", 9999, &TMainSettings::WrapByte, 250}, {"WrapByte", 5, &TMainSettings::WrapByte, 20},
        {"UndoMax", 1000000, &TMainSettings::UndoMax, 10000}, {"UndoMax", 3, &TMainSettings::UndoMax, 64},
        {"TabCount", 5, &TMainSettings::TabCount, 6},     {"TabCount", -3, &TMainSettings::TabCount, 2},
        {"TabCount", 100000, &TMainSettings::TabCount, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.written));
        Ini().WriteInteger("Editor", c.key, c.written);
        // The file persists through the loop, so each start also carries the keys written by
        // earlier cases.
        EXPECT_EQ(Start().Settings().*c.value, c.read);
    }
    Ini().WriteInteger("Font", "Size", 1000);
    EXPECT_EQ(Start().Settings().FontSize, 50);
    // MgnTop is still 99999 in the file from the first case, and the view receives the clamped
    // 100.
    EXPECT_EQ(dynamic_cast<TEditorExMain&>(M().Editor1()).View().Margin.Top(), 100);
}

// A settings file that cannot be written neither stops an open before its
// warnings about the document nor repeats its own report.
TEST_F(MainTest, AnUnwritableSettingsFileIsReportedOnceAfterTheDocumentsWarnings) {
    Ini().WriteInteger("Win", "Left", 10);
    // The settings file is made read-only after a value has been written to it.
    ASSERT_EQ(::chmod((home / "Tazel.ini").c_str(), 0444), 0);
    Start();
    Open(Doc("nul.txt", std::string("a\0b\r\n", 5)));
    EXPECT_EQ(host.title, "nul.txt - Tazel");
    // The NUL warning comes first, then the report that the settings file cannot be written.
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_NE(host.messages[0].text.find("NUL"), std::string::npos) << host.messages[0].text;
    EXPECT_NE(host.messages[1].text.find("設定ファイルに書き込めない"), std::string::npos) << host.messages[1].text;
    // The NUL is shown as a space.
    EXPECT_EQ(M().Editor1().GetText(), "a b\r\n");

    Open(Doc("second.txt", "x"));
    // Opening a second file, toggling overwrite and closing all try to write settings, yet no
    // third box appears.
    M().RunCommand([&] { M().OverWrite1Click(); });
    M().FormClose();
    EXPECT_EQ(host.title, "second.txt - Tazel");
    EXPECT_EQ(host.messages.size(), 2u) << host.messages.back().text;
    ::chmod((home / "Tazel.ini").c_str(), 0644);
}

TEST_F(MainTest, OverwriteAtStartAndItsCommand) {
    Ini().WriteBool("Editor", "Ins", true);
    TTazelMain& m = Start();
    // With Ins true the program starts in overwrite mode, and panel 4, the menu check and the
    // editor all agree.
    EXPECT_EQ(host.panels[4], "上書");
    EXPECT_TRUE(m.MenuItem("OverWrite1").Checked);
    EXPECT_TRUE(m.Editor1().OverWrite());

    m.MenuClick(m.MenuItem("OverWrite1"));
    EXPECT_EQ(host.panels[4], "挿入");
    EXPECT_FALSE(m.MenuItem("OverWrite1").Checked);
    EXPECT_FALSE(m.Editor1().OverWrite());
    // Each toggle writes Ins to the file at once: 0, then 1.
    EXPECT_EQ(Ini().ReadInteger("Editor", "Ins", -1), 0);

    m.MenuClick(m.MenuItem("OverWrite1"));
    EXPECT_EQ(host.panels[4], "上書");
    EXPECT_EQ(Ini().ReadInteger("Editor", "Ins", -1), 1);
}

TEST_F(MainTest, CompanionProgramStartsAndItsFailureIsIgnored) {
    Ini().WriteBool("Prg", "PrgLh0", true);
    Ini().WriteString("Prg", "PrgPath0", "/usr/bin/true --flag");
    Start();
    ASSERT_EQ(host.processes.size(), 1u);
    // The whole path and its argument are handed over as one string.
    EXPECT_EQ(host.processes[0], "/usr/bin/true --flag");
    EXPECT_TRUE(host.messages.empty());

    main_.reset();
    // The main object is rebuilt by hand so the host can be told to fail before FormCreate starts
    // the program. The attempt is still recorded, and no box is shown.
    host = test::PumpingHost();
    host.startProcessSucceeds = false;
    main_ = std::make_unique<TTazelMain>(host, home.path().string());
    main_->FormCreate();
    EXPECT_EQ(host.processes.size(), 1u);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(MainTest, CommandLineFileIsOpenedAndOtherArgumentsIgnored) {
    std::string file = Doc("start.html", "<p>\x82\xa0</p>\r\n");
    Start();
    M().FormShow({file, "ignored"});
    EXPECT_EQ(M().CurrentPath(), file);
    EXPECT_EQ(host.title, "start.html - Tazel");
    // The file's bytes are read as Shift_JIS.
    EXPECT_EQ(host.panels[5], "SJIS");
    // The status bar says which files were not opened.
    EXPECT_EQ(host.panels[0], "開いていないファイル: ignored (一度に開ける文書は1つです)");
    const std::string other = Doc("b.html", "b");
    // Only the first argument is opened. The rest are named in panel 0 by file name alone, three
    // at most, and the remainder is counted. Of b, c, d, e and f, three are named and "ほか2個"
    // counts the other 2. A single argument leaves the panel empty.
    const struct {
        std::vector<std::string> args;
        std::string note;
    } cases[] = {
        {{file}, ""},
        {{file, other, "/x/c.css"}, "開いていないファイル: b.html, c.css (一度に開ける文書は1つです)"},
        {{"/missing/a.html", "b", "c", "d", "e", "f"},
         "開いていないファイル: b, c, d ほか2個 (一度に開ける文書は1つです)"},
    };
    for (const auto& c : cases) {
        Start();
        M().FormShow(c.args);
        EXPECT_EQ(host.panels[0], c.note) << c.args.size();
    }
    EXPECT_EQ(M().CurrentPath(), UntitledName);  // the first names no file there

    // A relative name is taken from the working folder and kept in full.
    fs::path cwd = fs::current_path();
    // The working folder is switched only for FormShow and restored at once, before any check can
    // fail.
    fs::current_path(docs.path());
    Start();
    M().FormShow({"./start.html"});
    fs::current_path(cwd);
    // "./start.html" becomes the full path of the file written earlier, and the recent list stores
    // that full path.
    EXPECT_EQ(M().CurrentPath(), file);
    EXPECT_EQ(M().FileCommands().RecentFiles()[0], file);

    Start();
    M().FormShow({docs.path().string()});  // a folder is not a file
    EXPECT_EQ(M().CurrentPath(), UntitledName);
    // A folder given as the argument brings no message either.
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(MainTest, AFreshSettingsFileUndoesAHundredTypedCharacters) {
    Start();
    const std::string sentence(100, 'a');
    // Each character is typed separately. With the default limit of 1000 steps, all 100 are
    // undone.
    for (char c : sentence) Type(std::string(1, c));
    ASSERT_EQ(M().Editor1().GetText(), sentence);
    for (int i = 0; i < 100; ++i) Click("Undo1");
    EXPECT_EQ(M().Editor1().GetText(), "") << "every typed character is undone";

    // The old default of 64 steps lost the start of the sentence.
    Ini().WriteInteger("Editor", "UndoMax", 64);
    Start();
    for (char c : sentence) Type(std::string(1, c));
    for (int i = 0; i < 100; ++i) Click("Undo1");
    // With 64 undo steps, only the last 64 characters are undone and the first 100 - 64 = 36
    // remain.
    EXPECT_EQ(M().Editor1().GetText(), std::string(36, 'a'));
}

TEST_F(MainTest, CommandLineFileThatDoesNotExistYetIsANewNamedDocument) {
    const std::string file = (docs / "newpage.html").string();
    Start();
    // A name in an existing folder with no file yet becomes the document's path.
    M().FormShow({file});
    EXPECT_EQ(M().CurrentPath(), file);
    EXPECT_EQ(host.title, "newpage.html - Tazel");
    EXPECT_EQ(host.panels[7], file);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(fs::exists(file)) << "nothing is written before the user saves";

    // The typed text holds a CR LF, which the save writes as a bare LF.
    Type("<p>\x82\xa0\r\nx");
    Click("Save1");
    // A first start's new document: UTF-8 without a mark, LF.
    EXPECT_EQ(docs.Read("newpage.html"), "<p>\xE3\x81\x82\nx") << "the new-document code, written in place";
    EXPECT_TRUE(host.saveRequests.empty()) << "no save dialog: the name is known";
    EXPECT_EQ(M().FileCommands().RecentFiles()[0], file);

    // A folder that does not exist: a clear message, an untitled document.
    const std::string lost = (docs / "no-such-folder" / "page.html").string();
    Start();
    M().FormShow({lost});
    EXPECT_EQ(M().CurrentPath(), UntitledName);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].type, TMsgDlgType::mtWarning);
    // The warning names the missing folder, and nothing creates it.
    EXPECT_NE(host.messages[0].text.find((docs / "no-such-folder").string()), std::string::npos);
    EXPECT_FALSE(fs::exists(docs / "no-such-folder"));
}

TEST_F(MainTest, KeywordFilesFillTheirSetUps) {
    // The keyword file mixes CR LF and LF line ends and has an empty third line.
    home.Write("HTML.KWD", "body\r\nhtml\r\n\r\ntable\n");
    TTazelMain& m = Start();
    // The keyword list keeps the empty line as its own entry.
    EXPECT_EQ(m.KeywordList("HTML.KWD"), (std::vector<std::string>{"body", "html", "", "table"}));
    EXPECT_TRUE(m.KeywordList("CSS.KWD").empty());
    Open(Doc("a.html", "x"));
    TReserveWordList& words = m.Editor1().Fountain().ReserveWordList();
    // The HTML set-up takes three words, because the empty line is not one; TABLE is found from
    // "table".
    EXPECT_EQ(words.Count(), 3);
    EXPECT_GE(words.IndexOf("TABLE"), 0);
    Open(Doc("a.txt", "x"));
    // A .txt document uses no keywords, so the same list is emptied.
    EXPECT_EQ(words.Count(), 0);
}

// ---------------------------------------------------------------- menus and status

TEST_F(MainTest, FileMenuItemsInOrder) {
    TTazelMain& m = Start();
    TMenuItem& file = m.MenuItem("File1");
    EXPECT_EQ(file.Caption, "ファイル(&F)");
    // Each row gives an item's name, caption, shortcut and hint. Separators have "-" as their
    // caption and no name.
    struct Row {
        const char* name;
        const char* caption;
        const char* shortcut;
        const char* hint;
    } rows[] = {
        {"New1", "新規作成(&N)", "Ctrl+N", "新規ファイルを作成する"},
        {"Open1", "開く(&O)...", "Ctrl+O", "既存のファイルを開く"},
        {"Save1", "上書き保存(&S)", "Ctrl+S", "現在のファイルを上書き保存する"},
        {"SaveAs1", "名前を付けて保存(&A)...", "", "現在のファイルに名前を付けて保存する"},
        {"", "-", "", ""},
        {"Property1", "プロパティ(&P)", "", "ファイルのプロパティダイアログを開く"},
        {"", "-", "", ""},
        {"RecentFile1", "最近使ったファイル(&F)", "", "最近使用したファイルを開く"},
        {"", "-", "", ""},
        {"Exit1", "終了(&X)", "", "Tazelを終了する"},
    };
    ASSERT_EQ(file.Count(), static_cast<int>(std::size(rows)));
    for (int i = 0; i < file.Count(); ++i) {
        const TMenuItem& item = file.Items(i);
        EXPECT_EQ(item.Name, rows[i].name) << i;
        EXPECT_EQ(item.Caption, rows[i].caption) << i;
        EXPECT_EQ(item.ShortCut, rows[i].shortcut) << i;
        EXPECT_EQ(item.Hint, rows[i].hint) << i;
    }
    // Properties only for a document with a file.
    m.MenuPopup(file);
    EXPECT_FALSE(m.MenuItem("Property1").Enabled);
    Open(Doc("p.txt", "x"));
    m.MenuPopup(file);
    EXPECT_TRUE(m.MenuItem("Property1").Enabled);
    // MacExe1 stays disabled after this popup.
    EXPECT_FALSE(m.MenuItem("MacExe1").Enabled);
}

TEST_F(MainTest, CaretPositionCountsLinesOrRows) {
    Start();
    Open(Doc("c.txt", "abc\r\ndef\r\n"));
    // SetRowCol is zero-based, so row 1, column 2 appears as 2 and 3 after the refresh, which is
    // called by hand.
    M().Editor1().SetRowCol(1, 2);
    M().RefreshStatus();
    EXPECT_EQ(host.panels[3], "    2:   3");
    // The widths are minimums: 12345 and 6789 fill them exactly, and a 6-digit row makes the text
    // wider while the column still pads to 4.
    EXPECT_EQ(FormatCaretPosition(12345, 6789), "12345:6789");
    EXPECT_EQ(FormatCaretPosition(123456, 1), "123456:   1");
}

TEST_F(MainTest, SettingsReachTheEditorControl) {
    Ini().WriteInteger("Editor", "TabCount", 4);
    Ini().WriteInteger("Editor", "UndoMax", 100);
    Ini().WriteBool("Editor", "AutoIdt", false);
    Start();
    TEditorEx& e = M().Editor1().Control();
    EXPECT_EQ(e.Caret().TabSpaceCount(), 4);
    EXPECT_EQ(e.UndoListMax(), 100);
    EXPECT_FALSE(e.Caret().AutoIndent());
    // These settings leave free caret off and row selection on.
    EXPECT_FALSE(e.Caret().FreeCaret());
    EXPECT_TRUE(e.Caret().RowSelect());
    EXPECT_EQ(e.Document().WrapOption().WrapByte(), 80);
    EXPECT_TRUE(e.Document().WordWrap());
}

TEST_F(MainTest, SettingsReachTheView) {
    {
        TIniFile ini = Ini();
        ini.WriteInteger("Color", "ClBk", 0x101010);
        ini.WriteInteger("Color", "ClSp", 0x202020);
        ini.WriteInteger("Color", "VerLine", 0x303030);
        ini.WriteInteger("Color", "ClSelBk", 0x404040);
        ini.WriteInteger("Editor", "WrapByte", 72);
        ini.WriteBool("Editor", "Ruler", false);
        ini.WriteBool("Editor", "NumMode", false);
        ini.WriteBool("Editor", "MkTab", false);
        ini.WriteInteger("Editor", "MgnLeft", 9);
    }
    Start();
    TEditorExMain& main = M().Editor1();
    TEditorView& v = main.View();
    EXPECT_EQ(v.Color(), 0x101010u);
    // ClSp colours the tab mark. MkTab false hides tab marks while space marks stay visible.
    EXPECT_EQ(v.ExMarks.TabMark.Color(), 0x202020u);
    EXPECT_FALSE(v.ExMarks.TabMark.Visible());
    EXPECT_TRUE(v.ExMarks.SpaceMark.Visible());
    EXPECT_FALSE(v.Ruler.Visible());
    EXPECT_TRUE(v.Leftbar.Visible());
    // NumMode false numbers display rows instead of lines.
    EXPECT_EQ(v.Leftbar.ShowNumberMode(), TShowNumberMode::nmRow);
    EXPECT_EQ(v.Margin.Left(), 9);
    ASSERT_EQ(v.VerticalLines.Count(), 1);
    // The single vertical line sits at the wrap width, 72, in the VerLine colour.
    EXPECT_EQ(v.VerticalLines[0].Position(), 72);
    EXPECT_EQ(v.VerticalLines[0].Color(), 0x303030u);
    EXPECT_TRUE(v.VerticalLines[0].Visible());
    EXPECT_EQ(main.Fountain().Colors().Select().BkColor(), 0x404040u);
    // Selected text is drawn in white on the ClSelBk background.
    EXPECT_EQ(main.Fountain().Colors().Select().Color(), clWhite);
    EXPECT_EQ(v.Imagebar.DigitWidth(), 7);
    EXPECT_EQ(v.Leftbar.LeftMargin(), 4);
}

TEST_F(MainTest, BoxSelectionSwitchesFreeCaretUnlessTheUserChoseIt) {
    for (bool choice : {false, true}) {
        SCOPED_TRACE(choice);
        Ini().WriteBool("Editor", "FreeCaret", choice);
        Start();
        TMainEditor& e = M().Editor1();
        // Box selection turns free caret on whatever the setting, and leaving it restores the
        // user's choice.
        e.SetSelectionMode(true);
        EXPECT_TRUE(e.FreeCaret());
        e.SetSelectionMode(false);
        EXPECT_EQ(e.FreeCaret(), choice);
    }
}

class ScrollLockTest : public MainTest {
protected:
    // Forty numbered lines, short enough not to wrap, so line and row numbers agree.
    void SetUp() override {
        std::string text;
        for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
        file = Doc("rows.txt", text);
    }
    // Writes LockOn, starts, opens the file, shows 5 rows and places the caret before setting the
    // top row, since with the lock on a top-row change can move the caret.
    TEditorExMain& Prepare(bool lockOn, int top, int caretRow) {
        Ini().WriteBool("Editor", "LockOn", lockOn);
        Start();
        Open(file);
        TEditorExMain& e = M().Editor1();
        e.Control().SetVisibleRows(5);
        e.SetRowCol(caretRow, 2);
        e.SetTopRow(top);
        return e;
    }
    std::string file;
};

TEST_F(ScrollLockTest, WheelDownPastTheCaretMovesItToTheTopRow) {
    TMainEditor& e = Prepare(true, 8, 10);
    // One notch down moves the top 3 rows, from 8 to 11. The caret on 10 is then above the view
    // and moves to row 11, shown one-based as 12 with column 3.
    M().MouseWheel(-120, false);
    EXPECT_EQ(e.TopRow(), 11);
    EXPECT_EQ(e.Row(), 11);
    EXPECT_EQ(host.panels[3], "   12:   3");
    M().MouseWheel(-120, false);
    // The next notch brings the top to 14, and the caret follows to 14.
    EXPECT_EQ(e.Row(), 14);
}

TEST_F(ScrollLockTest, WheelUpPullsACaretBelowTheViewUp) {
    TMainEditor& e = Prepare(true, 20, 24);
    // The view is 20 to 24 with the caret on 24. A notch up gives 17 to 21, so the caret is pulled
    // to 21, the bottom row.
    M().MouseWheel(120, false);
    EXPECT_EQ(e.TopRow(), 17);
    EXPECT_EQ(e.Row(), 21);
}

TEST_F(ScrollLockTest, LeftMarginScrollsAPage) {
    TMainEditor& e = Prepare(false, 20, 22);
    // With the second argument true, the wheel scrolls by the 5 visible rows, from 20 up to 15.
    // The lock is off, so the caret stays on 22.
    M().MouseWheel(120, true);
    EXPECT_EQ(e.TopRow(), 15);
    EXPECT_EQ(e.Row(), 22);
    M().MouseWheel(-120, true);
    M().MouseWheel(-120, true);
    // Two pages down from 15 give 25.
    EXPECT_EQ(e.TopRow(), 25);
}

TEST_F(ScrollLockTest, WithoutLockTheCaretStays) {
    TMainEditor& e = Prepare(false, 8, 10);
    M().MouseWheel(-120, false);
    M().MouseWheel(-120, false);
    // Two notches of 3 take the top from 8 to 14, while the caret stays on 10, now outside the
    // view.
    EXPECT_EQ(e.TopRow(), 14);
    EXPECT_EQ(e.Row(), 10);
}

TEST_F(ScrollLockTest, TopRowChangeKeepsTheCaretInside) {
    TMainEditor& e = Prepare(true, 0, 2);
    // A top of 15 leaves the caret on row 2 above the view, so it moves to 15.
    e.SetTopRow(15);
    EXPECT_EQ(e.Row(), 15);
    e.SetTopRow(5);
    // With the view at 5 to 9, the caret on 15 is below and moves to 9. The view 7 to 11 already
    // holds 9.
    EXPECT_EQ(e.Row(), 9);
    e.SetTopRow(7);
    EXPECT_EQ(e.Row(), 9);
}

// ---------------------------------------------------------------- documents

TEST_F(MainTest, EmptyFileOpensAsShiftJisWithCrLf) {
    Start();
    std::string file = Doc("empty.txt", "");
    Open(file);
    // An empty file is labelled SJIS with CRLF, unlike the UTF-8N and LF of an untitled document.
    EXPECT_EQ(host.panels[5], "SJIS");
    EXPECT_EQ(host.panels[6], "CRLF");
    EXPECT_EQ(host.title, "empty.txt - Tazel");
    EXPECT_EQ(host.panels[7], file);
    EXPECT_EQ(host.panels[1], "");
}

TEST_F(MainTest, AnEditSetsTheModifiedFlagTitleAndByteCount) {
    Start();
    Open(Doc("t.txt", "ab\r\ncd"));
    // "ab\r\ncd" is 6 bytes, and typing x makes 7.
    EXPECT_EQ(host.panels[2], "6bytes");
    Type("x");
    EXPECT_TRUE(M().Modified());
    EXPECT_EQ(host.panels[1], "変更あり");
    EXPECT_EQ(host.title, "*t.txt - Tazel");
    EXPECT_EQ(host.panels[2], "7bytes");
}

// The modified mark follows the text, not the edits: undoing back to the
// text on disk clears it (title, status bar, the question on closing),
// redoing away sets it again, and a save in the middle of the undo list
// moves the point that counts as unmodified.
TEST_F(MainTest, UndoingBackToTheSavedTextClearsTheModifiedMark) {
    Start();
    const std::string file = Doc("t.txt", "ab\r\ncd");
    Open(file);
    auto expectModified = [&](bool modified, const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(M().Modified(), modified);
        EXPECT_EQ(host.panels[1], modified ? "変更あり" : "");
        EXPECT_EQ(host.title, std::string(modified ? "*" : "") + "t.txt - Tazel");
    };
    // Redo has no menu item; the key (Ctrl+Y, Shift+Ctrl+Z) goes to the editor.
    auto undo = [&] { M().RunCommand([&] { E().Undo(); }); };
    auto redo = [&] { M().RunCommand([&] { E().Redo(); }); };
    Type("x");
    Type("y");
    expectModified(true, "typed");
    undo();
    expectModified(true, "one undo of two");
    undo();
    // Two undos return exactly the opened text, so the mark goes down even though edits happened.
    EXPECT_EQ(M().Editor1().GetText(), "ab\r\ncd");
    expectModified(false, "undone to the opened text");
    const std::size_t asked = host.messages.size();
    EXPECT_TRUE(M().FormCloseQuery()) << "nothing to save: no question on closing";
    EXPECT_EQ(host.messages.size(), asked);
    redo();
    expectModified(true, "redone");

    Click("Save1");
    EXPECT_EQ(docs.Read("t.txt"), "xab\r\ncd");
    // The save moves the unmodified point to the text with x, while x is still undoable.
    expectModified(false, "saved with one edit undoable");
    undo();
    expectModified(true, "undone below the save");
    redo();
    expectModified(false, "redone to the saved text");
    redo();
    expectModified(true, "redone past the saved text");
}

TEST_F(MainTest, SaveOfUntitledAsksForANameAndWritesTheChosenCode) {
    Start();
    Type("\x82\xa0" "a\r\nb");  // あa / b
    std::string target = (docs / "new.txt").string();
    // The dialog returns code index 4 and line-end index 2.
    host.saveAnswers.push_back(TSaveDialogResult{target, 4 /* Unicode */, 2 /* LF */});
    M().MenuClick(M().MenuItem("Save1"));
    ASSERT_EQ(host.saveRequests.size(), 1u);
    // The output is a 2-byte mark followed by four 2-byte units, 10 bytes in all; the typed CR LF
    // became one LF unit.
    EXPECT_EQ(docs.Read("new.txt"), std::string("\xFF\xFE\x42\x30" "a\x00\n\x00" "b\x00", 10));
    EXPECT_EQ(host.panels[5], "Unicode");
    EXPECT_EQ(host.panels[6], "LF");
    EXPECT_EQ(M().CurrentPath(), target);
    EXPECT_FALSE(M().Modified());
    EXPECT_EQ(host.title, "new.txt - Tazel");
    EXPECT_EQ(M().FileCommands().RecentFiles()[0], target);
}

TEST_F(MainTest, SaveOfAUtf8FileKeepsItsMark) {
    Start();
    std::string file = Doc("u.html", "\xEF\xBB\xBF\xE3\x81\x82\xF0\x9F\x98\x80\n");
    Open(file);
    EXPECT_EQ(host.panels[5], "UTF-8");
    EXPECT_EQ(host.panels[6], "LF");
    Type("b");
    M().MenuClick(M().MenuItem("Save1"));
    EXPECT_TRUE(host.saveRequests.empty());
    EXPECT_TRUE(host.messages.empty());
    // The mark stays, "b" goes in before the first character, and the four-byte character comes
    // back unchanged.
    EXPECT_EQ(docs.Read("u.html"), "\xEF\xBB\xBF" "b\xE3\x81\x82\xF0\x9F\x98\x80\n");
    EXPECT_EQ(host.panels[5], "UTF-8");
}

// Answering Yes to the save question and confirming the dialog as it starts
// writes the document in its own code and line end.
TEST_F(MainTest, SaveAsStartsWithTheDocumentsOwnNameCodeAndLineEnd) {
    Start();
    Type("x");
    // A nullopt answers the dialog with a cancel, so only the request is checked.
    host.saveAnswers.push_back(std::nullopt);
    M().MenuClick(M().MenuItem("SaveAs1"));
    ASSERT_EQ(host.saveRequests.size(), 1u);
    // For an untitled document the name starts empty, and the code and line end are the
    // new-document ones.
    EXPECT_EQ(host.saveRequests[0].fileName, "");
    // A first start's new document.
    EXPECT_EQ(host.saveRequests[0].CCindex, scUtf8N);
    EXPECT_EQ(host.saveRequests[0].RCindex, srLf);

    std::string file = Doc("page.html", "<p>\xE2\x80\x94\xE3\x80\x9C</p>\n");
    Open(file);
    Type("a");
    // Save the changes? Yes. Overwrite? Yes.
    host.answers = {TModalResult::mrYes, TModalResult::mrYes};
    host.saveAnswers.push_back(TSaveDialogResult{file, scUtf8N, srLf});
    // New with edits asks whether to save. Yes brings up the save dialog, which starts from the
    // file's own name, UTF-8N and LF.
    M().MenuClick(M().MenuItem("New1"));
    ASSERT_EQ(host.saveRequests.size(), 2u);
    EXPECT_EQ(host.saveRequests[1].fileName, file);
    EXPECT_EQ(host.saveRequests[1].CCindex, scUtf8N);
    EXPECT_EQ(host.saveRequests[1].RCindex, srLf);
    // The file is written in the same code, with "a" at the front.
    EXPECT_EQ(docs.Read("page.html"), "a<p>\xE2\x80\x94\xE3\x80\x9C</p>\n");
}

// Saving in a Japanese code: conventional forms without a question, then
// character references in HTML (Yes by default) or "?" elsewhere (No by
// default), and No writes nothing.
TEST_F(MainTest, SaveInAJapaneseCodeAsksAboutCharactersItCannotHold) {
    // Each case gives the target name, the code picked, the answer to the characters question, the
    // expected bytes (empty means untouched) and that question's default button.
    struct Case {
        const char* name;
        int code;
        TModalResult answer;
        std::string bytes;  // empty: not written
        TMsgDlgBtn defaultButton;
    } cases[] = {
        {"page.html", scSjis, TModalResult::mrYes, "\x81\x60&#x1F600;\x81\x5C", mbYes},
        {"page.xhtml", scEuc, TModalResult::mrYes, "\xA1\xC1&#x1F600;\xA1\xBD", mbYes},
        {"page.htm", scJis, TModalResult::mrNo, "", mbYes},
        {"note.txt", scSjis, TModalResult::mrYes, "\x81\x60?\x81\x5C", mbNo},
        {"note.txt", scEuc, TModalResult::mrNo, "", mbNo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.code));
        Start();
        std::string file = Doc(c.name, "\xE3\x80\x9C\xF0\x9F\x98\x80\xE2\x80\x94");
        Open(file);
        host.messages.clear();
        // The first Yes answers the overwrite question; the second answer is for the characters
        // question.
        host.answers = {TModalResult::mrYes, c.answer};
        host.saveAnswers.push_back(TSaveDialogResult{file, c.code, srCrLf});
        EXPECT_EQ(M().FileCommands().SaveAs1Click(), !c.bytes.empty());
        // The overwrite question, then ours.
        ASSERT_EQ(host.messages.size(), 2u);
        // Two of the three characters have forms in the target code, so only the one without a
        // form is counted, hence "1 個".
        EXPECT_NE(host.messages[1].text.find("1 個"), std::string::npos) << host.messages[1].text;
        EXPECT_EQ(host.messages[1].defaultButton, c.defaultButton);
        // Answering No leaves the UTF-8 file on disk as it was.
        EXPECT_EQ(docs.Read(c.name), c.bytes.empty() ? "\xE3\x80\x9C\xF0\x9F\x98\x80\xE2\x80\x94" : c.bytes);
        host.answers.clear();
    }
}

TEST_F(MainTest, SaveAfterTheFileWasDeletedWritesItAnew) {
    Start();
    std::string file = Doc("gone.txt", "abc");
    Open(file);
    // The file is removed after opening, and the save writes it again with no box.
    fs::remove(file);
    Type("x");
    M().MenuClick(M().MenuItem("Save1"));
    EXPECT_EQ(docs.Read("gone.txt"), "xabc");
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(MainTest, SaveOfAReadOnlyFileWritesNothing) {
    Start();
    std::string file = Doc("ro.txt", "abc");
    // With read access only for the owner and group, the title shows the read-only mark both
    // before and after the edit.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    Open(file);
    EXPECT_EQ(host.title, "ro.txt [読み取り専用] - Tazel");
    Type("x");
    EXPECT_EQ(host.title, "*ro.txt [読み取り専用] - Tazel");
    M().MenuClick(M().MenuItem("Save1"));
    // The save is refused before writing: a box, a plain beep, the file unchanged and the edits
    // still marked.
    EXPECT_EQ(LastBox().text, kReadOnlyText);
    EXPECT_EQ(host.beeps.back(), TBeepKind::Plain);
    EXPECT_EQ(docs.Read("ro.txt"), "abc");
    EXPECT_TRUE(M().Modified());
}

TEST_F(MainTest, OverwriteQuestionDefaultsToNo) {
    Start();
    std::string existing = Doc("exists.txt", "old");
    Type("new");
    // The indices 0 and 0 pick the first code and line-end entries.
    host.saveAnswers.push_back(TSaveDialogResult{existing, 0, 0});
    // Enter answers the default button.
    host.answers.push_back(TModalResult::mrNo);
    EXPECT_FALSE(M().FileCommands().SaveAs1Click());
    TMessageBoxRequest box = LastBox();
    EXPECT_EQ(box.text, existing + "は既に存在します。\n上書きしますか?");
    EXPECT_EQ(box.buttons, mbYesNo);
    // The box offers Yes and No, with No as the default.
    EXPECT_EQ(box.defaultButton, mbNo);
    EXPECT_EQ(host.beeps.back(), TBeepKind::Plain);
    EXPECT_EQ(docs.Read("exists.txt"), "old");
    // A refused overwrite keeps the document untitled.
    EXPECT_EQ(M().CurrentPath(), UntitledName);

    host.saveAnswers.push_back(TSaveDialogResult{existing, 0, 0});
    host.answers.push_back(TModalResult::mrYes);
    EXPECT_TRUE(M().FileCommands().SaveAs1Click());
    EXPECT_EQ(docs.Read("exists.txt"), "new");
}

// Save As writes a FIFO or a device in place, which replaces what is there
// as much as writing over a file: the same question comes first. A FIFO
// answered No is never opened (with no reader the write would wait
// forever); a link to a device answered Yes writes into the device and
// leaves it a device.
TEST_F(MainTest, SaveAsOverAFifoOrADeviceAsksFirst) {
    const fs::path fifo = docs.path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path fifoLink = docs.path() / "pipe-link";
    fs::create_symlink(fifo, fifoLink);
    const fs::path nullLink = docs.path() / "null-link";
    fs::create_symlink("/dev/null", nullLink);
    struct Case {
        fs::path target;
        TModalResult answer;
        bool saved;
    };
    // Each case picks a target, answers the overwrite question, and states whether Save As should
    // report success.
    for (const Case& c : {Case{fifo, TModalResult::mrNo, false}, Case{fifoLink, TModalResult::mrNo, false},
                          Case{nullLink, TModalResult::mrYes, true}}) {
        SCOPED_TRACE(c.target.string());
        Start();
        Type("new");
        host.saveAnswers.push_back(TSaveDialogResult{c.target.string(), 0, 0});
        host.answers.push_back(c.answer);
        const std::size_t boxes = host.messages.size();
        EXPECT_EQ(M().FileCommands().SaveAs1Click(), c.saved);
        ASSERT_EQ(host.messages.size(), boxes + 1);
        EXPECT_EQ(LastBox().text, c.target.string() + "は既に存在します。\n上書きしますか?");
        EXPECT_EQ(LastBox().defaultButton, mbNo);
    }
    // After the attempts, the FIFO is still a FIFO and /dev/null is still a character device.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // A dangling link names a file that the save creates: nothing to ask.
    Start();
    Type("new");
    const fs::path dangling = docs.path() / "dangling";
    fs::create_symlink(docs.path() / "made.txt", dangling);
    host.saveAnswers.push_back(TSaveDialogResult{dangling.string(), 0, 0});
    const std::size_t boxes = host.messages.size();
    EXPECT_TRUE(M().FileCommands().SaveAs1Click());
    EXPECT_EQ(host.messages.size(), boxes);
    // The file the link pointed to has been created.
    EXPECT_EQ(docs.Read("made.txt"), "new");
}

TEST_F(MainTest, SaveQuestionAnswers) {
    // Each case gives the answer to the save question, whether the save dialog confirms, and
    // whether New goes on to clear the document.
    struct Case {
        const char* name;
        TModalResult answer;
        bool saveDialogConfirms;
        bool newRuns;
    } cases[] = {
        {"no drops the edits", TModalResult::mrNo, false, true},
        {"cancel keeps the document", TModalResult::mrCancel, false, false},
        {"box closed keeps the document", TModalResult::mrNone, false, false},
        {"yes and saved goes on", TModalResult::mrYes, true, true},
        // The user asked to keep the edits; cancelling the save dialog must
        // not throw them away.
        {"yes and the save cancelled keeps the document", TModalResult::mrYes, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        Type("edit");
        host.answers.push_back(c.answer);
        if (c.saveDialogConfirms) host.saveAnswers.push_back(TSaveDialogResult{(docs / "saved.txt").string(), 0, 0});
        M().MenuClick(M().MenuItem("New1"));
        EXPECT_EQ(host.messages.at(0).text, kAskSaveText);
        EXPECT_EQ(host.messages.at(0).buttons, mbYesNoCancel);
        EXPECT_EQ(host.beeps.at(0), TBeepKind::Exclamation);
        // The save dialog comes up only after Yes.
        EXPECT_EQ(host.saveRequests.size(), c.answer == TModalResult::mrYes ? 1u : 0u);
        // A cleared document has length 0; a kept one still holds the four bytes of "edit".
        EXPECT_EQ(M().Editor1().GetTextLen(), c.newRuns ? 0 : 4);
        EXPECT_EQ(M().Modified(), !c.newRuns);
        EXPECT_EQ(host.title, c.newRuns ? "新規作成 - Tazel" : "*新規作成 - Tazel");
    }
}

TEST_F(MainTest, ExitAndClosing) {
    Start();
    bool closed = false;
    // The host calls this when the window is asked to close, and closed records whether closing
    // was allowed.
    host.onCloseWindow = [&] { closed = M().FormCloseQuery(); };
    M().MenuClick(M().MenuItem("Exit1"));
    EXPECT_TRUE(closed);
    // With no edits, Exit closes without a question.
    EXPECT_TRUE(host.messages.empty());

    Type("x");
    closed = false;
    host.answers = {TModalResult::mrCancel};
    M().MenuClick(M().MenuItem("Exit1"));
    // Cancel stops Exit before it asks the window to close, so the count stays at the 1 from the
    // first Exit.
    EXPECT_EQ(host.closeRequests, 1);

    // No: the flag goes down, so closing does not ask again.
    host.answers = {TModalResult::mrNo};
    M().MenuClick(M().MenuItem("Exit1"));
    EXPECT_EQ(host.closeRequests, 2);
    EXPECT_TRUE(closed);
    // There are two boxes in all, one for each Exit with edits. After No the flag is down, so the
    // close that follows asks nothing.
    EXPECT_EQ(host.messages.size(), 2u);

    Type("y");
    host.answers = {TModalResult::mrCancel};
    // Called directly, FormCloseQuery refuses on Cancel and allows on No.
    EXPECT_FALSE(M().FormCloseQuery());
    host.answers = {TModalResult::mrNo};
    EXPECT_TRUE(M().FormCloseQuery());
}

TEST_F(MainTest, OpenUsesTheCodeChoiceAndFailuresLeaveTheDocument) {
    Start();
    std::string good = Doc("good.txt", "abc");
    Open(good);
    // A missing file.
    host.openAnswers.push_back(TOpenDialogResult{(docs / "missing.txt").string(), 0});
    M().MenuClick(M().MenuItem("Open1"));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].type, TMsgDlgType::mtError);
    EXPECT_NE(host.messages[0].text.find("missing.txt"), std::string::npos);
    // A failed open leaves the current document, its code label and the recent list untouched.
    EXPECT_EQ(M().CurrentPath(), good);
    EXPECT_EQ(M().Editor1().GetText(), "abc");
    EXPECT_EQ(host.panels[5], "SJIS");
    EXPECT_EQ(M().FileCommands().RecentFiles()[0], good);
    EXPECT_TRUE(M().FileCommands().RecentFiles()[1].empty());

    // Forced UTF-8 on bytes that are not all UTF-8: they are kept, the user
    // is told where the first one is, and a save gives the same bytes back.
    std::string bad = Doc("bad.txt", "\xEF\xBB\xBF" "a\n\x82\xa0\xff\n");
    // Index 4 forces UTF-8 here.
    host.openAnswers.push_back(TOpenDialogResult{bad, 4});
    M().MenuClick(M().MenuItem("Open1"));
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1].type, TMsgDlgType::mtWarning);
    EXPECT_NE(host.messages[1].text.find("3 個"), std::string::npos) << host.messages[1].text;
    EXPECT_NE(host.messages[1].text.find("2 行目"), std::string::npos) << host.messages[1].text;
    EXPECT_EQ(host.panels[5], "UTF-8");
    Type("z");
    M().MenuClick(M().MenuItem("Save1"));
    // The saved bytes match the file, with only "z" added after the mark.
    EXPECT_EQ(docs.Read("bad.txt"), "\xEF\xBB\xBF" "za\n\x82\xa0\xff\n");

    // The choice reaches the decoder: JIS forced on plain bytes.
    std::string jis = Doc("jis.txt", "\x1b$B$\"\x1b(B");
    // Index 2 forces JIS, and the editor holds the converted bytes, not the escape sequences.
    host.openAnswers.push_back(TOpenDialogResult{jis, 2});
    M().MenuClick(M().MenuItem("Open1"));
    EXPECT_EQ(host.panels[5], "JIS");
    EXPECT_EQ(M().Editor1().GetText(), "\x82\xa0");
}

TEST_F(MainTest, NewUnbindsTheDocument) {
    Start();
    std::string file = Doc("n.html", "abc");
    fs::permissions(file, fs::perms::owner_read);
    Open(file);
    // New without edits asks nothing and returns to an untitled document with the new-document
    // labels.
    M().MenuClick(M().MenuItem("New1"));
    EXPECT_EQ(M().CurrentPath(), UntitledName);
    EXPECT_EQ(host.title, "新規作成 - Tazel");
    // The new-document labels of a first start.
    EXPECT_EQ(host.panels[5], "UTF-8N");
    EXPECT_EQ(host.panels[6], "LF");
    EXPECT_EQ(host.panels[2], "0bytes");
    EXPECT_EQ(M().Editor1().Fountain().Commenter(), ">");
}

// ---------------------------------------------------------------- recent files

TEST_F(MainTest, RecentListMovesAndDrops) {
    Start();
    std::vector<std::string> files;
    // Eleven files; the first ten fill the 10-entry list.
    for (int i = 0; i < 11; ++i) files.push_back(Doc("f" + std::to_string(i) + ".txt", "x"));
    for (int i = 0; i < 10; ++i) Open(files[static_cast<std::size_t>(i)]);
    // Now item n holds f(9-n). Opening item 3 moves it to the top.
    Open(files[6]);
    const auto& r = M().FileCommands().RecentFiles();
    std::vector<int> order = {6, 9, 8, 7, 5, 4, 3, 2, 1, 0};
    // f6 moves from item 3 to the top, and f9, f8 and f7 each move down one; the rest keep their
    // places.
    for (int n = 0; n < 10; ++n) EXPECT_EQ(r[static_cast<std::size_t>(n)], files[static_cast<std::size_t>(order[static_cast<std::size_t>(n)])]) << n;
    // An eleventh file drops the tenth.
    Open(files[10]);
    EXPECT_EQ(r[0], files[10]);
    // f0 was last and drops out, so f1 is now item 9.
    EXPECT_EQ(r[9], files[1]);
    TMenuItem& item0 = M().MenuItem("mnuRecentFile0");
    // Each caption carries "&" with the index, followed by the full path.
    EXPECT_EQ(item0.Caption, "&0 " + files[10]);
    EXPECT_TRUE(item0.Visible);
    // The list is written at once, so Rct9 already holds f1.
    EXPECT_EQ(Ini().ReadString("File", "Rct9", ""), files[1]);
}

TEST_F(MainTest, RecentEntriesAreCaseSensitiveAndSurviveARestart) {
    Start();
    std::string lower = Doc("case.txt", "x");
    std::string upper = Doc("CASE.txt", "y");
    Open(lower);
    Open(upper);
    // Paths that differ only in case are two entries.
    EXPECT_EQ(M().FileCommands().RecentFiles()[0], upper);
    EXPECT_EQ(M().FileCommands().RecentFiles()[1], lower);

    Start();
    EXPECT_EQ(M().FileCommands().RecentFiles()[0], upper);
    EXPECT_EQ(M().FileCommands().RecentFiles()[1], lower);
    // Only as many menu items as there are entries are visible.
    EXPECT_TRUE(M().MenuItem("mnuRecentFile1").Visible);
    EXPECT_FALSE(M().MenuItem("mnuRecentFile2").Visible);
    M().MenuClick(M().MenuItem("mnuRecentFile1"));
    EXPECT_EQ(M().CurrentPath(), lower);
    EXPECT_EQ(M().FileCommands().RecentFiles()[0], lower);

    fs::remove(upper);
    M().MenuClick(M().MenuItem("mnuRecentFile1"));
    // A deleted entry brings a not-found box; the list keeps it where it was, and the document
    // stays.
    EXPECT_EQ(LastBox().text, kFileNotFoundText);
    EXPECT_EQ(M().FileCommands().RecentFiles()[1], upper);
    EXPECT_EQ(M().CurrentPath(), lower);
}

// ---------------------------------------------------------------- dropped files

TEST_F(MainTest, DroppedImageGetsATagWithARelativeSource) {
    fs::create_directories(docs / "site/docs");
    fs::create_directories(docs / "site/img");
    // A PNG signature, then an IHDR whose width and height fields are 0x10 = 16 and 9.
    std::string png = docs.Write("site/img/photo.PNG", std::string("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR\x00\x00\x00\x10\x00\x00\x00\x09", 24)).string();
    std::string jpeg = docs.Write("site/img/photo.JPEG", "not a JFIF file").string();

    Start();
    M().FileCommands().Editor1DropFiles({jpeg});
    // For an untitled document the src is just the file name, and bytes with no readable size give
    // 0 and 0.
    EXPECT_EQ(M().Editor1().GetText(), "<img src=\"photo.JPEG\" width=\"0\" height=\"0\" alt=\"\">");

    Open(Doc("site/docs/a.html", ""));
    M().FileCommands().Editor1DropFiles({png, jpeg});
    // Only the first of the two dropped files is inserted, and its src runs from the document's
    // folder: ../img/.
    EXPECT_EQ(M().Editor1().GetText(), "<img src=\"../img/photo.PNG\" width=\"16\" height=\"9\" alt=\"\">");
    EXPECT_TRUE(M().Modified());
    EXPECT_EQ(host.title, "*a.html - Tazel");
}

TEST_F(MainTest, DroppedCameraPhotoAndWebpGetTheirSizes) {
    // A camera's layout: Exif (with a 16 x 8 thumbnail of its own) and no
    // JFIF header before the photo's frame header of 640 x 480.
    const std::string thumb("\xFF\xD8\xFF\xC0\x00\x0B\x08\x00\x08\x00\x10\x01\x01\x11\x00\xFF\xD9", 17);
    std::string exif = std::string("Exif\0\0MM\0\x2A", 10) + std::string(2000, '\0') + thumb;
    // The APP1 length counts its own two bytes: 10 + 2000 + 17 = 2027 bytes of Exif give n = 2029,
    // written high byte first.
    const std::size_t n = exif.size() + 2;
    const std::string photo = std::string("\xFF\xD8\xFF\xE1", 4) + static_cast<char>(n >> 8) +
                              static_cast<char>(n & 0xFF) + exif +
                              std::string("\xFF\xC0\x00\x0B\x08\x01\xE0\x02\x80\x01\x01\x11\x00", 13);
    Start();
    M().FileCommands().Editor1DropFiles({docs.Write("IMG_0001.JPG", photo).string()});
    EXPECT_EQ(M().Editor1().GetText(), "<img src=\"IMG_0001.JPG\" width=\"640\" height=\"480\" alt=\"\">");
    // The editor is emptied so the WEBP tag is checked on its own.
    M().Editor1().SetText("");
    const std::string webp = std::string("RIFF\x16\x00\x00\x00WEBPVP8L\x0A\x00\x00\x00\x2F", 21) +
                             std::string("\x63\x40\x0C\x00", 4);  // 100 x 50
    M().FileCommands().Editor1DropFiles({docs.Write("a.webp", webp).string()});
    EXPECT_EQ(M().Editor1().GetText(), "<img src=\"a.webp\" width=\"100\" height=\"50\" alt=\"\">");
}

TEST_F(MainTest, DroppedTextFileOpens) {
    Start();
    std::string txt = Doc("drop.txt", "dropped");
    // A dropped text file opens as if chosen with Open.
    M().FileCommands().Editor1DropFiles({txt});
    EXPECT_EQ(M().CurrentPath(), txt);
    EXPECT_EQ(M().Editor1().GetText(), "dropped");
    EXPECT_TRUE(host.messages.empty());

    // Unsaved edits are not dropped unasked.
    Type("x");
    host.answers.push_back(TModalResult::mrCancel);
    // With edits present, the save question comes first, and Cancel keeps the document and its
    // edits.
    M().FileCommands().Editor1DropFiles({Doc("other.txt", "other")});
    EXPECT_EQ(LastBox().text, kAskSaveText);
    EXPECT_EQ(M().CurrentPath(), txt);
    EXPECT_EQ(M().Editor1().GetText(), "xdropped");
}

// ---------------------------------------------------------------- reload on activation

TEST_F(MainTest, ReloadQuestionOncePerActivationUntilAnswered) {
    Start();
    std::string file = Doc("w.txt", "one");
    Open(file);
    // The file is unchanged since opening, so there is no question.
    M().FileCommands().ApplicationEvents1Activate();
    EXPECT_TRUE(host.messages.empty());

    docs.Write("w.txt", "two");
    // The file's time is moved 5 seconds on, so it differs from the one stored at opening.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    host.answers = {TModalResult::mrNo};
    M().FileCommands().ApplicationEvents1Activate();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "ファイル\"" + file + "\"\nは他のアプリケーションによって内容が変更されています。\n再読み込みしますか？");
    EXPECT_EQ(host.messages[0].buttons, mbYesNo);
    EXPECT_EQ(host.beeps.back(), TBeepKind::Exclamation);
    EXPECT_EQ(M().Editor1().GetText(), "one");

    // No stores nothing: the next activation asks again.
    host.answers = {TModalResult::mrYes};
    M().FileCommands().ApplicationEvents1Activate();
    // Yes reloads and stores the new time, so the next activation stays quiet.
    EXPECT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(M().Editor1().GetText(), "two");
    M().FileCommands().ApplicationEvents1Activate();
    EXPECT_EQ(host.messages.size(), 2u);

    // Closing the box another way stores the time too.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    host.answers = {TModalResult::mrNone};
    M().FileCommands().ApplicationEvents1Activate();
    M().FileCommands().ApplicationEvents1Activate();
    // mrNone stores the time as Yes does: two activations bring one box.
    EXPECT_EQ(host.messages.size(), 3u);
}

TEST_F(MainTest, ReactivationWhileTheQuestionIsUpDoesNotAskAgain) {
    Start();
    std::string file = Doc("r.txt", "one");
    Open(file);
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    // Closing the box gives the application the focus back.
    int reactivations = 0;
    host.onMessage = [&](const TMessageBoxRequest&) {
        // The box's handler reactivates once while the box is up, as closing it would; that nested
        // activation must not ask again.
        if (reactivations++ == 0) M().FileCommands().ApplicationEvents1Activate();
    };
    host.answers = {TModalResult::mrNo};
    M().FileCommands().ApplicationEvents1Activate();
    EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(MainTest, ReloadOfADeletedFileShowsTheErrorAndKeepsTheDocument) {
    Start();
    std::string file = Doc("del.txt", "kept");
    Open(file);
    fs::remove(file);
    host.answers = {TModalResult::mrYes};
    M().FileCommands().ApplicationEvents1Activate();
    // The question comes first, then an error box from the failed read, and the text in the editor
    // stays.
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1].type, TMsgDlgType::mtError);
    EXPECT_EQ(M().Editor1().GetText(), "kept");
}

TEST_F(MainTest, NoReloadQuestionWithoutTheWatch) {
    // With CTmSp false, the watch is off and a changed time brings no question.
    Ini().WriteBool("Editor", "CTmSp", false);
    Start();
    std::string file = Doc("nw.txt", "one");
    Open(file);
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    M().FileCommands().ApplicationEvents1Activate();
    EXPECT_TRUE(host.messages.empty());
}

// ---------------------------------------------------------------- colouring set-ups

TEST_F(MainTest, ExtensionSetUps) {
    Ini().WriteInteger("Color", "ClEOF", 0x010203);
    Ini().WriteInteger("Color", "ClBk", 0x0A0B0C);
    Start();
    // Each case gives the left brackets in order, the comment prefix, the hex prefix, and whether
    // the Int colour takes ClEOF; the extension's case does not matter.
    struct Case {
        const char* name;
        std::vector<std::string> lefts;
        const char* commenter;
        const char* hexPrefix;
        bool intIsEof;
    } cases[] = {
        {"a.Html", {">", "!--", "=\"", "='", "\"", "'"}, "", "", false},
        {"a.HTM", {">", "!--", "=\"", "='", "\"", "'"}, "", "", false},
        {"a.pas", {"{", "(*", "'"}, "//", "$", true},
        {"a.P2A", {"{", "(*", "'"}, "//", "$", true},
        {"a.wrb", {"\"", "'"}, "#", "", true},
        {"a.css", {"\"", "'", "/*"}, "", "", true},
        {"a.js", {"\"", "'", "/*"}, "//", "", true},
        {"a.txt", {}, ">", "", false},
        {"noext", {}, ">", "", false},
    };
    TEditorFountain& f = M().Editor1().Fountain();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The Int colour is reset to clNone first, so a value left by the previous case cannot
        // pass.
        f.Colors().Int().SetColor(clNone);
        M().FileCommands().ApplyFileTypeView((docs / c.name).string());
        ASSERT_EQ(f.Brackets().Count(), static_cast<int>(c.lefts.size()));
        for (int i = 0; i < f.Brackets().Count(); ++i) {
            EXPECT_EQ(f.Brackets()[i].LeftBracket(), c.lefts[static_cast<std::size_t>(i)]);
            // Every bracket's background takes ClBk.
            EXPECT_EQ(f.Brackets()[i].ItemColor().BkColor(), 0x0A0B0Cu);
        }
        EXPECT_EQ(f.Commenter(), c.commenter);
        EXPECT_EQ(f.HexPrefix(), c.hexPrefix);
        EXPECT_EQ(f.Colors().Int().Color(), c.intIsEof ? 0x010203u : clNone);
        EXPECT_EQ(f.Reserve().Color(), 0xFF0000u);
    }
    // In HTML the text between tags is drawn in the font colour and the
    // comment colour is left as it was.
    f.Colors().Comment().SetColor(0x55);
    M().FileCommands().ApplyFileTypeView("/x/y.html");
    // The bracket opened by ">" is drawn in colour 0, and the one opened by "!--" in 0x808000.
    EXPECT_EQ(f.Brackets()[0].ItemColor().Color(), 0u);
    EXPECT_EQ(f.Brackets()[1].ItemColor().Color(), 0x808000u);
    EXPECT_EQ(f.Colors().Comment().Color(), 0x55u);
    M().FileCommands().ApplyFileTypeView(UntitledName);
    // The untitled set-up sets the comment colour to 0x808000, replacing 0x55.
    EXPECT_EQ(f.Colors().Comment().Color(), 0x808000u);
}

// ---------------------------------------------------------------- mended faults

TEST_F(MainTest, FailedSaveLeavesFileAndDocument) {
    Start();
    std::string file = Doc("keep.txt", "old");
    Open(file);
    Type("x");
    // Save As onto a read-only file is refused by the write itself.
    std::string ro = Doc("ro.txt", "read only");
    fs::permissions(ro, fs::perms::owner_read);
    host.saveAnswers.push_back(TSaveDialogResult{ro, 3, 2});
    // Yes answers the overwrite question, and the write itself then fails.
    host.answers.push_back(TModalResult::mrYes);
    M().MenuClick(M().MenuItem("SaveAs1"));
    // Two boxes appear: the overwrite question and an error.
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1].type, TMsgDlgType::mtError);
    EXPECT_EQ(docs.Read("ro.txt"), "read only");
    EXPECT_EQ(M().CurrentPath(), file);
    EXPECT_TRUE(M().Modified());
    // The labels still say what the document was read as.
    EXPECT_EQ(host.panels[5], "SJIS");
    EXPECT_EQ(host.panels[6], "CRLF");
    EXPECT_EQ(host.title, "*keep.txt - Tazel");

    // A folder that does not exist.
    host.saveAnswers.push_back(TSaveDialogResult{(docs / "no/such/dir.txt").string(), 0, 0});
    // Nothing exists at that name, so there is no overwrite question; the error comes from the
    // write.
    M().MenuClick(M().MenuItem("SaveAs1"));
    EXPECT_EQ(host.messages.back().type, TMsgDlgType::mtError);
    EXPECT_EQ(M().CurrentPath(), file);
    // Neither failed attempt touches the original file.
    EXPECT_EQ(docs.Read("keep.txt"), "old");
}

TEST_F(MainTest, ZeroByteKeepsTheRestOfTheFileWithOneWarning) {
    Start();
    std::string file = Doc("zero.txt", std::string("ab\0cd\0\0ef\n", 10));
    Open(file);
    // The three NULs become three spaces. The LF is shown as CR LF, while panel 6 keeps LF.
    EXPECT_EQ(M().Editor1().GetText(), "ab cd  ef\r\n");
    EXPECT_EQ(host.panels[6], "LF");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].type, TMsgDlgType::mtWarning);
    // One warning counts all three.
    EXPECT_NE(host.messages[0].text.find("3"), std::string::npos);
    M().MenuClick(M().MenuItem("Save1"));
    // The save writes LF again, and the spaces stay.
    EXPECT_EQ(docs.Read("zero.txt"), "ab cd  ef\n");
}

// When the table of extension characters is full, characters that get no
// code become "?": the user is told, and saving over the file asks.
TEST_F(MainTest, ReplacedCharactersAreToldAndSavingOverAsks) {
    Start();
    ClearExtensionCharsForTesting();
    std::string fill;
    // Each code point from 0x20000 on is encoded as four UTF-8 bytes: F0 with the top bits, then
    // three continuation bytes of 6 bits each. Converting them all fills the table.
    for (char32_t c = 0x20000; c < 0x20000 + kUserDefinedCodeCount; ++c)
        fill += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                 static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    Utf8ToCp932(fill);
    ASSERT_EQ(ExtensionCharCount(), kUserDefinedCodeCount);
    // "é" and "ü" have no Shift_JIS form and get no code now.
    const std::string utf8 = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E caf\xC3\xA9 \xC3\xBC\n";  // 日本語 café ü
    std::string file = Doc("latin.txt", utf8);
    Open(file);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].type, TMsgDlgType::mtWarning);
    // é and ü are the 2 replaced characters.
    EXPECT_NE(host.messages[0].text.find(" 2 "), std::string::npos);

    host.answers = {TModalResult::mrNo};
    M().MenuClick(M().MenuItem("Save1"));
    // Saving over the opened file asks, with No as the default, and No leaves the UTF-8 file as it
    // was.
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1].buttons, mbYesNo);
    EXPECT_EQ(host.messages[1].defaultButton, mbNo);
    EXPECT_EQ(docs.Read("latin.txt"), utf8);

    // Saving under another name does not ask; the original stays.
    host.saveAnswers.push_back(TSaveDialogResult{(docs / "copy.txt").string(), 3, 2});
    M().MenuClick(M().MenuItem("SaveAs1"));
    // Saving under another name asks nothing. The first nine bytes come out unchanged, and the two
    // replaced characters come out as "?".
    EXPECT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(docs.Read("copy.txt"), "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E caf? ?\n");

    // Once the user agreed, or saved, the question is not asked again.
    Open(file);
    host.answers = {TModalResult::mrYes};
    // After the file is opened again the question returns, and Yes writes over the original.
    M().MenuClick(M().MenuItem("Save1"));
    EXPECT_EQ(docs.Read("latin.txt"), "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E caf? ?\n");
    std::size_t shown = host.messages.size();
    M().MenuClick(M().MenuItem("Save1"));
    // A second save asks nothing.
    EXPECT_EQ(host.messages.size(), shown);
    ClearExtensionCharsForTesting();
}

TEST_F(MainTest, PropertiesShowOurOwnDialog) {
    Start();
    // For an untitled document there is nothing to show.
    M().MenuClick(M().MenuItem("Property1"));
    EXPECT_TRUE(host.properties.empty());
    std::string file = Doc("prop.html", "12345");
    // Mode 0640 appears as rw-r-----.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Open(file);
    M().MenuClick(M().MenuItem("Property1"));
    ASSERT_EQ(host.properties.size(), 1u);
    const TFileProperties& p = host.properties[0];
    EXPECT_EQ(p.name, "prop.html");
    EXPECT_EQ(p.folder, docs.path().string());
    EXPECT_EQ(p.size, 5u);
    EXPECT_EQ(p.permissions, "rw-r-----");
    // The time text is 19 characters long.
    EXPECT_EQ(p.lastWrite.size(), 19u);
    EXPECT_FALSE(p.readOnly);

    fs::remove(file);
    M().MenuClick(M().MenuItem("Property1"));
    // A deleted file brings the not-found box.
    EXPECT_EQ(LastBox().text, kFileNotFoundText);
}

TEST_F(MainTest, AnExceptionOutOfACommandIsShownAndTheProgramGoesOn) {
    Start();
    // A menu item added at run time, whose handler throws.
    TMenuItem& item = M().MenuItem("Option1").Add("Boom1", "Boom");
    item.OnClick = [](TMenuItem&) { throw std::runtime_error("壊れました"); };
    M().MenuClick(item);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].type, TMsgDlgType::mtError);
    // The exception's text becomes an error box, and the title still shows the document
    // unmodified.
    EXPECT_EQ(host.messages[0].text, "壊れました");
    EXPECT_EQ(host.title, "新規作成 - Tazel");
}

TEST(FileTime, ZeroForAMissingFileAndChangesWithTheFile) {
    test::TempDir dir;
    // A missing file gives 0.
    EXPECT_EQ(FileTimeOf((dir / "none").string()), 0);
    std::string f = dir.Write("t", "x").string();
    double t1 = FileTimeOf(f);
    EXPECT_GT(t1, 40000);  // after the year 2009
    fs::last_write_time(f, fs::last_write_time(f) + std::chrono::milliseconds(300));
    // A 300 ms move is enough to change the value.
    EXPECT_NE(FileTimeOf(f), t1);
}

}  // namespace
}  // namespace tazel
