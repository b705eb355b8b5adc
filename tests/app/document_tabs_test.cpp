// Several documents in one window: opening rules, switching, what each
// document keeps, closing with the save question, the window menu, and the
// request another start of the program hands to the running window.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/edit/edit_commands.h"
#include "app/file/handoff.h"
#include "app/search/find_form.h"
#include "app/search/search_commands.h"
#include "editor/wrap_option.h"
#include "jcode/file_text.h"
#include "platform/ini_file.h"
#include "main_fixture.h"

namespace tazel {
namespace {

namespace fs = std::filesystem;

class TabsTest : public test::MainWindowTest {
protected:
    // The constructor turns tabs on before any test calls Start(), so every window in these tests
    // opens files in tabs. WithoutTabsTheDocumentIsReplacedAfterTheQuestion turns the setting off
    // again before its own Start().
    TabsTest() { openInTabs = true; }
    // Returns the full path of the file written into the docs folder as a string. OpenTab,
    // FormShow and the drop and grep commands all take that form.
    std::string Doc(const std::string& name, const std::string& bytes) { return docs.Write(name, bytes).string(); }
    // Puts the bytes in at the caret of the shown editor and then sends the key-up the window
    // handles after keystrokes. EveryCommandActsOnTheDocumentShown shows the document counts as
    // modified after this.
    void Type(std::string_view sjis) {
        M().Editor1().SetSelTextBuf(sjis);
        M().Editor1KeyUp();
    }
    // Opens through the file commands inside RunCommand, the way a menu command runs, so the
    // window's bookkeeping after a command also happens.
    void OpenTab(const std::string& path) {
        M().RunCommand([&] { M().FileCommands().OpenFile(path, 0); });
    }
    TDocumentList& Docs() { return M().Documents(); }
    // The names come back in the order ForEach visits the documents. Tests compare them with whole
    // vectors, so the tab order is part of every such check.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        Docs().ForEach([&](TDocument& d) { names.push_back(d.Name()); });
        return names;
    }
    std::string CurrentName() { return M().CurrentDocument().Name(); }
    // The index is a position in the document list, counting from 0 for the first tab.
    void SwitchTo(std::size_t i) {
        M().RunCommand([&] { M().SwitchTo(Docs().At(i)); });
    }
    // Only boxes whose text is the save question count. Error boxes, such as the one for a missing
    // file, are left out, so the number means "times asked to save".
    std::size_t Questions() {
        std::size_t n = 0;
        for (const TMessageBoxRequest& m : host.messages) n += m.text == kAskSaveText;
        return n;
    }
};

// ---------------------------------------------------------------- opening

TEST_F(TabsTest, AFileAlreadyOpenIsSwitchedToWhateverNameReachesIt) {
    // The file is reached through three spellings: its own path, a symbolic link to it, and a path
    // with a "." step. All three must lead to the tab already open.
    const std::string a = Doc("a.html", "<p>a</p>");
    const std::string b = Doc("b.css", "p {}");
    Start();
    OpenTab(a);
    OpenTab(b);
    ASSERT_EQ(Names(), (std::vector<std::string>{"a.html", "b.css"}));
    // Typing goes into b.css, the tab shown after the second open. Reading the file again would
    // throw this text away.
    Type("edit ");
    SwitchTo(0);

    // Through a link and a roundabout path: still the same file, and the
    // edits in its document are not thrown away by a second read.
    fs::create_symlink(b, docs / "link.css");
    for (const std::string& name : {b, (docs / "link.css").string(), (docs / "." / "b.css").string()}) {
        // Each round first shows a.html, so the open has to switch tabs rather than find b.css
        // already shown.
        SwitchTo(0);
        OpenTab(name);
        EXPECT_EQ(Names().size(), 2u) << name;
        EXPECT_EQ(CurrentName(), "b.css") << name;
        EXPECT_EQ(M().Editor1().GetText(), "edit p {}") << name;
    }
    // No box of any kind appears, neither an error nor a question about reading the file again.
    EXPECT_TRUE(host.messages.empty());
}

// Each case sets up a different first document and then opens b.html. Only the fresh window's
// empty, unmodified untitled document gives up its tab; in every other case it keeps its place
// before b.html.
TEST_F(TabsTest, OnlyAnUntitledUnmodifiedEmptyDocumentIsReplaced) {
    const std::string a = Doc("a.html", "a");
    const std::string b = Doc("b.html", "b");
    struct Case {
        const char* what;
        std::function<void()> before;
        std::vector<std::string> tabs;  // after opening b.html
    };
    const std::vector<Case> cases = {
        {"fresh window", [] {}, {"b.html"}},
        {"text typed", [this] { Type("x"); }, {"新規作成", "b.html"}},
        {"typed and deleted: still modified",
         [this] {
             // After the undo the text is empty again, yet the case expects the untitled tab to
             // stay. So undoing does not clear the modified state.
             Type("x");
             M().RunCommand([&] { E().Undo(); });
         },
         {"新規作成", "b.html"}},
        {"a file shown", [&] { OpenTab(a); }, {"a.html", "b.html"}},
        {"a new named page", [this] { M().FormShow({(docs / "new.html").string()}); }, {"new.html", "b.html"}},
    };
    // Start() runs again for every case, so each begins from a fresh window with one untitled
    // document.
    for (const Case& c : cases) {
        Start();
        c.before();
        OpenTab(b);
        EXPECT_EQ(Names(), c.tabs) << c.what;
        EXPECT_EQ(CurrentName(), "b.html") << c.what;
        EXPECT_EQ(M().Editor1().GetText(), "b") << c.what;
    }
}

TEST_F(TabsTest, NewDocumentsAreNumberedAndTakeTheNewDocumentCode) {
    Start();
    // The new-document code is set after Start(). It still reaches the documents New1 makes below,
    // which is why panel 5 reads UTF-8N for the third one.
    M().Settings().NewCode = kNewCodeUtf8N;
    Type("first");
    // Because "first" was typed, the untitled document is kept and New1 adds a tab. New names take
    // a number suffix from 2 on.
    Click("New1");
    Click("New1");
    EXPECT_EQ(Names(), (std::vector<std::string>{"新規作成", "新規作成 (2)", "新規作成 (3)"}));
    EXPECT_EQ(host.title, "新規作成 (3) - Tazel");
    EXPECT_EQ(host.panels[5], "UTF-8N");
    EXPECT_EQ(M().Editor1().GetText(), "");
    EXPECT_EQ(Questions(), 0u) << "the typed text stays in its own tab";
    // A closed number is given again.
    M().RunCommand([&] { M().CloseDocument(Docs().At(1)); });
    Click("New1");
    EXPECT_EQ(Names(), (std::vector<std::string>{"新規作成", "新規作成 (3)", "新規作成 (2)"}));
}

TEST_F(TabsTest, CommandLineRecentFilesGrepHitsAndDropsOpenTabs) {
    const std::string a = Doc("a.html", "a");
    const std::string b = Doc("b.css", "b");
    const std::string c = Doc("c.js", "line1\r\nline2\r\nhit\r\n");
    const std::string d = Doc("d.txt", "d");
    const std::string e = Doc("e.txt", "e");
    Start();
    // FormShow is given the command-line files and opens both, in order. The text typed next lands
    // in b.css, the one shown last, as the check at the end confirms.
    M().FormShow({a, b});
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.html", "b.css"}));
    Type("unsaved ");

    M().RunCommand([&] { M().SearchCommands().OpenGrepHit(c, 3); });
    EXPECT_EQ(CurrentName(), "c.js");
    EXPECT_EQ(M().Editor1().Row(), 2) << "the hit's line";

    // The recent list: a.html is shown, not read again.
    ASSERT_EQ(M().FileCommands().RecentFiles()[0], c);
    M().RunCommand([&] { M().FileCommands().RecentFileClick(2); });
    EXPECT_EQ(CurrentName(), "a.html");

    // Both dropped files open as new tabs at the end. No question is asked, because b.css keeps
    // its own tab along with its unsaved text.
    M().RunCommand([&] { M().FileCommands().Editor1DropFiles({d, e}); });
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.html", "b.css", "c.js", "d.txt", "e.txt"}));
    EXPECT_EQ(Questions(), 0u);
    SwitchTo(1);
    EXPECT_EQ(M().Editor1().GetText(), "unsaved b");
}

// A failed open shows one error box and leaves the list as it was. The tab that was shown, with
// its typed text, stays current.
TEST_F(TabsTest, AFileThatCannotBeOpenedLeavesNoTabBehind) {
    Doc("a.html", "a");
    Start();
    OpenTab((docs / "a.html").string());
    Type("x");
    OpenTab((docs / "missing.html").string());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.html"}));
    EXPECT_EQ(M().Editor1().GetText(), "xa");
}

// ---------------------------------------------------------------- each document keeps its own

TEST_F(TabsTest, EveryCommandActsOnTheDocumentShown) {
    // Two documents that differ in everything the window shows of them.
    const std::string page = Doc("page.html", "<p>\x82\xa0</p>\r\n<p>two</p>\r\n");  // Shift_JIS, CR LF
    const std::string style = Doc("style.css", "p { color: red; }\n/* \xe3\x81\x82 */\n");  // UTF-8, LF
    Start();
    OpenTab(page);
    OpenTab(style);
    // These are the parts of a document the window shows: its name, the code in panel 5, the
    // line-end style in panel 6, its full path in panel 7, and the bracket count of its colouring.
    struct Expect {
        std::string name, code, eol, commenter;
        int brackets;
    };
    const Expect html{"page.html", "SJIS", "CRLF", "", 6};
    const Expect css{"style.css", "UTF-8N", "LF", "", 3};
    // The title gets a leading "*" only while the shown document is modified. The last check
    // compares addresses, so the editor must draw with the document's own Fountain object and not
    // a copy.
    auto check = [&](const Expect& x, const std::string& where) {
        EXPECT_EQ(CurrentName(), x.name) << where;
        EXPECT_EQ(host.title, (M().CurrentDocument().Modified ? "*" : "") + x.name + " - Tazel") << where;
        EXPECT_EQ(host.panels[5], x.code) << where;
        EXPECT_EQ(host.panels[6], x.eol) << where;
        EXPECT_EQ(host.panels[7], (docs / x.name).string()) << where;
        EXPECT_EQ(M().Editor1().Fountain().Brackets().Count(), x.brackets) << where;
        EXPECT_EQ(&M().Editor1().Fountain(), &M().CurrentDocument().Fountain()) << where;
    };
    check(css, "opened last");

    // Caret, selection and scroll come back with their document.
    M().Editor1().SetRowCol(1, 3);
    SwitchTo(0);
    check(html, "switched");
    E().SetSelection(1, 0, 1, 3);
    SwitchTo(1);
    EXPECT_EQ(E().Row(), 1);
    EXPECT_EQ(E().Col(), 3);
    // style.css had no selection, so the selection made in page.html must not follow it across the
    // switch.
    EXPECT_FALSE(E().Selected());
    SwitchTo(0);
    EXPECT_EQ(E().SelText(), "<p>");

    // Type, undo, find and save: each reaches the document shown only.
    SwitchTo(1);
    E().SetRowCol(0, 0);
    Type("h1 ");
    SwitchTo(0);
    E().SetRowCol(0, 0);
    Type("<!-- x -->");
    EXPECT_TRUE(M().CurrentDocument().Modified);
    M().RunCommand([&] { E().Undo(); });
    EXPECT_EQ(M().Editor1().GetText(), "<p>\x82\xa0</p>\r\n<p>two</p>\r\n") << "undo reaches only this document";
    SwitchTo(1);
    // The editor holds style.css with the same bytes and CR LF line ends as page.html, whatever
    // the file uses. The file's own code and LF ends come back only when it is saved, as the next
    // check shows.
    EXPECT_EQ(M().Editor1().GetText(), "h1 p { color: red; }\r\n/* \x82\xa0 */\r\n");
    EXPECT_EQ(host.title, "*style.css - Tazel");
    // Undo followed by Redo puts "h1 " back, so the save below writes the typed text.
    M().RunCommand([&] { E().Undo(); });
    M().RunCommand([&] { E().Redo(); });
    Click("Save1");
    EXPECT_EQ(docs.Read("style.css"), "h1 p { color: red; }\n/* \xe3\x81\x82 */\n") << "its own code and line ends";
    EXPECT_EQ(docs.Read("page.html"), "<p>\x82\xa0</p>\r\n<p>two</p>\r\n");
    check(css, "saved");
    SwitchTo(0);
    check(html, "back");
    EXPECT_TRUE(M().CurrentDocument().Modified) << "the undone edit still counts as a change";

    E().SetRowCol(0, 0);
    // The scripted host answers the find dialog by entering "two" and pressing its find button.
    // Any other modal form is cancelled.
    host.OnModalForm = [](TModalForm& f) {
        auto* form = dynamic_cast<TFindForm1*>(&f);
        if (!form) return TModalResult::mrCancel;
        form->FindText = "two";
        return form->FindBtn1Click();
    };
    Click("Find2");
    EXPECT_EQ(E().Row(), 1);
    SwitchTo(1);
    E().SetRowCol(0, 0);
    const std::size_t boxes = host.messages.size();
    // FindNext1 searches for the text entered in the dialog, now in style.css. There is no hit
    // there, so the caret stays on row 0 and one not-found box appears.
    Click("FindNext1");
    EXPECT_EQ(E().Row(), 0) << "no hit in this document";
    EXPECT_EQ(host.messages.size(), boxes + 1) << "not found, said once";
}

TEST_F(TabsTest, MenuCommandsReachOnlyTheDocumentShown) {
    // Each command run in either of two documents of different codes and
    // kinds: the one shown changes as the command says, the other not at all.
    struct Command {
        const char* item;
        std::function<void()> before;  // selection and the like
        // Checks the document shown after the command; `name` is its file.
        std::function<void(const std::string& name)> check;
    };
    // Each entry names a menu item, the set-up done before clicking it, and a check on the
    // document shown. The loop below also checks the other document for every entry.
    const std::vector<Command> commands = {
        {"HTMLLtoU1", [this] { Click("SelectAll1"); },
         [this](const std::string&) { EXPECT_NE(M().Editor1().GetText().find("<P>"), std::string::npos); }},
        {"Delete1", [this] { Click("SelectAll1"); }, [this](const std::string&) { EXPECT_EQ(M().Editor1().GetText(), ""); }},
        {"Save1", [this] { Type("z"); },
         [this](const std::string& name) {
             // Each in its own code and line ends.
             EXPECT_EQ(docs.Read(name), name == "page.html" ? "z<p>\x82\xa0</p>\r\n" : "z<p>{}\n/* \xe3\x81\x82 */\n");
             EXPECT_FALSE(M().CurrentDocument().Modified);
         }},
        {"Property1", [] {},
         [this](const std::string& name) {
             ASSERT_FALSE(host.properties.empty());
             EXPECT_EQ(host.properties.back().name, name);
         }},
    };
    const std::string page = "<p>\x82\xa0</p>\r\n", style = "<p>{}\n/* \xe3\x81\x82 */\n";
    // Each command runs twice, once with each document shown. Both files are written again and the
    // window restarts for every round, so no round sees changes from an earlier one.
    for (const Command& c : commands)
        for (int shown = 0; shown < 2; ++shown) {
            const std::string a = Doc("page.html", page), b = Doc("style.css", style);
            Start();
            OpenTab(a);
            OpenTab(b);
            // The other document's text is taken as the editor holds it, before the command, to
            // compare once the command has run.
            SwitchTo(static_cast<std::size_t>(1 - shown));
            const std::string otherText = M().Editor1().GetText();
            SwitchTo(static_cast<std::size_t>(shown));
            E().SetRowCol(0, 0);
            c.before();
            Click(c.item);
            SCOPED_TRACE(std::string(c.item) + " in " + (shown ? "style.css" : "page.html"));
            c.check(shown ? "style.css" : "page.html");
            // The file of the document not shown must be unchanged on disk, byte for byte,
            // whatever the command did.
            EXPECT_EQ(docs.Read(shown ? "page.html" : "style.css"), shown ? page : style);
            SwitchTo(static_cast<std::size_t>(1 - shown));
            EXPECT_EQ(M().Editor1().GetText(), otherText);
            // The document not shown must also not be marked modified. This covers Delete1 and
            // HTMLLtoU1 as well as Save1.
            EXPECT_FALSE(M().CurrentDocument().Modified);
        }
}

TEST_F(TabsTest, SwitchingKeepsTheColouringAndBookmarksOfEachDocument) {
    std::string big;
    // 3000 lines of markup give the colouring many states to scan. The first scan is given a
    // budget of 100000, which ScanStatesToward spends as it goes.
    for (int i = 0; i < 3000; ++i) big += "<p class=\"a\">" + std::to_string(i) + "</p>\r\n";
    const std::string page = Doc("page.html", big);
    const std::string text = Doc("notes.txt", "> quoted\r\nplain\r\n");
    Start();
    OpenTab(page);
    // This is a reference to page.html's own rows, taken while it is shown. The same object is
    // asked again after switching away and back.
    TEditorScreenStrings& rows = M().CurrentDocument().Text();
    int budget = 100000;
    ASSERT_TRUE(rows.ScanStatesToward(2999, budget));
    M().RunCommand([&] { M().EditCommands().SetMarkClick(3); });
    OpenTab(text);
    // notes.txt has no bookmark 3, because bookmarks belong to each document rather than to the
    // editor.
    EXPECT_FALSE(M().EditCommands().Bookmarks()[3]);
    SwitchTo(0);
    // With a budget of 0 the scan can only succeed if the states up to row 2999 are still stored.
    // So this check proves the switch kept them.
    int none = 0;
    EXPECT_TRUE(rows.ScanStatesToward(2999, none)) << "the states scanned before the switch are still known";
    EXPECT_TRUE(M().EditCommands().Bookmarks()[3]);
}

TEST_F(TabsTest, SettingsChangedElsewhereReachADocumentWhenItIsShown) {
    // One 100-byte line takes 2 rows when wrapped at 80 bytes, the count checked below.
    std::string line(100, 'x');
    const std::string a = Doc("a.txt", line);
    const std::string b = Doc("b.txt", line);
    Start();
    OpenTab(a);
    OpenTab(b);
    EXPECT_EQ(E().RowCount(), 2) << "wrapped at 80";
    // As the settings dialog does: the shown document takes them at once.
    M().Settings().WrapByte = 40;
    M().Editor1().ApplySettings(M().Settings());
    M().SettingsApplied();
    const int rows = E().RowCount();
    EXPECT_GT(rows, 2);
    SwitchTo(0);
    EXPECT_EQ(E().RowCount(), rows);
}

TEST_F(TabsTest, AFileChangedOutsideIsAskedAboutInItsOwnTab) {
    const std::string a = Doc("a.txt", "a"), b = Doc("b.txt", "b"), c = Doc("c.txt", "c");
    Start();
    for (const std::string& p : {a, b, c}) OpenTab(p);
    SwitchTo(0);
    for (const char* name : {"b.txt", "c.txt"}) {
        // The file is rewritten and its write time moved 5 seconds past the time the write left.
        // This makes the time stored for the open file differ.
        docs.Write(name, std::string("new ") + name);
        fs::last_write_time(docs / name, fs::last_write_time(docs / name) + std::chrono::seconds(5));
    }
    // Yes for b.txt, No for c.txt: each question with its document shown.
    std::vector<std::string> shown;
    // onMessage records which tab is shown when each question appears. This proves each question
    // comes with its own document.
    host.onMessage = [&](const TMessageBoxRequest&) { shown.push_back(CurrentName()); };
    host.answers = {TModalResult::mrYes, TModalResult::mrNo};
    // The activate event looks at every open file. a.txt is unchanged and asks nothing, so exactly
    // two questions come, in tab order.
    M().FileCommands().ApplicationEvents1Activate();
    EXPECT_EQ(shown, (std::vector<std::string>{"b.txt", "c.txt"}));
    SwitchTo(1);
    // Yes read b.txt again, taking its new text. No kept c.txt as it was, and all three tabs
    // remain.
    EXPECT_EQ(M().Editor1().GetText(), "new b.txt");
    SwitchTo(2);
    EXPECT_EQ(M().Editor1().GetText(), "c");
    EXPECT_EQ(Names().size(), 3u);
}

// ---------------------------------------------------------------- closing

TEST_F(TabsTest, ClosingATabAsksOnlyWhenItChanged) {
    const std::string a = Doc("a.html", "a");
    const std::string b = Doc("b.html", "b");
    Start();
    OpenTab(a);
    OpenTab(b);
    SwitchTo(0);
    // a.html is shown and unmodified, so it closes with no question and b.html becomes the only
    // tab.
    Click("CloseWindow1");
    EXPECT_EQ(Questions(), 0u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"b.html"}));

    Type("x");
    // Cancel at the save question leaves the tab open, with its typed text.
    host.answers = {TModalResult::mrCancel};
    Click("CloseWindow1");
    EXPECT_EQ(Questions(), 1u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"b.html"}));

    // The last tab closed leaves an empty untitled document.
    host.answers = {TModalResult::mrNo};
    // The answer No throws the typed "x" away, so b.html on disk still holds "b".
    Click("CloseWindow1");
    EXPECT_EQ(Names(), (std::vector<std::string>{"新規作成"}));
    EXPECT_EQ(M().Editor1().GetText(), "");
    EXPECT_EQ(host.title, "新規作成 - Tazel");
    EXPECT_EQ(docs.Read("b.html"), "b");
}

