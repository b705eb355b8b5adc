// POSIX implementation of the file helpers.
#include "platform/file_util.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace tazel {

namespace {

std::string Reason(int err) { return SystemErrorText(err); }

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

std::string KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "パイプ";
    if (S_ISCHR(mode)) return "キャラクタデバイス";
    if (S_ISBLK(mode)) return "ブロックデバイス";
    if (S_ISSOCK(mode)) return "ソケット";
    return "特殊なファイル";
}

// Closes a descriptor on scope exit.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now and reports whether the close succeeded (a late write error
    // can surface here).
    bool Close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

}  // namespace

std::string SystemErrorText(int err) {
    const char* text = nullptr;
    switch (err) {
    case EACCES:
    case EPERM: text = "アクセスが拒否されました"; break;
    case ENOENT: text = "ファイルまたはフォルダが見つかりません"; break;
    case ENOSPC: text = "ディスクの空き容量が足りません"; break;
    case EDQUOT: text = "ディスクの使用量の上限を超えました"; break;
    case EROFS: text = "読み取り専用のファイルシステムです"; break;
    case EISDIR: text = "フォルダです"; break;
    case ENOTDIR: text = "パスの途中がフォルダではありません"; break;
    case EEXIST: text = "既に存在します"; break;
    case ENAMETOOLONG: text = "名前が長すぎます"; break;
    case EMFILE:
    case ENFILE: text = "開いているファイルが多すぎます"; break;
    case EIO: text = "入出力エラーが発生しました"; break;
    case ELOOP: text = "シンボリックリンクが多すぎます"; break;
    case EBUSY:
    case ETXTBSY: text = "使用中です"; break;
    case EFBIG: text = "ファイルが大きすぎます"; break;
    default: break;
    }
    const std::string system = std::strerror(err);
    return text ? std::string(text) + " (" + system + ")" : system;
}

void PopulateForWriting(const char* p, std::size_t n) noexcept {
#ifdef MADV_POPULATE_WRITE
    // Only what is worth a system call, and only whole pages inside the
    // range (the ends may be shared with other data).
    if (n < (std::size_t{1} << 20)) return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(p) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(p) + n) & ~(page - 1);
    // An older system without it says EINVAL: the pages then come one
    // fault at a time, as before.
    if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)p;
    (void)n;
#endif
}

void ResizeLargeBuffer(std::string& buffer, std::size_t size) {
    // Reserved once at the size asked for, so the string does not double and
    // copy itself. No huge-page advice: where the system must first compact
    // memory to find huge pages (a machine whose memory is full of file
    // cache), the first touch of an advised gigabyte stalls for 10 s and
    // more, where plain pages take half a second.
    if (buffer.capacity() < size) buffer.reserve(size);
    buffer.resize(size);
}

std::string ReadFileBytes(const std::filesystem::path& path) { return ReadFileBytes(path, {}); }

std::string ReadFileBytes(const std::filesystem::path& path, const TReadProgress& step) {
    // Without waiting: opening a FIFO for reading would wait for a writer.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) throw EFOpenError("ファイル " + Quoted(path) + " を開けません: " + Reason(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throw EReadError("ファイル " + Quoted(path) + " を読めません: " + Reason(errno));
    if (S_ISDIR(st.st_mode)) throw EFOpenError("ファイル " + Quoted(path) + " を開けません: " + Reason(EISDIR));
    // A pipe or a device has no end to read to (/dev/zero grows without
    // limit, a FIFO waits for its writer): only regular files are read.
    if (!S_ISREG(st.st_mode))
        throw EFOpenError("ファイル " + Quoted(path) + " を開けません: 通常のファイルではありません (" + KindOf(st.st_mode) + ")");
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    std::string bytes;
    // Read into a buffer of the file's size; a file that grows meanwhile is
    // read in blocks to its end.
    const std::size_t capacity = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 65536;
    bytes.reserve(capacity);
    // The buffer's pages are fresh: made present in one call instead of a
    // fault for each, and filled a megabyte at a time, so that the zeros the
    // string writes before the read lie in the cache when the read
    // overwrites them.
    PopulateForWriting(bytes.data(), capacity);
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    std::size_t used = 0;
    // With a progress hook, in steps small enough for the window to answer
    // between them.
    constexpr std::size_t kStep = std::size_t{16} << 20;
    std::size_t reported = 0;
    for (;;) {
        if (step && (used == 0 || used - reported >= kStep || used >= capacity)) {
            step(used, std::max(used, capacity));
            reported = used;
        }
        if (used >= capacity) {
            // A file read to the size it had is usually at its end. Growing
            // the string now would double its capacity and copy it, so a
            // large document would briefly take three times its size; probe
            // with a small read first.
            char probe[4096];
            ssize_t n = ::read(fd.get(), probe, sizeof probe);
            if (n < 0) {
                if (errno == EINTR) continue;
                throw EReadError("ファイル " + Quoted(path) + " を読めません: " + Reason(errno));
            }
            if (n == 0) break;
            bytes.append(probe, static_cast<std::size_t>(n));
            used += static_cast<std::size_t>(n);
            continue;
        }
        const std::size_t want = std::min(kChunk, capacity - used);
        bytes.resize(used + want);
        ssize_t n = ::read(fd.get(), bytes.data() + used, want);
        if (n < 0) {
            bytes.resize(used);
            if (errno == EINTR) continue;
            throw EReadError("ファイル " + Quoted(path) + " を読めません: " + Reason(errno));
        }
        bytes.resize(used + static_cast<std::size_t>(n));
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    bytes.resize(used);
    return bytes;
}

TMappedFile::TMappedFile(const std::filesystem::path& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) throw EFOpenError("ファイル " + Quoted(path) + " を開けません: " + Reason(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        size_ = static_cast<std::size_t>(st.st_size);
        void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd.get(), 0);
        if (p != MAP_FAILED) {
            data_ = static_cast<const char*>(p);
            return;
        }
    }
    size_ = 0;
    copy_ = ReadFileBytes(path);
}

