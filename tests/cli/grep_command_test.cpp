// tazel-cli grep: output lines, order, options, statuses and messages.
#include <gtest/gtest.h>

#include <filesystem>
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

Result Grep(Args args) {
    args.insert(args.begin(), "grep");
    std::ostringstream out, err;
    int status = Main(args, out, err);
    return {status, out.str(), err.str()};
}

class CliGrep : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.path() / "sub");
        dir.Write("b.txt", "one\r\nfind me\r\n");
        dir.Write("a.htm", "find\n");
        dir.Write("sub/c.TXT", "x\rfind");
        // "見つけた" in code page 932; the pattern comes in UTF-8.
        dir.Write("sub/d.txt", "\x8c\xa9\x82\xc2\x82\xaf\x82\xbd\n");
    }
    std::string P(const std::string& name) const { return (dir.path() / name).string(); }
    test::TempDir dir;
};

TEST_F(CliGrep, PrintsPathLineAndTextInListingOrder) {
    Result r = Grep({"find", dir.path().string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, P("a.htm") + ":1:find\n" + P("b.txt") + ":2:find me\n" + P("sub/c.TXT") + ":2:find\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(CliGrep, OptionsSelectFilesAndFuzziness) {
    struct Case {
        Args args;
        int status;
        std::string out;
    } cases[] = {
        {{"--no-subdirs", "find"}, 0, P("a.htm") + ":1:find\n" + P("b.txt") + ":2:find me\n"},
        {{"--ext", "TXT;htm", "find"}, 0, P("b.txt") + ":2:find me\n" + P("sub/c.TXT") + ":2:find\n" + P("a.htm") + ":1:find\n"},
        {{"--ext=txt;txt", "me"}, 0, P("b.txt") + ":2:find me\n" + P("b.txt") + ":2:find me\n"},
        {{"FIND"}, 1, ""},
        {{"--fuzzy", "FIND", "--ext", "htm"}, 0, P("a.htm") + ":1:find\n"},
        {{"見つけ"}, 0, P("sub/d.txt") + ":1:\x8c\xa9\x82\xc2\x82\xaf\x82\xbd\n"},
        {{"^$"}, 1, ""},
    };
    for (auto& c : cases) {
        Args args = c.args;
        args.push_back(dir.path().string());
        Result r = Grep(args);
        EXPECT_EQ(r.status, c.status) << args[0];
        EXPECT_EQ(r.out, c.out) << args[0];
    }
}

TEST_F(CliGrep, ExtensionsCompareWithFileNamesAsTheyAre) {
    dir.Write("sub/e.テキスト", "find\n");
    Result r = Grep({"--ext", "テキスト", "find", dir.path().string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, P("sub/e.テキスト") + ":1:find\n");
}

TEST_F(CliGrep, MistakesGiveStatusTwoWithTheMessage) {
    struct Case {
        Args args;
        std::string err;
    } cases[] = {
        {{"x", P("none")}, "ディレクトリ \"" + P("none") + "\" が見つかりません。\n"},
        {{"x", P("b.txt")}, "ディレクトリ \"" + P("b.txt") + "\" が見つかりません。\n"},
        {{"x", ""}, "ディレクトリを指定してください。\n"},
        {{"(ab", dir.path().string()}, "右(閉じ)括弧が必要です\n"},
        {{"x"}, "usage: tazel-cli grep [--fuzzy] [--no-subdirs] [--ext LIST] PATTERN FOLDER\n"},
        {{"--ext"}, "usage: tazel-cli grep [--fuzzy] [--no-subdirs] [--ext LIST] PATTERN FOLDER\n"},
    };
    for (auto& c : cases) {
        Result r = Grep(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_EQ(Grep({"--bogus", "x", dir.path().string()}).status, 2);
    // A character without a Shift_JIS form is a pattern like any other.
    EXPECT_EQ(Grep({"\xF0\x9F\x98\x80", dir.path().string()}).status, 1);
}

TEST_F(CliGrep, UnreadableFilesAreNamedAndTheSearchGoesOn) {
    // /proc/self/mem opens as a regular file but cannot be read from its
    // start, even by root.
    std::filesystem::create_symlink("/proc/self/mem", dir.path() / "an.txt");
    Result r = Grep({"find", dir.path().string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, P("a.htm") + ":1:find\n" + P("b.txt") + ":2:find me\n" + P("sub/c.TXT") + ":2:find\n");
    EXPECT_EQ(r.err, "読み込めなかったファイルが 1 件あります。\n" + P("an.txt") + "\n");
    EXPECT_EQ(Grep({"nothing", dir.path().string()}).status, 1);
}

}  // namespace
}  // namespace tazel::cli