TEST_F(TabsTest, ExitAsksForEachModifiedDocumentInTabOrder) {
    // Each case gives the answers in order, how many save questions come, whether the window
    // closed, and the bytes left in a.html and c.html.
    struct Case {
        const char* what;
        std::vector<TModalResult> answers;
        std::size_t questions;
        bool closed;
        const char* aBytes;
        const char* cBytes;
    };
    using R = TModalResult;
    const std::vector<Case> cases = {
        // Each Yes is followed by the Yes to overwriting the file.
        {"save both", {R::mrYes, R::mrYes, R::mrYes, R::mrYes}, 2, true, "Aa", "Cc"},
        {"keep neither", {R::mrNo, R::mrNo}, 2, true, "a", "c"},
        {"save the first, cancel at the second", {R::mrYes, R::mrYes, R::mrCancel}, 2, false, "Aa", "c"},
        {"cancel at the first", {R::mrCancel}, 1, false, "a", "c"},
    };
    for (const Case& c : cases) {
        const std::string a = Doc("a.html", "a"), b = Doc("b.html", "b"), cc = Doc("c.html", "c");
        Start();
        for (const std::string& p : {a, b, cc}) OpenTab(p);
        SwitchTo(0);
        Type("A");
        SwitchTo(2);
        Type("C");
        // The tab shown at Exit is b.html, which is unmodified. The questions still go through
        // a.html and then c.html, in tab order.
        SwitchTo(1);
        host.answers.assign(c.answers.begin(), c.answers.end());
        // A Yes saves through the save dialog, named as the file.
        host.saveAnswers = {TSaveDialogResult{a, 0, 0}, TSaveDialogResult{cc, 0, 0}};
        int closes = 0;
        host.onCloseWindow = [&] { ++closes; };
        Click("Exit1");
        EXPECT_EQ(Questions(), c.questions) << c.what;
        // onCloseWindow counts how often the window is closed. Exit closes it once only when no
        // question was cancelled.
        EXPECT_EQ(closes == 1, c.closed) << c.what;
        EXPECT_EQ(docs.Read("a.html"), c.aBytes) << c.what;
        EXPECT_EQ(docs.Read("c.html"), c.cBytes) << c.what;
        if (c.closed) {
            // The window's own close asks nothing more.
            EXPECT_TRUE(M().FormCloseQuery()) << c.what;
            EXPECT_EQ(Questions(), c.questions) << c.what;
        } else {
            // When a question is cancelled, the document it was about stays shown: a.html after
            // the first question, c.html after the second.
            EXPECT_EQ(CurrentName(), c.questions == 1 ? "a.html" : "c.html") << "the one asked about is shown";
        }
    }
}

