// TTxtFile: reading and recognising the file, line-end and zero-byte
// normalisation, the moving window and the two cursors over the stream.
#include "search/txt_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "jcode/file_text.h"
#include "jcode/kanji_code.h"
#include "jcode/utf8_check.h"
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
                   std::size_t blockSize, bool recognise, const TRequiredLiteral* utf8Lines)
    : cancel_(cancel), processMessages_(std::move(processMessages)), blockSize_(blockSize == 0 ? 1 : blockSize) {
    ReadFile(fileName, recognise, utf8Lines);
    base_ = 0;
    len_ = 0;
    ShowBlock(std::min(textEnd_, 1 + blockSize_));
    CheckCancel();
}

TTxtFile::~TTxtFile() {
    for (std::string* s : {&text_, &fileBytes_})
        if (s->capacity() <= kSpareMost && s->capacity() > t_spareBuffer.capacity()) t_spareBuffer = std::move(*s);
}

namespace {

#if !defined(__SSE2__)
// High bit set in each byte of w that equals the byte in `pattern`'s lanes.
inline std::uint64_t BytesEqual(std::uint64_t w, std::uint64_t pattern) noexcept {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const std::uint64_t x = w ^ pattern;
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// How many bytes of a BytesEqual mask are set (one bit in each, the high
// one): a multiply adds them up, where a popcount would be a library call
// on the baseline processor.
inline std::size_t CountSet(std::uint64_t m) noexcept {
    return static_cast<std::size_t>(((m >> 7) * 0x0101010101010101ull) >> 56);
}
#endif

// The line breaks in `s` as the stream counts them: LF, CR LF and a lone
// CR (that is, LFs plus CRs minus the CR LF pairs); sixteen bytes at a time
// where SSE2 is there (every x86-64), eight elsewhere.
std::size_t CountBreaks(std::string_view s) noexcept {
    const char* p = s.data();
    const std::size_t n = s.size();
    std::size_t lf = 0, cr = 0, pairs = 0, i = 0;
    bool crBefore = false;
#if defined(__SSE2__)
    const __m128i lfs = _mm_set1_epi8('\n'), crs = _mm_set1_epi8('\r');
    __m128i prevCr = _mm_setzero_si128();
    while (i + 16 <= n) {
        // Byte counters of up to 255 blocks, then summed.
        __m128i lfAcc = _mm_setzero_si128(), crAcc = _mm_setzero_si128(), pairAcc = _mm_setzero_si128();
        for (int k = 0; k < 255 && i + 16 <= n; ++k, i += 16) {
            const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i l = _mm_cmpeq_epi8(in, lfs), c = _mm_cmpeq_epi8(in, crs);
            // CR one byte before: this block's CRs moved up a byte, with the
            // last CR of the block before in front.
            const __m128i before = _mm_or_si128(_mm_slli_si128(c, 1), _mm_srli_si128(prevCr, 15));
            lfAcc = _mm_sub_epi8(lfAcc, l);
            crAcc = _mm_sub_epi8(crAcc, c);
            pairAcc = _mm_sub_epi8(pairAcc, _mm_and_si128(l, before));
            prevCr = c;
        }
        auto sum = [](__m128i acc) {
            const __m128i t = _mm_sad_epu8(acc, _mm_setzero_si128());
            return static_cast<std::size_t>(_mm_cvtsi128_si32(t)) + static_cast<std::size_t>(_mm_extract_epi16(t, 4));
        };
        lf += sum(lfAcc);
        cr += sum(crAcc);
        pairs += sum(pairAcc);
    }
    crBefore = i > 0 && p[i - 1] == '\r';
#else
    constexpr std::uint64_t kLf = 0x0A0A0A0A0A0A0A0Aull, kCr = 0x0D0D0D0D0D0D0D0Dull;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        const std::uint64_t l = BytesEqual(w, kLf), c = BytesEqual(w, kCr);
        lf += CountSet(l);
        cr += CountSet(c);
        pairs += CountSet((c << 8) & l) + ((crBefore && (l & 0x80)) ? 1 : 0);
        crBefore = (c >> 63) != 0;
    }
#endif
    for (; i < n; ++i) {
        if (p[i] == '\n') {
            ++lf;
            if (crBefore) ++pairs;
        }
        crBefore = p[i] == '\r';
        if (crBefore) ++cr;
    }
    return lf + cr - pairs;
}

// The least a plain string is looked for in one go in a sparse read.
constexpr std::size_t kStretch = std::size_t{1} << 16;

}  // namespace