TMappedFile::~TMappedFile() {
    if (data_) ::munmap(const_cast<char*>(data_), size_);
}

namespace {

namespace fs = std::filesystem;

// Writes all of `bytes` at the descriptor's position (or at `offset` when it
// is not negative); answers the errno of a failure, or 0.
int WriteAll(int fd, std::string_view bytes, off_t offset = -1) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = offset < 0 ? ::write(fd, p, left) : ::pwrite(fd, p, left, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        p += n;
        left -= static_cast<std::size_t>(n);
        if (offset >= 0) offset += n;
    }
    return 0;
}

// The file a chain of symbolic links ends in; a dangling link names the file
// to create.
fs::path FollowLinks(const fs::path& requested) {
    fs::path p = requested;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat lst {};
        if (::lstat(p.c_str(), &lst) != 0 || !S_ISLNK(lst.st_mode)) return p;
        std::error_code ec;
        fs::path target = fs::read_symlink(p, ec);
        if (ec) return p;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    errno = ELOOP;
    return {};
}

// Temporary files beside a file are called "." + the file's name (cut so
// that the whole fits the folder's name limit) + ".tz" + the writing
// process's id + "-" + six hexadecimal digits.
constexpr std::string_view kTempMark = ".tz";
constexpr std::size_t kTempSuffixMax = 3 + 10 + 1 + 6;

std::size_t NameMax(const fs::path& folder) {
    long n = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return n > 0 ? static_cast<std::size_t>(n) : 255;
}

std::string TempPrefix(const fs::path& path, std::size_t nameMax) {
    const std::string name = path.filename().string();
    const std::size_t room = nameMax > kTempSuffixMax + 1 ? nameMax - kTempSuffixMax - 1 : 1;
    return "." + name.substr(0, std::min(name.size(), room));
}

bool AllOf(std::string_view s, std::string_view chars) {
    return !s.empty() && s.find_first_not_of(chars) == std::string_view::npos;
}

// The process id in one of our temporary names for `prefix`, or 0. Older
// versions named them prefix + ".tazel-" + pid + "-" + counter + "-" + stamp.
pid_t TempOwner(std::string_view entry, std::string_view prefix) {
    if (entry.substr(0, prefix.size()) != prefix) return 0;
    std::string_view rest = entry.substr(prefix.size());
    std::string_view pid;
    if (rest.substr(0, kTempMark.size()) == kTempMark) {
        rest.remove_prefix(kTempMark.size());
        const std::size_t dash = rest.find('-');
        if (dash == std::string_view::npos || rest.size() - dash - 1 != 6) return 0;
        if (!AllOf(rest.substr(dash + 1), "0123456789abcdef")) return 0;
        pid = rest.substr(0, dash);
    } else if (rest.substr(0, 7) == ".tazel-") {
        rest.remove_prefix(7);
        const std::size_t dash = rest.find('-');
        if (dash == std::string_view::npos || !AllOf(rest.substr(dash + 1), "0123456789-")) return 0;
        pid = rest.substr(0, dash);
    } else {
        return 0;
    }
    if (!AllOf(pid, "0123456789") || pid.size() > 9) return 0;
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

// Removes our temporary files of `path` that no running process writes any
// more (left by a save that was killed). Ours only: the names must match and
// the files must be regular files of this user.
void RemoveStaleTemporaries(const fs::path& path) {
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    const std::string prefix = TempPrefix(path, NameMax(folder));
    const std::string oldPrefix = "." + path.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        pid_t owner = TempOwner(entry, prefix);
        if (!owner && entry.rfind(oldPrefix + ".tazel-", 0) == 0) owner = TempOwner(entry, oldPrefix);
        if (!owner) continue;
        if (owner != ::getpid() && (::kill(owner, 0) == 0 || errno != ESRCH)) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        ::unlink(it->path().c_str());
    }
}

