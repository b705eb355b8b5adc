// The grep window's logic through a scripted host: settings and histories,
// the folder checks, the busy state while searching, cancel, unreadable
// files, closing during a search and opening a hit at its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/search/grep_form.h"
#include "app/scripted_host.h"
#include "app/tazel_main.h"
#include "platform/ini_file.h"
#include "main_fixture.h"

namespace tazel {
namespace {

namespace fs = std::filesystem;

using Host = test::PumpingHost;

class GrepFormTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(docs.path() / "sub");
        docs.Write("a.txt", "hit one\nnone\nhit two\n");
        docs.Write("b.htm", "<p>hit</p>\n");
        docs.Write("sub/c.txt", "x\r\nhit\r\n");
        docs.Write("d.dat", "hit\n");
    }
    TGrepForm1& Form() {
        if (!form) {
            form = std::make_unique<TGrepForm1>(host, Ini().FileName().string(), TWindowBounds{10, 20, 600, 400});
            form->OnStateChange = [this] {
                states.push_back({form->Busy(), form->StopEnabled(), form->InputsEnabled(), form->ProgressVisible(),
                                  form->ProgressMax(), form->ProgressPosition()});
            };
        }
        return *form;
    }
    TIniFile Ini() { return TIniFile(home / "Find.ini"); }
    // Writes {section, key, value} rows into "Find.ini".
    void Put(std::initializer_list<std::array<const char*, 3>> rows) {
        TIniFile ini = Ini();
        for (const auto& r : rows) ini.WriteString(r[0], r[1], r[2]);
    }
    std::string Docs() { return docs.path().string(); }

    struct State {
        bool busy, stop, inputs, progress;
        int max, pos;
    };
    test::TempDir home, docs;
    Host host;
    std::unique_ptr<TGrepForm1> form;
    std::vector<State> states;
};

// A new settings file gives the defaults read here: Fuzzy and SubDirOn on, the four extensions,
// and the selection passed to FormShow as the only pattern history entry, with its line break
// shown as the four characters backslash-r-backslash-n.
TEST_F(GrepFormTest, FreshSettingsAndTheSelectionFirst) {
    TGrepForm1& f = Form();
    f.FormShow("a\r\nb");
    EXPECT_TRUE(f.Fuzzy);
    EXPECT_TRUE(f.SubDirOn);
    EXPECT_EQ(f.ExtText, "htm;html;css;txt");
    EXPECT_EQ(f.Top, 120);  // the main window's top + 100
    // Both come from the bounds {10, 20, 600, 400} given in Form(): top 20 + 100 = 120 and left 10
    // + 100 = 110.
    EXPECT_EQ(f.Left, 110);
    EXPECT_EQ(f.GrepItems, (std::vector<std::string>{"a\\r\\nb"}));
    EXPECT_EQ(f.GrepText, "a\\r\\nb");
    EXPECT_EQ(f.FolderText, "");
    EXPECT_EQ(f.MatchCountCaption(), "Hit数 : 0");
    EXPECT_FALSE(f.Busy());
}

TEST_F(GrepFormTest, SettingsAndHistoriesAreReadBack) {
    // Patterns are stored in double quotes so that leading and trailing spaces survive, as " pad "
    // shows; folders are stored bare.
    Put({{"Win", "GTop", "5"},
         {"Win", "GLeft", "6"},
         {"Grep", "Fuzzy", "0"},
         {"Grep", "SubDirOn", "0"},
         {"Grep", "ExtStr", "txt"},
         {"Grep", "DCount", "2"},
         {"Grep", "Dir1", "/one"},
         {"Grep", "Dir2", "/two"},
         {"Search", "TCount", "2"},
         {"Search", "Text1", "\" pad \""},
         {"Search", "Text2", "\"x\""}});
    TGrepForm1& f = Form();
    f.FormShow("");
    EXPECT_EQ(f.Top, 5);
    EXPECT_EQ(f.Left, 6);
    EXPECT_FALSE(f.Fuzzy);
    EXPECT_FALSE(f.SubDirOn);
    EXPECT_EQ(f.ExtText, "txt");
    EXPECT_EQ(f.GrepItems, (std::vector<std::string>{" pad ", "x"}));
    // The first history entry of each list fills its field.
    EXPECT_EQ(f.GrepText, " pad ");
    EXPECT_EQ(f.FolderItems, (std::vector<std::string>{"/one", "/two"}));
    EXPECT_EQ(f.FolderText, "/one");
}

