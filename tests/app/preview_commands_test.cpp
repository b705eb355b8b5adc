// Preview in a browser, web search, addresses in the text and the date
// commands, driven through the main window's logic with a scripted host that
// records the programs started and the addresses opened.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/edit/date_time_format.h"
#include "app/edit/preview_commands.h"
#include "editor/editor_view.h"
#include "html_test_fixture.h"
#include "main_fixture.h"
#include "platform/cp932.h"

namespace tazel {
namespace {

using V = std::vector<std::string>;

// Monday 3 March 2025, 09:05:07.
std::tm March3() { return test::FixedClock().Time; }

// Fixture for the preview, search, address and date tests. The tests check these commands only
// through what the base fixture's `host` records (programs started, addresses opened, messages,
// beeps, save requests) and through the editor's text.
class PreviewTest : public test::MainWindowTest {
protected:
    // Every test starts from a freshly started main window; no test here tears anything down
    // itself.
    void SetUp() override { Start(); }
    TMenuItem& Item(std::string_view name) { return M().MenuItem(name); }
    // The tests read an item's Enabled, Caption or Hint only after this call, because opening the
    // popup is what brings those up to date with the current document and settings.
    void Popup(std::string_view name) { M().MenuPopup(Item(name)); }
    // Chooses an Edit menu item as the user does: the menu opens first.
    void EditItem(std::string_view name) {
        Popup("Edit1");
        Click(name);
    }
    // A saved document `name` holding `text`.
    std::string Load(const std::string& name, const std::string& text = "<p>x</p>") {
        // The text is written to disk before Open, so the file on disk holds `text` even if the
        // editor is changed later; the preview commands show that saved file.
        const std::string path = docs.Write(name, text).string();
        Open(path);
        return path;
    }
    // Start and length count bytes of the editor's text, which the tests fill with CP932.
    // Multibyte selections therefore use the CP932 byte count, as SearchWordsArePercentEncodedUtf8
    // does.
    void Select(std::int64_t start, std::int64_t length) {
        E().SetSelStart(start);
        E().SetSelLength(length);
    }
    // Replaces the window's clock with one that always returns March3 and only varies the UTC
    // offset. The date commands' output then depends on the case alone: 9 * 3600 gives "+09:00"
    // and -(7 * 3600) gives "-07:00".
    void SetZone(long offsetSeconds) {
        M().SetClock([offsetSeconds] {
            TLocalTime now;
            now.Time = March3();
            now.UtcOffsetSeconds = offsetSeconds;
            return now;
        });
    }
};

// ---------------------------------------------------------------- enabling

TEST_F(PreviewTest, BrowserItemsNeedAnHtmlFileAndAConfiguredProgram) {
    // Each row gives a document (or untitled), the two configured browser paths and the expected
    // state of the three items. ".html" and ".htm" are matched in any case, a longer suffix such
    // as ".bak" or ".xhtml" is not, and an empty path switches off only its own item.
    struct Case {
        const char* file;  // nullptr: untitled
        const char* ie;
        const char* moz;
        bool ieOn, mozOn, defaultOn;
    } cases[] = {
        {"a.txt", "/usr/bin/chromium", "/usr/bin/firefox", false, false, false},
        {nullptr, "/usr/bin/chromium", "/usr/bin/firefox", false, false, false},
        {"index.html", "", "/usr/bin/firefox", false, true, true},
        {"PAGE.HTM", "/usr/bin/chromium", "", true, false, true},
        {"page.Html", "/usr/bin/chromium", "/usr/bin/firefox", true, true, true},
        {"page.html.bak", "/usr/bin/chromium", "/usr/bin/firefox", false, false, false},
        {"page.xhtml", "/usr/bin/chromium", "/usr/bin/firefox", false, false, false},
    };
    // One window serves all rows: each row loads or creates a document and sets both paths before
    // the popup, so the enabling is worked out from the current file and settings at popup time.
    for (const Case& c : cases) {
        if (c.file) Load(c.file);
        else Click("New1");
        M().Settings().IEPath = c.ie;
        M().Settings().MozPath = c.moz;
        Popup("Edit1");
        const std::string where = c.file ? c.file : "untitled";
        EXPECT_EQ(Item("OpenIE1").Enabled, c.ieOn) << where;
        EXPECT_EQ(Item("OpenMozilla1").Enabled, c.mozOn) << where;
        EXPECT_EQ(Item("OpenDefault1").Enabled, c.defaultOn) << where;
    }
}

TEST_F(PreviewTest, BrowserCaptionsNameTheConfiguredProgram) {
    // An empty path gives the fixed names. Otherwise the program's file name without its folder is
    // used; "/opt/a&b/x&y.sh" becomes "x&&y", with the folder's "&" dropped and the name's "&"
    // doubled.
    struct Case {
        const char* ie;
        const char* moz;
        const char* ieCaption;
        const char* mozCaption;
        const char* mozHint;
    } cases[] = {
        {"", "", "IEで表示(&V)", "Mozillaで表示(&M)", "Mozillaを起動してファイルを表示する"},
        {"/usr/bin/firefox", "/opt/google/chrome/google-chrome", "firefoxで表示(&V)", "google-chromeで表示(&M)",
         "google-chromeを起動してファイルを表示する"},
        // An "&" in a name is shown, not taken as an access key.
        {"/opt/a&b/x&y.sh", "", "x&&yで表示(&V)", "Mozillaで表示(&M)", "Mozillaを起動してファイルを表示する"},
    };
    // One HTML document serves all rows, because the captions are rebuilt from Settings at every
    // popup.
    Load("index.html");
    for (const Case& c : cases) {
        M().Settings().IEPath = c.ie;
        M().Settings().MozPath = c.moz;
        Popup("Edit1");
        EXPECT_EQ(Item("OpenIE1").Caption, c.ieCaption);
        EXPECT_EQ(Item("OpenMozilla1").Caption, c.mozCaption);
        EXPECT_EQ(Item("OpenMozilla1").Hint, c.mozHint);
    }
    // The default browser's caption depends on neither path, so it is checked once after the loop.
    EXPECT_EQ(Item("OpenDefault1").Caption, "既定のブラウザで表示(&B)");
}

TEST_F(PreviewTest, WebSearchNeedsASelection) {
    M().Editor1().SetText("abc");
    Popup("Find1");
    EXPECT_FALSE(Item("WebSearch1").Enabled);
    // RunCommand calls the handler directly, past the disabled item; with no selection it opens no
    // address.
    M().RunCommand([&] { M().PreviewCommands().WebSearch1Click(); });
    EXPECT_TRUE(host.addresses.empty());
    Select(1, 1);
    Popup("Find1");
    EXPECT_TRUE(Item("WebSearch1").Enabled);
}

// ---------------------------------------------------------------- preview

TEST_F(PreviewTest, BrowserGetsTheSavedFilesAddress) {
    // The name holds a space, a "#" and non-ASCII characters. The expected address shows them
    // percent-encoded from UTF-8 (space as %20, "#" as %23) and appended to the folder path.
    const std::string path = Load("日本 語#1.html", "<p>saved</p>");
    const std::string address = "file://" + docs.path().string() + "/%E6%97%A5%E6%9C%AC%20%E8%AA%9E%231.html";
    M().Settings().IEPath = "/usr/bin/chromium";
    // A path with a space is passed as one argument, as host.programs shows below.
    M().Settings().MozPath = "/opt/my browser/firefox";
    // Unsaved edits stay in the editor: the file as saved is shown.
    E().SetSelTextBuf("edited ");
    // The calls run in this order: the two configured items each start a program and are recorded
    // in that order, while the default item opens the address through the host instead of starting
    // one.
    EditItem("OpenMozilla1");
    EditItem("OpenIE1");
    EditItem("OpenDefault1");
    EXPECT_EQ(host.programs, (std::vector<V>{{"/opt/my browser/firefox", address}, {"/usr/bin/chromium", address}}));
    EXPECT_EQ(host.addresses, V{address});
    EXPECT_TRUE(host.messages.empty());
    // The file stays as saved and the editor keeps its unsaved edit and modified flag, so
    // previewing neither saves nor reloads.
    EXPECT_EQ(docs.Read("日本 語#1.html"), "<p>saved</p>");
    EXPECT_EQ(Text(), "edited <p>saved</p>");
    EXPECT_TRUE(M().Modified());
}

TEST_F(PreviewTest, BrowserThatCannotStartIsReported) {
    Load("index.html");
    M().Settings().MozPath = "/no/such/browser";
    // With the host's process start failing, the command reports one information box and nothing
    // else.
    host.startProcessSucceeds = false;
    EditItem("OpenMozilla1");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "接続できませんでした。");
    EXPECT_EQ(host.messages[0].type, TMsgDlgType::mtInformation);
}

TEST_F(PreviewTest, FileGoneFromTheDiskIsNotShown) {
    const std::string path = Load("index.html");
    // The file goes away after it was opened; the command checks the disk before starting
    // anything, so no program is started.
    std::filesystem::remove(path);
    M().Settings().MozPath = "/usr/bin/firefox";
    EditItem("OpenMozilla1");
    EXPECT_TRUE(host.programs.empty());
    EXPECT_EQ(host.LastMessage(), "表示できませんでした。");
}

TEST_F(PreviewTest, UntitledDocumentIsOfferedASaveInsteadOfAPreview) {
    // The menu keeps the items off for an untitled document; their handlers
    // still ask rather than show nothing.
    M().Settings().MozPath = "/usr/bin/firefox";
    M().Editor1().SetText("<p>new</p>");
    TPreviewCommands& preview = M().PreviewCommands();
    const std::string question = "ファイル名が付いていません。\n名前を付けてファイルを保存しますか？";
    // Member pointers let both handlers go through the same "No" path. Each pass queues one
    // answer, which the save question consumes.
    for (void (TPreviewCommands::*handler)() : {&TPreviewCommands::OpenMozilla1Click, &TPreviewCommands::OpenDefault1Click}) {
        // No: nothing more.
        host.answers.push_back(TModalResult::mrNo);
        M().RunCommand([&] { (preview.*handler)(); });
        EXPECT_EQ(host.LastMessage(), question);
        EXPECT_EQ(host.messages.back().buttons, mbYesNo);
        EXPECT_EQ(host.beeps.back(), TBeepKind::Exclamation);
        EXPECT_TRUE(host.saveRequests.empty());
    }
    // Yes: Save As runs, and the command ends there.
    host.answers.push_back(TModalResult::mrYes);
    // saveAnswers supplies the path chosen in Save As. The document is written there, but no
    // browser is started and no address is opened afterwards.
    host.saveAnswers.push_back(TSaveDialogResult{(docs / "new.html").string(), 0, 0});
    M().RunCommand([&] { preview.OpenMozilla1Click(); });
    EXPECT_EQ(host.saveRequests.size(), 1u);
    EXPECT_EQ(docs.Read("new.html"), "<p>new</p>");
    EXPECT_TRUE(host.programs.empty());
    EXPECT_TRUE(host.addresses.empty());
}

// ---------------------------------------------------------------- web search

TEST_F(PreviewTest, SearchWordsArePercentEncodedUtf8) {
    // Selections are written in UTF-8, put into the editor as CP932, and expected back
    // percent-encoded from UTF-8, so the command converts the selection before encoding it.
    struct Case {
        std::string selected;  // UTF-8
        const char* encoded;
    } cases[] = {
        {"日本", "%E6%97%A5%E6%9C%AC"},
        // Characters with a meaning in an address are taken as words.
        {"a&b #c+d/e?f=g%", "a%26b%20%23c%2Bd%2Fe%3Ff%3Dg%25"},
        {"ｱ～①", "%EF%BD%B1%EF%BD%9E%E2%91%A0"},
        // A character the editor keeps as an extension character.
        {"x😀", "x%F0%9F%98%80"},
        {"行1\r\n行2", "%E8%A1%8C1%0D%0A%E8%A1%8C2"},
    };
    M().Settings().SrhWd1 = "https://www.google.com/search?q=";
    for (const Case& c : cases) {
        const std::string text = Utf8ToCp932(c.selected);
        // The brackets make the selection start at byte 1 with a length equal to the CP932 byte
        // count. The ASSERT makes sure the text survived the round trip before the address is
        // checked.
        M().Editor1().SetText("<" + text + ">");
        Select(1, static_cast<std::int64_t>(text.size()));
        ASSERT_EQ(E().SelText(), text);
        host.addresses.clear();
        Popup("Find1");
        Click("WebSearch1");
        // The address is SrhWd1, then the encoded words, then the fixed "&num=20&hl=ja&lr=". A
        // space becomes %20, not "+", and the line break keeps both of its bytes.
        EXPECT_EQ(host.addresses, V{"https://www.google.com/search?q=" + std::string(c.encoded) + "&num=20&hl=ja&lr="})
            << c.selected;
    }
}

TEST(PercentEncode, KeepsOnlyUnreservedCharactersAndThoseAsked) {
    // Only letters, digits and "-._~" pass through; space and "!*'()" are encoded. Bytes are
    // written as upper-case hex, including 0x00 and 0xFF. BrowserName drops the folder and the
    // last extension, and an empty path gives an empty name.
    EXPECT_EQ(PercentEncode("AZaz09-._~ !*'()"), "AZaz09-._~%20%21%2A%27%28%29");
    EXPECT_EQ(PercentEncode(std::string("\x00\xff", 2)), "%00%FF");
    EXPECT_EQ(FileAddress("/tmp/a b/c.html"), "file:///tmp/a%20b/c.html");
    EXPECT_EQ(BrowserName("/usr/bin/firefox-esr"), "firefox-esr");
    EXPECT_EQ(BrowserName("/home/u/.local/bin/browser.sh"), "browser");
    EXPECT_EQ(BrowserName(""), "");
}

// ---------------------------------------------------------------- addresses in the text

TEST_F(PreviewTest, DoubleClickOpensAddressesAndSelectsWords) {
    const std::string text = "mail a.b@example.jp here http://x.example/p?q=1 or www.example.jp word 日本語";
    Load("links.html", Utf8ToCp932(text));
    struct Case {
        const char* clicked;       // the text the caret is put into
        const char* address;       // opened; "" for none
        const char* selected;      // selected instead
    } cases[] = {
        {"a.b@example.jp", "mailto:a.b@example.jp", ""},
        {"http://x.example/p?q=1", "http://x.example/p?q=1", ""},
        {"www.example.jp", "http://www.example.jp", ""},
        {"word", "", "word"},
        {"here", "", "here"},
    };
    const std::string doc = Utf8ToCp932(text);
    for (const Case& c : cases) {
        host.addresses.clear();
        // doc.find gives the clicked text's byte offset in the CP932 document; adding 2 puts the
        // caret inside that text rather than on its edge.
        E().SetSelStart(static_cast<std::int64_t>(doc.find(c.clicked)) + 2);
        M().Editor1DblClick();
        EXPECT_EQ(host.addresses, *c.address ? V{c.address} : V{}) << c.clicked;
        EXPECT_EQ(E().SelText(), c.selected) << c.clicked;
    }
}

TEST_F(PreviewTest, AddressesBetweenTagsOpenToo) {
    // Text between two tags is one token of the HTML colouring.
    TEditorView& v = M().Editor1().View();
    // Fixed text metrics and client size make pixel positions map to columns through TextLeft and
    // CharWidth.
    v.SetTextMetrics({16, 0, 8});
    v.SetClientSize(640, 200);
    const std::string text = "<p>x</p>\r\nmail a@b.jp or http://x.example/ here<br>\r\n";
    Load("body.html", text);
    struct Case {
        const char* clicked;
        const char* address;
    } cases[] = {
        {"a@b.jp", "mailto:a@b.jp"},
        {"http://x.example/", "http://x.example/"},
        {"here", ""},
    };
    for (const Case& c : cases) {
        host.addresses.clear();
        E().SetSelStart(static_cast<std::int64_t>(text.find(c.clicked)) + 1);
        M().Editor1DblClick();
        EXPECT_EQ(host.addresses, *c.address ? V{c.address} : V{}) << c.clicked;
        // Anything else is selected as the colouring cuts it.
        EXPECT_EQ(E().SelLength() > 0, !*c.address) << c.clicked;
    }
    const int y = v.TextTop() + v.RowHeight() + 1;
    EXPECT_EQ(M().Editor1MouseMove(v.TextLeft() + 6 * v.CharWidth() + 1, y, TEditorCursor::crIBeam),
              TEditorCursor::crHandPoint);
    EXPECT_EQ(M().Editor1MouseMove(v.TextLeft() + 1 * v.CharWidth() + 1, y, TEditorCursor::crIBeam),
              TEditorCursor::crIBeam);
}

TEST_F(PreviewTest, PointerIsAHandOverAddressesOnly) {
    TEditorView& v = M().Editor1().View();
    v.SetTextMetrics({16, 0, 8});
    v.SetClientSize(640, 200);
    Load("links.html", "see http://x.example/ or a@b.jp here");
    // Gives a point one pixel inside the given column of the first row.
    auto at = [&](int col) { return std::pair{v.TextLeft() + col * v.CharWidth() + 1, v.TextTop() + 1}; };
    struct Case {
        int col;
        TEditorCursor choice;
        TEditorCursor shown;
    } cases[] = {
        {6, TEditorCursor::crIBeam, TEditorCursor::crHandPoint},   // the address
        {27, TEditorCursor::crIBeam, TEditorCursor::crHandPoint},  // the mail address
        {1, TEditorCursor::crIBeam, TEditorCursor::crIBeam},       // a word
        {33, TEditorCursor::crIBeam, TEditorCursor::crIBeam},
        {6, TEditorCursor::crArrow, TEditorCursor::crHandPoint},   // inside a selection
        // Dragging keeps the drag pointer.
        {6, TEditorCursor::crDrag, TEditorCursor::crDrag},
        {6, TEditorCursor::crDragSelCopy, TEditorCursor::crDragSelCopy},
    };
    for (const Case& c : cases) {
        const auto [x, y] = at(c.col);
        EXPECT_EQ(M().Editor1MouseMove(x, y, c.choice), c.shown) << c.col;
    }
    // Past the end of the text there is no token.
    EXPECT_EQ(M().Editor1MouseMove(v.TextLeft() + 1, v.TextTop() + 5 * v.RowHeight(), TEditorCursor::crIBeam),
              TEditorCursor::crIBeam);
    // A line too long to cut into tokens at every move keeps the editor's pointer.
    Load("long.html", "see http://x.example/ " + std::string(100 * 1024, 'a'));
    const auto [x, y] = at(6);
    EXPECT_EQ(M().Editor1MouseMove(x, y, TEditorCursor::crIBeam), TEditorCursor::crIBeam);
}

// ---------------------------------------------------------------- date and time

TEST(FormatDateTime, PatternLetters) {
    // Patterns go in as CP932 and the result comes back to UTF-8. "mm" is minutes only directly
    // after an hour ("hh mm" gives 05), and a month otherwise ("hh dd mm" gives 03). Quoted text
    // is copied as is, and an unclosed quote runs to the end. Upper case works the same, and other
    // characters pass through.
    struct Case {
        const char* pattern;  // UTF-8
        const char* text;
    } cases[] = {
        {R"(yyyy"/"mm"/"dd hh":"nn)", "2025/03/03 09:05"},
        // The second byte of 年 is "N", a minutes letter in the wrong hands.
        {"yyyy年mm月dd日", "2025年03月03日"},
        {"hh:mm:ss", "09:05:07"},
        {R"(hh"時"mm"分")", "09時05分"},
        {"yyyy/mm hh", "2025/03 09"},
        {"dd hh mm", "03 09 05"},
        {"hh dd mm", "09 03 03"},
        {"y/m/d h:n:s", "25/3/3 9:5:7"},
        {"YYYY-MM-DD HH:NN", "2025-03-03 09:05"},
        {"'T'hh 'at' nn", "T09 at 05"},
        {"mm/dd(ddd) dddd", "03/03(月) 月曜日"},
        {"yyyy \"open", "2025 open"},
        {"xTz! 漢字", "xTz! 漢字"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cp932ToUtf8(FormatDateTime(Utf8ToCp932(c.pattern), March3())), c.text) << c.pattern;
}

// The sign comes from the offset and the hours and minutes from its size. For example, 5 * 3600 +
// 45 * 60 = 20700 seconds gives "+05:45", and -(9 * 3600 + 30 * 60) gives "-09:30".
TEST(W3cDateTime, WritesTheZonesOwnOffset) {
    struct Case {
        long offset;
        const char* text;
    } cases[] = {
        {9 * 3600, "2025-03-03T09:05:07+09:00"},
        {0, "2025-03-03T09:05:07+00:00"},
        {-(4 * 3600), "2025-03-03T09:05:07-04:00"},
        {5 * 3600 + 45 * 60, "2025-03-03T09:05:07+05:45"},
        {-(9 * 3600 + 30 * 60), "2025-03-03T09:05:07-09:30"},
    };
    for (const Case& c : cases) EXPECT_EQ(W3cDateTime({March3(), c.offset}), c.text) << c.offset;
}

TEST(LocalNow, ReadsTheMachinesZone) {
    // The test changes the process's TZ, so the old value is kept and restored, and tzset is
    // called again so later tests see the machine's zone.
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    for (const auto& [zone, offset] : {std::pair{"JST-9", 9 * 3600L}, std::pair{"UTC0", 0L},
                                        std::pair{"<-0330>3:30", -(3 * 3600L + 1800)}}) {
        // POSIX TZ counts west of UTC as positive: "JST-9" is +9 hours and "<-0330>3:30" is -3.5
        // hours.
        setenv("TZ", zone, 1);
        tzset();
        EXPECT_EQ(LocalNow().UtcOffsetSeconds, offset) << zone;
    }
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

// With DtOnly false the current time is added after DtStr ("2025/03/03 09:05"). TimeInsertW3C
// ignores DtStr. Select(1, 3) covers "old", and each replacement is undone by a single Undo.
TEST_F(PreviewTest, DateItemsReplaceTheSelection) {
    SetZone(9 * 3600);
    struct Case {
        bool dateOnly;
        const char* dtStr;  // UTF-8
        const char* item;
        const char* inserted;
    } cases[] = {
        {false, R"(yyyy"/"mm"/"dd)", "TimeInsert2", "2025/03/03 09:05"},
        {true, R"(yyyy"/"mm"/"dd)", "TimeInsert2", "2025/03/03"},
        {true, "yyyy年mm月dd日", "TimeInsert2", "2025年03月03日"},
        {true, "yyyy年mm月dd日", "TimeInsertW3C", "2025-03-03T09:05:07+09:00"},
    };
    for (const Case& c : cases) {
        M().Settings().DtOnly = c.dateOnly;
        M().Settings().DtStr = Utf8ToCp932(c.dtStr);
        M().Editor1().SetText("[old]");
        Select(1, 3);
        Click(c.item);
        EXPECT_EQ(Cp932ToUtf8(Text()), "[" + std::string(c.inserted) + "]") << c.dtStr;
        // One step back gives the old text.
        E().Undo();
        EXPECT_EQ(Text(), "[old]");
    }
    // With an empty document, the W3C text is inserted at the caret and carries the new zone's
    // offset.
    SetZone(-(7 * 3600));
    M().Editor1().SetText("");
    Click("TimeInsertW3C");
    EXPECT_EQ(Text(), "2025-03-03T09:05:07-07:00");
}

}  // namespace
}  // namespace tazel
