// TTxtFile: a file read in blocks as the character stream grep searches.
// The stream is one artificial LF, then the file's bytes with CR LF and a
// lone CR as LF and zero bytes as blanks, then an LF when the file does not
// end with one. A lead byte pairs with the byte after it unless that byte is
// LF, so a broken double-byte character never swallows a line break.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_util.h"

namespace tazel {

// One reported line: its text without the line break, and its 1-based number.
struct RE_LineInfo_t {
    std::string Line;
    std::int32_t LineNo = 0;
};

class EEndOfFile : public EInOutError {
public:
    EEndOfFile() : EInOutError("End Of File") {}
};
// The file could not be opened or read; the message is the system's reason.
class EFileNotFound : public EInOutError {
public:
    using EInOutError::EInOutError;
};
class EGrepCancel : public std::runtime_error {
public:
    EGrepCancel() : std::runtime_error("CancelRequest") {}
};

class TTxtFile {
public:
    static constexpr std::size_t kBlockSize = 102400;
    // Room after a block: the added LF, the zero and the read-ahead.
    static constexpr std::size_t kSlack = 8;

    // Opens the file and reads the first block. Raises EFileNotFound when it
    // cannot be opened, EEndOfFile when it is empty, EGrepCancel when
    // `cancel` is set after the block is read. `processMessages` runs after
    // every block read and every GetThisLine, before the cancel flag is read.
    TTxtFile(const std::string& fileName, const bool& cancel, std::function<void()> processMessages = {},
             std::size_t blockSize = kBlockSize);
    ~TTxtFile();
    TTxtFile(const TTxtFile&) = delete;
    TTxtFile& operator=(const TTxtFile&) = delete;

    // Next character of the main cursor (a byte, or lead << 8 | trail).
    // Counts lines; raises EEndOfFile past the end.
    std::uint16_t ReadChar();
    // Next character of the look-ahead cursor, which starts at the main
    // cursor after every ReadChar; 0 past the end.
    std::uint16_t PeekChar();
    // The line under the main cursor; the main cursor moves to its end
    // (before the LF that ends it).
    void GetThisLine(RE_LineInfo_t& info);
    std::int32_t LineCount() const { return lineNo_; }

    // Block access for the scanners: Data()[0, Length()) is stream text,
    // followed by a zero byte and at least four more readable bytes (so that
    // a scanner may look a few bytes ahead of the zero). Only whole bytes of the stream are held, the
    // last possibly in the middle of a line.
    const unsigned char* Data() const { return reinterpret_cast<const unsigned char*>(buf_.data()); }
    std::size_t Length() const { return len_; }
    bool AtEnd() const { return eof_; }
    // Drops the data before `keep` (positions move down by `keep`) and
    // appends the next block. Must not be called at the end.
    void Advance(std::size_t keep);
    // Lets pending messages run and raises EGrepCancel when cancelled.
    void CheckCancel();

private:
    void ReadBlock(bool first = false);
    bool Refill();  // for the cursors: false at the end of the file
    bool LeadAt(std::size_t i);  // byte i is a lead byte paired with i + 1 (reads on)

    std::string fileName_;
    struct FileHandle {
        int fd = -1;
        FileHandle() = default;
        FileHandle(const FileHandle&) = delete;
        FileHandle& operator=(const FileHandle&) = delete;
        ~FileHandle();
    };
    FileHandle fd_;
    const bool& cancel_;
    std::function<void()> processMessages_;
    std::size_t blockSize_;
    std::vector<char> buf_;
    std::size_t len_ = 0;
    bool eof_ = false;
    char last_ = '\n';  // the last byte put into the stream
    bool crPending_ = false;  // the last byte read was CR: an LF that follows belongs to it
    std::size_t main_ = 0, peek_ = 0, lineStart_ = 0;
    std::int32_t lineNo_ = 0;
};

}  // namespace tazel