TEST_F(GrepFormTest, HistoriesKeepNoEmptyEntriesAndNoLineBreaksInTheFile) {
    // A count larger than the entries (a file edited by hand) gives no
    // empty list rows.
    Put({{"Search", "TCount", "3"},
         {"Search", "Text1", "\"a\""},
         {"Search", "Text3", "\"b\""},
         {"Grep", "DCount", "2"},
         {"Grep", "Dir2", "/d"}});
    // Text2 and Dir1 are missing from the file, so they are skipped rather than shown as blank
    // rows.
    TGrepForm1& f = Form();
    f.FormShow("");
    EXPECT_EQ(f.GrepItems, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(f.FolderItems, (std::vector<std::string>{"/d"}));

    // A pasted pattern with a line break cannot break the settings file.
    f.GrepText = "hit\r\nx";
    f.FolderText = Docs();
    f.GrepSearchBtn1Click();
    // Each of the CR and LF is replaced by a space, so "hit\r\nx" is stored as "hit" + two spaces
    // + "x".
    EXPECT_EQ(Ini().ReadString("Search", "Text1", ""), "hit  x");
    // The entry read from the file moves down one place below the new one.
    EXPECT_EQ(Ini().ReadString("Search", "Text2", ""), "a");
    EXPECT_EQ(home.Read("Find.ini").find("hit\r"), std::string::npos);
    EXPECT_EQ(Ini().ReadString("Grep", "Dir1", ""), Docs());
    EXPECT_EQ(home.Read("Find.ini").find("Dir1=\""), std::string::npos) << "folders are written without quotes";
}

TEST_F(GrepFormTest, FolderMistakesWarnWithoutSearching) {
    TGrepForm1& f = Form();
    f.FormShow("");
    f.GrepText = "hit";
    // The three cases are an empty field, a path that does not exist, and a path that names a file
    // rather than a folder; each must give exactly one warning and one exclamation beep.
    struct {
        std::string folder, text;
    } cases[] = {
        {"", "ディレクトリを指定してください。"},
        {Docs() + "/none", "ディレクトリ \"" + Docs() + "/none\" が見つかりません。"},
        {Docs() + "/a.txt", "ディレクトリ \"" + Docs() + "/a.txt\" が見つかりません。"},
    };
    for (const auto& c : cases) {
        host.messages.clear();
        host.beeps.clear();
        f.FolderText = c.folder;
        f.GrepSearchBtn1Click();
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, c.text);
        EXPECT_EQ(host.messages[0].type, TMsgDlgType::mtWarning);
        EXPECT_EQ(host.beeps, (std::vector<TBeepKind>{TBeepKind::Exclamation}));
    }
    EXPECT_TRUE(f.Rows().empty());
    // Histories are saved only when a search runs, so after three refusals Find.ini was never
    // created.
    EXPECT_FALSE(fs::exists(Ini().FileName()));  // nothing searched, nothing saved
}

