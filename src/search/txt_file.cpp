// TTxtFile: reading and recognising the file, line-end and zero-byte
// normalisation, the moving window and the two cursors over the stream.
#include "search/txt_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "jcode/file_text.h"
#include "platform/sjis.h"

namespace tazel {

namespace {

std::string SystemError(const std::string& fileName, int err) {
    return fileName + ": " + std::strerror(err);
}

struct FileHandle {
    int fd = -1;
    ~FileHandle() {
        if (fd >= 0) ::close(fd);
    }
};

// CR LF and a lone CR become LF, a zero byte a blank, in place from `from`;
// answers the new end.
std::size_t NormaliseStream(std::string& s, std::size_t from) {
    char* p = s.data();
    const std::size_t n = s.size();
    const std::size_t firstCr = std::string_view(s).find('\r', from);
    for (std::size_t i = from; i < n && i < firstCr; ++i)
        if (p[i] == 0) p[i] = ' ';
    if (firstCr == std::string_view::npos) return n;
    std::size_t out = firstCr;
    for (std::size_t i = firstCr; i < n; ++i) {
        const char c = p[i];
        if (c == '\r') {
            p[out++] = '\n';
            if (i + 1 < n && p[i + 1] == '\n') ++i;
        } else {
            p[out++] = c == 0 ? ' ' : c;
        }
    }
    return out;
}

}  // namespace

TTxtFile::TTxtFile(const std::string& fileName, const bool& cancel, std::function<void()> processMessages,
                   std::size_t blockSize, bool recognise)
    : cancel_(cancel), processMessages_(std::move(processMessages)), blockSize_(blockSize == 0 ? 1 : blockSize) {
    ReadFile(fileName, recognise);
    base_ = 0;
    len_ = 0;
    ShowBlock(std::min(textEnd_, 1 + blockSize_));
    CheckCancel();
}

TTxtFile::~TTxtFile() = default;

void TTxtFile::ReadFile(const std::string& fileName, bool recognise) {
    FileHandle f;
    // Not blocking: a name that has become a pipe since the folder was
    // listed must not hang the search at its open.
    f.fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (f.fd < 0) throw EFileNotFound(SystemError(fileName, errno));
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) throw EFileNotFound(SystemError(fileName, errno));
    if (!S_ISREG(st.st_mode))
        throw EFileNotFound(fileName + ": " + (S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "通常のファイルではありません"));

    // The bytes go in after one byte of room for the artificial LF.
    std::string bytes;
    bytes.reserve(1 + static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)) + kSlack);
    bytes.push_back('\n');
    const std::size_t chunk = std::max<std::size_t>(blockSize_, std::size_t{1} << 20);
    for (;;) {
        const std::size_t at = bytes.size();
        bytes.resize(at + chunk);
        ssize_t n = ::read(f.fd, bytes.data() + at, chunk);
        if (n < 0) {
            bytes.resize(at);
            if (errno == EINTR) continue;
            throw EFileNotFound(SystemError(fileName, errno));
        }
        bytes.resize(at + static_cast<std::size_t>(n));
        if (n == 0) break;
        CheckCancel();
    }
    if (bytes.size() == 1) throw EEndOfFile();  // an empty file

    codeLabel_ = std::string(kLabelSjis);
    if (recognise) {
        const std::string_view file = std::string_view(bytes).substr(1);
        TDecodedText d = DecodeFileText(file, ocAuto);
        if (d.Error.empty() && d.CodeLabel != kLabelSjis) {
            codeLabel_ = d.CodeLabel;
            wide_ = d.CodeLabel == kLabelUnicode;
            fileBytes_.assign(file);
            filePos_ = wide_ ? 2 : (d.CodeLabel == kLabelUtf8 ? 3 : 0);  // past the mark
            bytes.assign(1, '\n');
            bytes += d.Text;
        }
    }
    text_ = std::move(bytes);
    textEnd_ = NormaliseStream(text_, 1);
    text_.resize(textEnd_);
    if (text_.back() != '\n') text_.push_back('\n');
    textEnd_ = text_.size();
    text_.append(kSlack + 1, '\0');
}

void TTxtFile::ShowBlock(std::size_t end) {
    len_ = end - base_;
    saved_ = text_[end];
    text_[end] = 0;
    eof_ = end >= textEnd_;
}

