// POSIX implementation of the file helpers.
#include "platform/file_util.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace tazel {

namespace {

std::string Reason(int err) { return SystemErrorText(err); }

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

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

void ResizeLargeBuffer(std::string& buffer, std::size_t size) {
    constexpr std::size_t kHuge = std::size_t{2} << 20;
    if (size >= 4 * kHuge && buffer.capacity() < size) {
        buffer.reserve(size);
#ifdef MADV_HUGEPAGE
        // Only whole huge pages inside the block can be advised; failure is harmless.
        auto begin = reinterpret_cast<std::uintptr_t>(buffer.data());
        auto first = (begin + kHuge - 1) & ~(kHuge - 1);
        auto last = (begin + size) & ~(kHuge - 1);
        if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
    }
    buffer.resize(size);
}

std::string ReadFileBytes(const std::filesystem::path& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) throw EFOpenError("ファイル " + Quoted(path) + " を開けません: " + Reason(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throw EReadError("ファイル " + Quoted(path) + " を読めません: " + Reason(errno));
    if (S_ISDIR(st.st_mode)) throw EFOpenError("ファイル " + Quoted(path) + " を開けません: " + Reason(EISDIR));
    std::string bytes;
    // Regular files are read in one go into a buffer of their size; anything
    // else (a pipe, a file that grows meanwhile) is read in blocks to the end.
    std::size_t capacity = S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 65536;
    ResizeLargeBuffer(bytes, capacity);
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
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
        ssize_t n = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EReadError("ファイル " + Quoted(path) + " を読めません: " + Reason(errno));
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    bytes.resize(used);
    return bytes;
}

TMappedFile::TMappedFile(const std::filesystem::path& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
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

void WriteFileAtomic(const std::filesystem::path& requested, std::string_view bytes) {
    std::error_code ec;
    std::filesystem::path path = requested;
    // Saving through a symbolic link replaces the file it names, not the link.
    if (std::filesystem::is_symlink(requested, ec)) {
        std::filesystem::path target = std::filesystem::weakly_canonical(requested, ec);
        if (!ec) path = target;
    }
    auto fail = [&](const std::string& why) {
        return EFCreateError("ファイル " + Quoted(requested) + " を作成できません: " + why);
    };

    struct stat old {};
    const bool existed = ::stat(path.c_str(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode)) throw fail(Reason(EISDIR));
    // A read-only file stays as it is, although the rename would be allowed.
    if (existed && IsReadOnlyFile(path)) throw fail(Reason(EACCES));

    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp;
    int raw = -1;
    for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
        auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        temp = folder / ("." + path.filename().string() + ".tazel-" + std::to_string(::getpid()) + "-" +
                         std::to_string(counter++) + "-" + std::to_string(stamp % 100000));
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

    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd.get(), p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw abandon(errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (existed && ::fchmod(fd.get(), old.st_mode & 07777) != 0) throw abandon(errno);
    if (::fsync(fd.get()) != 0) throw abandon(errno);
    if (!fd.Close()) throw abandon(errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) throw abandon(errno);
}

bool FileExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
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