std::string RandomHex6() {
    static std::atomic<unsigned> counter{0};
    const auto stamp = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    const unsigned long long mixed = (stamp * 0x9E3779B97F4A7C15ull) ^ (counter++ * 0x632BE59BD9B4E019ull);
    char buf[8];
    std::snprintf(buf, sizeof buf, "%06llx", (mixed >> 20) & 0xFFFFFFull);
    return buf;
}

// The user's cache folder for the old contents of files written in place.
fs::path CacheFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg == '/') return fs::path(xdg) / "tazel";
    if (home && *home) return fs::path(home) / ".cache" / "tazel";
    return fs::temp_directory_path() / "tazel-cache";
}

struct TBackup {
    std::string bytes;   // the old contents
    fs::path file;       // their copy on disk, empty when none could be made
};

}  // namespace

namespace {

using FailFn = std::function<EFCreateError(const std::string&)>;

// Overwrites the existing file `path` in its place, so that its name, links,
// owner and mode stay: the old contents are first copied to the user's cache
// folder (and kept in memory); a failed write puts them back.
void WriteInPlace(const fs::path& path, std::string_view bytes, const FailFn& fail) {
    TBackup backup;
    try {
        backup.bytes = ReadFileBytes(path);
    } catch (const EInOutError&) {
        throw fail("元の内容を読めないため、上書きする前に退避できません");
    }
    {
        std::error_code ec;
        const fs::path folder = CacheFolder();
        fs::create_directories(folder, ec);
        const fs::path copy = folder / ("old-" + std::to_string(::getpid()) + "-" + RandomHex6() + "-" +
                                        path.filename().string().substr(0, 120));
        Fd out(::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (out.get() < 0 || WriteAll(out.get(), backup.bytes) != 0 || ::fsync(out.get()) != 0 || !out.Close()) {
            ::unlink(copy.c_str());
            throw fail("元の内容を " + Quoted(folder) + " に退避できません: " + Reason(errno ? errno : EIO));
        }
        backup.file = copy;
    }
    Fd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        const int err = errno;
        ::unlink(backup.file.c_str());
        throw fail(Reason(err));
    }
    int err = WriteAll(fd.get(), bytes, 0);
    if (!err && ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0) err = errno;
    if (!err && ::fsync(fd.get()) != 0) err = errno;
    if (err) {
        const bool restored = WriteAll(fd.get(), backup.bytes, 0) == 0 &&
                              ::ftruncate(fd.get(), static_cast<off_t>(backup.bytes.size())) == 0 &&
                              ::fsync(fd.get()) == 0;
        if (restored) {
            ::unlink(backup.file.c_str());
            throw fail(Reason(err) + " (元の内容に戻しました)");
        }
        throw fail(Reason(err) + " (元の内容は " + Quoted(backup.file) + " に残してあります)");
    }
    if (!fd.Close()) {
        err = errno;
        throw fail(Reason(err) + " (元の内容は " + Quoted(backup.file) + " に残してあります)");
    }
    ::unlink(backup.file.c_str());
}

// A FIFO or a device is written as it is: replacing it by a regular file
// would break whatever uses it. A pipe without a reader is refused at once
// instead of waiting for one.
void WriteToSpecialFile(const fs::path& path, const struct stat& st, std::string_view bytes, const FailFn& fail) {
    if (S_ISSOCK(st.st_mode)) throw fail("ソケットには保存できません");
    Fd fd(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        if (errno == ENXIO && S_ISFIFO(st.st_mode)) throw fail("パイプを読むプログラムがありません");
        throw fail(Reason(errno));
    }
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    if (int err = WriteAll(fd.get(), bytes)) throw fail(Reason(err));
    if (!fd.Close()) throw fail(Reason(errno));
}

// Writes a temporary file beside `path` and renames it over. With `old` the
// new file takes the old one's owner, group and mode; answers false (having
// removed the temporary file) when the owner or group cannot be given, so
// that the caller writes in place instead.
// The bytes to write: given at once, or made by a producer in pieces.
class TWriteSource {
public:
    explicit TWriteSource(std::string_view bytes) : bytes_(bytes) {}
    explicit TWriteSource(const ByteProducer& produce) : produce_(&produce) {}

