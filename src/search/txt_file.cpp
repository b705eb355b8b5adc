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

// One buffer handed from file to file on a thread: a search over a tree of
// small files would otherwise fault in fresh pages for every file. A buffer
// grown by a big file is let go instead of kept.
thread_local std::string t_spareBuffer;
constexpr std::size_t kSpareMost = std::size_t{32} << 20;

// CR LF and a lone CR become LF, a zero byte a blank, in place from `from`;
// answers the new end.
std::size_t NormaliseStream(std::string& s, std::size_t from) {
    char* p = s.data();
    const std::size_t n = s.size();
    const std::size_t firstCr = std::string_view(s).find('\r', from);
    // Zero bytes are rare: memchr jumps to each.
    const std::size_t zerosEnd = std::min(n, firstCr);
    for (std::size_t i = from; i < zerosEnd;) {
        const void* z = std::memchr(p + i, 0, zerosEnd - i);
        if (!z) break;
        i = static_cast<std::size_t>(static_cast<const char*>(z) - p);
        p[i++] = ' ';
    }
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

TTxtFile::~TTxtFile() {
    if (text_.capacity() <= kSpareMost && text_.capacity() > t_spareBuffer.capacity()) t_spareBuffer = std::move(text_);
}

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
    std::string bytes = std::move(t_spareBuffer);
    t_spareBuffer = std::string();
    bytes.clear();
    bytes.reserve(1 + static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)) + kSlack);
    bytes.push_back('\n');
    // Reads ask for what the file's size says is left and one byte more
    // (which finds its end), so that a tree of small files does not
    // zero-fill a large chunk for each; at most 16 MB at a time, so that a
    // big file can be stopped between reads; a file that grows meanwhile is
    // read on in chunks.
    const auto expected = static_cast<std::size_t>(std::max<off_t>(st.st_size, 0));
    const std::size_t chunk = std::max<std::size_t>(blockSize_, std::size_t{1} << 16);
    constexpr std::size_t kMostAtOnce = std::size_t{16} << 20;
    for (;;) {
        const std::size_t at = bytes.size();
        const std::size_t got = at - 1;
        const std::size_t want = got < expected ? std::min(expected - got + 1, kMostAtOnce) : chunk;
        bytes.resize(at + want);
        ssize_t n = ::read(f.fd, bytes.data() + at, want);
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
        TDecodedText d = DecodeFileTextUnlessSjis(file);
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