bool TTxtFile::ReadUtf8Sparsely(std::string_view file, const TRequiredLiteral& utf8Lines, std::string& text) {
    // A mark or anything but well-formed UTF-8 with a character beyond ASCII
    // goes the whole way (as opening recognises it); so does a zero byte
    // when a blank is looked for, which a zero byte stands for.
    if (file.size() < 2 || file.starts_with("\xEF\xBB") || file.starts_with("\xFF\xFE")) return false;
    const TUtf8Facts facts = CheckUtf8(file);
    if (!facts.wellFormed || !facts.multiByte) return false;
    if (facts.hasZero && utf8Lines.Mentions(' ')) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    std::size_t done = 0;       // the file is in `text` up to here
    std::size_t lineNo = 1;     // the stream's number of the line at `done`
    std::size_t checked = 0;    // where a cancel was last looked for
    // Looked for a stretch at a time, so that a big file without it can
    // still be stopped.
    const std::size_t stretch = std::max<std::size_t>(blockSize_, kStretch);
    for (std::size_t from = 0; from < file.size();) {
        const std::size_t to = std::min(file.size(), from + stretch);
        const std::size_t at = utf8Lines.Find(bytes, 0, from, to, file.size());
        const bool hit = at != TRequiredLiteral::kNone;
        if (!hit) {
            from = to;
        } else {
            // The line around the hit: after the last LF or CR before it
            // (not before `done`), up to the first one after it.
            std::size_t start = done, end = file.size();
            const char* f = file.data();
            if (const void* lf = memrchr(f + done, '\n', at - done)) start = static_cast<std::size_t>(static_cast<const char*>(lf) - f) + 1;
            if (const void* cr = memrchr(f + start, '\r', at - start)) start = static_cast<std::size_t>(static_cast<const char*>(cr) - f) + 1;
            const std::size_t after = at + utf8Lines.Literal().size();
            if (const void* lf = std::memchr(f + after, '\n', file.size() - after)) end = static_cast<std::size_t>(static_cast<const char*>(lf) - f);
            if (const void* cr = std::memchr(f + after, '\r', end - after)) end = static_cast<std::size_t>(static_cast<const char*>(cr) - f);
            const std::size_t breaks = CountBreaks(file.substr(done, start - done));
            text.append(breaks, '\n');
            lineNo += breaks;
            text += Utf8ToSjisKeepingBadBytes(file.substr(start, end - start)).Text;
            // Where the line is in the file's bytes (which keep one byte of
            // room before them), for FileLine.
            hitLines_.push_back({static_cast<std::int32_t>(lineNo), start + 1, end + 1});
            done = from = end;
        }
        if (from - checked >= blockSize_ || !hit) {
            checked = from;
            CheckCancel();
        }
    }
    text.append(CountBreaks(file.substr(done)), '\n');
    return true;
}