TEST_F(TabsTest, CloseAllStopsAtCancel) {
    Start();
    for (const char* n : {"a.txt", "b.txt", "c.txt"}) OpenTab(Doc(n, n));
    SwitchTo(1);
    Type("x");
    host.answers = {TModalResult::mrCancel};
    // CloseAll1 closes a.txt, which is unmodified, without asking, then asks about b.txt. Cancel
    // stops there, so b.txt and c.txt remain.
    Click("CloseAll1");
    EXPECT_EQ(Names(), (std::vector<std::string>{"b.txt", "c.txt"}));
    host.answers = {TModalResult::mrNo};
    // No for b.txt lets b.txt and c.txt close. The empty list is then given a fresh untitled
    // document.
    Click("CloseAll1");
    EXPECT_EQ(Names(), (std::vector<std::string>{"新規作成"}));
}

// ---------------------------------------------------------------- the window menu and listeners

TEST_F(TabsTest, WindowMenuListsTheDocumentsAndSwitches) {
    Start();
    for (const char* n : {"a.txt", "b.txt", "c.txt"}) OpenTab(Doc(n, n));
    TMenuItem& window = M().MenuItem("Window1");
    // The document items are built when the menu pops up. Each is named "mnuWindow" followed by
    // its index from 0, which the loop picks out by that prefix.
    M().MenuPopup(window);
    std::vector<std::string> captions, shortcuts;
    for (const auto& item : window.Children())
        if (item->Name.rfind("mnuWindow", 0) == 0) {
            captions.push_back(item->Caption);
            shortcuts.push_back(item->ShortCut);
        }
    // The captions number the tabs from 1 with an access key, and the shortcuts Alt+1 to Alt+3
    // match those numbers.
    EXPECT_EQ(captions, (std::vector<std::string>{"&1 a.txt", "&2 b.txt", "&3 c.txt"}));
    EXPECT_EQ(shortcuts, (std::vector<std::string>{"Alt+1", "Alt+2", "Alt+3"}));
    // c.txt, the tab opened last, is shown, so its item, index 2, carries the check.
    EXPECT_TRUE(M().MenuItem("mnuWindow2").Checked);
    Click("mnuWindow0");
    EXPECT_EQ(CurrentName(), "a.txt");
    Click("PrevWindow1");
    // PrevWindow1 from the first tab goes to the last, and NextWindow1 from the last goes back to
    // the first.
    EXPECT_EQ(CurrentName(), "c.txt") << "wraps around";
    Click("NextWindow1");
    EXPECT_EQ(CurrentName(), "a.txt");
    EXPECT_EQ(M().MenuItem("CloseWindow1").ShortCut, "Ctrl+W");
}

