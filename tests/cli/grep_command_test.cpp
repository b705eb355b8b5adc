// tazel-cli grep: output lines, order, options, statuses and messages.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>
#include <vector>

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
    // As with grep, the status says that the answer is not complete, hits
    // or not; the hits are still printed.
    Result r = Grep({"find", dir.path().string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, P("a.htm") + ":1:find\n" + P("b.txt") + ":2:find me\n" + P("sub/c.TXT") + ":2:find\n");
    EXPECT_EQ(r.err, "読み込めなかったファイルやフォルダが 1 件あります。\n" + P("an.txt") + "\n");
    EXPECT_EQ(Grep({"nothing", dir.path().string()}).status, 2);
    std::filesystem::remove(dir.path() / "an.txt");
    EXPECT_EQ(Grep({"nothing", dir.path().string()}).status, 1);
}

// Files in other codes are searched in their own code and printed as their
// own bytes, with their own line numbers.
TEST_F(CliGrep, FilesInOtherCodesPrintTheirOwnBytes) {
    std::filesystem::remove_all(dir.path() / "sub");
    std::filesystem::remove(dir.path() / "a.htm");
    std::filesystem::remove(dir.path() / "b.txt");
    // "うんと探す\nここで見つけた" in UTF-8 and in EUC-JP.
    const std::string utf8 = "うんと探す\nここで見つけた\n";
    const std::string euc = "\xA4\xA6\xA4\xF3\xA4\xC8\xC3\xB5\xA4\xB9\n\xA4\xB3\xA4\xB3\xA4\xC7\xB8\xAB\xA4\xC4\xA4\xB1\xA4\xBF\n";
    dir.Write("e.html", euc);
    dir.Write("u.html", utf8);
    Result r = Grep({"見つけ", dir.path().string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, P("e.html") + ":2:" + euc.substr(11, euc.size() - 12) + "\n" + P("u.html") + ":2:ここで見つけた\n");
}

// Line for line what ripgrep prints for the same UTF-8 tree (ripgrep lists
// files in its own order, so both outputs are sorted).
TEST_F(CliGrep, SameLinesAsRipgrepOnAUtf8Tree) {
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path() / "pkg" / "doc");
    // Characters code page 932 lacks or holds under another value are
    // among them: the lines are printed as the file's bytes all the same.
    const char* words[] = {"パッケージ", "の", "説明", "を", "インストール", "します。", "apt", "\u00A0", "—", "〜",
                           "é", "管理", "<p>", "</p>", "ソフト", "表示", "\t"};
    std::mt19937 rng(17);
    for (int f = 0; f < 12; ++f) {
        std::string text;
        for (int line = 0; line < 200; ++line) {
            const unsigned n = rng() % 12;
            for (unsigned k = 0; k < n; ++k) text += words[rng() % std::size(words)];
            text += (f % 3 == 0) ? "\r\n" : "\n";
        }
        dir.Write((f % 2 ? "pkg/doc/" : "pkg/") + std::to_string(f) + ".html", text);
    }
    for (const std::string pattern : {"パッケージ", "インストール.*表示", "[0-9]", "説明を"}) {
        Result ours = Grep({pattern, dir.path().string()});
        ASSERT_NE(ours.status, 2) << ours.err;
        std::string rg;
        const std::string cmd = "rg --no-config -n --no-heading --with-filename -e '" + pattern + "' '" +
                                dir.path().string() + "' 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        char buf[4096];
        for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) rg.append(buf, n);
        const int status = pclose(p);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << "rg: " << rg;
        auto lines = [](const std::string& s) {
            std::vector<std::string> v;
            std::istringstream in(s);
            for (std::string l; std::getline(in, l);) {
                if (!l.empty() && l.back() == '\r') l.pop_back();  // ripgrep keeps the CR of CR LF
                v.push_back(l);
            }
            std::sort(v.begin(), v.end());
            return v;
        };
        EXPECT_EQ(lines(ours.out), lines(rg)) << pattern;
        EXPECT_EQ(ours.status, rg.empty() ? 1 : 0) << pattern;
    }
}

}  // namespace
}  // namespace tazel::cli
