// The document templates and head elements of the HTML tag menu, put
// together through the main window into small documents, are HTML that the
// HTML Tidy checker reads without errors; in XHTML mode each head element is
// also well-formed XML.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/html/mail_form.h"
#include "html_test_fixture.h"

namespace tazel {
namespace {

bool TidyInstalled() { return std::system("command -v tidy >/dev/null 2>&1") == 0; }

struct TidyResult {
    int status = -1;  // 0 clean, 1 warnings, 2 errors
    std::string messages;
};

TidyResult RunTidy(const std::filesystem::path& file, const std::string& options) {
    const std::string command = "tidy -q -e " + options + " '" + file.string() + "' 2>&1";
    TidyResult r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.messages.append(buf, n);
    const int status = pclose(pipe);
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    return r;
}

class HtmlTidyTest : public test::HtmlMenuTest {
protected:
    void SetUp() override {
        if (!TidyInstalled()) GTEST_SKIP() << "tidy is not installed (apt-get install tidy)";
    }

    // A document made the way a user starts one: a document type, the basic
    // tags, a paragraph typed into the body.
    void NewDocument(const char* doctypeItem) {
        Prepare("", "", "");
        Click(doctypeItem);
        Click("mnuBaseTag1");
        E().SetSelTextBuf("<p>\x93\xfa\x96\x7b</p>" /* <p>日本</p> */);
    }

