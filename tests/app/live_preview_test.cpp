// The live preview's logic: updates after a pause in typing, the page's
// address and folder, the bytes the engine gets from every character code,
// the map from source lines to elements and back, CSS files shown on their
// folder's page, and the menu item with its settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/edit/live_preview.h"
#include "app/edit/preview_commands.h"
#include "app/options/key_assign.h"
#include "jcode/file_text.h"
#include "main_fixture.h"
#include "platform/cp932.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"

namespace tazel::test {
namespace {

// Every resource handed to the engine starts with a UTF-8 byte order mark, so the expected bytes
// prepend it.
const std::string kBom = "\xEF\xBB\xBF";

// The pane as the logic sees it: pages handed over, scrolls, the timer.
class FakeView : public TPreviewView {
public:
    // Records each visibility change in order, so a test can check that hiding and showing both
    // reached the pane.
    void SetPaneVisible(bool visible) override { shown.push_back(visible); }
    // Keeps every page loaded: the vector's size counts the loads, and back() is the latest.
    void LoadPage(std::shared_ptr<const TPreviewPage> page) override { pages.push_back(std::move(page)); }
    void ScrollToElement(std::string_view tag, int ordinal) override {
        scrolls.push_back(std::string(tag) + "#" + std::to_string(ordinal));
    }
    // Stores the absolute time the timer is due: at a clock of 2750, StartTimer(300) sets 3050. A
    // second call overwrites the first, so at most one timer is pending.
    void StartTimer(int ms) override { timer = (clock ? *clock : 0) + ms; }
    int PaneWidth() const override { return width; }

    std::vector<bool> shown;
    std::vector<std::shared_ptr<const TPreviewPage>> pages;
    std::vector<std::string> scrolls;
    std::int64_t timer = -1;  // when the armed timer fires, -1 when none
    // Points at the Rig's clock, so the due times and the controller's notion of now agree.
    const std::int64_t* clock = nullptr;
    // The pane's width that closing the window writes to the settings.
    int width = 0;
};

class FakeDocument : public TPreviewDocument {
public:
    std::string Text() const override { return text; }
    std::string Path() const override { return path; }
    std::string DefaultFolder() const override { return "/home/u"; }
    int CaretLine() const override { return line; }
    // A caret of -1 means the controller has not moved it.
    void MoveCaretTo(std::int64_t offset) override { caret = offset; }
    void ShowNote(std::string_view text) override { note = std::string(text); }

