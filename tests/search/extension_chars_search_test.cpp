// Extension characters (Unicode characters without a Shift_JIS form of their
// own, held as user-defined codes) in the regular expressions: each is one
// double-byte character, matched whole and never inside; a class range with
// one at an end is refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp932.h"
#include "search/awk_str.h"

namespace tazel {
namespace {

class ExtensionSearch : public ::testing::Test {
protected:
    void SetUp() override { ClearExtensionCharsForTesting(); }
    void TearDown() override { ClearExtensionCharsForTesting(); }
};

// The matched text, or nothing.
std::string Find(const std::string& pattern, const std::string& text, bool fuzzy = false) {
    TAWKStr a;
    a.SetUseFuzzyCharDic(fuzzy);
    a.SetRegExp(pattern);
    const char* s;
    const char* e;
    a.Match(text.c_str(), s, e);
    return s ? std::string(s, e) : std::string("<none>");
}

TEST_F(ExtensionSearch, AnExtensionCharacterIsOneDoubleByteCharacter) {
    // 😀 gets F0 40: its trail byte is "@".
    const std::string smile = Utf8ToCp932("😀"), sushi = Utf8ToCp932("🍣"), dash = Utf8ToCp932("—");
    ASSERT_EQ(smile, "\xF0\x40");
    const std::string text = "a" + smile + "b" + sushi + dash;
    struct Case {
        std::string pattern, found;
    } cases[] = {
        {"a.b", "a" + smile + "b"},
        {"@", "<none>"},  // never the trail byte of a character
        {smile, smile},
        {"b" + sushi + "+", "b" + sushi},
        {"[" + sushi + dash + "]+", sushi + dash},
        {"b[^a]", "b" + sushi},
        {"(" + dash + "|x)$", dash},
    };
    for (const Case& c : cases) EXPECT_EQ(Find(c.pattern, text), c.found) << c.pattern;
    // Fuzzy search leaves it alone and still finds it.
    EXPECT_EQ(Find(smile + "B", text, true), smile + "b");
}

TEST_F(ExtensionSearch, ARangeWithAnExtensionCharacterAtAnEndIsRefused) {
    const std::string smile = Utf8ToCp932("😀"), sushi = Utf8ToCp932("🍣");
    for (const std::string& pattern : {"[" + smile + "-" + sushi + "]", "[a-" + smile + "]"}) {
        TAWKStr a;
        try {
            a.SetRegExp(pattern);
            ADD_FAILURE() << "accepted";
        } catch (const ERegExpParser& e) {
            EXPECT_STREQ(e.what(), re_msg::ExtensionRange);
        }
    }
    // A range given by codes over the user-defined area is taken as written.
    TAWKStr a;
    a.SetRegExp("[\\xEF40-\\xFA40]");
    const char* s;
    const char* e;
    const std::string text = "x" + sushi;
    a.Match(text.c_str(), s, e);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::string(s, e), sushi);
}

}  // namespace
}  // namespace tazel
