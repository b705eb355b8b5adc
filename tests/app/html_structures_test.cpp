// Lists, tables, links, images, objects and the inline frame of the HTML tag
// menu through the main window: every command's text and caret with and
// without a selection, in both XHTML modes, with blanks or a TAB for the
// indent; the image from a file with its size, the link to a file, the table
// from a CSV file, the text-style and mail dialogs answered by the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/html/css_form.h"
#include "app/file/file_commands.h"
#include "app/html/mail_form.h"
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

// Builds a row whose two pattern fields hold the same text, for commands that insert the same
// thing with or without a selection.
Row Same(std::string item, std::string pattern, Mode mode = Mode::Both) {
    return {std::move(item), mode, pattern, pattern};
}

// Expected output for each structure command, in the fixture's pattern notation. For mnuAname1
// there is one row per mode: XHTML adds an id attribute and moves the caret into it.
std::vector<Row> Rows() {
    // Two rows of two cells with CRLF line ends and one {I} per nesting level. The caret goes into
    // the first cell.
    const std::string table =
        "<table border=\"1\" cellspacing=\"1\" cellpadding=\"4\" summary=\"\">\r\n"
        "{I}<tr>\r\n{I}{I}<td>|</td>\r\n{I}{I}<td></td>\r\n{I}</tr>\r\n"
        "{I}<tr>\r\n{I}{I}<td></td>\r\n{I}{I}<td></td>\r\n{I}</tr>\r\n</table>";
    // Rows with an empty second pattern are mnuImg2, mnuBrank1 and mnuTable2.
    return {
        {"mnuImg2", Mode::Both, "<img src=\"|\" width=\"\" height=\"\" alt=\"\"{XH}>", ""},
        Same("mnuObject1", "<object data=\"|\" type=\"\" width=\"\" height=\"\" alt=\"\">{S}</object>"),
        Same("mnuApplet1",
             "<applet code=\"|\" width=\"\" height=\"\" name=\"\">\r\n<param name=\"\" value=\"\"{XH}>\r\n{S}\r\n"
             "</applet>"),
        Same("mnuEmbed1", "<embed src=\"|\" width=\"\" height=\"\"{XH}>\r\n<noembed>\r\n{S}\r\n</noembed>"),
        Same("mnuAhref2", "<a href=\"|\">{S}</a>"),
        {"mnuBrank1", Mode::Both, " target=\"_blank\"", ""},
        Same("mnuAname1", "<a name=\"|\">{S}</a>", Mode::Html),
        Same("mnuAname1", "<a name=\"\" id=\"|\">{S}</a>", Mode::Xhtml),
        Same("mnuIframe1",
             "<iframe src=\"|\" name=\"\" width=\"\" height=\"\" marginwidth=\"5\" marginheight=\"5\" "
             "scrolling=\"auto\" frameborder=\"1\" align=\"left\">{S}</iframe>"),
        {"mnuUl1", Mode::Both, "<ul>\r\n{I}<li>|</li>\r\n{I}<li></li>\r\n</ul>", "<ul>\r\n{I}<li>{S}</li>\r\n</ul>|"},
        {"mnuOl1", Mode::Both, "<ol>\r\n{I}<li>|</li>\r\n{I}<li></li>\r\n</ol>", "<ol>\r\n{I}<li>{S}</li>\r\n</ol>|"},
        {"mnuDl1", Mode::Both,
         "<dl>\r\n{I}<dt>|</dt>\r\n{I}{I}<dd></dd>\r\n{I}<dt></dt>\r\n{I}{I}<dd></dd>\r\n</dl>",
         "<dl>\r\n{I}<dt></dt>\r\n{I}{I}<dd>{S}</dd>\r\n</dl>|"},
        {"mnuTable2", Mode::Both, table, ""},
    };
}

// Fixture for the structure commands, adding only control of the editor's indent.
class StructureTest : public HtmlMenuTest {
protected:
    // softTab true indents with `count` blanks. The second test below shows TAB indents and
    // four-blank indents differing by 3 bytes per indent.
    void Indent(bool softTab, int count = 4) {
        E().Caret().SetSoftTab(softTab);
        E().Caret().SetTabSpaceCount(count);
    }
};

