// tazel-cli expand: its output and its exit statuses.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/commands.h"

namespace tazel::cli {
namespace {

struct TRun {
    int status;
    std::string out, err;
};

// Adds the "expand" subcommand in front of args and captures the status and both streams.
TRun Expand(const Args& args) {
    std::ostringstream out, err;
    Args full{"expand"};
    full.insert(full.end(), args.begin(), args.end());
    const int status = Main(full, out, err);
    return {status, out.str(), err.str()};
}

TEST(CliExpand, PrintsTheExpansionWithTabs) {
    const TRun r = Expand({"ul>li*2"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "<ul>\n\t<li></li>\n\t<li></li>\n</ul>\n");
    EXPECT_EQ(Expand({"--xhtml", "img"}).out, "<img src=\"\" alt=\"\" />\n");
    // "--" lets an abbreviation start with "-".
    EXPECT_EQ(Expand({"--", "-x"}).out, "<-x></-x>\n");
}

TEST(CliExpand, Mistakes) {
    const TRun bad = Expand({"div)"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "");
    // The position in the message counts from 1: in "div)" the ")" is the 4th character.
    EXPECT_EQ(bad.err, "tazel-cli expand: 略記を読めません: 4 文字目の「)」\n");
    // Status 2 covers usage mistakes: no abbreviation, two abbreviations, or an unknown option
    // such as --html.
    EXPECT_EQ(Expand({}).status, 2);
    EXPECT_EQ(Expand({"a", "b"}).status, 2);
    EXPECT_EQ(Expand({"--html", "a"}).status, 2);
}

}  // namespace
}  // namespace tazel::cli