TEST_F(GrepFormTest, SearchShowsBusyStateRowsAndSavesHistories) {
    TGrepForm1& f = Form();
    f.FormShow("");
    f.GrepText = "hit";
    f.FolderText = Docs();
    f.ExtText = "txt;htm";
    states.clear();
    // States recorded during FormShow are dropped first, so states[0] is the first change made by
    // the search itself.
    f.GrepSearchBtn1Click();
    ASSERT_EQ(f.Rows().size(), 4u);
    EXPECT_EQ(f.Rows()[0].FileName, Docs() + "/a.txt");
    // Line numbers start at 1.
    EXPECT_EQ(f.Rows()[1].LineNo, 3);
    EXPECT_EQ(f.Rows()[1].Line, "hit two");
    EXPECT_EQ(f.Rows()[2].FileName, Docs() + "/sub/c.txt");  // all .txt first, then .htm
    // The CR of c.txt's CRLF line end is not kept in the shown line.
    EXPECT_EQ(f.Rows()[2].Line, "hit");
    EXPECT_EQ(f.Rows()[3].FileName, Docs() + "/b.htm");
    EXPECT_EQ(f.MatchCountCaption(), "Hit数 : 4");
    ASSERT_GE(states.size(), 3u);
    // Busy from the start to the last row; idle again at the end.
    const State& first = states[0];
    EXPECT_TRUE(first.busy && first.stop && !first.inputs && first.progress);
    EXPECT_EQ(first.max, 2);  // three files
    for (std::size_t i = 0; i + 1 < states.size(); ++i) EXPECT_TRUE(states[i].busy) << i;
    // The progress position reaches the last file's index (2) in the state just before the final
    // idle one.
    EXPECT_EQ(states[states.size() - 2].pos, 2);
    const State& last = states.back();
    EXPECT_TRUE(!last.busy && !last.stop && last.inputs && !last.progress);
    // The host is pumped repeatedly during the search, and this is what lets the stop and close
    // tests below act mid-search.
    EXPECT_GT(host.processMessagesCalls, 3);
    EXPECT_TRUE(host.messages.empty());

    TIniFile ini = Ini();
    // The histories were empty, so each now holds just this one entry.
    EXPECT_EQ(ini.ReadString("Search", "TCount", ""), "1");
    EXPECT_EQ(ini.ReadString("Search", "Text1", ""), "hit");
    EXPECT_EQ(ini.ReadString("Grep", "DCount", ""), "1");
    EXPECT_EQ(ini.ReadString("Grep", "Dir1", ""), Docs());
    EXPECT_EQ(ini.ReadString("Grep", "ExtStr", ""), "txt;htm");
    EXPECT_EQ(ini.ReadString("Grep", "Fuzzy", ""), "1");

    // A new search starts with an empty list; no extension takes every file.
    f.ExtText = "";
    f.SubDirOn = false;
    f.GrepSearchBtn1Click();
    EXPECT_EQ(f.Rows().size(), 4u);  // a.txt (2), b.htm, d.dat
    EXPECT_EQ(f.Rows()[3].FileName, Docs() + "/d.dat");
}

// The pattern history is capped at 32 entries and the folder history at 8; a new entry goes to the
// top and pushes the last one out.
TEST_F(GrepFormTest, HistoriesMoveToTheTopAndAreCut) {
    TIniFile ini = Ini();
    ini.WriteString("Search", "TCount", "32");
    for (int i = 1; i <= 32; ++i) ini.WriteString("Search", "Text" + std::to_string(i), "\"p" + std::to_string(i) + "\"");
    ini.WriteString("Grep", "DCount", "8");
    for (int i = 1; i <= 8; ++i) ini.WriteString("Grep", "Dir" + std::to_string(i), "/d" + std::to_string(i));
    TGrepForm1& f = Form();
    f.FormShow("");
    ASSERT_EQ(f.GrepItems.size(), 32u);
    f.GrepText = "new";
    f.FolderText = Docs();
    f.GrepSearchBtn1Click();
    EXPECT_EQ(f.GrepItems.size(), 32u);
    EXPECT_EQ(f.GrepItems[0], "new");
    EXPECT_EQ(f.GrepItems[1], "p1");
    EXPECT_EQ(f.GrepItems[31], "p31");  // p32 fell off
    EXPECT_EQ(f.FolderItems.size(), 8u);
    EXPECT_EQ(f.FolderItems[0], Docs());
    // /d8 is dropped and /d1 to /d7 move down one place.
    EXPECT_EQ(f.FolderItems[7], "/d7");
    f.GrepText = "p20";  // an equal entry moves up
    f.GrepSearchBtn1Click();
    EXPECT_EQ(f.GrepItems[0], "p20");
    EXPECT_EQ(f.GrepItems[1], "new");
    // Searching an entry that is already in the list moves it to the top with no duplicate, so the
    // size stays at 32.
    EXPECT_EQ(std::count(f.GrepItems.begin(), f.GrepItems.end(), "p20"), 1);
    EXPECT_EQ(f.GrepItems.size(), 32u);
    f.GrepText = "";  // an empty pattern is searched but not kept
    f.GrepSearchBtn1Click();
    EXPECT_EQ(f.GrepItems[0], "p20");

    // A second window reading the same file must rebuild both lists in the same order, so the
    // saved order matches the shown order.
    TGrepForm1 again(host, Ini().FileName().string(), {});
    again.FormShow("");
    EXPECT_EQ(again.GrepItems, f.GrepItems);
    EXPECT_EQ(again.FolderItems, f.FolderItems);
}

