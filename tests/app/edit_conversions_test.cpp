// The tag-case and attribute-quoting walks and the reference replacements on
// the texts where they are easy to get wrong.
#include <gtest/gtest.h>

#include <string>

#include "app/edit/edit_conversions.h"

namespace tazel {
namespace {

using namespace std::string_literals;

// Each row runs through both directions. The second argument true gives the lower-case column and
// false the upper-case one. Only tag names, attribute names and declaration keywords change.
// Quoted and unquoted values, text between tags and everything inside a comment keep their case.
TEST(HtmlTagCase, Cases) {
    struct Case {
        const char* what;
        // `text` is the input and `lower` and `upper` the expected results. The double-byte rows
        // check that a trail byte of 0x41 is not taken for the letter A, and that a lead byte at
        // the very end is kept.
        std::string text, lower, upper;
    } cases[] = {
        {"names change, values and text do not", "<P Class='Big' ID=\"X\">Hi</P>", "<p class='Big' id=\"X\">Hi</p>",
         "<P CLASS='Big' ID=\"X\">Hi</P>"},
        {"unquoted value up to the blank", "<IMG SRC=A.GIF ALT=B>", "<img src=A.GIF alt=B>", "<IMG SRC=A.GIF ALT=B>"},
        {"declaration keywords", "<!doctype Html PUBLIC \"-//W3C\">", "<!doctype html public \"-//W3C\">",
         "<!DOCTYPE HTML PUBLIC \"-//W3C\">"},
        {"comment left alone", "<!-- <B> --><B>", "<!-- <B> --><b>", "<!-- <B> --><B>"},
        {"comment never closed", "<!-- <B>", "<!-- <B>", "<!-- <B>"},
        {"a double-byte character whose trail byte is a letter", "<\x83\x41 A>"s, "<\x83\x41 a>"s,
         "<\x83\x41 A>"s},
        {"lead byte at the very end", "<A\x83"s, "<a\x83"s, "<A\x83"s},
        {"quote inside an unquoted value opens a quoted one", "<A B=x\"Y Z\"W>", "<a b=x\"Y Z\"w>",
         "<A B=x\"Y Z\"W>"},
    };
    // `what` goes into each failure message so a failing row can be told apart.
    for (const Case& c : cases) {
        EXPECT_EQ(HtmlTagCase(c.text, true), c.lower) << c.what;
        EXPECT_EQ(HtmlTagCase(c.text, false), c.upper) << c.what;
    }
}

// Unquoted values get double quotes around them. Quoted values, a value with a blank after the
// `=`, an `=` outside any tag and anything inside a comment stay as they are. A value that runs to
// the end of the text gets only its opening quote.
TEST(QuoteAttributeValues, Cases) {
    struct Case {
        const char* what;
        std::string text, expected;
    } cases[] = {
        {"anchor", "<A HREF=Index.html TARGET=_blank>Top</A>", "<A HREF=\"Index.html\" TARGET=\"_blank\">Top</A>"},
        {"quoted values stay", "<a href=\"x\" b='y'>", "<a href=\"x\" b='y'>"},
        {"blank after the equals sign", "<a b= c>", "<a b= c>"},
        {"value running to the end gets its opening quote", "<a b=c", "<a b=\"c"},
        {"value beginning with a double-byte character", "<a b=\x82\xA0x>"s, "<a b=\"\x82\xA0x\">"s},
        {"value made of one double-byte character", "<a b=\x82\xA0 c=d>"s, "<a b=\"\x82\xA0\" c=\"d\">"s},
        {"double-byte character inside a value", "<a b=x\x82\xA0>"s, "<a b=\"x\x82\xA0\">"s},
        {"equals sign outside tags", "a=b <i>", "a=b <i>"},
        {"two tags", "<a b=1><c d=2>", "<a b=\"1\"><c d=\"2\">"},
        {"comment left alone", "<!-- <a b=c> -->", "<!-- <a b=c> -->"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(QuoteAttributeValues(c.text), c.expected) << c.what;
}

// `&amp;lt;` resolving to `<` shows the order: `&amp;` is replaced first and the `&lt;` it leaves
// is then replaced too. Upper-case `&LT;` and `&copy;` are not resolved, while `&nbsp;` becomes a
// blank.
TEST(CharacterReferences, ReplacementsInOrder) {
    struct Case {
        std::string text, escaped, resolved;
    } cases[] = {
        {"a<b & \"c\"", "a&lt;b &amp; &quot;c&quot;", "a<b & \"c\""},
        {"&amp;lt;", "&amp;amp;lt;", "<"},
        {"&amp;nbsp;&nbsp;", "&amp;amp;nbsp;&amp;nbsp;", "  "},
        {"&LT;&copy;", "&amp;LT;&amp;copy;", "&LT;&copy;"},
        // Shift_JIS text: none of the bytes replaced can be a trail byte.
        {"\x82\xA0<"s, "\x82\xA0&lt;"s, "\x82\xA0<"s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeSpecialChars(c.text), c.escaped) << c.text;
        EXPECT_EQ(ResolveCharRefs(c.text), c.resolved) << c.text;
    }
}

// `AsciiLowerCase` skips the trail byte 0x41 because it follows the lead byte 0x83. The bytes
// around it still change.
TEST(AsciiCase, DoubleByteCharactersStay) {
    // ア (83 41) and Ａ (82 60): neither is touched; only single bytes change.
    EXPECT_EQ(AsciiLowerCase("A\x83\x41Z\x82\x60"s), "a\x83\x41z\x82\x60"s);
    // 0xB1 is a single byte with no case of its own, so it stays, and the 0x61 after lead 0x83
    // stays lower-case.
    EXPECT_EQ(AsciiUpperCase("a\x83\x61z\xB1"s), "A\x83\x61Z\xB1"s);
}

}  // namespace
}  // namespace tazel