    // Hands every byte to `write`, as they are made.
    void Stream(const std::function<void(std::string_view)>& write) {
        if (produce_ && !made_) (*produce_)(write);
        else write(bytes_);
    }
    // All the bytes at once (a producer runs once, into memory).
    std::string_view All() {
        if (produce_ && !made_) {
            (*produce_)([&](std::string_view piece) { collected_.append(piece); });
            made_ = true;
            bytes_ = collected_;
        }
        return bytes_;
    }

private:
    std::string_view bytes_;
    const ByteProducer* produce_ = nullptr;
    bool made_ = false;
    std::string collected_;
};

bool WriteByRename(const fs::path& path, const struct stat* old, TWriteSource& source, const FailFn& fail) {
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    const std::string prefix = TempPrefix(path, NameMax(folder)) + std::string(kTempMark) + std::to_string(::getpid()) + "-";
    fs::path temp;
    int raw = -1;
    for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
        temp = folder / (prefix + RandomHex6());
        // 0666 lets the umask decide the permissions of a new file.
        raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (raw < 0 && errno != EEXIST) throw fail(Reason(errno));
    }
    if (raw < 0) throw fail(Reason(EEXIST));
    Fd fd(raw);
    auto abandon = [&](int err) {
        ::unlink(temp.c_str());
        return fail(Reason(err));
    };
    if (old) {
        struct stat now {};
        if (::fstat(fd.get(), &now) != 0) throw abandon(errno);
        if ((now.st_uid != old->st_uid || now.st_gid != old->st_gid) && ::fchown(fd.get(), old->st_uid, old->st_gid) != 0) {
            ::unlink(temp.c_str());
            return false;
        }
    }
    try {
        source.Stream([&](std::string_view piece) {
            if (int err = WriteAll(fd.get(), piece)) throw abandon(err);
        });
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    // After the owner: changing it clears the set-user-id bits.
    if (old && ::fchmod(fd.get(), old->st_mode & 07777) != 0) throw abandon(errno);
    if (::fsync(fd.get()) != 0) throw abandon(errno);
    if (!fd.Close()) throw abandon(errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) throw abandon(errno);
    return true;
}

}  // namespace

namespace {

void WriteAtomic(const std::filesystem::path& requested, TWriteSource& source) {
    const FailFn fail = [&](const std::string& why) {
        return EFCreateError("ファイル " + Quoted(requested) + " を作成できません: " + why);
    };
    // Saving through a symbolic link writes the file it names, not the link.
    const fs::path path = FollowLinks(requested);
    if (path.empty()) throw fail(Reason(errno));

    struct stat old {};
    if (::stat(path.c_str(), &old) != 0) {
        if (errno != ENOENT) throw fail(Reason(errno));
        WriteByRename(path, nullptr, source, fail);
        RemoveStaleTemporaries(path);
        return;
    }
    if (S_ISDIR(old.st_mode)) throw fail("フォルダには保存できません");
    // A read-only file stays as it is, although the rename would be allowed.
    if (IsReadOnlyFile(path)) throw fail(Reason(EACCES));
    if (!S_ISREG(old.st_mode)) {
        WriteToSpecialFile(path, old, source.All(), fail);
        return;
    }
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    // A file with other names (hard links) must change under all of them; a
    // file in a folder we may not write cannot be replaced; a file whose
    // owner or group we cannot give to a new file would change hands: these
    // are written in place, carefully.
    const bool replaceable = old.st_nlink == 1 && ::access(folder.c_str(), W_OK) == 0 &&
                             (::geteuid() == 0 || old.st_uid == ::geteuid());
    if (!replaceable || !WriteByRename(path, &old, source, fail)) WriteInPlace(path, source.All(), fail);
    RemoveStaleTemporaries(path);
}

}  // namespace

void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    TWriteSource source(bytes);
    WriteAtomic(path, source);
}

void WriteFileAtomic(const std::filesystem::path& path, const ByteProducer& produce) {
    TWriteSource source(produce);
    WriteAtomic(path, source);
}

bool FileExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool SaveWouldOverwrite(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::optional<std::filesystem::file_time_type> FileLastWriteTime(const std::filesystem::path& path) {
    std::error_code ec;
    auto t = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return t;
}

bool IsReadOnlyFile(const std::filesystem::path& path) {
    std::error_code ec;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    // No write bit at all is the read-only mark, even for a user (root) whom
    // the system would let write anyway.
    return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

}  // namespace tazel