void TTxtFile::CheckCancel() {
    if (processMessages_) processMessages_();
    if (cancel_) throw EGrepCancel();
}

void TTxtFile::Advance(std::size_t keep) {
    if (keep > len_) keep = len_;
    const std::size_t end = base_ + len_;
    text_[end] = saved_;
    base_ += keep;
    len_ -= keep;
    auto down = [keep](std::size_t& i) { i = i >= keep ? i - keep : 0; };
    down(main_);
    down(peek_);
    down(lineStart_);
    ShowBlock(std::min(textEnd_, end + blockSize_));
    CheckCancel();
}

bool TTxtFile::Refill() {
    if (eof_) return false;
    Advance(lineStart_);
    return true;
}

std::uint16_t TTxtFile::ReadChar() {
    const char* buf = text_.data() + base_;
    while (main_ >= len_) {
        if (!Refill()) throw EEndOfFile();
        buf = text_.data() + base_;
    }
    auto b = static_cast<unsigned char>(buf[main_++]);
    std::uint16_t code = b;
    if (b == '\n') {
        ++lineNo_;
        lineStart_ = main_;
    } else if (IsDBCSLeadByte(b)) {
        while (main_ >= len_ && Refill()) {
        }
        buf = text_.data() + base_;
        if (main_ < len_ && buf[main_] != '\n')
            code = static_cast<std::uint16_t>(b << 8 | static_cast<unsigned char>(buf[main_++]));
    }
    peek_ = main_;
    return code;
}

std::uint16_t TTxtFile::PeekChar() {
    while (peek_ >= len_)
        if (!Refill()) return 0;
    const char* buf = text_.data() + base_;
    auto b = static_cast<unsigned char>(buf[peek_++]);
    std::uint16_t code = b;
    if (IsDBCSLeadByte(b)) {
        while (peek_ >= len_ && Refill()) {
        }
        buf = text_.data() + base_;
        if (peek_ < len_ && buf[peek_] != '\n')
            code = static_cast<std::uint16_t>(b << 8 | static_cast<unsigned char>(buf[peek_++]));
    }
    return code;
}

void TTxtFile::GetThisLine(RE_LineInfo_t& info) {
    CheckCancel();
    for (;;) {
        const char* buf = text_.data() + base_;
        if (const void* f = std::memchr(buf + main_, '\n', len_ - main_)) {
            main_ = static_cast<std::size_t>(static_cast<const char*>(f) - buf);
            break;
        }
        main_ = len_;
        if (!Refill()) throw EEndOfFile();
    }
    const char* buf = text_.data() + base_;
    std::size_t end = main_;
    while (end > lineStart_ && (buf[end - 1] == '\r' || buf[end - 1] == '\n')) --end;
    info.Line.assign(buf + lineStart_, buf + end);
    info.LineNo = lineNo_;
    peek_ = main_;
}

std::string TTxtFile::FileLine(std::int32_t lineNo) {
    const std::string_view s = fileBytes_;
    const std::size_t unit = wide_ ? 2 : 1;
    auto at = [&](std::size_t i) -> unsigned {
        if (!wide_) return static_cast<unsigned char>(s[i]);
        return static_cast<unsigned char>(s[i]) | static_cast<unsigned>(static_cast<unsigned char>(s[i + 1])) << 8;
    };
    auto lineEnd = [&](std::size_t from) {
        std::size_t i = from;
        while (i + unit <= s.size() && at(i) != '\r' && at(i) != '\n') i += unit;
        return i;
    };
    auto next = [&](std::size_t end) {  // past the break at `end`
        if (end + unit > s.size()) return s.size();
        if (at(end) == '\r' && end + 2 * unit <= s.size() && at(end + unit) == '\n') return end + 2 * unit;
        return end + unit;
    };
    while (fileLineNo_ < lineNo && filePos_ < s.size()) {
        filePos_ = next(lineEnd(filePos_));
        ++fileLineNo_;
    }
    if (fileLineNo_ != lineNo || filePos_ > s.size()) return std::string();
    return std::string(s.substr(filePos_, lineEnd(filePos_) - filePos_));
}

}  // namespace tazel