TEST_F(TabsTest, ListenersHearOfOpeningSwitchingAndClosing) {
    Start();
    std::vector<std::string> heard;
    // The value of each event is used as an index into kinds. The expected list below depends on
    // that mapping.
    const char* kinds[] = {"open", "close", "current", "changed"};
    const int handle = Docs().AddListener([&](TDocumentEvent e, TDocument& d) {
        heard.push_back(std::string(kinds[static_cast<int>(e)]) + " " + (d.Modified ? "*" : "") + d.Name());
    });
    Type("x");
    OpenTab(Doc("a.txt", "a"));
    SwitchTo(0);
    host.answers = {TModalResult::mrNo};
    Click("CloseWindow1");
    Docs().RemoveListener(handle);
    Click("New1");
    // Opening a file first adds and shows a numbered untitled document, then gives it the file's
    // name, hence "(2)" before "a.txt". Closing makes the next tab current before the close event.
    // New1 after RemoveListener adds nothing.
    EXPECT_EQ(heard, (std::vector<std::string>{"changed *新規作成", "open 新規作成 (2)", "current 新規作成 (2)",
                                               "changed 新規作成 (2)", "changed a.txt", "current *新規作成",
                                               "changed *新規作成", "current a.txt", "changed a.txt", "close *新規作成"}));
}

