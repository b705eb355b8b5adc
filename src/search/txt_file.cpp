// TTxtFile: block reading, line-end and zero-byte normalisation, and the two
// cursors over the stream.
#include "search/txt_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/sjis.h"

namespace tazel {

namespace {
std::string SystemError(const std::string& fileName, int err) {
    return fileName + ": " + std::strerror(err);
}
}  // namespace

TTxtFile::TTxtFile(const std::string& fileName, const bool& cancel, std::function<void()> processMessages,
                   std::size_t blockSize)
    : fileName_(fileName), cancel_(cancel), processMessages_(std::move(processMessages)),
      blockSize_(blockSize == 0 ? 1 : blockSize) {
    fd_.fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_.fd < 0) throw EFileNotFound(SystemError(fileName, errno));
    buf_.resize(2 * blockSize_ + kSlack);
    buf_[0] = '\n';
    len_ = 1;
    ReadBlock(true);
}

TTxtFile::~TTxtFile() = default;

TTxtFile::FileHandle::~FileHandle() {
    if (fd >= 0) ::close(fd);
}

void TTxtFile::ReadBlock(bool first) {
    if (buf_.size() < len_ + blockSize_ + kSlack) buf_.resize(len_ + blockSize_ + kSlack);
    const std::size_t start = len_;
    std::size_t total = 0;
    while (total < blockSize_) {
        ssize_t n = ::read(fd_.fd, buf_.data() + start + total, blockSize_ - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EFileNotFound(SystemError(fileName_, errno));
        }
        if (n == 0) {
            eof_ = true;
            break;
        }
        total += static_cast<std::size_t>(n);
    }
    if (first && total == 0) throw EEndOfFile();  // an empty file

    // CR LF and a lone CR become LF, a zero byte a blank. The output never
    // outgrows the input, so this is done in place.
    char* p = buf_.data() + start;
    std::size_t i = 0;
    if (crPending_ && total > 0 && p[0] == '\n') i = 1;
    if (total > 0) crPending_ = false;
    if (i == 0 && !std::memchr(p, '\r', total) && !std::memchr(p, 0, total)) {
        len_ = start + total;
    } else {
        char* out = p;
        for (; i < total; ++i) {
            char c = p[i];
            if (c == '\r') {
                *out++ = '\n';
                if (i + 1 < total) {
                    if (p[i + 1] == '\n') ++i;
                } else {
                    crPending_ = true;
                }
            } else {
                *out++ = c == 0 ? ' ' : c;
            }
        }
        len_ = static_cast<std::size_t>(out - buf_.data());
    }
    // The data may have been moved out entirely, so the last byte of the
    // stream is remembered rather than looked up.
    if (len_ > start) last_ = buf_[len_ - 1];
    if (eof_ && last_ != '\n') buf_[len_++] = last_ = '\n';
    buf_[len_] = 0;
    CheckCancel();
}

void TTxtFile::CheckCancel() {
    if (processMessages_) processMessages_();
    if (cancel_) throw EGrepCancel();
}

void TTxtFile::Advance(std::size_t keep) {
    if (keep > len_) keep = len_;
    std::memmove(buf_.data(), buf_.data() + keep, len_ - keep);
    len_ -= keep;
    auto down = [keep](std::size_t& i) { i = i >= keep ? i - keep : 0; };
    down(main_);
    down(peek_);
    down(lineStart_);
    ReadBlock();
}

bool TTxtFile::Refill() {
    if (eof_) return false;
    Advance(lineStart_);
    return true;
}

std::uint16_t TTxtFile::ReadChar() {
    while (main_ >= len_)
        if (!Refill()) throw EEndOfFile();
    auto b = static_cast<unsigned char>(buf_[main_++]);
    std::uint16_t code = b;
    if (b == '\n') {
        ++lineNo_;
        lineStart_ = main_;
    } else if (IsDBCSLeadByte(b)) {
        while (main_ >= len_ && Refill()) {
        }
        if (main_ < len_ && buf_[main_] != '\n')
            code = static_cast<std::uint16_t>(b << 8 | static_cast<unsigned char>(buf_[main_++]));
    }
    peek_ = main_;
    return code;
}

std::uint16_t TTxtFile::PeekChar() {
    while (peek_ >= len_)
        if (!Refill()) return 0;
    auto b = static_cast<unsigned char>(buf_[peek_++]);
    std::uint16_t code = b;
    if (IsDBCSLeadByte(b)) {
        while (peek_ >= len_ && Refill()) {
        }
        if (peek_ < len_ && buf_[peek_] != '\n')
            code = static_cast<std::uint16_t>(b << 8 | static_cast<unsigned char>(buf_[peek_++]));
    }
    return code;
}

void TTxtFile::GetThisLine(RE_LineInfo_t& info) {
    CheckCancel();
    for (;;) {
        if (const void* f = std::memchr(buf_.data() + main_, '\n', len_ - main_)) {
            main_ = static_cast<std::size_t>(static_cast<const char*>(f) - buf_.data());
            break;
        }
        main_ = len_;
        if (!Refill()) throw EEndOfFile();
    }
    std::size_t end = main_;
    while (end > lineStart_ && (buf_[end - 1] == '\r' || buf_[end - 1] == '\n')) --end;
    info.Line.assign(buf_.data() + lineStart_, buf_.data() + end);
    info.LineNo = lineNo_;
    peek_ = main_;
}

}  // namespace tazel