TEST_F(StructureTest, EveryCommandInsertsItsTextAndPlacesTheCaret) { ExpectRows(Rows(), true); }

// For example, mnuAhref2 leaves `">` (2) and `</a>` (4) after the caret, so 6. mnuUl1 leaves
// `</li>\r\n` (7), `\t<li></li>\r\n` (12) and `</ul>` (5), so 24. mnuBrank1 leaves 0 because its
// caret ends after the text.
TEST_F(StructureTest, CaretMovesBackByTheCountsOfTheTemplates) {
    // Bytes from the caret to the end of the inserted text, counted by hand
    // from the templates, nothing selected, HTML mode, TAB indent.
    struct {
        const char* item;
        std::int64_t back;
    } const cases[] = {
        {"mnuImg2", 28},   {"mnuObject1", 45}, {"mnuApplet1", 68}, {"mnuEmbed1", 46}, {"mnuAhref2", 6},
        {"mnuAname1", 6},  {"mnuIframe1", 117}, {"mnuUl1", 24},    {"mnuOl1", 24},    {"mnuDl1", 50},
        {"mnuTable2", 77}, {"mnuBrank1", 0},
    };
    // Start runs once; Prepare resets the text and selection before each command.
    Start();
    for (const auto& c : cases) {
        Prepare("", "", "");
        Click(c.item);
        // Text size minus caret offset is the number of bytes that follow the caret.
        EXPECT_EQ(static_cast<std::int64_t>(Text().size()) - Caret(), c.back) << c.item;
    }
    // With blanks the lists and the table move back by the longer indent.
    Indent(true, 4);
    const std::pair<const char*, std::int64_t> soft[] = {{"mnuUl1", 27}, {"mnuDl1", 65}, {"mnuTable2", 104}};
    for (const auto& [item, back] : soft) {
        Prepare("", "", "");
        Click(item);
        EXPECT_EQ(static_cast<std::int64_t>(Text().size()) - Caret(), back) << item;
    }
}

// Each selected line becomes one item. In a definition list, each line becomes a dd after an empty
// dt.
TEST_F(StructureTest, ThreeSelectedLinesBecomeAListFollowedByWhatCameAfter) {
    Start();
    struct {
        const char* item;
        const char* selection;
        const char* want;
    } const cases[] = {
        // The line end of the selection goes with it: what followed now
        // follows the closing tag on its line.
        {"mnuUl1", "a\r\nb\r\nc\r\n", "<ul>\r\n\t<li>a</li>\r\n\t<li>b</li>\r\n\t<li>c</li>\r\n</ul>"},
        {"mnuOl1", "a\r\nb\r\nc", "<ol>\r\n\t<li>a</li>\r\n\t<li>b</li>\r\n\t<li>c</li>\r\n</ol>"},
        // An empty line is an empty item.
        {"mnuUl1", "a\r\n\r\nc", "<ul>\r\n\t<li>a</li>\r\n\t<li></li>\r\n\t<li>c</li>\r\n</ul>"},
        {"mnuDl1", "a\r\nb",
         "<dl>\r\n\t<dt></dt>\r\n\t\t<dd>a</dd>\r\n\t<dt></dt>\r\n\t\t<dd>b</dd>\r\n</dl>"},
    };
    for (const auto& c : cases) {
        // "x\r\n" before and "next" after show where the list starts and what follows it.
        Prepare("x\r\n", c.selection, "next");
        Click(c.item);
        EXPECT_EQ(Text(), std::string("x\r\n") + c.want + "next") << c.item << " " << c.selection;
        // The caret ends after the closing tag: 3 is the length of "x\r\n".
        EXPECT_EQ(Caret(), static_cast<std::int64_t>(3 + std::string(c.want).size()));
        // One undo gives back the selected text, so the whole replacement is a single undo step.
        E().Undo();
        EXPECT_EQ(Text(), std::string("x\r\n") + c.selection + "next");
    }
}

