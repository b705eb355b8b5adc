// File helpers of the platform layer: whole-file reads, atomic writes that
// keep the old file intact on failure, last-write time and the read-only test.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tazel {

// Raised by the file helpers; the message names the file and the reason.
// The system's error text for `err` (an errno value) as the user reads it:
// Japanese for the errors a user meets with files, followed by the system's
// own text in brackets ("アクセスが拒否されました (Permission denied)").
std::string SystemErrorText(int err);

class EInOutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// The file could not be opened for reading.
class EFOpenError : public EInOutError {
public:
    using EInOutError::EInOutError;
};
// Reading an opened file failed part-way.
class EReadError : public EInOutError {
public:
    using EInOutError::EInOutError;
};
// The file could not be created or written.
class EFCreateError : public EInOutError {
public:
    using EInOutError::EInOutError;
};

// The whole contents of a regular file. Raises EFOpenError or EReadError; a
// FIFO, a device or a socket is refused with EFOpenError (without waiting for
// a FIFO's writer).
std::string ReadFileBytes(const std::filesystem::path& path);
// The same, read in steps of 16 MB with `step(bytes read, bytes expected)`
// called before each; an exception from `step` stops the reading and goes
// on to the caller.
using TReadProgress = std::function<void(std::size_t done, std::size_t total)>;
std::string ReadFileBytes(const std::filesystem::path& path, const TReadProgress& step);

// A whole file mapped read-only into memory, for tools that convert big files
// without copying them first. Empty files are read instead; other kinds of
// files are refused as ReadFileBytes refuses them. Raises what ReadFileBytes raises. The mapping
// shows the file as it is: another program that truncates the file meanwhile
// makes the process fault, so the editor itself reads files with ReadFileBytes.
class TMappedFile {
public:
    explicit TMappedFile(const std::filesystem::path& path);
    ~TMappedFile();
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;

    std::string_view Bytes() const { return data_ ? std::string_view(data_, size_) : std::string_view(copy_); }

private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    std::string copy_;
};

// Replaces the contents of `path` with `bytes`, so that a failure leaves the
// old contents, and the file keeps its name, links, owner, group and mode:
// - a symbolic link is followed to the file it names (a dangling link names
//   the file to create);
// - a new file, or a file of ours alone in a folder we may write, is written
//   to a temporary file beside it (a short name, whatever the file's name),
//   synced, given the old owner, group and mode and renamed over it;
// - a file with other names (hard links), a file in a folder we may not
//   write, and a file whose owner or group a new file of ours cannot take
//   (another user's file writable by us) are written in place: the old bytes
//   are first copied to the user's cache folder ($XDG_CACHE_HOME/tazel or
//   ~/.cache/tazel), the new ones written and synced, and a failed write puts
//   the old bytes back (or, when even that fails, the message names the copy);
// - a FIFO or a device is written as it is (a FIFO needs a reader), never
//   replaced by a regular file;
// - a folder, a socket and a read-only file are refused.
// Our temporary files that a killed save left beside the file are removed
// after a successful save. Every failure raises EFCreateError with the reason.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// The same with the bytes made by `produce`, which hands them to the function
// it is given in pieces: a new file, or one replaced through a temporary
// file, is written as they come, so that a big output need not be held; the
// other cases (written in place, FIFOs, devices) take them all first. What
// `produce` raises removes the temporary file and leaves the old contents.
using ByteProducer = std::function<void(const std::function<void(std::string_view)>&)>;
void WriteFileAtomic(const std::filesystem::path& path, const ByteProducer& produce);

bool FileExists(const std::filesystem::path& path);
// Whether a save to `path` writes over something that is there: a file of
// any kind (a FIFO or a device too), links followed. Not a folder, which a
// save refuses, nor a dangling link, whose file a save creates.
bool SaveWouldOverwrite(const std::filesystem::path& path);

// Makes the pages of a fresh buffer of `n` bytes at `p` present and
// writable in one go (large buffers only; nothing where the system cannot).
void PopulateForWriting(const char* p, std::size_t n) noexcept;

// Sizes `buffer` to `size` bytes, reserving exactly that much when it must
// grow (no doubling); conversions of whole files use this for their output.
void ResizeLargeBuffer(std::string& buffer, std::size_t size);

// The last-write time, or nothing when the file does not exist.
std::optional<std::filesystem::file_time_type> FileLastWriteTime(const std::filesystem::path& path);

// True when the file exists and we may not write to it, or it has no write
// permission bit at all (the read-only mark).
bool IsReadOnlyFile(const std::filesystem::path& path);

}  // namespace tazel
