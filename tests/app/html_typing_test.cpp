// Where the caret stands in a page, and the end tags typing writes from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/editor_ex_main.h"
#include "app/html/html_context.h"
#include "app/html/html_typing.h"
#include "app/main_settings.h"
#include "editor/editor_input.h"

namespace tazel {
namespace {

// Each case feeds the text before the caret to HtmlContextAt and checks the place kind, the
// element whose tag the caret is in and the partial word under the caret; after the table, single
// calls check the attribute list, the attribute being valued and the self-closing flag.
TEST(HtmlContext, PlaceBeforeTheCaret) {
    using P = THtmlPlace;
    struct Case {
        const char* before;
        P place;
        const char* element;
        const char* word;
    };
    // A '<' followed by a blank stays text; a '>' inside a quoted value does not end the tag;
    // comments, declarations and script or style content hide tags; names keep the case they were
    // typed in.
    const std::vector<Case> cases = {
        {"", P::Text, "", ""},
        {"<p>abc", P::Text, "", ""},
        {"<", P::TagName, "", ""},
        {"<p>x <di", P::TagName, "", "di"},
        {"a < b", P::Text, "", ""},
        {"</", P::EndTagName, "", ""},
        {"<ul></u", P::EndTagName, "", "u"},
        {"<a ", P::InTag, "a", ""},
        {"<a href=\"x\" tar", P::InTag, "a", "tar"},
        {"<a\nhref=\"x\"\n", P::InTag, "a", ""},
        {"<input type=\"te", P::AttrValue, "input", "te"},
        {"<input type='", P::AttrValue, "input", ""},
        {"<input type=", P::AttrValue, "input", ""},
        {"<input type=te", P::AttrValue, "input", "te"},
        {"<a title=\"1>2\" ", P::InTag, "a", ""},
        {"<!-- <p", P::Comment, "", ""},
        {"<!-- x --><p", P::TagName, "", "p"},
        {"<!DOCTYPE ht", P::Declaration, "", ""},
        {"<script>if (a <b", P::RawText, "script", ""},
        {"<STYLE>p { color", P::RawText, "STYLE", ""},
        {"<script>x</script><p", P::TagName, "", "p"},
        {"<br/", P::InTag, "br", ""},
    };
    for (const Case& c : cases) {
        const THtmlContext got = HtmlContextAt(c.before);
        EXPECT_EQ(got.Place, c.place) << c.before;
        EXPECT_EQ(got.Element, c.element) << c.before;
        EXPECT_EQ(got.Word, c.word) << c.before;
    }
    // Attribute names already written come back lowercased and in order, so "TITLE" is reported as
    // "title".
    const THtmlContext tag = HtmlContextAt("<a href=\"x\" TITLE=y ");
    EXPECT_EQ(tag.Attributes, (std::vector<std::string>{"href", "title"}));
    EXPECT_EQ(HtmlContextAt("<input type=\"").Attribute, "type");
    EXPECT_EQ(HtmlContextAt("<br /").SelfClosing, true);
}

// Open is the stack of elements still open at the caret, outermost first, in the case they were
// typed in.
TEST(HtmlContext, OpenElements) {
    struct Case {
        const char* before;
        std::vector<std::string> open;
    };
    // Void elements and self-closed tags never stay open, a new li, td or dd closes its sibling,
    // an end tag pops whatever it encloses, "<p>a<div>" leaves only div, and an unmatched end tag
    // is ignored.
    const std::vector<Case> cases = {
        {"<html><body><div><p>x", {"html", "body", "div", "p"}},
        {"<div><br><img src=x><hr/>", {"div"}},
        {"<div><span></span>", {"div"}},
        {"<ul><li>a<li>b", {"ul", "li"}},
        {"<ul><li>a</ul>", {}},
        {"<p>a<div>", {"div"}},
        {"<table><tr><td>1<td>2<tr><td>", {"table", "tr", "td"}},
        {"<dl><dt>a<dd>b", {"dl", "dd"}},
        {"<div></span>", {"div"}},
        {"<DIV><P>", {"DIV", "P"}},
        {"<div><!-- <p> --><x-y/>", {"div"}},
        {"<div><script>document.write('<p>')</script>", {"div"}},
    };
    for (const Case& c : cases) EXPECT_EQ(HtmlContextAt(c.before).Open, c.open) << c.before;
}

// EndTagForTyped gets the typed character, the text before and after the caret and an options
// value; it returns nothing or the text to insert, with CaretAt as the byte offset inside that
// text.
TEST(HtmlTyping, EndTags) {
    struct Case {
        char typed;
        const char* before;
        const char* after;
        const char* text;  // nullptr: typed as it is
        // For "></p>", 1 puts the caret just after the '>', between the tags; for "/p>", 3 puts it
        // after the whole end tag.
        std::size_t caret;
    };
    // No end tag is written for void elements or when the same end tag, in any case, already
    // follows; "</pre>" does not count as one for p. After "<" a '/' completes the innermost open
    // element.
    const std::vector<Case> cases = {
        {'>', "<p", "", "></p>", 1},
        {'>', "x <div class=\"a\"", "\r\nrest", "></div>", 1},
        {'>', "<a href=x", "", "></a>", 1},
        {'>', "<Span", "", "></Span>", 1},
        {'>', "<br", "", nullptr, 0},
        {'>', "<IMG src=\"\"", "", nullptr, 0},
        {'>', "<x-y /", "", nullptr, 0},
        {'>', "<p", "</p>", nullptr, 0},
        {'>', "<p", "</P> x", nullptr, 0},
        {'>', "<p", "</pre>", "></p>", 1},
        {'>', "<a title=\"", "", nullptr, 0},
        {'>', "a -", "", nullptr, 0},
        {'>', "<p>", "", nullptr, 0},
        {'>', "<!-- <p", "", nullptr, 0},
        {'>', "<script>if (a<b", "", nullptr, 0},
        {'>', "<", "", nullptr, 0},
        {'>', "<!DOCTYPE html", "", nullptr, 0},
        {'/', "<div><p>x<", "", "/p>", 3},
        {'/', "<ul><li><a href=\"\">x</a><", "", "/li>", 4},
        {'/', "<div><br><", "", "/div>", 5},
        {'/', "<script>x<", "", "/script>", 8},
        {'/', "<p>x</p><", "", nullptr, 0},
        {'/', "<!-- <p><", "", nullptr, 0},
        {'/', "<p>a /", "", nullptr, 0},
        {'/', "<a href=\"<", "", nullptr, 0},
        {'x', "<p", "", nullptr, 0},
    };
    for (const Case& c : cases) {
        const auto got = EndTagForTyped(c.typed, c.before, c.after, {});
        if (!c.text) {
            EXPECT_FALSE(got) << c.typed << " after " << c.before << ": " << (got ? got->Text : "");
            continue;
        }
        ASSERT_TRUE(got) << c.typed << " after " << c.before;
        EXPECT_EQ(got->Text, c.text) << c.before;
        EXPECT_EQ(got->CaretAt, c.caret) << c.before;
    }
    // With {false, true} the '>' completion is expected off, and with {true, false} the '/' one.
    EXPECT_FALSE(EndTagForTyped('>', "<p", "", {false, true}));
    EXPECT_FALSE(EndTagForTyped('/', "<p><", "", {true, false}));
}

// Through the editor's own typing: the end tag comes with the typed
// character, the caret between them, and one undo takes both away.
TEST(HtmlTyping, TypingInTheEditor) {
    TEditorExMain main;
    TEditorInput input(main.View());
    TMainSettings settings;
    main.ApplySettings(settings);
    // Typed one character at a time, the '>' after "<ul" already adds "</ul>", so "<li" lands
    // between the ul tags.
    input.TypeText("<ul><li");
    input.TypeText(">");
    EXPECT_EQ(main.GetText(), "<ul><li></li></ul>");
    input.TypeText("x");
    EXPECT_EQ(main.GetText(), "<ul><li>x</li></ul>");
    // The first undo takes away "x"; the second takes the '>' and its "</li>" together.
    main.Control().Undo();
    main.Control().Undo();
    EXPECT_EQ(main.GetText(), "<ul><li</ul>");
    // The li is closed, so the "</" on the second line completes ul; column 5 is the end of
    // "</ul>".
    main.SetText("<ul><li>x</li>\r\n");
    main.SetRowCol(1, 0);
    input.TypeText("</");
    EXPECT_EQ(main.GetText(), "<ul><li>x</li>\r\n</ul>");
    EXPECT_EQ(main.Col(), 5);
    // One undo removes the '/' and "ul>" together, leaving the "<" that was typed first.
    main.Control().Undo();
    EXPECT_EQ(main.GetText(), "<ul><li>x</li>\r\n<");

    // With EndTagOnClose off, typing "<p>" writes no end tag.
    settings.EndTagOnClose = false;
    main.ApplySettings(settings);
    main.SetText("");
    input.TypeText("<p>");
    EXPECT_EQ(main.GetText(), "<p>");
}

}  // namespace
}  // namespace tazel
