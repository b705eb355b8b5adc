// The completion list's contexts: what is offered at the end of a page's
// text, and what is not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/html/html_completion.h"

namespace tazel {
namespace {

// Flattens a completion into its item labels in list order; a missing completion gives an empty
// vector, so callers can check and search the result the same way either way.
std::vector<std::string> Labels(const std::optional<TCompletion>& c) {
    std::vector<std::string> out;
    if (c)
        for (const TCompletionItem& i : c->Items) out.push_back(i.Label);
    return out;
}

// Linear search by exact, case-sensitive string match.
bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// Each case gives the text before the caret and its syntax, and checks three things: the list is
// not empty, it starts with `first` in that exact order, and it contains every `present` label and
// no `absent` one. An empty `first` checks only membership.
TEST(HtmlCompletion, Contexts) {
    // `name` exists only to label failures. For example, "<input type='ch" must list checkbox
    // first and leave out text: a single quote opens a value too, and the typed letters narrow the
    // values.
    struct Case {
        const char* name;
        TCompletionSyntax syntax;
        std::string before;
        std::vector<std::string> first;    // the list starts with these, in order
        std::vector<std::string> present;  // and holds these
        std::vector<std::string> absent;   // but not these
    };
    using S = TCompletionSyntax;
    // In the end-tag cases, open elements are listed innermost first. "<div><ul><li>x</" gives li,
    // ul, div. Void elements and elements already closed are skipped.
    const std::vector<Case> cases = {
        {"after <", S::Html, "<p>x <", {"a", "abbr"}, {"div", "video", "font"}, {}},
        {"after < and letters", S::Html, "<bl", {"blockquote"}, {}, {"div", "b"}},
        {"obsolete last", S::Html, "<ce", {"center"}, {}, {}},
        {"upper case narrows too", S::Html, "<DI", {"dialog", "div"}, {}, {}},
        {"attributes after a blank", S::Html, "<a ", {"download", "href"}, {"class", "onclick", "id"}, {}},
        {"written ones left out", S::Html, "<a href=\"x\" class=\"y\" ", {}, {"target", "id"}, {"href", "class"}},
        {"attribute prefix", S::Html, "<input ty", {"type"}, {}, {"accept"}},
        {"right after the name", S::Html, "<a", {"a", "abbr"}, {}, {"href"}},
        {"enumerated value", S::Html, "<input type=\"", {}, {"text", "email", "checkbox"}, {}},
        {"enumerated value, prefix", S::Html, "<input type='ch", {"checkbox"}, {}, {"text"}},
        {"global enumerated value", S::Html, "<p dir=\"", {}, {"ltr", "rtl", "auto"}, {}},
        {"target", S::Html, "<a target=\"_", {}, {"_blank", "_self"}, {}},
        {"rel: last word of a list", S::Html, "<link rel=\"stylesheet pre", {}, {"preload", "prefetch"}, {"stylesheet"}},
        {"autocomplete", S::Html, "<input autocomplete=\"em", {"email"}, {}, {}},
        {"end tag: innermost first", S::Html, "<div><ul><li>x</", {"li", "ul", "div"}, {}, {}},
        {"end tag: voids are not open", S::Html, "<div><p>a<br><img src=x></", {"p", "div"}, {}, {"br", "img"}},
        {"end tag: closed ones gone", S::Html, "<div><span>a</span></", {"div"}, {}, {"span"}},
        {"end tag prefix", S::Html, "<section><div></s", {"section"}, {}, {"div"}},
        {"CSS property", S::Css, "p {\n  dis", {"display"}, {}, {}},
        {"CSS property after ;", S::Css, "p { color: red; back", {}, {"background", "background-color"}, {}},
        {"CSS value", S::Css, "p { display: ", {}, {"block", "flex", "none", "inline"}, {}},
        {"CSS value prefix", S::Css, "p { text-align: ce", {"center"}, {}, {}},
        {"style element", S::Html, "<head><style>\nbody { pos", {"position"}, {}, {}},
        {"style value", S::Html, "<style type=\"text/css\">a { float: ", {}, {"left", "right"}, {}},
    };
    for (const Case& c : cases) {
        // Adds the case name to every failure message raised in this iteration.
        SCOPED_TRACE(c.name);
        const std::vector<std::string> got = Labels(CompletionAt(c.before, c.syntax));
        // An ASSERT inside the loop ends the whole test, so cases after a failing one are not run.
        ASSERT_FALSE(got.empty());
        // Guards the indexing below, so got[i] never reads past the list.
        ASSERT_GE(got.size(), c.first.size());
        for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(got[i], c.first[i]) << i;
        for (const std::string& p : c.present) EXPECT_TRUE(Has(got, p)) << p;
        for (const std::string& a : c.absent) EXPECT_FALSE(Has(got, a)) << a;
    }
}

// Each of these contexts must return no completion at all. An engaged optional, even one holding
// an empty item list, converts to true and fails the check.
TEST(HtmlCompletion, NothingOffered) {
    struct Case {
        const char* name;
        TCompletionSyntax syntax;
        std::string before;
    };
    using S = TCompletionSyntax;
    const std::vector<Case> cases = {
        {"text", S::Html, "<p>some text"},
        {"comment", S::Html, "<!-- <"},
        {"comment attribute place", S::Html, "<!-- <a "},
        {"script text", S::Html, "<script>if (a <"},
        {"script text after a blank", S::Html, "<script src=x>var a = <b "},
        {"free value", S::Html, "<a href=\""},
        {"free value of a global", S::Html, "<p title=\""},
        {"boolean attribute", S::Html, "<input disabled=\""},
        {"doctype", S::Html, "<!DOCTYPE "},
        {"no such element", S::Html, "<zzz"},
        {"no element open", S::Html, "<p>x</p></"},
        {"CSS selector", S::Css, "body "},
        {"CSS comment", S::Css, "p { /* dis"},
        {"CSS unknown property's value", S::Css, "p { foo: "},
        {"CSS free value", S::Css, "p { opacity: "},
        {"CSS string", S::Css, "p { content: \"a"},
        {"style element selector", S::Html, "<style>bo"},
    };
    for (const Case& c : cases) EXPECT_FALSE(CompletionAt(c.before, c.syntax)) << c.name;
}

// Checks what accepting an item inserts, not the labels it shows.
TEST(HtmlCompletion, WhatAcceptingPutsIn) {
    // "<a hr": WordLength 2 covers the typed "hr", which the insert replaces. CaretAt 6 counts
    // h,r,e,f,=," and so puts the caret between the two quotes.
    const auto attrs = CompletionAt("<a hr", TCompletionSyntax::Html);
    ASSERT_TRUE(attrs);
    EXPECT_EQ(attrs->WordLength, 2u);
    EXPECT_EQ(attrs->Items[0].Insert, "href=\"\"");
    EXPECT_EQ(attrs->Items[0].CaretAt, 6u);
    // A boolean attribute inserts only its name, with no ="".
    const auto boolean = CompletionAt("<input disa", TCompletionSyntax::Html);
    ASSERT_TRUE(boolean);
    EXPECT_EQ(boolean->Items[0].Insert, "disabled");
    // The end-tag item's insert adds the closing '>' after the name.
    const auto end = CompletionAt("<ul><li>x</", TCompletionSyntax::Html);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->Items[0].Insert, "li>");
    const auto font = CompletionAt("<fon", TCompletionSyntax::Html);
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->Items[0].Obsolete);
    // The syntax is chosen from the file extension in any letter case, whatever the directory
    // part.
    EXPECT_EQ(CompletionSyntaxOf("a/STYLE.CSS"), TCompletionSyntax::Css);
    EXPECT_EQ(CompletionSyntaxOf("index.html"), TCompletionSyntax::Html);
}

}  // namespace
}  // namespace tazel
