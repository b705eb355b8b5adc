// The HTML tag menu through the main window: every command's text and caret
// with and without a selection in both XHTML modes, one undo step each, the
// menu's layout, the base-tag template from "Tag.ini", the colour dialog,
// the time stamp and the two commands that link a chosen file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/html/html_templates.h"
#include "app/menu_item.h"
#include "platform/cp932.h"
#include "platform/ini_file.h"
#include "html_test_fixture.h"

namespace tazel {
namespace {

using test::HtmlMenuTest;
using test::Mode;
using test::Names;
using test::Row;

// ---------------------------------------------------------------- one row per command

Row Wrap(std::string item, std::string start, std::string end) {
    // The row for a command that encloses: with nothing selected the caret lands between the two
    // tags, and with a selection ("{S}") the selection goes between them and the caret goes after
    // the end tag. For example, Wrap("mnuEm1", "<em>", "</em>") expects "<em>|</em>" and
    // "<em>{S}</em>|".
    return {item, Mode::Both, start + "|" + end, start + "{S}" + end + "|"};
}
// The row for a command whose text is the same with or without a selection, so the selection
// column is left empty. The mode lets one item carry a different expectation per XHTML setting, as
// the doctype items do further down.
Row Fixed(std::string item, std::string text, Mode mode = Mode::Both) { return {item, mode, text, ""}; }

// The base-tag template used when Tag.ini gives no usable lines. Its six CRLF-ended lines are why
// BasicTagsLeaveTheCaretOnTheMiddleEmptyLine expects the caret on row 7 and "</body>" on row 9.
const std::string kBuiltIn =
    "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html;charset=Shift_JIS\">\r\n"
    "<title></title>\r\n</head>\r\n<body>\r\n";

// The HTML5 page up to the body's empty line, for a new document of a first
// start (UTF-8).
const std::string kHtml5Head =
    "<!DOCTYPE html>\r\n<html lang=\"ja\">\r\n<head>\r\n<meta charset=\"UTF-8\"{XH}>\r\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"{XH}>\r\n<title></title>\r\n"
    "</head>\r\n<body>\r\n";

// The full command table: the six generated heading rows first, then the hand-written rows.
std::vector<Row> Rows() {
    std::vector<Row> rows;
    // Headings differ only in their digit. For n = 3 this gives item "mnuHeaderText3" with "<h3>"
    // and "</h3>".
    for (int n = 1; n <= 6; ++n) {
        const std::string h = std::to_string(n);
        rows.push_back(Wrap("mnuHeaderText" + h, "<h" + h + ">", "</h" + h + ">"));
    }
    // Some items appear twice here, once for Mode::Html and once for Mode::Xhtml, because their
    // text differs between the modes. Examples are the DOCTYPE declarations and the boolean
    // "controls" attribute, which becomes controls="controls" in XHTML.
    const std::vector<Row> text = {
        Wrap("mnuParagraph1", "<p>", "</p>"),
        {"mnuDiv1", Mode::Both, "<div |></div>", "<div |>{S}</div>"},
        Wrap("mnuAddress1", "<address>", "</address>"),
        Wrap("mnuBlockquote1", "<blockquote>", "</blockquote>"),
        {"mnuPre1", Mode::Both, "<pre>\r\n|\r\n</pre>", "<pre>\r\n{S}\r\n</pre>|"},
        Fixed("mnuBr1", "<br{XH}>"),
        {"mnuSpan1", Mode::Both, "<span |></span>", "<span |>{S}</span>"},
        Wrap("mnuEm1", "<em>", "</em>"),
        Wrap("mnuStrong1", "<strong>", "</strong>"),
        Wrap("mnuQ1", "<q>", "</q>"),
        Wrap("mnuCite1", "<cite>", "</cite>"),
        Wrap("mnuAbbr1", "<abbr title=\"\">", "</abbr>"),
        Wrap("mnuAcronym1", "<acronym title=\"\">", "</acronym>"),
        Wrap("mnuSup1", "<sup>", "</sup>"),
        Wrap("mnuSub1", "<sub>", "</sub>"),
        Wrap("mnuDfn1", "<dfn>", "</dfn>"),
        Wrap("mnuCode1", "<code>", "</code>"),
        Wrap("mnuVar1", "<var>", "</var>"),
        Wrap("mnuKbd1", "<kbd>", "</kbd>"),
        Wrap("mnuSamp1", "<samp>", "</samp>"),
        Wrap("mnuBdo1", "<bdo dir=\"rtl\">", "</bdo>"),
        Wrap("mnuDel1", "<del datetime=\"2025-03-03T09:05:07+09:00\">", "</del>"),
        Wrap("mnuIns1", "<ins datetime=\"2025-03-03T09:05:07+09:00\">", "</ins>"),
        Fixed("mnuHr1", "<hr{XH}>"),
        Wrap("mnuI1", "<i>", "</i>"),
        Wrap("mnuB1", "<b>", "</b>"),
        Wrap("mnuBig1", "<big>", "</big>"),
        Wrap("mnuSmall1", "<small>", "</small>"),
        Wrap("mnuTt1", "<tt>", "</tt>"),
        Wrap("mnuComment1", "<!--", "-->"),
        Wrap("mnuNoscript1", "<noscript>", "</noscript>"),
        Fixed("mnuTagStart1", "&lt;"),
        Fixed("mnuTagEnd1", "&gt;"),
        Fixed("mnuDBQuot1", "&quot;"),
        Fixed("mnuSpace1", "&nbsp;"),
        Fixed("mnuAmpersand1", "&amp;"),
        Fixed("mnuCopyright1", "&copy;"),
        Fixed("mnuGijiclass1",
              "a:link{color:blue;text-decoration:underline;}\r\n"
              "a:visited{color:purple;text-decoration:underline;}\r\n"
              "a:active{color:red;text-decoration:underline;}\r\n"
              "a:hover{color:red;text-decoration:underline;}"),

        // Document templates.
        {"mnuBaseTag1", Mode::Both, kBuiltIn + "\r\n|\r\n\r\n</body>\r\n</html>\r\n",
         kBuiltIn + "\r\n{S}\r\n\r\n</body>\r\n</html>\r\n|"},
        Fixed("mnu401Strict1",
              "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"\r\n"
              "               \"http://www.w3.org/TR/html4/strict.dtd\">\r\n",
              Mode::Html),
        Fixed("mnu401Transitional1",
              "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"\r\n"
              "               \"http://www.w3.org/TR/html4/loose.dtd\">\r\n",
              Mode::Html),
        Fixed("mnu401Frameset1",
              "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\"\r\n"
              "               \"http://www.w3.org/TR/html4/frameset.dtd\">\r\n",
              Mode::Html),
        Fixed("mnu401Strict1",
              "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
              "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"\r\n"
              "      \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n",
              Mode::Xhtml),
        Fixed("mnu401Transitional1",
              "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
              "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"\r\n"
              "      \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n",
              Mode::Xhtml),
        Fixed("mnu401Frameset1",
              "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
              "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Frameset//EN\"\r\n"
              "      \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-frameset.dtd\">\r\n",
              Mode::Xhtml),

        // Head elements.
        Wrap("mnuTitle1", "<title>", "</title>"),
        Fixed("mnuChrCode1", "<meta http-equiv=\"Content-Type\" content=\"text/html;charset=Shift_JIS\"{XH}>\r\n"),
        Fixed("mnuKeyword1", "<meta name=\"keywords\" content=\"|\"{XH}>\r\n"),
        Fixed("mnuDescript1", "<meta name=\"description\" content=\"|\"{XH}>\r\n"),
        Fixed("mnuCSS1", "<link rel=\"stylesheet\" href=\"|.css\" type=\"text/css\"{XH}>\r\n"),
        {"mnuCSS2", Mode::Both, "<style type=\"text/css\">\r\n<!--\r\n|\r\n-->\r\n</style>\r\n",
         "<style type=\"text/css\">\r\n<!--\r\n{S}\r\n-->\r\n</style>\r\n|"},
        Wrap("mnuScript1", "<script src=\"\" type=\"text/javascript\">", "</script>"),
        {"mnuScript2", Mode::Both, "<script type=\"text/javascript\">\r\n<!--\r\n|\r\n//-->\r\n</script>\r\n",
         "<script type=\"text/javascript\">\r\n<!--\r\n{S}\r\n//-->\r\n</script>\r\n|"},
        Fixed("mnuMetaCSS1", "<meta http-equiv=\"Content-Style-Type\" content=\"text/css\"{XH}>\r\n"),
        Fixed("mnuMetaScript1", "<meta http-equiv=\"Content-Script-Type\" content=\"text/javascript\"{XH}>\r\n"),
        Fixed("mnuMetaRefresh1", "<meta http-equiv=\"refresh\" content=\"5;url=http://|\"{XH}>\r\n"),
        Fixed("mnuBaseURI1", "<base href=\"|\" target=\"_self\"{XH}>"),
        Fixed("mnuXMLStylesheet1", "<?xml-stylesheet href=\"|.css\" type=\"text/css\"?>\r\n"),

        // HTML5: the page, its document type and the elements.
        Fixed("mnuHtml5Doctype1", "<!DOCTYPE html>\r\n"),
        {"mnuHtml5BaseTag1", Mode::Both, kHtml5Head + "|\r\n</body>\r\n</html>\r\n",
         kHtml5Head + "{S}\r\n</body>\r\n</html>\r\n|"},
        Wrap("mnuH5Header1", "<header>", "</header>"),
        Wrap("mnuH5Nav1", "<nav>", "</nav>"),
        Wrap("mnuH5Main1", "<main>", "</main>"),
        Wrap("mnuH5Article1", "<article>", "</article>"),
        Wrap("mnuH5Section1", "<section>", "</section>"),
        Wrap("mnuH5Aside1", "<aside>", "</aside>"),
        Wrap("mnuH5Footer1", "<footer>", "</footer>"),
        {"mnuH5Figure1", Mode::Both, "<figure>\r\n|\r\n<figcaption></figcaption>\r\n</figure>",
         "<figure>\r\n{S}\r\n<figcaption>|</figcaption>\r\n</figure>"},
        {"mnuH5Time1", Mode::Both, "<time datetime=\"|\"></time>", "<time datetime=\"|\">{S}</time>"},
        Wrap("mnuH5Mark1", "<mark>", "</mark>"),
        {"mnuH5Video1", Mode::Html, "<video src=\"|.mp4\" controls></video>", "<video src=\"|.mp4\" controls>{S}</video>"},
        {"mnuH5Audio1", Mode::Html, "<audio src=\"|.mp3\" controls></audio>", "<audio src=\"|.mp3\" controls>{S}</audio>"},
        {"mnuH5Video1", Mode::Xhtml, "<video src=\"|.mp4\" controls=\"controls\"></video>",
         "<video src=\"|.mp4\" controls=\"controls\">{S}</video>"},
        {"mnuH5Audio1", Mode::Xhtml, "<audio src=\"|.mp3\" controls=\"controls\"></audio>",
         "<audio src=\"|.mp3\" controls=\"controls\">{S}</audio>"},
    };
    // The heading rows come first, so a failure in the generated rows shows before the
    // hand-written ones.
    rows.insert(rows.end(), text.begin(), text.end());
    return rows;
}

// Runs every row of the table through the fixture's check.
TEST_F(HtmlMenuTest, EveryCommandInsertsItsTextAndPlacesTheCaret) { ExpectRows(Rows(), false); }

// ---------------------------------------------------------------- the cases that matter

TEST_F(HtmlMenuTest, TypingAfterAnEmptyWrapGoesBetweenTheTags) {
    // Prepare takes the text before the selection, the selected text and the text after it; here
    // the document is empty.
    Start();
    Prepare("", "", "");
    Click("mnuStrong1");
    // Typing right after the click shows where the caret was left. An empty wrap must leave it
    // between the tags, not after "</strong>".
    E().SetSelTextBuf("x");
    EXPECT_EQ(Text(), "<strong>x</strong>");
}

TEST_F(HtmlMenuTest, AttributeTypedAfterDivGoesIntoTheStartTag) {
    Start();
    // With "abc" selected, the div row puts the caret inside the start tag after "<div ", so an
    // attribute typed next lands there.
    Prepare("", "abc", "");
    Click("mnuDiv1");
    E().SetSelTextBuf("class=\"c\"");
    EXPECT_EQ(Text(), "<div class=\"c\">abc</div>");
}

TEST_F(HtmlMenuTest, PreAroundTwoLinesAndTheEmptyMiddleLine) {
    Start();
    // Each selected line keeps its own row between the tags.
    Prepare("", "one\r\ntwo", "");
    Click("mnuPre1");
    EXPECT_EQ(Text(), "<pre>\r\none\r\ntwo\r\n</pre>");

    // Without a selection there is an empty row between "<pre>" and "</pre>". The caret is at its
    // start: row 1, column 0.
    Prepare("", "", "");
    Click("mnuPre1");
    EXPECT_EQ(Text(), "<pre>\r\n\r\n</pre>");
    EXPECT_EQ(E().Row(), 1);
    EXPECT_EQ(E().Col(), 0);
}

TEST_F(HtmlMenuTest, HeadStyleAndScriptPutTheCaretOnTheEmptyLine) {
    Start();
    // Both templates put the caret on row 2, after the "<style>" or "<script>" row and the "<!--"
    // row.
    for (const char* item : {"mnuCSS2", "mnuScript2"}) {
        SCOPED_TRACE(item);
        Prepare("", "", "");
        Click(item);
        EXPECT_EQ(E().Row(), 2);
        EXPECT_EQ(E().Col(), 0);
        // Typing replaces nothing and fills the empty row, so row 2 reads exactly "x".
        E().SetSelTextBuf("x");
        EXPECT_EQ(M().Editor1().Control().Lines().Get(2), "x");
    }
}

TEST_F(HtmlMenuTest, BasicTagsLeaveTheCaretOnTheMiddleEmptyLine) {
    Start();
    Prepare("", "", "");
    Click("mnuBaseTag1");
    // Six template lines, then three empty ones.
    EXPECT_EQ(E().Row(), 7);
    EXPECT_EQ(E().Col(), 0);
    for (int r : {6, 7, 8}) EXPECT_EQ(E().Lines().Get(r), "") << r;
    EXPECT_EQ(E().Lines().Get(9), "</body>");
}

// Each case pairs the code name put in status panel 5 with the charset the HTML5 page must
// declare. An empty name falls back to Shift_JIS, and both UTF-8 names give "UTF-8".
TEST_F(HtmlMenuTest, Html5PageDeclaresTheDocumentsCode) {
    struct Case {
        const char* label;
        const char* charset;
    } cases[] = {
        {"", "Shift_JIS"},    {"SJIS", "Shift_JIS"}, {"UTF-8N", "UTF-8"},  {"UTF-8", "UTF-8"},
        {"EUC", "EUC-JP"},    {"JIS", "ISO-2022-JP"}, {"Unicode", "UTF-16"},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Prepare("", "", "");
        // The panel is set after Prepare and before the click, so the page reads the code at the
        // moment the command runs.
        M().SetPanel(5, c.label);
        Click("mnuHtml5BaseTag1");
        EXPECT_NE(Text().find(std::string("\r\n<meta charset=\"") + c.charset + "\">\r\n"), std::string::npos);
        // The caret is on the body's empty line: typing goes there.
        E().SetSelTextBuf("<p>x</p>");
        EXPECT_NE(Text().find("<body>\r\n<p>x</p>\r\n</body>"), std::string::npos);
    }
}

// Each typed value goes into the start tag ahead of any fixed suffix. For example, "movie" becomes
// src="movie.mp4", and the selection stays as the element's content.
TEST_F(HtmlMenuTest, TypedValuesGoIntoTimeAndMediaStartTags) {
    Start();
    struct Case {
        const char* item;
        const char* typed;
        const char* result;
    } cases[] = {
        {"mnuH5Time1", "2025-03-03", "<time datetime=\"2025-03-03\">3月3日</time>"},
        {"mnuH5Video1", "movie", "<video src=\"movie.mp4\" controls>3月3日</video>"},
        {"mnuH5Audio1", "a/b", "<audio src=\"a/b.mp3\" controls>3月3日</audio>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The document holds code page 932 bytes, so the selection and the expected result are
        // converted from UTF-8 before comparing.
        Prepare("", Utf8ToCp932("3月3日"), "");
        Click(c.item);
        E().SetSelTextBuf(c.typed);
        EXPECT_EQ(Text(), Utf8ToCp932(c.result));
    }
}

TEST_F(HtmlMenuTest, KeywordsCaretStaysBetweenTheQuotesInBothModes) {
    // The fixture is restarted for each mode. In XHTML the " />" follows the closing quote, yet
    // the caret must still sit between the quotes.
    for (bool xhtml : {false, true}) {
        Start(xhtml);
        Prepare("", "", "");
        Click("mnuKeyword1");
        E().SetSelTextBuf("a,b");
        EXPECT_EQ(Text(), std::string("<meta name=\"keywords\" content=\"a,b\"") + (xhtml ? " />" : ">") + "\r\n");
    }
}

TEST_F(HtmlMenuTest, XhtmlModeChangeTakesEffectForTheNextCommand) {
    Start(false);
    Prepare("", "", "");
    Click("mnuBr1");
    // The setting is changed between two clicks with no restart. The first <br> has no slash and
    // the second has one, so the mode is read per command.
    M().Settings().XhtmlOn = true;
    Click("mnuBr1");
    EXPECT_EQ(Text(), "<br><br />");
}

// The stamp's offset is formatted from the clock's UTC offset in seconds. For example, 5 * 3600 +
// 1800 = 19800 gives "+05:30", -12600 gives "-03:30" with the sign applying to the minutes too,
// and 0 gives "+00:00".
TEST_F(HtmlMenuTest, TimeStampCarriesTheOffsetOfTheMachinesZone) {
    Start();
    struct Case {
        long offset;
        const char* stamp;
    } cases[] = {
        {9 * 3600, "1999-12-31T23:59:58+09:00"},
        {-(5 * 3600), "1999-12-31T23:59:58-05:00"},
        {5 * 3600 + 1800, "1999-12-31T23:59:58+05:30"},
        {-(3 * 3600 + 1800), "1999-12-31T23:59:58-03:30"},
        {0, "1999-12-31T23:59:58+00:00"},
    };
    for (const Case& c : cases) {
        // SetClock replaces the time source, so every case yields the same wall-clock fields and
        // only the offset varies. tm_year counts from 1900 and tm_mon from 0, as in <ctime>.
        M().SetClock([&] {
            TLocalTime now;
            now.UtcOffsetSeconds = c.offset;
            now.Time.tm_year = 1999 - 1900;
            now.Time.tm_mon = 11;
            now.Time.tm_mday = 31;
            now.Time.tm_hour = 23;
            now.Time.tm_min = 59;
            now.Time.tm_sec = 58;
            return now;
        });
        // Each case selects "old" again, so the result is always one ins element around it.
        Prepare("", "old", "");
        Click("mnuIns1");
        EXPECT_EQ(Text(), "<ins datetime=\"" + std::string(c.stamp) + "\">old</ins>") << c.offset;
    }
}

TEST_F(HtmlMenuTest, HeadingItemsAreBoundAtStartUpWithTheirTags) {
    Start();
    for (int n = 1; n <= 6; ++n) {
        TMenuItem& item = M().MenuItem("mnuHeaderText" + std::to_string(n));
        // Tags count from 0: the <h1> item carries tag 0 and the <h6> item carries tag 5.
        EXPECT_EQ(item.Tag, n - 1);
        // The "&" before the digit marks the access key in the caption, so each heading is reached
        // by its own number.
        EXPECT_EQ(item.Caption, "<h" + std::to_string(n) + ">見出し&" + std::to_string(n));
    }
}

// ---------------------------------------------------------------- colour code

TEST_F(HtmlMenuTest, ColourCodeIsRedGreenBlueInUpperCaseHex) {
    // The dialog answers a colour whose lowest byte is red and third byte is blue. For example,
    // 0x563412 yields "#123456", and 0x80FF0000 keeps only its 0xFF blue byte, giving "#0000FF".
    Start();
    struct {
        std::uint32_t bgr;
        const char* code;
    } const cases[] = {
        {0x0000FF, "#FF0000"}, {0x563412, "#123456"}, {0xFFFFFF, "#FFFFFF"}, {0x000000, "#000000"},
        {0x00ab00, "#00AB00"},
        // Bits above the colour are no part of it.
        {0x80FF0000u, "#0000FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Each click consumes one queued dialog answer, so one answer is pushed per case.
        host.colorAnswers.push_back(c.bgr);
        Prepare("<", "sel", ">");
        Click("mnuColorCode1");
        EXPECT_EQ(Text(), std::string("<") + c.code + ">");
        // "sel" is replaced by the seven-character code after the one-byte "<". That puts the
        // caret at 1 + 7 = 8, just before ">".
        EXPECT_EQ(Caret(), 8);
    }
}

TEST_F(HtmlMenuTest, CancelledColourDialogLeavesTheDocumentAlone) {
    Start();
    Prepare("a", "b", "c");
    // An empty answer queue stands for a cancelled dialog.
    Click("mnuColorCode1");  // no answer queued: cancelled
    EXPECT_EQ(Text(), "abc");
    EXPECT_FALSE(M().Modified());
    EXPECT_EQ(E().SelText(), "b");
    // A cancelled dialog leaves the text, the modified flag, the selection and the undo history
    // all unchanged.
    EXPECT_FALSE(E().CanUndo());
}

// ---------------------------------------------------------------- linked files

TEST_F(HtmlMenuTest, ScriptLinkOfAnUntitledDocumentIsTheFullPath) {
    Start();
    // An untitled document has no folder to relate the chosen file to, so the link keeps the full
    // path.
    host.plainOpenAnswers.push_back("/web/js/a.js");
    Prepare("", "", "");
    Click("mnuScript3");
    ASSERT_EQ(host.openRequests.size(), 1u);
    // The dialog is asked to show script files first, then all files.
    EXPECT_EQ(host.openRequests[0].filter, "JavaScriptファイル(*.js)|*.JS|すべてのファイル(*.*)|*.*");
    EXPECT_EQ(Text(), "<script src=\"/web/js/a.js\" type=\"text/javascript\"></script>");
    // "</script>" is nine bytes, so with nothing selected the caret stops right before the end
    // tag.
    EXPECT_EQ(Caret(), static_cast<std::int64_t>(Text().size()) - 9);
}

TEST_F(HtmlMenuTest, LinkedFilesAreRelativeToTheDocument) {
    Start();
    test::TempDir site;
    // Loading a real file gives the document a folder, which every case below makes its links
    // relative to.
    const std::string doc = site.Write("index.html", "").string();
    M().RunCommand([&] { M().FileCommands().LoadDocument(doc, 0); });
    ASSERT_EQ(M().CurrentPath(), doc);

    struct {
        bool xhtml;
        const char* item;
        std::string file;
        const char* sel;
        std::string text;
        std::int64_t caretFromEnd;
    } const cases[] = {
        {false, "mnuCSS3", site.path().string() + "/css/main.css", "",
         "<link rel=\"stylesheet\" href=\"css/main.css\" type=\"text/css\">\r\n", 0},
        {true, "mnuCSS3", site.path().parent_path().string() + "/top.css", "dropped",
         "<link rel=\"stylesheet\" href=\"../top.css\" type=\"text/css\" />\r\n", 0},
        {false, "mnuScript3", site.path().string() + "/js/a.js", "f();",
         "<script src=\"js/a.js\" type=\"text/javascript\">f();</script>", 0},
        // A name in the document's code page.
        {false, "mnuScript3", site.path().string() + "/日本.js", "",
         "<script src=\"" + Utf8ToCp932("日本.js") + "\" type=\"text/javascript\"></script>", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The XHTML flag is set per case, so only the second case's link ends in " />".
        M().Settings().XhtmlOn = c.xhtml;
        host.plainOpenAnswers.push_back(c.file);
        Prepare("", c.sel, "");
        Click(c.item);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(Caret(), static_cast<std::int64_t>(c.text.size()) - c.caretFromEnd);
    }
    // The first request came from the CSS case and the last from a script case, so each command
    // asks with its own filter.
    EXPECT_EQ(host.openRequests.back().filter, "JavaScriptファイル(*.js)|*.JS|すべてのファイル(*.*)|*.*");
    EXPECT_EQ(host.openRequests.front().filter, "CSSファイル(*.css)|*.CSS|すべてのファイル(*.*)|*.*");
}

TEST_F(HtmlMenuTest, CancelledFileDialogInsertsNothing) {
    Start();
    // No answers are queued, so both dialogs are cancelled. Each cancellation still counts one
    // open request, which gives the total of two below.
    for (const char* item : {"mnuCSS3", "mnuScript3"}) {
        Prepare("a", "b", "c");
        Click(item);
        EXPECT_EQ(Text(), "abc");
        EXPECT_FALSE(M().Modified());
    }
    EXPECT_EQ(host.openRequests.size(), 2u);
}

// ---------------------------------------------------------------- base-tag template

class BaseTagTest : public HtmlMenuTest {
protected:
    // Reads the Tag.ini in the fixture's home folder, where the tests below write their templates
    // before Start.
    TIniFile TagIni() { return TIniFile(home / "Tag.ini"); }
    // Inserts the base tag into an empty document and returns the whole text.
    std::string Inserted() {
        Prepare("", "", "");
        Click("mnuBaseTag1");
        return Text();
    }
    // The text after the template's last line: the line break that opens the middle empty line,
    // two more breaks, then the closing tags.
    static std::string Tail() { return "\r\n\r\n\r\n</body>\r\n</html>\r\n"; }
};

TEST_F(BaseTagTest, TemplateLinesComeFromTagIni) {
    // Quoted values keep their blanks; a Japanese line (日本) stays code page 932.
    home.Write("Tag.ini", "[Tag]\r\nTagCount=0\r\n[BaseTag]\r\nTagLg=3\r\nTag[0]=\"<html lang=\"ja\">\"\r\n"
                          "tag[1]=\"  <head>  \"\r\nTag[2]=\"<!-- \x93\xfa\x96\x7b -->\"\r\n");
    Start();
    // The count read at start-up is kept; WrittenTemplateIsReadBackAtTheNextStart passes it when
    // writing.
    EXPECT_EQ(M().HtmlCommands().BaseTagCountRead(), 3);
    EXPECT_EQ(Inserted(), "<html lang=\"ja\">\r\n  <head>  \r\n<!-- \x93\xfa\x96\x7b -->\r\n" + Tail());
}

TEST_F(BaseTagTest, BuiltInTemplateWhenTagIniHasNone) {
    struct {
        const char* name;
        const char* ini;  // nullptr: no file
    } const cases[] = {
        {"no file", nullptr},
        {"TagLg 0", "[BaseTag]\r\nTagLg=0\r\nTag[0]=\"<x>\"\r\n"},
        {"TagLg negative", "[BaseTag]\r\nTagLg=-4\r\nTag[0]=\"<x>\"\r\n"},
        {"TagLg not a number", "[BaseTag]\r\nTagLg=many\r\nTag[0]=\"<x>\"\r\n"},
        {"no section", "[Tag]\r\nTagCount=0\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed first so that the case with no file does not see the previous case's
        // Tag.ini.
        std::filesystem::remove(home / "Tag.ini");
        if (c.ini) home.Write("Tag.ini", c.ini);
        Start();
        EXPECT_EQ(Inserted(), kBuiltIn + Tail());
    }
}

TEST_F(BaseTagTest, MissingLineKeyGivesAnEmptyLine) {
    // TagLg promises four lines but only Tag[0] and Tag[2] exist. Each missing key still gives a
    // line, an empty one, so four CRLFs precede the tail.
    home.Write("Tag.ini", "[BaseTag]\r\nTagLg=4\r\nTag[0]=\"<a>\"\r\nTag[2]=\"<c>\"\r\n");
    Start();
    EXPECT_EQ(Inserted(), "<a>\r\n\r\n<c>\r\n\r\n" + Tail());
}

TEST_F(BaseTagTest, HugeLineCountIsBounded) {
    // TagLg is the largest int. The template is bounded by kMaxBaseTagLines: "<a>" is 3 bytes and
    // every line adds a 2-byte CRLF, with all the lines after the first empty.
    home.Write("Tag.ini", "[BaseTag]\r\nTagLg=2147483647\r\nTag[0]=\"<a>\"\r\n");
    Start();
    const std::string& t = M().HtmlCommands().BaseTag();
    EXPECT_EQ(t.size(), 3 + 2 * static_cast<std::size_t>(kMaxBaseTagLines));
    EXPECT_EQ(t.substr(0, 5), "<a>\r\n");
}

TEST_F(BaseTagTest, WrittenTemplateIsReadBackAtTheNextStart) {
    home.Write("Tag.ini", "[BaseTag]\r\nTagLg=3\r\nTag[0]=\"a\"\r\nTag[1]=\"b\"\r\nTag[2]=\"c\"\r\n");
    Start();
    {
        TIniFile ini = TagIni();
        // The new template has two lines where the file held three. The count read at start is
        // passed so that the stale Tag[2] key can be removed.
        WriteBaseTag(ini, {" x ", "y"}, M().HtmlCommands().BaseTagCountRead());
    }
    // These checks each open a fresh TIniFile, after the block above has ended the writing one.
    EXPECT_FALSE(TagIni().ValueExists("BaseTag", "Tag[2]"));
    EXPECT_EQ(TagIni().ReadInteger("BaseTag", "TagLg", -1), 2);
    Start();
    // Values written with surrounding blanks are read back with those blanks intact, which relies
    // on the quoting seen in TemplateLinesComeFromTagIni.
    EXPECT_EQ(M().HtmlCommands().BaseTag(), " x \r\ny\r\n");
    // BaseTagLines splits the joined template back into the lines that were written.
    EXPECT_EQ(BaseTagLines(M().HtmlCommands().BaseTag()), (std::vector<std::string>{" x ", "y"}));
}

// ---------------------------------------------------------------- the menu

TEST_F(HtmlMenuTest, MenuLayout) {
    Start();
    using V = std::vector<std::string>;
    // HTMLTag1 stands between the search menu and the options.
    V top = Names(M().MainMenu());
    // Names lists each child's name, with "-" for a separator, so the item right after HTMLTag1
    // must be the options menu.
    auto at = std::find(top.begin(), top.end(), "HTMLTag1");
    ASSERT_NE(at, top.end());
    EXPECT_EQ(*(at + 1), "Option1");
    EXPECT_EQ(M().MenuItem("HTMLTag1").Caption, "HTMLタグ挿入(&T)");

    // Separators are checked by position too, so moving or adding one fails here.
    EXPECT_EQ(Names(M().MenuItem("HTMLTag1")),
              (V{"mnuBaseTag1", "mnuHtml5BaseTag1", "-", "mnuDoctype1", "mnuHeader1", "-", "mnuHeaderText0",
                 "mnuHtml5Element1", "mnuText1", "mnuLayout1",
                 "mnuImage1", "mnuList1", "mnuLink1", "mnuStylesheet1", "mnuTable1", "mnuOtherTag1", "-",
                 "mnuEspChr1", "-", "mnuRsvTag0", "-", "mnuColorCode1", "-", "mnuValidate1", "-", "mnuExpandAbbreviation1"}));
    EXPECT_EQ(Names(M().MenuItem("mnuDoctype1")), (V{"mnu401Strict1", "mnu401Transitional1", "mnu401Frameset1", "-", "mnuHtml5Doctype1"}));
    EXPECT_EQ(Names(M().MenuItem("mnuHtml5Element1")),
              (V{"mnuH5Header1", "mnuH5Nav1", "mnuH5Main1", "mnuH5Article1", "mnuH5Section1", "mnuH5Aside1",
                 "mnuH5Footer1", "-", "mnuH5Figure1", "mnuH5Time1", "mnuH5Mark1", "-", "mnuH5Video1", "mnuH5Audio1"}));
    EXPECT_EQ(Names(M().MenuItem("mnuHeader1")),
              (V{"mnuCSS3", "mnuScript3", "-", "mnuTitle1", "mnuChrCode1", "mnuKeyword1", "mnuDescript1", "mnuCSS1",
                 "mnuCSS2", "mnuScript1", "mnuScript2", "mnuMetaCSS1", "mnuMetaScript1", "mnuMetaRefresh1",
                 "mnuBaseURI1", "mnuXMLStylesheet1"}));
    EXPECT_EQ(Names(M().MenuItem("mnuHeaderText0")), (V{"mnuHeaderText1", "mnuHeaderText2", "mnuHeaderText3",
                                                        "mnuHeaderText4", "mnuHeaderText5", "mnuHeaderText6"}));
    EXPECT_EQ(Names(M().MenuItem("mnuText1")),
              (V{"mnuParagraph1", "mnuDiv1", "mnuAddress1", "mnuBlockquote1", "mnuPre1", "-", "mnuBr1", "mnuSpan1",
                 "mnuEm1", "mnuStrong1", "mnuQ1", "mnuCite1", "mnuAbbr1", "mnuAcronym1", "mnuSup1", "mnuSub1",
                 "mnuDfn1", "mnuCode1", "mnuVar1", "mnuKbd1", "mnuSamp1", "mnuBdo1", "-", "mnuDel1", "mnuIns1"}));
    EXPECT_EQ(Names(M().MenuItem("mnuLayout1")),
              (V{"mnuHr1", "-", "mnuI1", "mnuB1", "mnuBig1", "mnuSmall1", "mnuTt1"}));
    EXPECT_EQ(Names(M().MenuItem("mnuOtherTag1")), (V{"mnuComment1", "mnuNoscript1", "mnuIframe1"}));
    EXPECT_EQ(Names(M().MenuItem("mnuEspChr1")), (V{"mnuTagStart1", "mnuTagEnd1", "mnuDBQuot1", "mnuSpace1",
                                                    "mnuAmpersand1", "mnuCopyright1"}));
    EXPECT_EQ(Names(M().MenuItem("mnuStylesheet1")), (V{"mnuTextStyle1", "mnuGijiclass1"}));

    // Captions and hints where a slip would show.
    const test::MenuText items[] = {
        {"mnuBaseTag1", "基本タグ(&B)", "ヘッダ・ボディを含めた基本タグを挿入する"},
        {"mnuDoctype1", "DOCTYPE宣言(&D)", "HTMLのバージョン宣言"},
        {"mnuHeader1", "ヘッダ(&H)", "ヘッダに記述するタグ"},
        {"mnuHeaderText0", "見出し(&M)", "見出しを意味するタグ"},
        {"mnuText1", "テキスト(&T)", "テキスト関連のタグ"},
        {"mnuLayout1", "スタイル・レイアウト(&Y)", "テキストのスタイル・レイアウトに関連するタグ"},
        {"mnuOtherTag1", "その他のタグ(&O)", "その他のタグ"},
        {"mnuEspChr1", "特殊キャラクタ(&U)", "特殊な文字の表示"},
        {"mnuStylesheet1", "スタイルシート(&S)", "スタイルシートの記述"},
        {"mnuGijiclass1", "擬似クラス(&A)", "擬似クラスのテンプレートを挿入する"},
        {"mnuColorCode1", "色設定(&C)...", "16進数による色指定をする"},
        {"mnuNoscript1", "<noscript>(&S)", "JavaScript非対応ブラウザ対策"},
        {"mnuCSS3", "外部スタイルシート(&A)...", "外部スタイルシートへのリンクを挿入する"},
        {"mnuScript3", "外部スクリプト(&P)...", "外部スクリプトへのリンクを挿入する"},
        {"mnuXMLStylesheet1", "xml-stylesheet処理命令(&X)", "xml-stylesheet処理命令タグを挿入する"},
        {"mnuAmpersand1", "&&(&A)", ""},
        {"mnuDBQuot1", "\"", ""},
        {"mnuPre1", "<pre>整形済みテキスト(&E)", ""},
        {"mnuHr1", "<hr>横罫線(&H)", ""},
        {"mnuHtml5BaseTag1", "HTML5基本タグ(&5)", "文字コード指定を含めたHTML5の基本タグを挿入する"},
        {"mnuHtml5Doctype1", "HTML5(&5)", "HTML5の文書型宣言を挿入する"},
        {"mnuHtml5Element1", "HTML5要素(&E)", "HTML5で加わった要素のタグ"},
        {"mnuH5Figure1", "<figure>図表とキャプション(&G)", "図表とそのキャプションを表すタグ"},
        {"mnuH5Video1", "<video>動画(&V)", "動画を再生ボタン付きで埋め込むタグ"},
    };
    for (const auto& i : items) {
        const TMenuItem& item = M().MenuItem(i.name);
        EXPECT_EQ(item.Caption, i.caption) << i.name;
        EXPECT_EQ(item.Hint, i.hint) << i.name;
    }
    // StripAccessKey turns "&&" into one "&" and keeps the key letter in its parentheses without
    // its ampersand, giving "&(A)".
    EXPECT_EQ(StripAccessKey(M().MenuItem("mnuAmpersand1").Caption), "&(A)");

    // Every command of this menu has a handler; the registered tags' submenu
    // is there, disabled, until there are registered tags.
    for (const auto& sub : M().MenuItem("HTMLTag1").Children()) {
        // This walks only the items one level under each submenu of HTMLTag1. Direct commands such
        // as mnuBaseTag1 have no children and add nothing.
        for (const auto& item : sub->Children()) {
            if (item->IsSeparator()) continue;
            // A command may lack a handler only while it is disabled.
            EXPECT_TRUE(item->OnClick || !item->Enabled) << item->Name;
        }
    }
    // After a fresh start there are no registered tags, so their submenu stays disabled.
    EXPECT_FALSE(M().MenuItem("mnuRsvTag0").Enabled);
}

TEST_F(HtmlMenuTest, CommandRefreshesTheStatusBar) {
    Start();
    Prepare("", "", "");
    Click("mnuEm1");
    // "<em></em>" is nine bytes. Panel 3 shows row 1, column 5: the caret after "<em>" at offset
    // 4, counted from 1.
    EXPECT_EQ(host.panels[2], "9bytes");
    EXPECT_EQ(host.panels[3], "    1:   5");
}

}  // namespace
}  // namespace tazel

namespace tazel::test {
namespace {

// "略記の展開(&X)": the abbreviation before the caret on its line, and only
// it, becomes its expansion with the editor's indent and the line's own
// indent, the caret at the first empty place; one undo gives it back.
TEST_F(HtmlMenuTest, AbbreviationBeforeTheCaretExpandsInPlace) {
    struct Case {
        std::string before, after;
        bool softTab, xhtml;
        std::string want;  // "|" marks the caret
    };
    // The code page 932 bytes used inside the fifth case.
    const std::string ja = "\x93\xfa\x96\x7b";  // 日本
    // The fourth case has "<b>" before "img", so only the text after the tag's ">" is expanded. In
    // XHTML the img element gets " />".
    const std::vector<Case> cases = {
        {"ul>li*2", "", false, false, "<ul>\r\n\t<li>|</li>\r\n\t<li></li>\r\n</ul>"},
        {"x\r\n  text p.a", "\r\nnext", true, false, "x\r\n  text <p class=\"a\">|</p>\r\nnext"},
        {"\tdiv>p", "", true, false, "\t<div>\r\n\t    <p>|</p>\r\n\t</div>"},
        {"<b>img", "</b>", false, true, "<b><img src=\"|\" alt=\"\" /></b>"},
        // The second byte of ソ is "\": read in Unicode, it is text, not an escape.
        {"p{\x83\x5c" + ja + "}", "", false, false, "<p>\x83\x5c" + ja + "</p>|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Start(c.xhtml);
        // Soft tabs and the tab width are set per case, after Start and before the text is
        // prepared, so each case's indent is known.
        E().Caret().SetSoftTab(c.softTab);
        E().Caret().SetTabSpaceCount(4);
        Prepare(c.before, "", c.after);
        Click("mnuExpandAbbreviation1");
        // The expected caret is the byte offset of "|". Removing that one byte gives the expected
        // text.
        const std::size_t bar = c.want.find('|');
        EXPECT_EQ(Text(), c.want.substr(0, bar) + c.want.substr(bar + 1));
        EXPECT_EQ(Caret(), static_cast<std::int64_t>(bar));
        // One undo must restore the text exactly as it was prepared, so the whole expansion is a
        // single undo step.
        E().Undo();
        EXPECT_EQ(Text(), c.before + c.after);
    }

    // The page's own code goes into "!".
    Start();
    // The "!" page declares the code shown in status panel 5, "EUC" giving "EUC-JP".
    M().SetPanel(5, "EUC");
    Prepare("!", "", "");
    Click("mnuExpandAbbreviation1");
    EXPECT_NE(Text().find("\r\n\t<meta charset=\"EUC-JP\">\r\n"), std::string::npos) << Text();
    // "<body>\r\n\t" is nine bytes, so the caret sits after the tab on the body's indented empty
    // line.
    EXPECT_EQ(Text().substr(static_cast<std::size_t>(Caret()) - 9), "<body>\r\n\t\r\n</body>\r\n</html>");
}

TEST_F(HtmlMenuTest, UnreadableAbbreviationBeepsAndChangesNothing) {
    Start();
    // An empty line, a line ending in a blank, a stray closing parenthesis and a leading operator
    // each give nothing to expand.
    for (const char* text : {"", "a ", "div)", "+p"}) {
        // The beep record is cleared per case, so exactly one beep is expected per failed click.
        host.beeps.clear();
        Prepare(text, "", "");
        Click("mnuExpandAbbreviation1");
        EXPECT_EQ(Text(), text);
        EXPECT_EQ(host.beeps.size(), 1u) << text;
        // A failed expansion leaves both the text and the modified flag untouched.
        EXPECT_FALSE(M().Modified());
    }
}

}  // namespace
}  // namespace tazel::test
