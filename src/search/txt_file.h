// TTxtFile: a file as the character stream grep searches. The file is read
// whole (in blocks, so that a cancel is seen while a big file comes in),
// its code recognised and converted to Shift_JIS as opening a document does,
// and the text then handed to the scanners a block at a time through a
// window that moves over it without copying. The stream is one artificial
// LF, then the text with CR LF and a lone CR as LF and zero bytes as
// blanks, then an LF when the text does not end with one. A lead byte pairs
// with the byte after it unless that byte is LF, so a broken double-byte
// character never swallows a line break.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_util.h"
#include "search/required_literal.h"

namespace tazel {

// One reported line: its text without the line break, and its 1-based number.
struct RE_LineInfo_t {
    std::string Line;
    std::int32_t LineNo = 0;
    // The line as the file's own bytes, when the grep was asked for them.
    std::string FileBytes;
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

    // Reads the file and shows its first block. Raises EFileNotFound when it
    // cannot be opened or read or is not a regular file (a pipe or device
    // would block the search), EEndOfFile when it is empty, EGrepCancel when
    // `cancel` is set after a block is read. `processMessages` runs after
    // every block and every GetThisLine, before the cancel flag is read.
    // With `recognise` the file's code is recognised and its text converted
    // to Shift_JIS; without it the bytes are taken as Shift_JIS.
    // `utf8Lines`, when given, is what every match holds as bytes that a
    // UTF-8 file has too (a plain string in UTF-8, or ASCII bytes), in a
    // pattern whose matches stay within a line: a well-formed UTF-8 file is
    // then not decoded whole, but only its lines that hold it, the others
    // standing as empty lines, so that line numbers and matches stay what
    // the whole text gives.
    TTxtFile(const std::string& fileName, const bool& cancel, std::function<void()> processMessages = {},
             std::size_t blockSize = kBlockSize, bool recognise = true, const TRequiredLiteral* utf8Lines = nullptr);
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

    // The code label the file was read in ("SJIS", "EUC", "UTF-8N", ...).
    const std::string& CodeLabel() const { return codeLabel_; }
    // Line `lineNo` (1-based, counted as the stream counts them) as the
    // file's own bytes, without its line break and a UTF-8 mark. Calls must
    // ask for ascending line numbers (each call scans on from the last).
    std::string FileLine(std::int32_t lineNo);

    // Block access for the scanners: Data()[0, Length()) is stream text,
    // followed by a zero byte and at least four more readable bytes (so that
    // a scanner may look a few bytes ahead of the zero). Only whole bytes of the stream are held, the
    // last possibly in the middle of a line.
    const unsigned char* Data() const { return reinterpret_cast<const unsigned char*>(text_.data()) + base_; }
    std::size_t Length() const { return len_; }
    bool AtEnd() const { return eof_; }
    // Drops the data before `keep` (positions move down by `keep`) and
    // appends the next block. Must not be called at the end.
    void Advance(std::size_t keep);
    // Lets pending messages run and raises EGrepCancel when cancelled.
    void CheckCancel();

private:
    void ReadFile(const std::string& fileName, bool recognise, const TRequiredLiteral* utf8Lines);
    // The sparse text of a well-formed UTF-8 file for a plain string; false
    // when the file must be decoded whole.
    bool ReadUtf8Sparsely(std::string_view file, const TRequiredLiteral& utf8Lines, std::string& text);
    void ShowBlock(std::size_t end);  // the window's data ends at `end`
    bool Refill();  // for the cursors: false at the end of the file

    const bool& cancel_;
    std::function<void()> processMessages_;
    std::size_t blockSize_;
    // "\n" + the stream text + a zero and slack. The window is
    // text_[base_, base_ + len_); the byte after it is held in saved_ while a
    // zero stands in its place.
    std::string text_;
    std::size_t textEnd_ = 0;  // end of the stream text in text_
    std::size_t base_ = 0;
    std::size_t len_ = 0;
    char saved_ = 0;
    bool eof_ = false;
    std::size_t main_ = 0, peek_ = 0, lineStart_ = 0;  // relative to the window
    std::int32_t lineNo_ = 0;

    std::string codeLabel_;
    // The file's bytes when they differ from the stream text (other codes),
    // and where FileLine goes on from.
    std::string fileBytes_;
    bool wide_ = false;  // UTF-16: line ends are 16-bit units
    std::size_t filePos_ = 0;
    std::size_t nextCr_ = 0;  // the first CR at or after a position FileLine reached
    bool crKnown_ = false;
    std::int32_t fileLineNo_ = 1;
    // A UTF-8 file read sparsely: its hit lines, ascending, as stream line
    // numbers and places in fileBytes_, and the next one FileLine looks at.
    struct THitLine {
        std::int32_t lineNo;
        std::size_t start, end;
    };
    bool sparse_ = false;
    std::vector<THitLine> hitLines_;
    std::size_t nextHit_ = 0;
};

}  // namespace tazel
