// Whole-file reads, atomic writes and the read-only test.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "platform/file_util.h"
#include "file_size_limit.h"
#include "temp_dir.h"

namespace {

using tazel::test::TempDir;

// Only the permission and special bits are kept; the file-type bits are dropped.
mode_t ModeOf(const std::filesystem::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

// The count of entries shows whether a temporary file was left behind.
std::size_t EntriesIn(const std::filesystem::path& dir) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(FileUtil, ErrorTextsAreJapaneseWithThePath) {
    const struct {
        int err;
        const char* japanese;
    } cases[] = {
        {EACCES, "アクセスが拒否されました"},  {ENOENT, "ファイルまたはフォルダが見つかりません"},
        {ENOSPC, "ディスクの空き容量が足りません"}, {EROFS, "読み取り専用のファイルシステムです"},
        {EISDIR, "フォルダです"},
    };
    for (const auto& c : cases) {
        const std::string text = tazel::SystemErrorText(c.err);
        // rfind with position 0 equal to 0 means the text starts with the Japanese phrase.
        EXPECT_EQ(text.rfind(c.japanese, 0), 0u) << text;
        // The system's own message has to follow in parentheses.
        EXPECT_NE(text.find(std::string("(") + std::strerror(c.err) + ")"), std::string::npos) << text;
    }

    TempDir dir;
    const std::filesystem::path missing = dir / "none.txt";
    try {
        tazel::ReadFileBytes(missing);
        ADD_FAILURE() << "no error";
    } catch (const tazel::EFOpenError& e) {
        // The path must appear so that the user knows which file failed.
        EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("見つかりません"), std::string::npos) << e.what();
    }
    try {
        tazel::WriteFileAtomic(dir.path(), "x");
        ADD_FAILURE() << "no error";
    } catch (const tazel::EInOutError& e) {
        // A folder is refused before any system call fails, in words of our own.
        EXPECT_NE(std::string(e.what()).find(dir.path().string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("フォルダには保存できません"), std::string::npos) << e.what();
    }
}

TEST(FileUtil, ReadsWholeFilesIncludingZeroBytes) {
    TempDir dir;
    // An embedded zero byte and 0xFF check that reading neither stops at a NUL nor alters high
    // bytes.
    const std::string bytes("a\0b\xFF", 4);
    EXPECT_EQ(tazel::ReadFileBytes(dir.Write("f", bytes)), bytes);
    EXPECT_EQ(tazel::ReadFileBytes(dir.Write("empty", "")), "");
    EXPECT_THROW(tazel::ReadFileBytes(dir / "missing"), tazel::EFOpenError);
    // A folder is refused as well.
    EXPECT_THROW(tazel::ReadFileBytes(dir.path()), tazel::EFOpenError);
}

TEST(FileUtil, ReadingALargeFileTakesItsSizeOnce) {
    // A large document must not briefly need twice its size just to be read.
    TempDir dir;
    std::string big(3 * 1024 * 1024, 'x');
    big[12345] = '\n';
    const std::string got = tazel::ReadFileBytes(dir.Write("big", big));
    EXPECT_EQ(got, big);
    // For 3 MiB the capacity must stay under 3.75 MiB, which rules out a buffer grown by doubling
    // or read twice.
    EXPECT_LT(got.capacity(), big.size() + big.size() / 4);
}

TEST(FileUtil, MappedFileShowsTheWholeFile) {
    TempDir dir;
    const std::string bytes("x\0y\xFE", 4);
    EXPECT_EQ(tazel::TMappedFile(dir.Write("f", bytes)).Bytes(), bytes);
    // An empty file maps to an empty view rather than an error.
    EXPECT_EQ(tazel::TMappedFile(dir.Write("empty", "")).Bytes(), "");
    EXPECT_THROW(tazel::TMappedFile(dir / "missing"), tazel::EFOpenError);
}

TEST(FileUtil, AtomicWriteReplacesAndKeepsPermissions) {
    TempDir dir;
    auto target = dir.Write("doc.html", "old contents");
    ::chmod(target.c_str(), 0640);
    tazel::WriteFileAtomic(target, "new");
    EXPECT_EQ(dir.Read("doc.html"), "new");
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(EntriesIn(dir.path()), 1u) << "no temporary file is left behind";

    tazel::WriteFileAtomic(dir / "fresh.txt", "x");
    EXPECT_EQ(dir.Read("fresh.txt"), "x");
}

TEST(FileUtil, AtomicWriteThroughALinkReplacesTheLinkedFile) {
    TempDir dir;
    auto real = dir.Write("real.txt", "old");
    std::filesystem::create_symlink(real, dir / "link.txt");
    tazel::WriteFileAtomic(dir / "link.txt", "new");
    // The link stays a link while the file it points to gets the new text.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
    EXPECT_EQ(dir.Read("real.txt"), "new");
}

TEST(FileUtil, FailedWriteLeavesTheOldFile) {
    TempDir dir;
    auto target = dir.Write("doc.txt", "precious");
    // A file-size limit makes the write itself fail part-way.
    {
        tazel::test::FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.Active());
        EXPECT_THROW(tazel::WriteFileAtomic(target, std::string(100000, 'x')), tazel::EFCreateError);
    }
    EXPECT_EQ(dir.Read("doc.txt"), "precious");
    // The target is the only entry, so the half-written temporary file was removed.
    EXPECT_EQ(EntriesIn(dir.path()), 1u);

    // A missing folder is an error on creating the file, not on opening it for reading.
    EXPECT_THROW(tazel::WriteFileAtomic(dir / "no-such-folder" / "f", "x"), tazel::EFCreateError);
}

// Output made in pieces is written as it comes, to the temporary file that
// replaces the old one, or, for a file with other names, in place once all
// of it is made; a producer that fails leaves the old contents and no
// temporary file.
TEST(FileUtil, AtomicWriteFromAProducer) {
    TempDir dir;
    auto target = dir.Write("doc.txt", "old");
    const tazel::ByteProducer pieces = [](const std::function<void(std::string_view)>& write) {
        write("one ");
        // An empty piece must change nothing.
        write("");
        write("two");
    };
    tazel::WriteFileAtomic(target, pieces);
    EXPECT_EQ(dir.Read("doc.txt"), "one two");
    tazel::WriteFileAtomic(dir / "fresh.txt", pieces);
    EXPECT_EQ(dir.Read("fresh.txt"), "one two");

    // A second name sends the next save down the in-place path.
    std::filesystem::create_hard_link(target, dir / "other.txt");
    tazel::WriteFileAtomic(target, [](const std::function<void(std::string_view)>& write) { write("linked"); });
    EXPECT_EQ(dir.Read("other.txt"), "linked");
    // Removing the other name again leaves two entries for the count below.
    std::filesystem::remove(dir / "other.txt");

    const tazel::ByteProducer failing = [](const std::function<void(std::string_view)>& write) {
        write("half");
        throw std::runtime_error("conversion failed");
    };
    // The producer's own exception reaches the caller as it was thrown.
    EXPECT_THROW(tazel::WriteFileAtomic(target, failing), std::runtime_error);
    EXPECT_EQ(dir.Read("doc.txt"), "linked");
    // doc.txt and fresh.txt are the only entries.
    EXPECT_EQ(EntriesIn(dir.path()), 2u) << "no temporary file is left behind";
}

TEST(FileUtil, ReadOnlyFilesAreReportedAndNotOverwritten) {
    TempDir dir;
    auto target = dir.Write("ro.txt", "keep");
    EXPECT_FALSE(tazel::IsReadOnlyFile(target));
    ::chmod(target.c_str(), 0444);
    EXPECT_TRUE(tazel::IsReadOnlyFile(target));
    // The folder is writable, so a rename over the file would work; the save must refuse instead.
    EXPECT_THROW(tazel::WriteFileAtomic(target, "lost"), tazel::EFCreateError);
    EXPECT_EQ(dir.Read("ro.txt"), "keep");
    // A file that does not exist is not reported as read-only.
    EXPECT_FALSE(tazel::IsReadOnlyFile(dir / "missing"));
}

TEST(FileUtil, LastWriteTimeFollowsWrites) {
    TempDir dir;
    EXPECT_FALSE(tazel::FileLastWriteTime(dir / "missing").has_value());
    auto target = dir.Write("t.txt", "a");
    // An hour back gives a time that a new write must pass.
    auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(target, past);
    ASSERT_TRUE(tazel::FileLastWriteTime(target).has_value());
    // The time read back must equal exactly the one that was set.
    EXPECT_EQ(*tazel::FileLastWriteTime(target), past);
    tazel::WriteFileAtomic(target, "b");
    EXPECT_GT(*tazel::FileLastWriteTime(target), past);
    EXPECT_TRUE(tazel::FileExists(target));
    // A folder does not count as an existing file.
    EXPECT_FALSE(tazel::FileExists(dir.path()));
}

}  // namespace