    std::string text = "<p>a</p>";
    std::string path = "/site/index.html";
    // The caret's line as the controller reads it; tests set it before calling StateChanged.
    int line = 0;
    std::int64_t caret = -1;
    std::string note;
};

// A controller over a fake document and pane with a clock the test moves.
struct Rig {
    FakeDocument doc;
    FakeView view;
    // Members are built in declaration order, so doc exists before live is given a reference to
    // it.
    TLivePreview live{doc};
    std::int64_t now = 1000;
    Rig() {
        // Without this, StartTimer would compute due times from 0 instead of from now.
        view.clock = &now;
        live.SetView(&view);
        live.SetClock([this] { return now; });
    }
    // Moves the clock on, firing the timer as the event loop would.
    void Wait(int ms) {
        const std::int64_t end = now + ms;
        // Each timer due within the window fires in turn, including one armed by TimerFired itself
        // if it still falls before end.
        while (view.timer >= 0 && view.timer <= end) {
            // max keeps the clock from going back when a timer was armed for a moment already
            // passed.
            now = std::max(now, view.timer);
            // The timer is cleared before firing, so TimerFired can arm a new one without it being
            // lost.
            view.timer = -1;
            live.TimerFired();
        }
        now = end;
    }
    // Appends the text and notifies the controller, the same path a keystroke takes.
    void Type(const std::string& s) {
        doc.text += s;
        live.TextChanged();
    }
    // Returns the bytes of one resource of the latest page; at() throws when that page lacks the
    // path.
    const std::string& Shown(const std::string& path) const {
        return *view.pages.back()->resources.at(path).bytes;
    }
};

// ---------------------------------------------------------------- debounce

TEST(LivePreviewDebounce, OneUpdateAfterEachPauseNoneWhileTyping) {
    Rig r;
    // Showing the pane loads the page at once, without waiting for the delay.
    r.live.SetVisible(true);
    ASSERT_EQ(r.view.pages.size(), 1u) << "showing the pane shows the page at once";
    // Tells the controller the engine is idle again; until then updates are held back.
    r.live.LoadFinished();
    // Two keys a second for two seconds: never a pause of 300 ms.
    for (int i = 0; i < 8; ++i) {
        r.Type("x");
        // Each keystroke rearms the 300 ms timer. The last key comes at 2750, the loop ends at
        // 3000, and the timer is due at 3050.
        r.Wait(250);
    }
    EXPECT_EQ(r.view.pages.size(), 1u) << "no update while typing";
    // Moving the clock to 3060 passes 3050, so exactly one update fires.
    r.Wait(60);
    ASSERT_EQ(r.view.pages.size(), 2u) << "one update 300 ms after the last key";
    EXPECT_EQ(r.Shown("/site/index.html"), kBom + r.doc.text);
    r.live.LoadFinished();
    r.Wait(5000);
    EXPECT_EQ(r.view.pages.size(), 2u) << "no more without a change";
}

TEST(LivePreviewDebounce, ChangesWhileTheEngineIsBusyWaitForIt) {
    Rig r;
    r.live.SetVisible(true);  // the first page, not yet loaded
    r.Type("x");
    // The timer fires within this second, but the first page was never reported loaded, so nothing
    // new is sent.
    r.Wait(1000);
    EXPECT_EQ(r.view.pages.size(), 1u) << "the engine is still busy with the first page";
    r.live.LoadFinished();
    // Wait(0) fires only a timer due at the current moment, so the held update arrives without a
    // second delay.
    r.Wait(0);
    ASSERT_EQ(r.view.pages.size(), 2u) << "the pause is long over: the update follows at once";
    // The same document is reloaded, so the page keeps its place rather than starting at the top.
    EXPECT_TRUE(r.view.pages.back()->samePage);
}

TEST(LivePreviewDebounce, HiddenPaneCostsNothingAndCatchesUpWhenShown) {
    Rig r;
    for (int i = 0; i < 5; ++i) r.Type("x");
    r.Wait(1000);
    EXPECT_TRUE(r.view.pages.empty());
    // While hidden, typing arms no timer and never asks for the pane.
    EXPECT_TRUE(r.view.shown.empty()) << "the engine is not asked for";
    EXPECT_EQ(r.view.timer, -1);
    // Showing the pane builds the page from the text as it stands, including the five keys typed
    // while hidden.
    r.live.SetVisible(true);
    ASSERT_EQ(r.view.pages.size(), 1u);
    EXPECT_EQ(r.Shown("/site/index.html"), kBom + r.doc.text);
    r.live.SetVisible(false);
    // Hiding and showing again with no change reload nothing, yet both visibility calls still
    // reach the pane.
    r.live.SetVisible(true);
    EXPECT_EQ(r.view.pages.size(), 1u) << "nothing changed while hidden: the page stays";
    EXPECT_EQ(r.view.shown, (std::vector<bool>{true, false, true}));
}

// ---------------------------------------------------------------- addresses

TEST(LivePreviewAddress, PagesLiveAtTheirDocumentsPathOrInTheDefaultFolder) {
    struct Case {
        const char* document;
        bool defaultOn;
        const char* defaultFolder;
        const char* home;
        const char* address;
    };
    // Dot segments are resolved, UTF-8 and spaces are percent-encoded, and an untitled page lives
    // in the default folder when that is on, else in home. With both empty it lies at the root.
    const Case cases[] = {
        {"/site/index.html", false, "", "/home/u", "tazel-preview:/site/index.html"},
        {"/site/sub/../日本 語.html", false, "", "/home/u",
         "tazel-preview:/site/%E6%97%A5%E6%9C%AC%20%E8%AA%9E.html"},
        {"新規作成", true, "/work/pages", "/home/u",
         "tazel-preview:/work/pages/%E6%96%B0%E8%A6%8F%E4%BD%9C%E6%88%90"},
        {"新規作成", false, "/work/pages", "/home/u",
         "tazel-preview:/home/u/%E6%96%B0%E8%A6%8F%E4%BD%9C%E6%88%90"},
        {"新規作成", true, "", "", "tazel-preview:/%E6%96%B0%E8%A6%8F%E4%BD%9C%E6%88%90"},
    };
    for (const Case& c : cases) {
        const std::string folder = PreviewDefaultFolder(c.defaultOn, c.defaultFolder, c.home);
        EXPECT_EQ(PreviewAddress(PreviewPagePath(c.document, folder)), c.address) << c.document;
    }
}

TEST(LivePreviewAddress, ContentTypeFollowsTheExtension) {
    struct Case {
        const char* path;
        TPreviewKind kind;
    };
    // Extensions match in any case, .HTM counts as HTML, and a name without an extension, untitled
    // or under a dotted folder, is HTML.
    const Case cases[] = {
        {"新規作成", TPreviewKind::Html},   {"/a/b.HTM", TPreviewKind::Html},
        {"/a/b.xhtml", TPreviewKind::Xhtml}, {"/a/b.svg", TPreviewKind::Svg},
        {"/a/b.Css", TPreviewKind::Css},     {"/a/b.txt", TPreviewKind::Text},
        {"/a.d/readme", TPreviewKind::Html},
    };
    for (const Case& c : cases) EXPECT_EQ(PreviewKindOf(c.path), c.kind) << c.path;
    EXPECT_EQ(PreviewContentType(TPreviewKind::Html), "text/html; charset=utf-8");
}

// ---------------------------------------------------------------- element map

TEST(LivePreviewElementMap, StartTagsOfATableOfDocuments) {
    struct Case {
        const char* name;
        const char* text;
        // "tag#ordinal@line" for every element, in source order
        std::vector<std::string> elements;
    };
    // Ordinals count per tag regardless of case, so "<P" is p#1. Lines count from 0, and CR, LF
    // and CRLF each end one line. A duplicate html or body start tag, template contents, and a "<"
    // followed by a space or digit add no element.
    const Case cases[] = {
        {"plain page",
         "<!DOCTYPE html>\r\n<html>\r\n<body>\r\n<p>a<b>b</b></p>\r\n<P class=\"x\">c</P>\r\n</body>\r\n</html>",
         {"html#0@1", "body#0@2", "p#0@3", "b#0@3", "p#1@4"}},
        {"comments, end tags and doctype make nothing",
         "<!-- <p> -->\n<p>\n<!--\n<div>\n-->\n</p><?xml?><div>",
         {"p#0@1", "div#0@5"}},
        {"raw text: no tags inside script, style, textarea, title",
         "<script>if (a<b) document.write('<p>')</script>\n<p>\n<style>p>i{}</style>\n<TEXTAREA><p></textarea ><i>",
         {"script#0@0", "p#0@1", "style#0@2", "textarea#0@3", "i#0@3"}},
        {"quoted > in attributes and line ends of every kind",
         "<a title=\"1 > 0\" href='x>y'>\r<img alt=x>\r\n<br/>\n<hr>",
         {"a#0@0", "img#0@1", "br#0@2", "hr#0@3"}},
        {"a second html or body is merged by the parser",
         "<html><body><p></p><body><html><p>",
         {"html#0@0", "body#0@0", "p#0@0", "p#1@0"}},
        {"template contents stay out of the document",
         "<template><p>x</p></template>\n<p>",
         {"template#0@0", "p#0@1"}},
        {"Shift_JIS text around tags, a < that opens nothing",
         "\x93\xfa\x96\x7b<p>\x8c\xea</p> a < b <3\n<em>",
         {"p#0@0", "em#0@1"}},
        {"an unclosed comment or script ends the scan",
         "<p>\n<script>\n<p>\n", {"p#0@0", "script#0@1"}},
    };
    for (const Case& c : cases) {
        const TPreviewElementMap map(c.text);
        std::vector<std::string> got;
        for (const TPreviewElement& e : map.Elements())
            got.push_back(e.tag + "#" + std::to_string(e.ordinal) + "@" + std::to_string(e.line));
        EXPECT_EQ(got, c.elements) << c.name;
        // Each element's offset is the byte index of its "<" in the source, and Find must give
        // that same element back by tag and ordinal.
        for (const TPreviewElement& e : map.Elements()) {
            ASSERT_EQ(std::string(c.text).substr(static_cast<std::size_t>(e.offset), 1), "<") << c.name;
            const TPreviewElement* back = map.Find(e.tag, e.ordinal);
            ASSERT_NE(back, nullptr) << c.name;
            EXPECT_EQ(*back, e) << c.name;
        }
    }
}

TEST(LivePreviewElementMap, CaretLineGivesItsFirstElementOrTheOneBefore) {
    // Lines: 0 is plain text, 1 holds h1 and p, 2 and 3 hold no tag, 4 holds ul and li.
    const TPreviewElementMap map("text\n<h1>a</h1><p>\nplain line\n\n<ul><li>");
    struct Case {
        int line;
        const char* element;  // "" for none
    };
    const Case cases[] = {{0, ""}, {1, "h1#0"}, {2, "p#0"}, {3, "p#0"}, {4, "ul#0"}, {99, "li#0"}};
    for (const Case& c : cases) {
        const TPreviewElement* e = map.AtLine(c.line);
        EXPECT_EQ(e ? e->tag + "#" + std::to_string(e->ordinal) : "", c.element) << "line " << c.line;
    }
    EXPECT_EQ(map.Find("p", 1), nullptr) << "an element the source does not have";
    EXPECT_EQ(map.Find("tbody", 0), nullptr);
}

// ---------------------------------------------------------------- controller

TEST(LivePreviewController, CaretMovesScrollThePaneOnlyToAnotherElement) {
    Rig r;
    r.doc.text = "<h1>t</h1>\n<p>one\ntwo\n<p>three";
    r.live.SetVisible(true);
    r.live.LoadFinished();
    r.doc.line = 1;
    r.live.StateChanged();
    r.doc.line = 2;  // still inside the first paragraph
    r.live.StateChanged();
    // Repeated caret reports for a line mapping to the element already shown add no scroll.
    r.live.StateChanged();
    r.doc.line = 3;
    r.live.StateChanged();
    EXPECT_EQ(r.view.scrolls, (std::vector<std::string>{"p#0", "p#1"}));
    // Typing on a line and the update that follows leave the pane where it is.
    r.Type("x");
    // 400 ms passes the 300 ms delay, so the update is sent before the next caret report.
    r.Wait(400);
    r.live.StateChanged();
    EXPECT_EQ(r.view.scrolls.size(), 2u);
}

TEST(LivePreviewController, ClickInThePaneMovesTheCaretToTheStartTag) {
    Rig r;
    r.doc.text = "<p>a</p>\r\n  <p id=x>b</p>";
    r.live.SetVisible(true);
    r.live.ElementClicked("p", 1);
    // "<p>a</p>" is 8 bytes, CRLF brings it to 10 and the two spaces to 12, where the second "<p"
    // starts.
    EXPECT_EQ(r.doc.caret, 12);
    r.doc.caret = -1;
    r.live.ElementClicked("tbody", 0);
    r.live.ElementClicked("p", 7);
    EXPECT_EQ(r.doc.caret, -1) << "elements the source does not have move nothing";
    EXPECT_TRUE(r.view.scrolls.empty()) << "the pane does not scroll back to what was clicked";
}

TEST(LivePreviewController, CssFileIsShownOnTheLastPageOfItsFolder) {
    Rig r;
    r.doc.path = "/site/style.css";
    r.doc.text = "p { color: red }";
    r.live.SetVisible(true);
    ASSERT_EQ(r.view.pages.size(), 1u);
    // A CSS file needs an HTML page of its folder to be shown on; with none yet, an empty address
    // is loaded and a note is shown.
    EXPECT_TRUE(r.view.pages.back()->address.empty()) << "no page of the folder yet: a blank page";
    EXPECT_EQ(r.doc.note, kNoPageForCss);

    r.doc.path = "/site/index.html";
    r.doc.text = "<link rel=stylesheet href=style.css><p>unsaved";
    // Visiting an HTML file in /site makes it that folder's page, unsaved text included.
    r.live.StateChanged();
    r.doc.path = "/other/a.html";
    r.doc.text = "<p>elsewhere";
    // A page in another folder does not replace the one kept for /site.
    r.live.StateChanged();
    r.doc.path = "/site/style.css";
    r.doc.text = "p { color: blue }";
    r.doc.note.clear();
    // Back on the CSS file, the /site page is loaded with both documents' current text.
    r.live.StateChanged();
    const TPreviewPage& page = *r.view.pages.back();
    EXPECT_EQ(page.address, "tazel-preview:/site/index.html");
    EXPECT_EQ(*page.resources.at("/site/index.html").bytes, kBom + "<link rel=stylesheet href=style.css><p>unsaved");
    EXPECT_EQ(*page.resources.at("/site/style.css").bytes, kBom + "p { color: blue }");
    EXPECT_EQ(page.resources.at("/site/style.css").contentType, "text/css; charset=utf-8");
    EXPECT_TRUE(r.doc.note.empty());
    EXPECT_FALSE(page.samePage) << "another document starts at the top";
}

// ---------------------------------------------------------------- in the main window

class LivePreviewTest : public MainWindowTest {
protected:
    // Each test starts the main window before it runs.
    void SetUp() override { Start(); }
    TLivePreview& Live() { return M().PreviewCommands().LivePreview(); }
    FakeView view;
};

TEST_F(LivePreviewTest, EveryCodeReachesTheEngineAsTheSameUtf8) {
    // Japanese, a NEC special character and, where the code can hold it, an
    // emoji (an extension character inside): the page declares Shift_JIS
    // whatever code the file is in.
    // (A JIS file declares its own code: its bytes are ASCII, which any
    // declared code reads without error, so opening goes by the declaration.
    // JIS has no half-width kana: saving widened them.)
    struct Case {
        int code;
        const char* charset;
        const char* extra;
        const char* kanaShown;
    };
    // The declared charset differs from the file's code in each case. Emoji and the wave dash
    // appear only where the code is Unicode, and half-width kana come back widened only for JIS.
    const Case cases[] = {{scSjis, "EUC-JP", "", "ｶﾅ"},
                          {scJis, "ISO-2022-JP", "", "カナ"},
                          {scEuc, "Shift_JIS", "", "ｶﾅ"},
                          {scUtf8N, "Shift_JIS", "\U0001F600〜", "ｶﾅ"},
                          {scUtf8, "EUC-JP", "\U0001F600〜", "ｶﾅ"},
                          {scUnicode, "Shift_JIS", "\U0001F600〜", "ｶﾅ"}};
    Live().SetView(&view);
    // The pane is opened once; each file opened afterwards is shown in it.
    Click("LivePreview1");
    for (const Case& c : cases) {
        auto source = [&](const char* kana) {
            return std::string("<meta charset=\"") + c.charset + "\">\r\n<p>日本語①" + kana + c.extra + "</p>";
        };
        // The UTF-8 source is turned into CP932, then saved in the case's code, so only the file's
        // encoding differs between cases.
        const std::string bytes = EncodeFileText(Utf8ToCp932(source("ｶﾅ")), c.code, 0).Bytes;
        const std::string path = docs.Write("page" + std::to_string(c.code) + ".html", bytes).string();
        Open(path);
        ASSERT_FALSE(view.pages.empty());
        const TPreviewPage& page = *view.pages.back();
        EXPECT_EQ(page.address, PreviewAddress(path));
        // Whatever the file's code and its declared charset, the engine gets the same UTF-8 text.
        const std::string utf8 = source(c.kanaShown);
        EXPECT_EQ(*page.resources.at(path).bytes, kBom + utf8) << "code " << c.code;
    }
}

TEST_F(LivePreviewTest, MenuItemTogglesThePaneAndTheSettingsKeepIt) {
    Live().SetView(&view);
    TMenuItem& item = M().MenuItem("LivePreview1");
    EXPECT_EQ(item.Caption, "ライブプレビュー(&L)");
    EXPECT_EQ(item.ShortCut, "F12");
    EXPECT_EQ(item.Parent(), &M().MenuItem("Edit1"));
    const auto& siblings = item.Parent()->Children();
    // Finds the item among its siblings to check that it follows OpenDefault1 in the Edit menu.
    for (std::size_t i = 1; i < siblings.size(); ++i)
        if (siblings[i].get() == &item) {
            EXPECT_EQ(siblings[i - 1]->Name, "OpenDefault1");
        }

    Click("LivePreview1");
    EXPECT_TRUE(item.Checked);
    EXPECT_EQ(view.shown, (std::vector<bool>{true}));
    // Closing the window saves the pane's width as reported by the view.
    view.width = 420;
    M().FormClose();
    TIniFile ini(M().MainSettingsFileName());
    EXPECT_TRUE(ini.ReadBool("Win", "LivePreview", false));
    EXPECT_EQ(ini.ReadInteger("Win", "PreviewWidth", 0), 420);

    // A fresh main window reads the settings the first one wrote.
    Start();
    EXPECT_TRUE(M().MenuItem("LivePreview1").Checked);
    EXPECT_TRUE(Live().Visible()) << "the pane comes back as it was left";
    EXPECT_EQ(M().Settings().PreviewWidth, 420);
    Click("LivePreview1");
    EXPECT_FALSE(Live().Visible());
    // The setting is written as soon as the item is unchecked, without closing the window.
    EXPECT_FALSE(TIniFile(M().MainSettingsFileName()).ReadBool("Win", "LivePreview", true));
}

TEST(LivePreviewKeys, ClearingF12KeepsItClearedAfterARestart) {
    // F12 is the item's own shortcut: clearing it must be written down, or
    // the next start would give it back.
    EXPECT_NE(std::find(kDesignShortCutItems.begin(), kDesignShortCutItems.end(), "LivePreview1"),
              kDesignShortCutItems.end());
}

TEST_F(LivePreviewTest, TypingUpdatesAndAnotherDocumentRestartsFromTheTop) {
    Live().SetView(&view);
    std::int64_t now = 0;
    // This test drives the clock and the timer by hand rather than through Rig.
    Live().SetClock([&] { return now; });
    const std::string path = docs.Write("a.html", "<p>x</p>").string();
    Open(path);
    Click("LivePreview1");
    ASSERT_EQ(view.pages.size(), 1u);
    Live().LoadFinished();
    // Inserts "<b>" at the caret, which stands at the start of the text.
    M().RunCommand([&] { M().Editor1().SetSelTextBuf("<b>"); });
    // Moving the clock on by exactly the delay makes the update due when TimerFired is called.
    now += kPreviewDelayMs;
    Live().TimerFired();
    ASSERT_EQ(view.pages.size(), 2u);
    EXPECT_TRUE(view.pages.back()->samePage);
    EXPECT_EQ(*view.pages.back()->resources.at(path).bytes, kBom + "<b><p>x</p>");
    EXPECT_EQ(ReadFileBytes(path), "<p>x</p>") << "the preview never saves";
    Live().LoadFinished();
    // Answers No to the prompt to save the changes before the new document opens.
    host.answers.push_back(TModalResult::mrNo);  // no save of the changes
    Click("New1");
    ASSERT_EQ(view.pages.size(), 3u) << "a new document is shown at once";
    EXPECT_FALSE(view.pages.back()->samePage);
    // The untitled document's address carries its percent-encoded name.
    EXPECT_NE(view.pages.back()->address.find("%E6%96%B0%E8%A6%8F"), std::string::npos);
}

}  // namespace
}  // namespace tazel::test

