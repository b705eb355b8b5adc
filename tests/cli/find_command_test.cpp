// tazel-cli find: the hits of every line of a file as the editor's search
// gives them, the options, statuses and messages.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/commands.h"
#include "../platform/temp_dir.h"

namespace tazel::cli {
namespace {

struct Result {
    int status;
    std::string out, err;
};

Result Find(Args args) {
    args.insert(args.begin(), "find");
    std::ostringstream out, err;
    const int status = Main(args, out, err);
    return {status, out.str(), err.str()};
}

class CliFind : public ::testing::Test {
protected:
    std::string File(const std::string& bytes) { return dir.Write("doc.txt", bytes).string(); }
    test::TempDir dir;
};

TEST_F(CliFind, PrintsLineStartAndLengthOfEveryHit) {
    // Shift_JIS: "見 abc" on the second line, 見 being two bytes.
    const std::string f = File("Abc abc\r\n\x8c\xa9 abc\r\nab-c ab_c\r\nx");
    struct Case {
        Args args;
        std::string out;
    } cases[] = {
        {{"abc", f}, "1:1:3\n1:5:3\n2:4:3\n"},
        {{"--match-case", "Abc", f}, "1:1:3\n"},
        {{"--regexp", "c$", f}, "1:7:1\n2:6:1\n3:9:1\n"},
        {{"--regexp", "c\\r\\n", f}, "1:7:3\n2:6:3\n3:9:3\n"},
        {{"--word", "ab", f}, "3:6:2\n"},
        {{"--regexp", "--word", "ab", f}, "1:1:2\n1:5:2\n2:4:2\n3:1:2\n3:6:2\n"},  // whole word counts only without --regexp
        {{"見", f}, "2:1:2\n"},                                // the pattern comes in UTF-8
        {{"--regexp", "--fuzzy", "ＡＢＣ", f}, "1:1:3\n1:5:3\n2:4:3\n"},
        {{"--", "--word", f}, ""},
    };
    for (const Case& c : cases) {
        const Result r = Find(c.args);
        EXPECT_EQ(r.out, c.out) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.status, c.out.empty() ? 1 : 0) << c.args[0];
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(CliFind, OpensTheFileInItsOwnCode) {
    // UTF-8: "いあい"; hits are counted in the Shift_JIS the editor holds.
    const std::string f = File("\xe3\x81\x84\xe3\x81\x82\xe3\x81\x84\n");
    EXPECT_EQ(Find({"い", f}).out, "1:1:2\n1:5:2\n");
}

TEST_F(CliFind, Failures) {
    const std::string f = File("abc");
    struct Case {
        Args args;
        std::string err;
    } cases[] = {
        {{"--regexp", "(a", f}, "右(閉じ)括弧が必要です\n"},
        {{"--regexp", "[z-a]", f}, "不正なキャラクタ範囲です\n"},
        {{"abc"}, "usage: tazel-cli find [--regexp] [--fuzzy] [--match-case] [--word] PATTERN FILE\n"},
        {{"--bogus", "abc", f}, "tazel-cli find: unknown option: --bogus\n"
                                "usage: tazel-cli find [--regexp] [--fuzzy] [--match-case] [--word] PATTERN FILE\n"},
    };
    for (const Case& c : cases) {
        const Result r = Find(c.args);
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_EQ(r.err, c.err) << c.args[0];
        EXPECT_EQ(r.out, "");
    }
    const Result missing = Find({"abc", (dir / "none.txt").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err, "");
}

}  // namespace
}  // namespace tazel::cli
