// tazel-cli fold: files folded by the editor's wrap rules, and its mistakes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "../platform/temp_dir.h"

namespace tazel::cli {
namespace {

TEST(CliFold, FoldsByTheChosenRules) {
    const std::string a20(20, 'a');
    // UTF-8 of 、 and 「, and their code page 932 bytes in the output.
    const std::string ten8 = "\xE3\x80\x81", open8 = "\xE3\x80\x8C";
    const std::string ten = "\x81\x41", open = "\x81\x75";
    struct Case {
        const char* name;
        Args options;
        std::string bytes;
        std::string expected;
    };
    // Each case gives the fold options, the input file bytes and the exact expected output. Every
    // non-empty output ends in CR LF even when the input has no final break. A width below 20
    // folds the same as 20. A return that comes right after a full row adds an empty row unless
    // --hang-return is set. A word break moves "pqrst" down, since "abcde fghij klmno " is already
    // 18 columns. With kinsoku, 「 fits in columns 19 to 20 but is moved to the next row. Five
    // 4-column tabs fill 20 columns exactly. With 8-column tabs, the third tab starts at column 16
    // and still stays on the first row.
    const std::vector<Case> cases = {
        {"default width 80", {}, std::string(85, 'x') + "\n", std::string(80, 'x') + "\r\nxxxxx\r\n"},
        {"narrow, no final break", {"--width", "20"}, a20 + "bb", a20 + "\r\nbb\r\n"},
        {"width clamped to 20", {"--width", "5"}, a20 + "b", a20 + "\r\nb\r\n"},
        {"exactly full row", {"--width", "20"}, a20 + "\r\nc\r\n", a20 + "\r\n\r\nc\r\n"},
        {"hanging return", {"--width", "20", "--hang-return"}, a20 + "\r\nc\r\n", a20 + "\r\nc\r\n"},
        {"word break", {"--width", "20", "--word-break"}, "abcde fghij klmno pqrst", "abcde fghij klmno \r\npqrst\r\n"},
        {"hanging punctuation from UTF-8", {"--hang-punctuation", "--width", "20"}, "\xEF\xBB\xBF" + a20 + ten8 + "b",
         a20 + ten + "\r\nb\r\n"},
        {"kinsoku", {"--width", "20", "--kinsoku"}, std::string(18, 'a') + open8 + "bb",
         std::string(18, 'a') + "\r\n" + open + "bb\r\n"},
        {"tab width 4", {"--width", "20", "--tab", "4"}, "\t\t\t\t\tab", "\t\t\t\t\t\r\nab\r\n"},
        {"tab width 8", {"--width", "20"}, "\t\t\tab", "\t\t\t\r\nab\r\n"},
        {"empty file", {}, "", ""},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same f.txt, so each run reads only that case's bytes.
        const auto path = dir.Write("f.txt", c.bytes);
        Args args = {"fold"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(path.string());
        std::ostringstream out, err;
        // The error text is printed only when the status check fails.
        EXPECT_EQ(Main(args, out, err), 0) << err.str();
        EXPECT_EQ(out.str(), c.expected);
    }
}

TEST(CliFold, ReportsMistakesAndUnreadableFiles) {
    test::TempDir dir;
    const std::string file = dir.Write("f.txt", "x").string();
    struct Case {
        Args args;
        int status;
    };
    // Status 2 marks mistakes in the arguments: no file, --width with no value, a width that is
    // not a number, an empty tab width, an unknown option, or two files. Status 1 marks a path
    // that cannot be read as a file, whether it is missing or is a directory.
    for (const Case& c : std::vector<Case>{{{"fold"}, 2},
                                          {{"fold", "--width"}, 2},
                                          {{"fold", "--width", "12x", file}, 2},
                                          {{"fold", "--tab", "", file}, 2},
                                          {{"fold", "--wide", file}, 2},
                                          {{"fold", file, file}, 2},
                                          {{"fold", (dir / "missing.txt").string()}, 1},
                                          {{"fold", dir.path().string()}, 1}}) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::ostringstream out, err;
        EXPECT_EQ(Main(c.args, out, err), c.status);
        // Whatever the failure, nothing goes to the standard output and a message goes to the
        // error stream.
        EXPECT_TRUE(out.str().empty());
        EXPECT_FALSE(err.str().empty());
    }
}

}  // namespace
}  // namespace tazel::cli
