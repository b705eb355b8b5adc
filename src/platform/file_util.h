// File helpers of the platform layer: whole-file reads, atomic writes that
// keep the old file intact on failure, last-write time and the read-only test.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tazel {

// Raised by the file helpers; the message names the file and the reason.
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

// The whole contents of a file. Raises EFOpenError or EReadError.
std::string ReadFileBytes(const std::filesystem::path& path);

// Replaces the contents of `path` with `bytes`: writes a temporary file in the
// same folder, flushes it, gives it the old file's permissions and renames it
// over the target (through a symbolic link, onto the file it names). A
// read-only file is refused. When
// anything fails the old file is untouched, the temporary file is removed and
// EFCreateError is raised.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

bool FileExists(const std::filesystem::path& path);

// The last-write time, or nothing when the file does not exist.
std::optional<std::filesystem::file_time_type> FileLastWriteTime(const std::filesystem::path& path);

// True when the file exists and we may not write to it, or it has no write
// permission bit at all (the read-only mark).
bool IsReadOnlyFile(const std::filesystem::path& path);

}  // namespace tazel
