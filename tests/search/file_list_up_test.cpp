// FileListUp: name order, hidden files, depth-first sub-folders, links.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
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

// Folders we may not open and names longer than the system takes used to
// be passed over without a word; now the caller hears of them.
TEST(FileListUp, UnreadableFoldersAndOverLongNamesAreReported) {
    TempDir dir;
    dir.Write("a.txt", "1");
    // A chain of folders whose full path outgrows PATH_MAX, made and removed
    // relative to open folders since the whole path cannot be named.
    const std::string part(250, 'd');
    const int levels = 18;
    int top = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(top, 0);
    std::vector<int> fds{top};
    for (int i = 0; i < levels; ++i) {
        ASSERT_EQ(mkdirat(fds.back(), part.c_str(), 0700), 0);
        int fd = openat(fds.back(), part.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(fd, 0);
        fds.push_back(fd);
    }
    int f = openat(fds.back(), "deep.txt", O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(f, 0);
    close(f);
    const bool root = geteuid() == 0;
    if (!root) {
        fs::create_directory(dir / "closed");
        dir.Write("closed/x.txt", "1");
        fs::permissions(dir / "closed", fs::perms::none);
    }

    std::vector<std::string> list, unreadable;
    FileListUp(dir.path().string(), list, true, true, "*", &unreadable);
    EXPECT_EQ(Relative(dir, list), (std::vector<std::string>{"a.txt"}));
    ASSERT_EQ(unreadable.size(), root ? 1u : 2u);
    EXPECT_GT(unreadable[root ? 0 : 1].size(), static_cast<std::size_t>(PATH_MAX));
    if (!root) {
        EXPECT_EQ(Relative(dir, {unreadable[0]}), (std::vector<std::string>{"closed/"}));
    }

    if (!root) fs::permissions(dir / "closed", fs::perms::owner_all);
    unlinkat(fds.back(), "deep.txt", 0);
    for (int i = levels; i > 0; --i) {
        close(fds[static_cast<std::size_t>(i)]);
        unlinkat(fds[static_cast<std::size_t>(i) - 1], part.c_str(), AT_REMOVEDIR);
    }
    close(top);
}

}  // namespace
}  // namespace tazel