TEST_F(GrepFormTest, StopKeepsTheRowsFound) {
    TGrepForm1& f = Form();
    f.FormShow("");
    f.GrepText = "hit";
    f.FolderText = Docs();
    // The hook runs on each pump of the host during the search; pressing stop once the first row
    // is in cuts the search short.
    host.onProcessMessages = [&] {
        if (f.Rows().size() == 1) f.StopBtn1Click();
    };
    f.GrepSearchBtn1Click();
    EXPECT_EQ(f.Rows().size(), 1u);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "検索を中断しました。");
    EXPECT_EQ(host.messages[0].type, TMsgDlgType::mtInformation);
    EXPECT_FALSE(f.Busy());
    // The rows found before the stop stay, and the count shows them.
    EXPECT_EQ(f.MatchCountCaption(), "Hit数 : 1");
}

TEST_F(GrepFormTest, PatternErrorLeavesTheWindowIdleAndUnchanged) {
    TGrepForm1& f = Form();
    f.FormShow("");
    f.FolderText = Docs();
    f.GrepText = "hit";
    // This first search leaves 4 rows, so the check below can see that a failed pattern does not
    // clear them.
    f.GrepSearchBtn1Click();
    states.clear();
    f.GrepText = "(hit";
    // The unbalanced parenthesis throws out of the click. Since no state change is recorded and
    // the old rows remain, the pattern must be parsed before the busy state begins and before the
    // list is cleared.
    EXPECT_THROW(f.GrepSearchBtn1Click(), ERegExpParser);
    EXPECT_FALSE(f.Busy());
    EXPECT_EQ(f.Rows().size(), 4u);
    EXPECT_TRUE(states.empty());
}

TEST_F(GrepFormTest, UnreadableFilesAreListedInOneWarningAtTheEnd) {
    fs::create_symlink("/proc/self/mem", docs.path() / "m.txt");  // opens, but cannot be read
    TGrepForm1& f = Form();
    f.FormShow("");
    f.GrepText = "hit";
    f.FolderText = Docs();
    f.GrepSearchBtn1Click();
    // The unreadable file neither stops the search nor adds a row; its path is reported once in a
    // single message after the search ends.
    EXPECT_EQ(f.Rows().size(), 4u);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "読み込めなかったファイルやフォルダが 1 件あります。\n" + Docs() + "/m.txt");
}

TEST_F(GrepFormTest, ClosingDuringASearchStopsItFirst) {
    TGrepForm1& f = Form();
    f.FormShow("");
    f.GrepText = "hit";
    f.FolderText = Docs();
    int closeRequests = 0;
    bool refused = false;
    f.OnCloseRequest = [&] { ++closeRequests; };
    // Close is asked only once while busy (the refused flag guards it). The form refuses it, and
    // OnCloseRequest fires once afterwards, so the window can close when the search is over.
    host.onProcessMessages = [&] {
        if (f.Busy() && !refused) refused = !f.FormCloseQuery();
    };
    f.GrepSearchBtn1Click();
    EXPECT_TRUE(refused);
    EXPECT_EQ(closeRequests, 1);
    EXPECT_TRUE(f.FormCloseQuery());
    f.Top = 7;
    // FormClose writes the window position back to the Win section of Find.ini.
    f.FormClose();
    EXPECT_EQ(Ini().ReadString("Win", "GTop", ""), "7");
}