// ---------------------------------------------------------------- without tabs

TEST_F(TabsTest, WithoutTabsTheDocumentIsReplacedAfterTheQuestion) {
    const std::string a = Doc("a.html", "a"), b = Doc("b.html", "b");
    openInTabs = false;
    Start();
    // With tabs off, the window holds one document, and only the first of the given files is
    // opened.
    M().FormShow({a, b});
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.html"})) << "one document: the first file";
    Type("x");
    host.answers = {TModalResult::mrNo};
    // The drop asks about the typed "x". No discards it, and b.html takes the one document's
    // place.
    M().RunCommand([&] { M().FileCommands().Editor1DropFiles({b}); });
    EXPECT_EQ(Questions(), 1u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"b.html"}));
    // b.html was just read and not changed, so New1 replaces it without a question.
    Click("New1");
    EXPECT_EQ(Names(), (std::vector<std::string>{"新規作成"}));

    // A file handed over by another start of the program asks too.
    Type("y");
    host.answers = {TModalResult::mrCancel};
    // The file name is relative and is resolved against the folder passed with it, as the path
    // checked at the end shows. Cancel keeps the typed "y".
    M().OpenArguments({"a.html"}, docs.path().string());
    EXPECT_EQ(Questions(), 2u);
    EXPECT_EQ(M().Editor1().GetText(), "y");
    host.answers = {TModalResult::mrNo};
    M().OpenArguments({"a.html"}, docs.path().string());
    EXPECT_EQ(M().CurrentPath(), a);
}