    // Tidy's verdict on the Shift_JIS document text; the text goes with
    // the messages when it fails.
    void ExpectNoErrors(const std::string& text, const std::string& options, const std::string& what) {
        const auto file = home / "check.html";
        home.Write("check.html", text);
        const TidyResult r = RunTidy(file, options);
        EXPECT_GE(r.status, 0) << what;
        EXPECT_LT(r.status, 2) << what << "\n" << r.messages << "\n" << text;
    }
};

TEST_F(HtmlTidyTest, DocumentTemplatesFormValidHtml) {
    for (bool xhtml : {false, true}) {
        Start(xhtml);
        for (const char* doctype : {"mnu401Strict1", "mnu401Transitional1", "mnu401Frameset1"}) {
            NewDocument(doctype);
            ExpectNoErrors(Text(), "-shiftjis", std::string(doctype) + (xhtml ? " XHTML" : " HTML"));
        }
    }
}

TEST_F(HtmlTidyTest, HeadElementsFormValidHtmlInsideADocument) {
    const std::vector<std::string> items = {
        "mnuCSS3",     "mnuScript3", "mnuTitle1",   "mnuChrCode1",    "mnuKeyword1",     "mnuDescript1",
        "mnuCSS1",     "mnuCSS2",    "mnuScript1",  "mnuScript2",     "mnuMetaCSS1",     "mnuMetaScript1",
        "mnuMetaRefresh1", "mnuBaseURI1", "mnuXMLStylesheet1"};
    for (bool xhtml : {false, true}) {
        Start(xhtml);
        for (const std::string& item : items) {
            const std::string what = item + (xhtml ? " XHTML" : " HTML");
            NewDocument("mnu401Transitional1");
            const std::string before = Text();
            const std::size_t head = before.find("</head>");
            ASSERT_NE(head, std::string::npos);
            E().SetSelStart(static_cast<std::int64_t>(head));
            // The two items that ask for a file get one beside the document.
            host.plainOpenAnswers.push_back("/site/css/a.css");
            Click(item);
            host.plainOpenAnswers.clear();
            const std::string after = Text();
            ASSERT_NE(after, before) << what;
            ExpectNoErrors(after, "-shiftjis", what);

            if (xhtml) {
                // The element alone must be well-formed XML: every empty
                // element closed with the XHTML ending.
                const std::string element = after.substr(head, after.size() - before.size());
                ExpectNoErrors("<head>" + element + "</head>", "-xml", what + " as XML");
            }
        }
    }
}

TEST_F(HtmlTidyTest, ListsTablesLinksFramesAndImagesFormValidHtmlInsideADocument) {
    const auto png = home.Write("a.png", std::string("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR\x00\x00\x00\x78\x00\x00"
                                                     "\x00\x28\x08\x06\x00\x00\x00",
                                                     29));
    const auto csv = home.Write("t.csv", "name,\"a,b\",'x'\r\n1,,3\r\n");
    struct Item {
        const char* item;
        const char* selection;  // typed where the structure goes, then selected
        bool inParagraph;       // inline: inside the paragraph, else after it
    };
    const Item items[] = {
        {"mnuUl1", "", false},         {"mnuOl1", "one\r\ntwo\r\n", false}, {"mnuDl1", "one\r\ntwo", false},
        {"mnuUl1", "a\r\nb", false},   {"mnuDl1", "", false},                {"mnuTable2", "", false},
        {"mnuCSVtoTable1", "", false}, {"mnuAhref2", "link", true},          {"mnuAhref1", "text", true},
        {"mnuAname1", "here", true},   {"mnuBrank1", "", true},              {"mnuMailto1", "", true},
        {"mnuIframe1", "frame", true}, {"mnuImg1", "", true},                {"mnuImg2", "", true},
    };
    for (bool xhtml : {false, true}) {
        Start(xhtml);
        for (const Item& it : items) {
            const std::string what = std::string(it.item) + " \"" + it.selection + "\"" + (xhtml ? " XHTML" : " HTML");
            NewDocument("mnu401Transitional1");
            const std::string before = Text();
            std::size_t at = before.find("</p>");
            ASSERT_NE(at, std::string::npos);
            if (!it.inParagraph) at += 4;
            E().SetSelStart(static_cast<std::int64_t>(at));
            if (std::string_view(it.item) == "mnuBrank1") {
                // The target belongs inside a start tag: a link first.
                E().SetSelTextBuf("<a href=\"b.html\">b</a>");
                E().SetSelStart(static_cast<std::int64_t>(at + 15));
            }
            E().SetSelTextBuf(it.selection);
            E().SetSelStart(static_cast<std::int64_t>(at));
            E().SetSelLength(static_cast<std::int64_t>(std::string_view(it.selection).size()));
            host.plainOpenAnswers.push_back(std::string_view(it.item) == "mnuCSVtoTable1" ? csv.string()
                                            : std::string_view(it.item) == "mnuAhref1"    ? (home / "b.html").string()
                                                                                          : png.string());
            host.OnModalForm = [](TModalForm& f) {
                auto& mail = dynamic_cast<TMailForm1&>(f);
                mail.MailText = "info@example.jp";
                return mail.OkBtn1Click();
            };
            const std::string inserted = Text();
            Click(it.item);
            host.plainOpenAnswers.clear();
            const std::string after = Text();
            ASSERT_NE(after, inserted) << what;
            ExpectNoErrors(after, "-shiftjis", what);
            if (xhtml && std::string_view(it.item) != "mnuBrank1") {
                // The structure alone must be well-formed XML.
                const std::size_t selected = std::string_view(it.selection).size();
                const std::string element = after.substr(at, after.size() - inserted.size() + selected);
                ExpectNoErrors("<div>" + element + "</div>", "-xml", what + " as XML");
            }
        }
    }
}

// HTML5 pages must be clean: not even a warning (tidy's status 0), with
// every element of the HTML5 submenu wrapped around text in the body.
TEST_F(HtmlTidyTest, Html5ElementsInsideTheHtml5PageGiveNoWarnings) {
    for (bool xhtml : {false, true}) {
        Start(xhtml);
        for (const std::string& item : test::Html5ElementItems()) {
            const std::string what = item + (xhtml ? " XHTML" : " HTML");
            Html5PageWithElement(item);
            const TidyResult r = RunTidy(home.Write("check.html", Text()), "-shiftjis");
            EXPECT_EQ(r.status, 0) << what << "\n" << r.messages << "\n" << Text();
        }
    }
}

}  // namespace
}  // namespace tazel
