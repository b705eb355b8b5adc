// The one line splitter every reader of documents, keyword lists and macro
// files goes through.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/text_lines.h"

namespace tazel {
namespace {

TEST(SplitLines, SplitsAtEveryLineEnd) {
    EXPECT_EQ(SplitLineCopies("a\r\nb\rc\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLineCopies("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
    EXPECT_TRUE(SplitLineCopies("").empty());
}

TEST(SplitLines, LineEndPairsAndViewsIntoTheText) {
    // LF CR is two line ends, CR LF one; the views point into the text.
    const std::string text = "x\n\ry\r\r\nz";
    const std::vector<std::string_view> lines = SplitLines(text);
    EXPECT_EQ(lines, (std::vector<std::string_view>{"x", "", "y", "", "z"}));
    EXPECT_EQ(lines.back().data(), text.data() + text.size() - 1);
    EXPECT_EQ(SplitLines("\n"), (std::vector<std::string_view>{""}));
    EXPECT_EQ(SplitLines("\x82\xa0\r"), (std::vector<std::string_view>{"\x82\xa0"}));
}

}  // namespace
}  // namespace tazel