namespace tazel::test {
namespace {

class LivePreviewTabsTest : public MainWindowTest {
protected:
    // Set in the constructor so tabs are on before Start builds the window.
    LivePreviewTabsTest() { openInTabs = true; }
    void OpenTab(const std::string& path) {
        M().RunCommand([&] { M().FileCommands().OpenFile(path, 0); });
    }
    void SwitchTo(std::size_t i) {
        // Index i is the document's position in the window's document list, in the order the files
        // were opened.
        M().RunCommand([&] { M().SwitchTo(M().Documents().At(i)); });
    }
    FakeView view;
};

TEST_F(LivePreviewTabsTest, PaneFollowsTheCurrentTab) {
    const std::string page = docs.Write("index.html", "<link rel=stylesheet href=style.css><p>x").string();
    const std::string css = docs.Write("style.css", "p { color: red }").string();
    Start();
    TLivePreview& live = M().PreviewCommands().LivePreview();
    live.SetView(&view);
    OpenTab(page);
    Click("LivePreview1");
    OpenTab(css);
    ASSERT_EQ(M().Documents().Count(), 2u);
    // The CSS tab gets unsaved text that exists only in the editor.
    M().RunCommand([&] { M().Editor1().SetSelTextBuf("b { } "); });
    live.LoadFinished();
    SwitchTo(0);
    ASSERT_FALSE(view.pages.empty());
    EXPECT_EQ(view.pages.back()->address, PreviewAddress(page));
    EXPECT_FALSE(view.pages.back()->samePage);
    // The HTML tab's page carries no CSS resource, so the CSS tab's unsaved edit does not reach
    // it.
    EXPECT_EQ(view.pages.back()->resources.count(css), 0u) << "an HTML page reads its CSS from the disk";
    SwitchTo(1);
    const TPreviewPage& shown = *view.pages.back();
    // Switching to the CSS tab loads its folder's page with the tab's unsaved text as style.css.
    EXPECT_EQ(shown.address, PreviewAddress(page)) << "the CSS tab shows its folder's page";
    EXPECT_EQ(*shown.resources.at(css).bytes, kBom + "b { } p { color: red }") << "with the tab's unsaved text";
}

}  // namespace
}  // namespace tazel::test
