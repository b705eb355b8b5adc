// FileListUp: name order, hidden files, depth-first sub-folders, links.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../platform/temp_dir.h"
#include "search/file_list_up.h"

namespace tazel {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

std::vector<std::string> Relative(const TempDir& dir, const std::vector<std::string>& list) {
    std::vector<std::string> out;
    std::string base = dir.path().string() + "/";
    for (const std::string& s : list) out.push_back(s.rfind(base, 0) == 0 ? s.substr(base.size()) : "?" + s);
    return out;
}

TEST(FileListUp, NameOrderDepthFirstWithHiddenFiles) {
    TempDir dir;
    fs::create_directories(dir / "b" / "c");
    dir.Write("z.txt", "1");
    dir.Write(".hidden", "1");
    dir.Write("a.txt", "1");
    dir.Write("b/y.txt", "1");
    dir.Write("b/c/x.txt", "1");
    dir.Write("c.txt", "1");
    std::vector<std::string> list = {"stale"};
    FileListUp(dir.path().string(), list);
    EXPECT_EQ(Relative(dir, list),
              (std::vector<std::string>{".hidden", "a.txt", "b/c/x.txt", "b/y.txt", "c.txt", "z.txt"}));
    FileListUp(dir.path().string() + "/", list, false);
    EXPECT_EQ(Relative(dir, list), (std::vector<std::string>{".hidden", "a.txt", "c.txt", "z.txt"}));
    FileListUp(dir.path().string(), list, true, false, "*.txt");
    EXPECT_EQ(list.size(), 4u + 5u);  // appended to what was there
}

TEST(FileListUp, LinkLoopEndsAndOddFilesAreLeftOut) {
    TempDir dir;
    fs::create_directories(dir / "d" / "e");
    dir.Write("d/e/f.txt", "1");
    fs::create_directory_symlink(dir.path(), dir / "d" / "e" / "up");  // back to the top: a loop
    fs::create_directory_symlink(dir / "d" / "e", dir / "link");       // another way in: followed
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);  // reading it would wait forever
    std::vector<std::string> list;
    FileListUp(dir.path().string(), list);
    EXPECT_EQ(Relative(dir, list), (std::vector<std::string>{"d/e/f.txt", "link/f.txt"}));
}

TEST(FileListUp, MissingFolderGivesNothing) {
    TempDir dir;
    std::vector<std::string> list = {"x"};
    FileListUp((dir / "none").string(), list);
    EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace tazel
