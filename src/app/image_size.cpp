// Image header readers.
#include "app/image_size.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "app/path_util.h"
#include "platform/file_util.h"

namespace tazel {

namespace {

// Reads over a borrowed view of the file's first bytes, which must outlive this object. At, Has
// and Sub check the range; U8, Be16, Le16 and Be32 do not, so callers check Has first.
class Bytes {
public:
    explicit Bytes(std::string_view s) : s_(s) {}
    std::optional<unsigned> At(std::size_t i) const {
        if (i >= s_.size()) return std::nullopt;
        return static_cast<unsigned char>(s_[i]);
    }
    // Compares n with the room left after i instead of computing i + n, so a huge n cannot wrap
    // around.
    bool Has(std::size_t i, std::size_t n) const { return i <= s_.size() && n <= s_.size() - i; }
    unsigned U8(std::size_t i) const { return static_cast<unsigned char>(s_[i]); }
    unsigned Be16(std::size_t i) const { return U8(i) << 8 | U8(i + 1); }
    unsigned Le16(std::size_t i) const { return U8(i) | U8(i + 1) << 8; }
    std::uint32_t Be32(std::size_t i) const {
        return static_cast<std::uint32_t>(Be16(i)) << 16 | Be16(i + 2);
    }
    // Out of range gives an empty view, so a short head fails the signature comparisons.
    std::string_view Sub(std::size_t i, std::size_t n) const { return Has(i, n) ? s_.substr(i, n) : std::string_view(); }
    std::size_t Size() const { return s_.size(); }

private:
    std::string_view s_;
};

// Reads at most limit bytes, retrying a read interrupted by a signal and stopping at end of file
// or on any other read error. A 100-byte file with limit 1040 gives 100 bytes.
std::string ReadHead(const std::string& path, std::size_t limit) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw EFOpenError("ファイル \"" + path + "\" を開けません: " + SystemErrorText(errno));
    std::string out(limit, '\0');
    std::size_t got = 0;
    while (got < limit) {
        ssize_t n = ::read(fd, out.data() + got, limit - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    out.resize(got);
    return out;
}

}  // namespace

TImageSize JpegSizeOf(std::string_view head) {
    Bytes b(head);
    // Only a head with "JFIF" at offset 6 is searched at all.
    if (b.Sub(6, 4) != "JFIF") return {};
    // Each position is looked at afresh, so bytes read ahead are examined
    // again as candidates for a marker.
    for (std::size_t i = 0; i < b.Size() && i <= 1024; ++i) {
        if (b.U8(i) != 0xFF) continue;
        auto m = b.At(i + 1);
        if (!m) break;
        if (*m == 0xC0 || *m == 0xC2) {
            // Height and width lie at i+5 to i+8, so seven bytes from i+2 must exist before either
            // Be16 is read.
            if (!b.Has(i + 2, 7)) break;
            std::string_view seg = b.Sub(i + 2, 3);
            // Any other three bytes after the marker are passed over and the scan goes on.
            if (seg == std::string_view("\x00\x11\x08", 3) || seg == std::string_view("\x00\x0B\x08", 3)) {
                TImageSize size;
                size.height = static_cast<std::uint16_t>(b.Be16(i + 5));
                size.width = static_cast<std::uint16_t>(b.Be16(i + 7));
                return size;
            }
        } else if (*m == 0xC4) {
            auto next = b.At(i + 2);
            // A missing or zero byte after this marker ends the search with 0 x 0.
            if (!next || *next == 0) return {};
        }
    }
    return {};
}

TImageSize GifSizeOf(std::string_view head) {
    Bytes b(head);
    std::string_view sig = b.Sub(0, 6);
    if (sig != "GIF87a" && sig != "GIF89a") return {};
    // Width and height are little-endian at offsets 6 and 8. The head must be longer than ten
    // bytes.
    if (b.Size() <= 10) return {};
    return {static_cast<std::uint16_t>(b.Le16(6)), static_cast<std::uint16_t>(b.Le16(8))};
}

TImageSize PngSizeOf(std::string_view head) {
    Bytes b(head);
    if (b.Sub(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8)) return {};
    if (b.Sub(12, 4) != "IHDR") return {};
    if (!b.Has(16, 8)) return {};
    // Only the low 16 bits of each big-endian word fit TImageSize, so a width of 65537 becomes 1.
    return {static_cast<std::uint16_t>(b.Be32(16) & 0xFFFF), static_cast<std::uint16_t>(b.Be32(20) & 0xFFFF)};
}

TImageSize ReadJpegSize(const std::string& path) {
    return JpegSizeOf(ReadHead(path, kImageHeadBytes));
}

TImageSize ReadGifSize(const std::string& path) {
    // The extension test comes first, so a path without ".gif" is never opened.
    if (UpperAscii(ExtractFileExt(path)) != ".GIF") return {};
    return GifSizeOf(ReadHead(path, 16));
}

TImageSize ReadPngSize(const std::string& path) {
    return PngSizeOf(ReadHead(path, 32));
}

// With src "a.png", 10 x 20 and xhtmlEnd " /" this gives <img src="a.png" width="10" height="20"
// alt="" />. src is inserted as given.
std::string ImageTag(std::string_view src, TImageSize size, std::string_view xhtmlEnd) {
    std::string tag = "<img src=\"";
    tag += src;
    tag += "\" width=\"" + std::to_string(size.width) + "\" height=\"" + std::to_string(size.height) + "\" alt=\"\"";
    tag += xhtmlEnd;
    tag += ">";
    return tag;
}

}  // namespace tazel
