// Saving over what is already there: FIFOs, devices, links, hard-linked
// files, other users' files, long names, stale temporary files, files in
// folders we may not write; and reading what is not a regular file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/file_util.h"
#include "file_size_limit.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tazel::test::TempDir;

struct stat StatOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st;
}

std::string ReadAvailable(int fd) {
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    return got;
}

// Runs `body` in a child process as user nobody; answers its exit status
// (0 when every check held). Only root can do this.
int AsNobody(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

// A FIFO and a link to it are each saved through, and the FIFO must still be a FIFO afterwards, so
// the save wrote into it instead of renaming a regular file over it.
TEST(FileTargets, AFifoWithAReaderIsWrittenNotReplaced) {
    TempDir dir;
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink(fifo, dir / "link-to-pipe");
    for (const fs::path& target : {fifo, dir / "link-to-pipe"}) {
        SCOPED_TRACE(target.string());
        // Opening the reader non-blocking keeps this open from waiting for a writer, and gives the
        // save a reader so its own open for writing can succeed.
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        tazel::WriteFileAtomic(target, "through the pipe");
        // Only what is already in the pipe is read: with no writer left, read returns 0 and the
        // loop stops.
        EXPECT_EQ(ReadAvailable(reader), "through the pipe");
        ::close(reader);
        EXPECT_TRUE(S_ISFIFO(StatOf(fifo).st_mode));
    }
    // The link itself is left as a link, not replaced by a file.
    EXPECT_TRUE(fs::is_symlink(dir / "link-to-pipe"));
    // Without a reader the save fails at once instead of waiting for one.
    const auto start = std::chrono::steady_clock::now();
    // The reader is closed by now, so the FIFO has no reader at all.
    EXPECT_THROW(tazel::WriteFileAtomic(fifo, "nobody reads"), tazel::EFCreateError);
    // The five-second bound shows the save did not block until a reader came.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(S_ISFIFO(StatOf(fifo).st_mode));
}

TEST(FileTargets, DevicesAreWrittenInPlace) {
    // GTEST_SKIP returns from the test, so nothing below runs without root.
    if (::geteuid() != 0) GTEST_SKIP() << "making device nodes needs root";
    TempDir dir;
    // Our own copies of /dev/null and /dev/full.
    if (::mknod((dir / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0 ||
        ::mknod((dir / "full").c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0)
        GTEST_SKIP() << "mknod is not allowed here";
    tazel::WriteFileAtomic(dir / "null", "discarded");
    EXPECT_TRUE(S_ISCHR(StatOf(dir / "null").st_mode));
    try {
        tazel::WriteFileAtomic(dir / "full", "no room");
        // The full device accepts the open but fails the write, and that error must reach the
        // caller.
        ADD_FAILURE() << "writing to a full device succeeded";
    } catch (const tazel::EFCreateError& e) {
        // The message must carry the system's own text for ENOSPC.
        EXPECT_NE(std::string(e.what()).find(std::strerror(ENOSPC)), std::string::npos) << e.what();
    }
    EXPECT_TRUE(S_ISCHR(StatOf(dir / "full").st_mode));
    // An unchanged device number shows the node is the same device, not a new one put in its
    // place.
    EXPECT_EQ(StatOf(dir / "full").st_rdev, ::makedev(1, 7));
}

TEST(FileTargets, FoldersAreRefusedWithAClearMessage) {
    TempDir dir;
    fs::create_directory(dir / "folder");
    try {
        tazel::WriteFileAtomic(dir / "folder", "x");
        ADD_FAILURE() << "a folder was written";
    } catch (const tazel::EFCreateError& e) {
        // The refusal names the target as a folder.
        EXPECT_NE(std::string(e.what()).find("フォルダ"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
}

TEST(FileTargets, HardLinkedFilesChangeUnderEveryName) {
    TempDir dir;
    const fs::path a = dir.Write("a.html", "old text");
    fs::create_hard_link(a, dir / "b.html");
    tazel::WriteFileAtomic(dir / "b.html", "new text");
    EXPECT_EQ(dir.Read("a.html"), "new text");
    EXPECT_EQ(dir.Read("b.html"), "new text");
    // Two links to one inode after the save show the file was rewritten in place; a rename over
    // b.html would have given it a new inode and left a.html with the old text.
    EXPECT_EQ(StatOf(a).st_nlink, 2u);
    EXPECT_EQ(StatOf(a).st_ino, StatOf(dir / "b.html").st_ino);
    // Shorter contents leave nothing of the old ones behind.
    tazel::WriteFileAtomic(a, "x");
    EXPECT_EQ(dir.Read("b.html"), "x");
}

TEST(FileTargets, AFailedWriteInPlacePutsTheOldBytesBack) {
    TempDir dir;
    TempDir cache;
    ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    const fs::path a = dir.Write("a.txt", "precious");
    fs::create_hard_link(a, dir / "b.txt");
    std::string message;
    {
        // With the limit at 1024 bytes, writing 100000 bytes fails part-way through, after the old
        // bytes have already been overwritten.
        tazel::test::FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.Active());
        try {
            tazel::WriteFileAtomic(a, std::string(100000, 'x'));
        } catch (const tazel::EFCreateError& e) {
            // If nothing is thrown, message stays empty and the check below fails.
            message = e.what();
        }
    }
    ::unsetenv("XDG_CACHE_HOME");
    // The message must say the old contents were put back.
    EXPECT_NE(message.find("元の内容に戻しました"), std::string::npos) << message;
    // b.txt shares the inode, so reading it shows what the file itself now holds.
    EXPECT_EQ(dir.Read("b.txt"), "precious");
    // The copy kept aside is gone again.
    EXPECT_TRUE(fs::is_empty(cache / "tazel"));
}

// 65534 is the id the file is given to; root's save must not leave the file owned by root or with
// root's default mode.
TEST(FileTargets, AnotherUsersFileKeepsItsOwnerGroupAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving files away needs root";
    TempDir dir;
    const fs::path f = dir.Write("theirs.html", "old");
    ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(f.c_str(), 0640), 0);
    tazel::WriteFileAtomic(f, "saved by root");
    const struct stat st = StatOf(f);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.Read("theirs.html"), "saved by root");
}

TEST(FileTargets, AWritableFileInAFolderWeMayNotWriteIsSavedInPlace) {
    TempDir dir;
    TempDir cache;
    fs::create_directory(dir / "locked");
    const fs::path f = dir.Write("locked/doc.html", "old");
    ::chmod(f.c_str(), 0666);
    ::chmod(cache.path().c_str(), 0777);
    // The variable is set inside the lambda so that it also takes effect in the child process
    // AsNobody runs it in.
    auto save = [&]() -> int {
        ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
        try {
            tazel::WriteFileAtomic(f, "new");
        } catch (const std::exception&) {
            return 1;
        }
        return 0;
    };
    if (::geteuid() == 0) {
        // Root may write any folder: the save runs as nobody, for whom the
        // folder (root's, 0755) is closed and the file (0666) open.
        ::chmod((dir / "locked").c_str(), 0755);
        ::chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(AsNobody(save), 0);
    } else {
        ::chmod((dir / "locked").c_str(), 0555);
        // A folder at 0555 allows no new entries, so no temporary file can be made beside the
        // file, yet the file itself can still be written.
        EXPECT_EQ(save(), 0);
        ::unsetenv("XDG_CACHE_HOME");
        ::chmod((dir / "locked").c_str(), 0755);
    }
    EXPECT_EQ(dir.Read("locked/doc.html"), "new");
    // A single entry shows no temporary or other file was left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "locked"), {}), 1);
}

TEST(FileTargets, LongNamesCanBeSaved) {
    TempDir dir;
    // Lengths go up to 255 bytes, the usual limit for one name, where a temporary name longer than
    // the target's would not fit; each name is saved twice so the second save replaces a file that
    // exists.
    for (std::size_t length : {200u, 235u, 250u, 255u}) {
        const fs::path f = dir / std::string(length, 'n');
        tazel::WriteFileAtomic(f, "first");
        tazel::WriteFileAtomic(f, "second");
        EXPECT_EQ(dir.Read(f.filename().string()), "second") << length;
    }
    // Only the four targets remain, with no temporary files beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 4);
}

TEST(FileTargets, StaleTemporaryFilesAreRemovedAtTheNextSave) {
    TempDir dir;
    const fs::path f = dir.Write("page.html", "old");
    // A process id that no process has: a child that has been reaped.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string stale = ".page.html.tz" + std::to_string(gone) + "-0a1b2c";
    const std::string oldStyle = ".page.html.tazel-" + std::to_string(gone) + "-3-12345";
    // The parent of this process is alive, so a temporary file named with its id belongs to a save
    // still in progress.
    const std::string running = ".page.html.tz" + std::to_string(::getppid()) + "-0a1b2c";
    // Each of these differs from a stale temporary file of page.html: process 1 is alive, the
    // second belongs to another target, and the third lacks the leading dot.
    const std::string others[] = {".page.html.tz1-zzzzzz", ".other.html.tz" + std::to_string(gone) + "-0a1b2c",
                                  "page.html.tz" + std::to_string(gone) + "-0a1b2c"};
    for (const std::string& name : {stale, oldStyle, running}) dir.Write(name, "left over");
    for (const std::string& name : others) dir.Write(name, "not ours");
    tazel::WriteFileAtomic(f, "new");
    EXPECT_FALSE(fs::exists(dir / stale));
    EXPECT_FALSE(fs::exists(dir / oldStyle));
    EXPECT_TRUE(fs::exists(dir / running)) << "a save still in progress elsewhere";
    for (const std::string& name : others) EXPECT_TRUE(fs::exists(dir / name)) << name;
}

TEST(FileTargets, OnlyRegularFilesAreRead) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir / "pipe", dir / "link-to-pipe");
    // /dev/zero never ends and /dev/null gives nothing, so both must be refused as not regular
    // files before anything is read.
    for (const fs::path& p : {dir / "pipe", dir / "link-to-pipe", fs::path("/dev/zero"), fs::path("/dev/null")}) {
        SCOPED_TRACE(p.string());
        const auto start = std::chrono::steady_clock::now();
        try {
            tazel::ReadFileBytes(p);
            ADD_FAILURE() << "read";
        } catch (const tazel::EFOpenError& e) {
            EXPECT_NE(std::string(e.what()).find("通常のファイルではありません"), std::string::npos) << e.what();
        }
        // The mapped-file reader refuses the same targets.
        EXPECT_THROW(tazel::TMappedFile{p}, tazel::EFOpenError);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
}

}  // namespace