TEST_F(TabsTest, TheSettingIsReadFromTheSettingsFileAndOnByDefault) {
    // Each call builds its own window on a plain host over the home folder. So the value it
    // reports comes from the settings file alone.
    auto started = [&] {
        TScriptedHost plain;
        TTazelMain m(plain, home.path().string() + "/");
        m.FormCreate();
        return m.OpenInTabs();
    };
    EXPECT_TRUE(started()) << "no settings file";
    // The section "Editor" and key "TabOpen" set to false turn tabs off for the next window built.
    TIniFile(home / "Tazel.ini").WriteBool("Editor", "TabOpen", false);
    EXPECT_FALSE(started());
}

// ---------------------------------------------------------------- handing files over

TEST(Handoff, RequestsSurviveTheWireAndBadBytesAreRefused) {
    // The request holds a folder, file names that include a line break, bytes that are not valid
    // UTF-8, and an empty name, plus a deadline in milliseconds.
    const THandoffRequest request{
        "/home/u/作業", {"a.html", "dir with\nline break/b.css", std::string("\xff\xfe", 2), ""}, 1765700000123};
    const std::string bytes = EncodeHandoff(request);
    // bad starts true so the check after decoding shows that a good request clears it.
    bool bad = true;
    auto back = DecodeHandoff(bytes, bad);
    ASSERT_TRUE(back);
    EXPECT_FALSE(bad);
    EXPECT_EQ(back->folder, request.folder);
    EXPECT_EQ(back->files, request.files);
    EXPECT_EQ(back->deadlineMs, request.deadlineMs);
    // Any cut short of the whole waits for more.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        // A prefix gives no request and leaves bad false, meaning more bytes may still complete
        // it.
        EXPECT_FALSE(DecodeHandoff(std::string_view(bytes).substr(0, n), bad)) << n;
        EXPECT_FALSE(bad) << n;
    }
    // Each of these is refused with bad set. They are a foreign protocol line, a whole request
    // with one byte after it, and short messages after the header with negative, huge or otherwise
    // unacceptable numbers or a stray NUL byte.
    for (const std::string& wrong : {std::string("GET / HTTP/1.0\r\n"), bytes + "x", std::string("TAZEL-OPEN 1\n5\n0\n"),
                                     std::string("TAZEL-OPEN 1\n5\n1\n-3\n"), std::string("TAZEL-OPEN 1\n5\n1\n99999999999\n"),
                                     std::string("TAZEL-OPEN 1\n-5\n"), std::string("TAZEL-OPEN 1\n5\n1\n1\n\0", 20)}) {
        EXPECT_FALSE(DecodeHandoff(wrong, bad));
        EXPECT_TRUE(bad) << wrong;
    }
}

