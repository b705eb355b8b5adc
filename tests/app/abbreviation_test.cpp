// The abbreviation expander as the editor uses it: its own indent, the
// caret line's indent, the caret place, the page's character code, and the
// abbreviation found before the caret. (Emmet's own results are compared
// by tests/cli/emmet.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/html/abbreviation.h"

namespace tazel {
namespace {

// Indent is one nesting level, LinePrefix (the caret line's indent) starts every line after the
// first, and LineBreak joins the lines. Each li at depth 1 therefore gets "\t" followed by four
// spaces. The first line, "<ul>", gets no prefix because it follows text already on the caret
// line.
TEST(Abbreviation, IndentsWithTheEditorsSettingsAndTheCaretLine) {
    TAbbreviationOptions o;
    o.Indent = "    ";
    o.LineBreak = "\r\n";
    o.LinePrefix = "\t";
    const TAbbreviationResult r = ExpandAbbreviation("ul>li*2>a", o);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Text, "<ul>\r\n\t    <li><a href=\"\"></a></li>\r\n\t    <li><a href=\"\"></a></li>\r\n\t</ul>");
}

// Caret is a byte offset into Text, and the text before it must equal beforeCaret. The cases show
// the default options: a tab indent and "\n" breaks.
TEST(Abbreviation, CaretGoesToTheFirstEmptyPlace) {
    struct Case {
        const char* abbreviation;
        const char* beforeCaret;
    };
    const std::vector<Case> cases = {
        {"a", "<a href=\""},
        {"p{x}+img", "<p>x</p>\n<img src=\""},
        {"ul>li*2", "<ul>\n\t<li>"},
        {"a[href=x]{y}+b", "<a href=\"x\">y</a><b>"},
        {"c", "<!-- "},
        {"!", "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n\t<meta charset=\"UTF-8\">\n\t<meta name=\"viewport\" "
              "content=\"width=device-width, initial-scale=1.0\">\n\t<title>Document</title>\n</head>\n<body>\n\t"},
        // Nothing to fill: the caret goes to the end.
        {"br", "<br>"},
        {"p{x}", "<p>x</p>"},
    };
    for (const Case& c : cases) {
        const TAbbreviationResult r = ExpandAbbreviation(c.abbreviation);
        ASSERT_TRUE(r.Ok) << c.abbreviation;
        EXPECT_EQ(r.Text.substr(0, r.Caret), c.beforeCaret) << c.abbreviation;
    }
}

// Charset fills the meta tag of html:5, and Xhtml closes empty elements with " />".
TEST(Abbreviation, PageCharsetAndXhtmlEnding) {
    TAbbreviationOptions o;
    o.Charset = "Shift_JIS";
    o.Xhtml = true;
    const TAbbreviationResult r = ExpandAbbreviation("html:5", o);
    ASSERT_TRUE(r.Ok);
    EXPECT_NE(r.Text.find("<meta charset=\"Shift_JIS\" />"), std::string::npos) << r.Text;
    EXPECT_EQ(ExpandAbbreviation("br+input", o).Text, "<br /><input type=\"text\" />");
}

// Every unreadable input must give Ok false, a one-line Error and empty Text. The inputs cover
// empty text, a leading operator, a lone repeat, unbalanced or empty groups, a space, a doubled
// child operator, repeat counts that are too large alone or multiplied, and very deep nesting.
TEST(Abbreviation, UnreadableAbbreviationsFailWithAMessage) {
    for (const char* bad : {"", "+p", "*3", "div)", "()", "div p", "a>>b", "div*100001", "a*200>b*200",
                            "(((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((("
                            "((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((("
                            "(((((((((((((((((((((((((((((((((((((((((a"}) {
        const TAbbreviationResult r = ExpandAbbreviation(bad);
        EXPECT_FALSE(r.Ok) << bad;
        EXPECT_FALSE(r.Error.empty()) << bad;
        EXPECT_EQ(r.Error.find('\n'), std::string::npos) << bad;
        EXPECT_TRUE(r.Text.empty()) << bad;
    }
    // The position in the message counts characters, not bytes. "表" takes several bytes in UTF-8
    // but counts as one character, so the space is the 2nd.
    EXPECT_EQ(ExpandAbbreviation("div p").Error, "略記を読めません: 4 文字目の「 」");
    EXPECT_EQ(ExpandAbbreviation("表 p").Error, "略記を読めません: 2 文字目の「 」");
}

// AbbreviationStart(line, caret) gives the offset where the abbreviation before the caret begins.
// Spaces inside quoted attributes or {} text, even after an escaped \}, do not end it. Leading
// whitespace, earlier words and a closed tag do. Inside an open tag it returns the end, which
// leaves an empty abbreviation.
TEST(Abbreviation, StartBeforeTheCaret) {
    struct Case {
        std::string line;
        std::string abbreviation;
    };
    const std::vector<Case> cases = {
        {"ul>li*3", "ul>li*3"},
        {"  \tul>li", "ul>li"},
        {"text p.x", "p.x"},
        {"<p>a", "a"},
        {"<div class=\"a b\">ul>li", "ul>li"},
        {"a[title=\"x y\"]", "a[title=\"x y\"]"},
        {"x p{two words}", "p{two words}"},
        {"x p{a \\} b}", "p{a \\} b}"},
        {"</p>span*2", "span*2"},
        {"<a href=\"x", ""},  // inside a tag
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::size_t start = AbbreviationStart(c.line, c.line.size());
        EXPECT_EQ(c.line.substr(start), c.abbreviation) << c.line;
    }
    // With the caret at 5, just after "cd", only the text before the caret counts, so the start is
    // 3.
    EXPECT_EQ(AbbreviationStart("ab cd ef", 5), 3u);
}

}  // namespace
}  // namespace tazel