TEST_F(GrepFormTest, FolderBrowserAndDoubleClick) {
    TGrepForm1& f = Form();
    f.FormShow("");
    // Only one answer is queued, so the second browse gets none and acts as a cancelled dialog.
    host.folderAnswers.push_back(Docs());
    f.OpenPathBtn1Click();
    EXPECT_EQ(f.FolderText, Docs());
    f.OpenPathBtn1Click();  // cancelled: unchanged
    EXPECT_EQ(f.FolderText, Docs());
    f.GrepText = "hit";
    f.GrepSearchBtn1Click();
    std::vector<std::pair<std::string, int>> opened;
    f.OnOpenHit = [&](const std::string& name, std::int32_t line) { opened.emplace_back(name, line); };
    f.GrepListView1DblClick(2);  // b.htm's row, then a.txt's two
    f.GrepListView1DblClick(99);
    EXPECT_EQ(opened, (std::vector<std::pair<std::string, int>>{{Docs() + "/a.txt", 3}}));
}

TEST_F(GrepFormTest, AnEmptyFolderFieldStartsWithTheDocumentsFolder) {
    TGrepForm1& f = Form();
    // The second argument is the current document's folder. It fills the folder field only while
    // the folder history is empty, and it is not added to the history.
    f.FormShow("", Docs());
    EXPECT_EQ(f.FolderText, Docs());
    EXPECT_TRUE(f.FolderItems.empty());
    f.FormShow("", "");  // untitled
    EXPECT_EQ(f.FolderText, "");
    // A folder the user searched before stays the first choice.
    Put({{"Grep", "DCount", "1"}, {"Grep", "Dir1", "/one"}});
    f.FormShow("", Docs());
    EXPECT_EQ(f.FolderText, "/one");
}

// The hit list shows a line from its first word; the row keeps the whole
// line, and its double click the line's number.
TEST_F(GrepFormTest, HitLinesAreShownWithoutTheirIndent) {
    const struct {
        std::string line, shown;
    } cases[] = {
        {"    <p>hit</p>", "<p>hit</p>"},
        {"\t\t hit \t", "hit \t"},
        {"\x81\x40\x81\x40hit", "hit"},           // full-width spaces
        {"\x81\x41hit", "\x81\x41hit"},           // a full-width comma is text
        {" \x83\x40hit", "\x83\x40hit"},          // a character whose trail byte is 0x40
        {"hit", "hit"},
        {"   ", ""},
    };
    // Leading ASCII spaces, tabs and full-width spaces are stripped, and stripping steps over
    // whole two-byte characters; trailing blanks are kept, and an all-blank line gives an empty
    // string.
    for (const auto& c : cases) EXPECT_EQ(ShownGrepLine(c.line), c.shown) << c.line;

    docs.Write("indented.txt", "a\n\t\t<p>hit</p>\n");
    TGrepForm1& f = Form();
    f.FormShow("", Docs());
    f.SubDirOn = false;
    f.ExtText = "txt";
    // With SubDirOn off and only "txt", a.txt has no "<p>hit", so the single row comes from
    // indented.txt.
    f.GrepText = "<p>hit";
    f.GrepSearchBtn1Click();
    ASSERT_EQ(f.Rows().size(), 1u);
    // The stored row keeps the tabs; only the shown text is trimmed.
    EXPECT_EQ(f.Rows()[0].Line, "\t\t<p>hit</p>");
    std::int32_t opened = 0;
    f.OnOpenHit = [&](const std::string&, std::int32_t line) { opened = line; };
    f.GrepListView1DblClick(0);
    EXPECT_EQ(opened, 2);
}

using GrepHit = test::MainWindowTest;

TEST_F(GrepHit, OpensTheFileWithTheLineInTheMiddleOfTheView) {
    std::string text;
    for (int i = 1; i <= 300; ++i) text += "line " + std::to_string(i) + "\r\n";
    const std::string path = docs.Write("long.txt", text).string();
    TTazelMain& main = Start();
    const int focused = host.focusRequests;
    for (int line : {150, 1, 300}) {
        OpenGrepHit(main, host, path, line);
        EXPECT_EQ(main.CurrentPath(), path);
        EXPECT_EQ(main.Editor1().Row(), line - 1);
        EXPECT_EQ(main.Editor1().RowToLine(main.Editor1().Row()), line - 1);
        EXPECT_EQ(main.Editor1().TopRow(), std::max(0, line - 1 - main.Editor1().VisibleRows() / 2)) << line;
    }
    // Each of the three opens asks for editor focus once.
    EXPECT_EQ(host.focusRequests - focused, 3);
}

}  // namespace
}  // namespace tazel