TEST(Handoff, TheSocketIsPerUserDisplayAndSettingsFolder) {
    // The path starts with the runtime folder and the user id. It differs when the display or the
    // settings folder differs, so separate sessions and setups get separate sockets.
    const std::string p = HandoffSocketPath("/run/user/1000", 1000, "x::0", "/home/u/.config/tazel/");
    EXPECT_EQ(p.rfind("/run/user/1000/tazel-1000-", 0), 0u) << p;
    EXPECT_NE(p, HandoffSocketPath("/run/user/1000", 1000, "x::1", "/home/u/.config/tazel/"));
    EXPECT_NE(p, HandoffSocketPath("/run/user/1000", 1000, "x::0", "/tmp/other/"));
    // With no runtime folder the socket goes under /tmp, still named by the user id.
    EXPECT_EQ(HandoffSocketPath("", 1000, "x::0", "/f/").rfind("/tmp/tazel-1000-", 0), 0u);
    // A runtime folder too long for a socket name falls back to /tmp.
    EXPECT_EQ(HandoffSocketPath("/" + std::string(120, 'd'), 7, "x::0", "/f/").rfind("/tmp/", 0), 0u);
    // The name stays within 107 bytes, short enough for the 108-byte path field of a Unix socket
    // address with its terminator.
    EXPECT_LE(HandoffSocketPath("/" + std::string(70, 'd'), 7, "x::0", "/f/").size(), 107u);
}

}  // namespace
}  // namespace tazel