void TTxtFile::ReadFile(const std::string& fileName, bool recognise, const TRequiredLiteral* utf8Lines) {
    FileHandle f;
    // Not blocking: a name that has become a pipe since the folder was
    // listed must not hang the search at its open.
    f.fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (f.fd < 0) throw EFileNotFound(SystemError(fileName, errno));
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) throw EFileNotFound(SystemError(fileName, errno));
    if (!S_ISREG(st.st_mode))
        throw EFileNotFound(fileName + ": " + (S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "通常のファイルではありません"));

    // The bytes go in after one byte of room for the artificial LF. The
    // spare buffer keeps its length, so that only what a bigger file needs
    // beyond the last one's is zero-filled before the reads overwrite it.
    std::string bytes = std::move(t_spareBuffer);
    t_spareBuffer = std::string();
    bytes.reserve(1 + static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)) + kSlack);
    if (bytes.empty()) bytes.resize(1);
    bytes[0] = '\n';
    std::size_t length = 1;  // of bytes, the rest being room
    // Reads ask for what the file's size says is left and one byte more
    // (which finds its end), so that a tree of small files does not
    // zero-fill a large chunk for each; at most 16 MB at a time, so that a
    // big file can be stopped between reads; a file that grows meanwhile is
    // read on in chunks.
    const auto expected = static_cast<std::size_t>(std::max<off_t>(st.st_size, 0));
    const std::size_t chunk = std::max<std::size_t>(blockSize_, std::size_t{1} << 16);
    constexpr std::size_t kMostAtOnce = std::size_t{16} << 20;
    for (;;) {
        const std::size_t got = length - 1;
        const std::size_t want = got < expected ? std::min(expected - got + 1, kMostAtOnce) : chunk;
        if (bytes.size() < length + want) bytes.resize(length + want);
        ssize_t n = ::read(f.fd, bytes.data() + length, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EFileNotFound(SystemError(fileName, errno));
        }
        length += static_cast<std::size_t>(n);
        if (n == 0) break;
        CheckCancel();
    }
    bytes.resize(length);
    if (length == 1) throw EEndOfFile();  // an empty file

    codeLabel_ = std::string(kLabelSjis);
    if (recognise && utf8Lines && utf8Lines->Usable()) {
        std::string sparse(1, '\n');
        if (ReadUtf8Sparsely(std::string_view(bytes).substr(1), *utf8Lines, sparse)) {
            codeLabel_ = std::string(kLabelUtf8N);
            // The file's bytes stay where they were read, after the byte of room.
            fileBytes_ = std::move(bytes);
            filePos_ = 1;
            sparse_ = true;
            bytes = std::move(sparse);
            recognise = false;
        }
    }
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
    if (sparse_) {
        // Only the lines that hold the string were read; they were noted then.
        while (nextHit_ < hitLines_.size() && hitLines_[nextHit_].lineNo < lineNo) ++nextHit_;
        if (nextHit_ == hitLines_.size() || hitLines_[nextHit_].lineNo != lineNo) return std::string();
        const THitLine& h = hitLines_[nextHit_];
        return std::string(s.substr(h.start, h.end - h.start));
    }
    const std::size_t unit = wide_ ? 2 : 1;
    auto at = [&](std::size_t i) -> unsigned {
        if (!wide_) return static_cast<unsigned char>(s[i]);
        return static_cast<unsigned char>(s[i]) | static_cast<unsigned>(static_cast<unsigned char>(s[i + 1])) << 8;
    };
    auto lineEnd = [&](std::size_t from) {
        if (!wide_) {
            // memchr for both breaks; the next CR is kept, since a file
            // without one would otherwise be searched to its end per line.
            if (!crKnown_ || nextCr_ < from) {
                const void* c = from < s.size() ? std::memchr(s.data() + from, '\r', s.size() - from) : nullptr;
                nextCr_ = c ? static_cast<std::size_t>(static_cast<const char*>(c) - s.data()) : s.size();
                crKnown_ = true;
            }
            const std::size_t limit = std::min(nextCr_, s.size());
            const void* l = from < limit ? std::memchr(s.data() + from, '\n', limit - from) : nullptr;
            return l ? static_cast<std::size_t>(static_cast<const char*>(l) - s.data()) : std::max(from, limit);
        }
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