TEST_F(StructureTest, SkeletonWithBlanksTakesTypingInsideTheFirstItem) {
    Start();
    Indent(true, 4);
    Prepare("", "", "");
    Click("mnuUl1");
    EXPECT_EQ(host.panels[2], std::to_string(Text().size()) + "bytes");  // the status bar followed
    // Typing replaces the empty selection at the caret, which the skeleton left inside the first
    // <li> after the four-blank indent.
    E().SetSelTextBuf("one");
    EXPECT_EQ(Text(), "<ul>\r\n    <li>one</li>\r\n    <li></li>\r\n</ul>");
}

// ---------------------------------------------------------------- image from a file

std::string Png(unsigned w, unsigned h) {
    // The length is given because the literal holds zero bytes, which would end a plain C string
    // early.
    std::string s("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR", 16);
    // Width, then height, each as four bytes with the most significant first.
    for (unsigned v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
    // Five more fixed bytes close the header the image command reads.
    return s + std::string("\x08\x06\x00\x00\x00", 5);
}

// In both modes the tag gets the file's 120×40 size, and XHTML adds " /". The caret goes after
// `alt="`: 3 is the length of "<p>" and 5 the length of `alt="`.
TEST_F(StructureTest, ImageFromAFileGetsItsSizeAndTheCaretInsideAlt) {
    const auto png = home.Write("a.png", Png(120, 40)).string();
    for (bool xhtml : {false, true}) {
        Start(xhtml);
        Prepare("<p>", "old", "</p>");
        // Queues the path that the next file-open dialog returns.
        host.plainOpenAnswers.push_back(png);
        Click("mnuImg1");
        const std::string tag = std::string("<img src=\"a.png\" width=\"120\" height=\"40\" alt=\"\"") +
                                (xhtml ? " /" : "") + ">";
        EXPECT_EQ(Text(), "<p>" + tag + "</p>");
        EXPECT_EQ(Caret(), static_cast<std::int64_t>(3 + tag.find("alt=\"") + 5));
        ASSERT_EQ(host.openRequests.size(), 1u);
        // The dialog's filter lists WEBP and SVG among the image types.
        EXPECT_NE(host.openRequests[0].filter.find("*.WEBP;*.SVG"), std::string::npos);
        // Undo restores the replaced selection "old".
        E().Undo();
        EXPECT_EQ(Text(), "<p>old</p>");
    }
}

// The SVG has no width or height attributes, so 64 and 32 come from its viewBox. The upper-case
// extension is still taken as an image.
TEST_F(StructureTest, ImageOfASavedDocumentIsLinkedRelatively) {
    std::filesystem::create_directories(home / "site" / "img");
    std::filesystem::create_directories(home / "site" / "docs");
    const auto svg =
        home.Write("site/img/logo.SVG", "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                        "viewBox=\"0 0 64 32\"></svg>\n");
    home.Write("site/docs/a.html", "");
    Start();
    // Loading gives the document a path, so the image is linked relative to site/docs:
    // ../img/logo.SVG.
    M().FileCommands().LoadDocument((home / "site/docs/a.html").string(), 0);
    host.plainOpenAnswers.push_back(svg.string());
    Click("mnuImg1");
    EXPECT_EQ(Text(), "<img src=\"../img/logo.SVG\" width=\"64\" height=\"32\" alt=\"\">");
}

TEST_F(StructureTest, ImageCommandIgnoresOtherFilesAndACancel) {
    const auto txt = home.Write("a.txt", "text").string();
    Start();
    Prepare("ab", "", "cd");
    host.plainOpenAnswers.push_back(txt);
    Click("mnuImg1");
    // The queue is empty now, so this dialog returns nothing.
    Click("mnuImg1");  // cancelled
    EXPECT_EQ(Text(), "abcd");
    // Caret 2 is where Prepare left it, between "ab" and "cd".
    EXPECT_EQ(Caret(), 2);
    EXPECT_FALSE(M().Modified());
}

// ---------------------------------------------------------------- link to a file

TEST_F(StructureTest, LinkToAFileWrapsTheSelection) {
    std::filesystem::create_directories(home / "site" / "docs");
    home.Write("site/docs/a.html", "");
    Start();
    host.plainOpenAnswers.push_back((home / "site/b.html").string());
    Prepare("", "", "");
    Click("mnuAhref1");
    // Untitled: the full path.
    EXPECT_EQ(Text(), "<a href=\"" + (home / "site/b.html").string() + "\"></a>");
    EXPECT_EQ(static_cast<std::int64_t>(Text().size()) - Caret(), 4);

    // Once the document is saved under site/docs, b.html one level up becomes ../b.html. With text
    // selected, the caret goes after the whole link.
    M().FileCommands().LoadDocument((home / "site/docs/a.html").string(), 0);
    host.plainOpenAnswers.push_back((home / "site/b.html").string());
    Prepare("", "top", "");
    Click("mnuAhref1");
    EXPECT_EQ(Text(), "<a href=\"../b.html\">top</a>");
    EXPECT_EQ(Caret(), static_cast<std::int64_t>(Text().size()));
}

// ---------------------------------------------------------------- table from CSV

class CsvTest : public StructureTest {
protected:
    // Writes the CSV, sets whether each cell gets its own line, then runs the command on an empty
    // document and returns the result.
    std::string Table(const std::string& csv, bool csvOn) {
        const auto file = home.Write("t.csv", csv).string();
        M().Settings().CSVOn = csvOn;
        Prepare("", "", "");
        host.plainOpenAnswers.push_back(file);
        Click("mnuCSVtoTable1");
        return Text();
    }
    // cellspacing 2 here, against 1 in the table skeleton.
    static std::string Head() { return "<table border=\"1\" cellspacing=\"2\" cellpadding=\"4\" summary=\"\">\r\n"; }
};

// An empty cell is written as &nbsp;. An apostrophe is dropped, so "it's" becomes "its". In
// "a\n\rb", LF and CR each end a line, which gives three rows, the middle one a single &nbsp;
// cell. An empty file gives only the table tags. UTF-8 input is written out in CP932.
TEST_F(CsvTest, QuotesAndCommasInBothModes) {
    Start();
    struct {
        const char* name;
        std::string csv;
        bool csvOn;
        std::string rows;
    } const cases[] = {
        // Quotes go before the commas are split: "b,c" is two cells.
        {"quoted comma, one line a row", "a,,\"b,c\"\r\n", false,
         "\t<tr>\r\n\t\t<td>a</td><td>&nbsp;</td><td>b</td><td>c</td>\r\n\t</tr>\r\n"},
        {"quoted comma, a line a cell", "a,,\"b,c\"\r\n", true,
         "\t<tr>\r\n\t\t<td>a</td>\r\n\t\t<td>&nbsp;</td>\r\n\t\t<td>b</td>\r\n\t\t<td>c</td>\r\n\t</tr>\r\n"},
        {"apostrophe", "it's,x", false, "\t<tr>\r\n\t\t<td>its</td><td>x</td>\r\n\t</tr>\r\n"},
        {"empty line, LF and CR ends", "a\n\rb", false,
         "\t<tr>\r\n\t\t<td>a</td>\r\n\t</tr>\r\n\t<tr>\r\n\t\t<td>&nbsp;</td>\r\n\t</tr>\r\n"
         "\t<tr>\r\n\t\t<td>b</td>\r\n\t</tr>\r\n"},
        {"empty file", "", true, ""},
        // Shift_JIS as it stands: 日本,表
        {"Shift_JIS", "\x93\xfa\x96\x7b,\x95\x5c\r\n", false,
         "\t<tr>\r\n\t\t<td>\x93\xfa\x96\x7b</td><td>\x95\x5c</td>\r\n\t</tr>\r\n"},
        // What spreadsheets write today: UTF-8 (with its mark) is recognised.
        {"UTF-8 with a mark", "\xEF\xBB\xBF" "日本,表\r\n", false,
         "\t<tr>\r\n\t\t<td>\x93\xfa\x96\x7b</td><td>\x95\x5c</td>\r\n\t</tr>\r\n"},
        {"UTF-8", "名前,ｶﾅ,テスト\n", false,
         "\t<tr>\r\n\t\t<td>" + Utf8ToCp932("名前") + "</td><td>" + Utf8ToCp932("ｶﾅ") + "</td><td>" +
             Utf8ToCp932("テスト") + "</td>\r\n\t</tr>\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Table(c.csv, c.csvOn), Head() + c.rows + "</table>") << c.name;
        // After inserting a table, the caret is always at its end.
        EXPECT_EQ(Caret(), static_cast<std::int64_t>(Text().size())) << c.name;
    }
}

// A single undo restores "xsely", so the table replaced the selection in one step.
TEST_F(CsvTest, ReplacesTheSelectionInOneStep) {
    Start();
    const auto file = home.Write("t.csv", "a,b").string();
    Prepare("x", "sel", "y");
    host.plainOpenAnswers.push_back(file);
    Click("mnuCSVtoTable1");
    EXPECT_EQ(Text(), "x" + Head() + "\t<tr>\r\n\t\t<td>a</td>\r\n\t\t<td>b</td>\r\n\t</tr>\r\n</table>y");
    E().Undo();
    EXPECT_EQ(Text(), "xsely");
}

TEST_F(CsvTest, UnreadableFileIsReportedAndNothingChanges) {
    Start();
    Prepare("ab", "", "");
    host.plainOpenAnswers.push_back((home / "missing.csv").string());
    Click("mnuCSVtoTable1");
    EXPECT_EQ(Text(), "ab");
    EXPECT_FALSE(M().Modified());
    ASSERT_EQ(host.messages.size(), 1u);
    // The failure shows exactly one error box.
    EXPECT_EQ(host.messages[0].type, TMsgDlgType::mtError);
    // Cancelled: no question, nothing inserted.
    Click("mnuCSVtoTable1");
    EXPECT_EQ(Text(), "ab");
    // The second click gets no path, and no further message is added.
    EXPECT_EQ(host.messages.size(), 1u);
}

// ---------------------------------------------------------------- text-style dialog

class CssDialogTest : public StructureTest {
protected:
    // Opens the dialog, lets `fill` fill it and presses OK.
    void Run(const std::function<void(TCssForm1&)>& fill) {
        // Fills the form through `fill` and returns what OK returns as the dialog's result.
        host.OnModalForm = [fill](TModalForm& f) {
            auto& form = dynamic_cast<TCssForm1&>(f);
            fill(form);
            return form.OkBtn1Click();
        };
        Click("mnuTextStyle1");
    }
};

// CSSRet true writes one property per line with the chosen indent. Without it the rule is one
// line. With line breaks on and every field empty, the result is just "\r\n".
TEST_F(CssDialogTest, RuleFromTheFilledFields) {
    Start();
    // With these bounds the form opens 100 pixels in from the window's left and top edges, as the
    // next test checks with 130 and 140.
    host.bounds = {30, 40, 800, 600};
    // Selector p, class note, colour red and size 12 px.
    const auto pNote = [](TCssForm1& f) {
        f.Selector = "p";
        f.ClassName = "note";
        f.Value("ColorEdit1") = "#FF0000";
        f.Value("FontSizeEdit1") = "12";
        f.Value("SizeBox1") = "px";
    };
    struct {
        const char* name;
        bool ret;
        bool softTab;
        std::function<void(TCssForm1&)> fill;
        std::string want;
    } const cases[] = {
        {"p.note example", true, false, pNote,
         "p.note{\r\n\tcolor:#FF0000;\r\n\tfont-size:12px;\r\n}"},
        {"p.note on one line", false, false, pNote,
         "p.note{color:#FF0000;font-size:12px;}"},
        {"every field empty, line breaks on", true, false, [](TCssForm1&) {}, "\r\n"},
        {"every field empty, line breaks off", false, false, [](TCssForm1&) {}, ""},
        {"class name only", true, false, [](TCssForm1& f) { f.ClassName = "note"; }, ".note{\r\n}"},
        {"no braces without selector and class", true, true,
         [](TCssForm1& f) { f.Value("TextAlignBox1") = "center"; }, "\r\n    text-align:center;\r\n"},
        // The table's order, whatever order the fields are filled in; a
        // unit only where the row has a unit box; a unit alone writes nothing.
        {"order of the rows", false, false,
         [](TCssForm1& f) {
             f.Selector = "div";
             f.Value("BorderWidthEdit1") = "1";
             f.Value("SizeBox12") = "px";
             f.Value("BorderStyleBox1") = "solid";
             f.Value("MarginRightEdit1") = "2";
             f.Value("MarginTopEdit1") = "1";
             f.Value("SizeBox4") = "em";
             f.Value("PaddingLeftEdit1") = "3";
             f.Value("SizeBox5") = "%";
             f.Value("FontFamilyBox1") = "\"Times New Roman\"";
             f.Value("BgColorEdit1") = "#000000";
             f.Value("ListTypeBox1") = "disc";
         },
         "div{background-color:#000000;font-family:\"Times New Roman\";list-style-type:disc;margin-top:1em;"
         "margin-right:2;padding-left:3;border-style:solid;border-width:1px;}"},
    };
    // Each case sets its own CSSRet and indent, since both persist between iterations.
    for (const auto& c : cases) {
        M().Settings().CSSRet = c.ret;
        Indent(c.softTab, 4);
        Prepare("a", "sel", "b");
        Run(c.fill);
        EXPECT_EQ(Text(), "a" + c.want + "b") << c.name;
        // The caret ends after the rule: 1 is the length of "a".
        EXPECT_EQ(Caret(), static_cast<std::int64_t>(1 + c.want.size())) << c.name;
    }
    // The host records the class name of each form it shows.
    EXPECT_EQ(host.formsShown.back(), "TCssForm1");
}

// Ticking the line-break box writes CSSRet to Tazel.ini at once and updates the settings, even
// though the dialog is then cancelled and nothing is inserted.
TEST_F(CssDialogTest, FormStartsFromTheSettingsAndWritesCssRetAtOnce) {
    Start();
    host.bounds = {30, 40, 800, 600};
    M().Settings().CSSRet = false;
    host.colorAnswers.push_back(0x0000FFu);  // red, as 0x00BBGGRR
    // The second colour request is answered with nothing, as a cancelled colour dialog.
    host.colorAnswers.push_back(std::nullopt);
    host.OnModalForm = [&](TModalForm& f) {
        auto& form = dynamic_cast<TCssForm1&>(f);
        EXPECT_EQ(form.Left, 130);
        EXPECT_EQ(form.Top, 140);
        EXPECT_FALSE(form.Ret);
        form.RetChkBox1Click(true);
        EXPECT_TRUE(TIniFile(home / "Tazel.ini").ReadBool("Editor", "CSSRet", false));
        EXPECT_TRUE(form.ColorBtnClick("BorderColorEdit1"));
        EXPECT_EQ(form.Value("BorderColorEdit1"), "#FF0000");
        EXPECT_FALSE(form.ColorBtnClick("BorderColorEdit1"));  // cancelled: unchanged
        EXPECT_EQ(form.Value("BorderColorEdit1"), "#FF0000");
        return TModalResult::mrCancel;
    };
    Prepare("a", "", "b");
    Click("mnuTextStyle1");
    EXPECT_EQ(Text(), "ab");
    EXPECT_FALSE(M().Modified());
    EXPECT_TRUE(M().Settings().CSSRet);
}

// The property table runs from color: to border-width:. Unit boxes map to the row of their field,
// so SizeBox11 shares the index of PaddingBottomEdit1.
TEST(CssForm, TableOfProperties) {
    const auto& rows = CssProperties();
    EXPECT_EQ(rows.front().Property, "color:");
    EXPECT_EQ(rows.back().Property, "border-width:");
    EXPECT_EQ(TCssForm1::IndexOf("SizeBox11"), TCssForm1::IndexOf("PaddingBottomEdit1"));
    EXPECT_EQ(rows[3].Choices.size(), 22u);  // font families
    EXPECT_EQ(rows[3].Choices.front(), "\"ＭＳ Ｐゴシック\"");
    EXPECT_EQ(CssSelectors().size(), 13u);
}

// ---------------------------------------------------------------- mail dialog

// The references of a text resolved back to UTF-8.
std::string DecodeRefs(const std::string& cp932) {
    const std::string u = Cp932ToUtf8(cp932);
    std::string out;
    for (std::size_t i = 0; i < u.size();) {
        if (u.compare(i, 2, "&#") == 0) {
            // Expects a ';' after every `&#`.
            const std::size_t semi = u.find(';', i);
            const unsigned long code = std::stoul(u.substr(i + 2, semi - i - 2));
            // UTF-8 of the code point.
            if (code < 0x80) {
                out += static_cast<char>(code);
            } else if (code < 0x800) {
                out += static_cast<char>(0xC0 | (code >> 6));
                out += static_cast<char>(0x80 | (code & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (code >> 12));
                out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (code & 0x3F));
            }
            // Goes on after the ';' that ends the reference.
            i = semi + 1;
        } else {
            out += u[i++];
        }
    }
    return out;
}

class MailTest : public StructureTest {
protected:
    // Checks that the reference box starts ticked, then enters the address, sets the box and
    // presses OK.
    void Run(std::string address, bool references) {
        host.OnModalForm = [address, references](TModalForm& f) {
            auto& form = dynamic_cast<TMailForm1&>(f);
            EXPECT_TRUE(form.MailChk);  // ticked by default
            form.MailText = address;
            form.MailChk = references;
            return form.OkBtn1Click();
        };
        Click("mnuMailto1");
    }
};

// The selection "sel" is replaced by a link that shows the address. The caret ends after "</a>",
// one byte before the trailing "y".
TEST_F(MailTest, AddressInClear) {
    Start();
    host.bounds = {10, 20, 800, 600};
    Prepare("x", "sel", "y");
    Run("a@b.jp", false);
    EXPECT_EQ(Text(), "x<a href=\"mailto:a@b.jp\">a@b.jp</a>y");
    EXPECT_EQ(Caret(), static_cast<std::int64_t>(Text().size() - 1));
    EXPECT_EQ(host.formsShown.back(), "TMailForm1");
    E().Undo();
    EXPECT_EQ(Text(), "xsely");
}

// Which characters become references is chosen at random on each run, so two runs give different
// text but decode to the same address.
TEST_F(MailTest, ReferencesDecodeToTheAddressAndDifferBetweenRuns) {
    Start();
    const std::string address = "user.name@example.jp";
    std::vector<std::string> links;
    for (int run = 0; run < 2; ++run) {
        Prepare("", "", "");
        Run(address, true);
        const std::string t = Text();
        links.push_back(t);
        ASSERT_EQ(t.rfind("</a>"), t.size() - 4);
        const std::size_t close = t.find("\">");
        // 9 is the length of `<a href="`. The href runs up to the `">` found next, and the shown
        // text runs from there up to "</a>".
        const std::string href = t.substr(9, close - 9);
        const std::string shown = t.substr(close + 2, t.size() - 4 - close - 2);
        EXPECT_EQ(DecodeRefs(href), "mailto:" + address);
        EXPECT_EQ(DecodeRefs(shown), address);
        // The same encoding serves as value and as link text.
        EXPECT_EQ(href.substr(href.size() - shown.size()), shown);
    }
    // 2^-27 that two runs agree by chance.
    EXPECT_NE(links[0], links[1]);
}

// 6 is the length of `"></a>`, so the caret lands right after "mailto:". With references on,
// "mailto:" itself may be encoded, which is why the text is only compared after decoding.
TEST_F(MailTest, EmptyAddressLeavesTheCaretAfterMailto) {
    Start();
    for (bool refs : {false, true}) {
        Prepare("", "", "");
        Run("", refs);
        const std::string t = Text();
        EXPECT_EQ(t.substr(t.size() - 6), "\"></a>");
        EXPECT_EQ(Caret(), static_cast<std::int64_t>(t.size() - 6));
        if (!refs) {
            EXPECT_EQ(t, "<a href=\"mailto:\"></a>");
        }
        EXPECT_EQ(DecodeRefs(t), "<a href=\"mailto:\"></a>");
    }
}

// The predicate decides for each character whether it becomes a decimal reference to its Unicode
// code point. A double-byte CP932 character becomes one reference, never two, while '@' becomes
// &#64; and 'j' &#106;. A predicate that is always false leaves the text unchanged.
TEST(MailLink, DoubleByteCharactersAreReplacedWhole) {
    const std::string address = Utf8ToCp932("山田@例え.jp");
    const std::string all = RandomCharRefs(address, [] { return true; });
    EXPECT_EQ(all, "&#23665;&#30000;&#64;&#20363;&#12360;&#46;&#106;&#112;");
    EXPECT_EQ(RandomCharRefs(address, [] { return false; }), address);
    // Half-width katakana as its own character.
    EXPECT_EQ(RandomCharRefs(Utf8ToCp932("ｱ"), [] { return true; }), "&#65393;");
}

// No OnModalForm handler is set here, and the test expects no insertion.
TEST_F(MailTest, CancelInsertsNothing) {
    Start();
    Prepare("ab", "", "");
    Click("mnuMailto1");
    EXPECT_EQ(Text(), "ab");
    EXPECT_FALSE(M().Modified());
}

// ---------------------------------------------------------------- the menu

TEST_F(StructureTest, SubmenusWithTheirItems) {
    Start();
    using V = std::vector<std::string>;
    EXPECT_EQ(Names(M().MenuItem("mnuImage1")),
              (V{"mnuImg1", "-", "mnuImg2", "mnuObject1", "mnuApplet1", "mnuEmbed1"}));
    EXPECT_EQ(Names(M().MenuItem("mnuList1")), (V{"mnuUl1", "mnuOl1", "mnuDl1"}));
    EXPECT_EQ(Names(M().MenuItem("mnuLink1")),
              (V{"mnuAhref1", "mnuMailto1", "-", "mnuAhref2", "mnuBrank1", "mnuAname1"}));
    EXPECT_EQ(Names(M().MenuItem("mnuTable1")), (V{"mnuCSVtoTable1", "-", "mnuTable2"}));
    const test::MenuText items[] = {
        {"mnuImage1", "イメージ・オブジェクト(&I)", "画像・その他のオブジェクトの挿入に関連するタグ"},
        {"mnuImg1", "<img>画像選択(&S)...", "画像ファイルを選択してタグを挿入する"},
        {"mnuImg2", "<img>イメージ(&G)", "画像を埋め込むタグ"},
        {"mnuObject1", "<object>オブジェクト(&O)", "各種オブジェクトを埋め込むタグ"},
        {"mnuApplet1", "<applet>アプレット(&A)", "JAVAアプレットを埋め込むタグ"},
        {"mnuEmbed1", "<embed>プラグイン(&P)", "プラグインを利用したオブジェクトを埋め込むタグ"},
        {"mnuList1", "リスト(&L)", "リスト関連のタグ"},
        {"mnuUl1", "<ul>非順序リスト(&U)", "項目を順序分けしないリスト"},
        {"mnuOl1", "<ol>番号リスト(&O)", "番号付きリスト"},
        {"mnuDl1", "<dl>定義型リスト(&D)", "用語の定義のリスト"},
        {"mnuLink1", "リンク(&A)", "リンク関連のタグ"},
        {"mnuAhref1", "<a href>相対パス取得(&P)...", "相対パスを取得してリンクタグを挿入する"},
        {"mnuMailto1", "<mailto>メールアドレス(&M)...", "メールアドレス入力ダイアログを開く"},
        {"mnuAhref2", "<a href>リンク(&L)", ""},
        {"mnuBrank1", "<_blank>ターゲット(&T)", ""},
        {"mnuAname1", "<a name>場所指定(&N)", ""},
        {"mnuTable1", "テーブル(&G)", "テーブル関連のタグ"},
        {"mnuCSVtoTable1", "CSVtoテーブル(&C)...", "CSVファイルを選択してテーブルタグを生成する"},
        {"mnuTable2", "テーブル基本(&T)", "田の字型のテーブルタグを挿入する"},
        {"mnuIframe1", "<iframe>インラインフレーム(&I)", "ウィンドウ内に挿入するフレーム"},
        {"mnuTextStyle1", "テキストスタイル(&T)...", "テキストスタイルの設定ダイアログを開く"},
    };
    for (const auto& i : items) {
        const TMenuItem& item = M().MenuItem(i.name);
        EXPECT_EQ(item.Caption, i.caption) << i.name;
        EXPECT_EQ(item.Hint, i.hint) << i.name;
        // Every listed item must be enabled. Items without children must also have a click
        // handler.
        EXPECT_TRUE(item.Enabled) << i.name;
        if (item.Children().empty()) {
            EXPECT_TRUE(item.OnClick) << i.name;
        }
    }
}

}  // namespace
}  // namespace tazel
