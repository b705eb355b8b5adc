// tazel-cli lines: the document a file becomes, as numbers for scripts.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "../platform/temp_dir.h"

namespace tazel::cli {
namespace {

TEST(CliLines, PrintsRowsLinesBytesAndTheLastRowAttribute) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"no final break", "a\r\nbc", "rows 2\nlines 2\nbytes 5\nlast rowEof\n"},
        {"final break", "a\r\nbc\r\n", "rows 2\nlines 2\nbytes 7\nlast rowBreak\n"},
        // LF and CR files: every break counts as CR LF in the editor.
        {"LF", "a\nb\n\nc", "rows 4\nlines 4\nbytes 9\nlast rowEof\n"},
        {"CR", "a\rb\r", "rows 2\nlines 2\nbytes 6\nlast rowBreak\n"},
        {"empty", "", "rows 0\nlines 0\nbytes 0\nlast rowNone\n"},
        // UTF-8 with a mark becomes Shift_JIS: two bytes per kana.
        {"UTF-8", "\xEF\xBB\xBF\xE3\x81\x82\xE3\x81\x84\r\n\xE3\x81\x86", "rows 2\nlines 2\nbytes 8\nlast rowEof\n"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.Write("f.txt", c.bytes);
        std::ostringstream out, err;
        EXPECT_EQ(Main({"lines", path.string()}, out, err), 0) << err.str();
        EXPECT_EQ(out.str(), c.expected);
    }
}

TEST(CliLines, ReportsMistakesAndUnreadableFiles) {
    test::TempDir dir;
    struct Case {
        Args args;
        int status;
    };
    for (const Case& c : std::vector<Case>{{{"lines"}, 2},
                                          {{"lines", "a", "b"}, 2},
                                          {{"lines", (dir / "missing.txt").string()}, 1},
                                          {{"lines", dir.path().string()}, 1}}) {
        std::ostringstream out, err;
        EXPECT_EQ(Main(c.args, out, err), c.status);
        EXPECT_TRUE(out.str().empty());
        EXPECT_FALSE(err.str().empty());
    }
}

}  // namespace
}  // namespace tazel::cli
