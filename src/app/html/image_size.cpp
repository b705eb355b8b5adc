// Image header readers: JPEG segment walk, GIF, PNG, WebP chunks, the SVG
// root element.
#include "app/html/image_size.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "app/path_util.h"
#include "platform/file_util.h"

namespace tazel {

namespace {

class Bytes {
public:
    explicit Bytes(std::string_view s) : s_(s) {}
    std::optional<unsigned> At(std::size_t i) const {
        if (i >= s_.size()) return std::nullopt;
        return static_cast<unsigned char>(s_[i]);
    }
    bool Has(std::size_t i, std::size_t n) const { return i <= s_.size() && n <= s_.size() - i; }
    unsigned U8(std::size_t i) const { return static_cast<unsigned char>(s_[i]); }
    unsigned Be16(std::size_t i) const { return U8(i) << 8 | U8(i + 1); }
    unsigned Le16(std::size_t i) const { return U8(i) | U8(i + 1) << 8; }
    std::uint32_t Be32(std::size_t i) const {
        return static_cast<std::uint32_t>(Be16(i)) << 16 | Be16(i + 2);
    }
    std::string_view Sub(std::size_t i, std::size_t n) const { return Has(i, n) ? s_.substr(i, n) : std::string_view(); }
    std::size_t Size() const { return s_.size(); }

private:
    std::string_view s_;
};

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

namespace {

// Start-of-frame markers: every coding process (baseline, extended,
// progressive, lossless, arithmetic); C4, C8 and CC are other segments.
bool IsFrameMarker(unsigned m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

}  // namespace

TImageSize JpegSizeOf(std::string_view head) {
    Bytes b(head);
    if (b.Sub(0, 2) != std::string_view("\xFF\xD8", 2)) return {};
    // Walk the segments by their lengths: the frame header may stand behind
    // Exif data with a thumbnail (itself a JPEG whose own frame header must
    // not be taken) or colour profiles. Every step moves forward, so the walk
    // ends within the bytes given.
    std::size_t pos = 2;
    while (pos < b.Size()) {
        if (b.U8(pos) != 0xFF) return {};
        while (pos < b.Size() && b.U8(pos) == 0xFF) ++pos;  // fill bytes
        if (pos >= b.Size()) return {};
        const unsigned m = b.U8(pos++);
        if (m == 0x01 || m == 0xD8 || (m >= 0xD0 && m <= 0xD7)) continue;  // markers without a segment
        // The end of the image or its data before any frame header: no size.
        if (m == 0x00 || m == 0xD9 || m == 0xDA) return {};
        if (!b.Has(pos, 2)) return {};
        const std::size_t length = b.Be16(pos);
        if (length < 2) return {};
        if (IsFrameMarker(m)) {
            // length, precision, height, width
            if (length < 8 || !b.Has(pos, 7)) return {};
            return {static_cast<std::uint16_t>(b.Be16(pos + 5)), static_cast<std::uint16_t>(b.Be16(pos + 3))};
        }
        pos += length;
    }
    return {};
}

TImageSize GifSizeOf(std::string_view head) {
    Bytes b(head);
    std::string_view sig = b.Sub(0, 6);
    if (sig != "GIF87a" && sig != "GIF89a") return {};
    if (b.Size() <= 10) return {};
    return {static_cast<std::uint16_t>(b.Le16(6)), static_cast<std::uint16_t>(b.Le16(8))};
}

TImageSize PngSizeOf(std::string_view head) {
    Bytes b(head);
    if (b.Sub(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8)) return {};
    if (b.Sub(12, 4) != "IHDR") return {};
    if (!b.Has(16, 8)) return {};
    return {static_cast<std::uint16_t>(b.Be32(16) & 0xFFFF), static_cast<std::uint16_t>(b.Be32(20) & 0xFFFF)};
}

TImageSize WebpSizeOf(std::string_view head) {
    Bytes b(head);
    if (b.Sub(0, 4) != "RIFF" || b.Sub(8, 4) != "WEBP") return {};
    const std::string_view chunk = b.Sub(12, 4);
    std::uint32_t width = 0, height = 0;
    if (chunk == "VP8 ") {
        // A key frame: three bytes of frame tag, the start code, then 14-bit
        // width and height (the top two bits are the scaling).
        if (b.Sub(23, 3) != std::string_view("\x9D\x01\x2A", 3) || !b.Has(26, 4)) return {};
        width = b.Le16(26) & 0x3FFF;
        height = b.Le16(28) & 0x3FFF;
    } else if (chunk == "VP8L") {
        if (!b.Has(20, 5) || b.U8(20) != 0x2F) return {};
        const std::uint32_t bits = b.Le16(21) | static_cast<std::uint32_t>(b.Le16(23)) << 16;
        width = (bits & 0x3FFF) + 1;
        height = ((bits >> 14) & 0x3FFF) + 1;
    } else if (chunk == "VP8X") {
        if (!b.Has(24, 6)) return {};
        width = (b.Le16(24) | b.U8(26) << 16) + 1;
        height = (b.Le16(27) | b.U8(29) << 16) + 1;
    } else {
        return {};
    }
    if (width > 0xFFFF || height > 0xFFFF) return {};
    return {static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)};
}

namespace {

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimXmlSpace(std::string_view s) {
    while (!s.empty() && IsXmlSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsXmlSpace(s.back())) s.remove_suffix(1);
    return s;
}

// A decimal number at the start of `s` (sign, digits, fraction, exponent);
// `s` is left after it. Nothing when there is no number.
std::optional<double> TakeNumber(std::string_view& s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t digitsFrom = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    std::size_t digits = i - digitsFrom;
    if (i < s.size() && s[i] == '.') {
        ++i;
        const std::size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        digits += i - from;
    }
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        const std::size_t from = j;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9' && j - from < 4) ++j;
        if (j > from) i = j;
    }
    const std::string text(s.substr(0, i));
    s.remove_prefix(i);
    return std::strtod(text.c_str(), nullptr);
}

// A side in whole pixels; 0 when it is negative, not finite or too large.
std::uint16_t Pixels(double v) {
    if (!(v >= 0) || v >= 65535.5) return 0;
    return static_cast<std::uint16_t>(v + 0.5);
}

// width="120", "120px", " 120.4 ": pixels; "10em", "50%", "abc": 0.
std::uint16_t SvgLength(std::string_view value) {
    value = TrimXmlSpace(value);
    const std::optional<double> v = TakeNumber(value);
    if (!v || !(value.empty() || value == "px")) return 0;
    return Pixels(*v);
}

// The width and height of a viewBox "min-x min-y width height" (blanks or
// commas between); 0 x 0 when it is not four numbers.
TImageSize ViewBoxSize(std::string_view value) {
    double n[4];
    for (double& x : n) {
        while (!value.empty() && (IsXmlSpace(value.front()) || value.front() == ',')) value.remove_prefix(1);
        const std::optional<double> v = TakeNumber(value);
        if (!v) return {};
        x = *v;
    }
    if (!TrimXmlSpace(value).empty()) return {};
    return {Pixels(n[2]), Pixels(n[3])};
}

// Skips a markup declaration "<!...>" from `i` (at "<!"), quotes and an
// internal subset in brackets included; the position after it, or npos.
std::size_t SkipDeclaration(std::string_view s, std::size_t i) {
    char quote = 0;
    int depth = 0;
    for (i += 2; i < s.size(); ++i) {
        const char c = s[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            if (depth > 0) --depth;
        } else if (c == '>' && depth == 0) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

}  // namespace

TImageSize SvgSizeOf(std::string_view s) {
    if (s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
    // Up to the root element: the XML declaration, processing instructions,
    // comments and the document type are passed over.
    std::size_t i = 0;
    for (;;) {
        while (i < s.size() && IsXmlSpace(s[i])) ++i;
        if (i >= s.size() || s[i] != '<') return {};
        std::size_t next;
        if (s.substr(i, 2) == "<?") {
            next = s.find("?>", i + 2);
            if (next != std::string_view::npos) next += 2;
        } else if (s.substr(i, 4) == "<!--") {
            next = s.find("-->", i + 4);
            if (next != std::string_view::npos) next += 3;
        } else if (s.substr(i, 2) == "<!") {
            next = SkipDeclaration(s, i);
        } else {
            break;
        }
        if (next == std::string_view::npos) return {};
        i = next;
    }
    // The root element must be svg (with or without a namespace prefix).
    std::size_t nameEnd = ++i;
    while (nameEnd < s.size() && !IsXmlSpace(s[nameEnd]) && s[nameEnd] != '>' && s[nameEnd] != '/') ++nameEnd;
    const std::string_view name = s.substr(i, nameEnd - i);
    if (name != "svg" && !(name.size() > 4 && name.substr(name.size() - 4) == ":svg")) return {};

    std::optional<std::string_view> width, height, viewBox;
    i = nameEnd;
    for (;;) {
        while (i < s.size() && IsXmlSpace(s[i])) ++i;
        if (i >= s.size() || s[i] == '>' || s[i] == '/') break;
        std::size_t e = i;
        while (e < s.size() && !IsXmlSpace(s[e]) && s[e] != '=' && s[e] != '>' && s[e] != '/') ++e;
        const std::string_view attr = s.substr(i, e - i);
        while (e < s.size() && IsXmlSpace(s[e])) ++e;
        if (e >= s.size() || s[e] != '=') break;
        ++e;
        while (e < s.size() && IsXmlSpace(s[e])) ++e;
        if (e >= s.size() || (s[e] != '"' && s[e] != '\'')) break;
        const std::size_t close = s.find(s[e], e + 1);
        if (close == std::string_view::npos) break;
        const std::string_view value = s.substr(e + 1, close - e - 1);
        if (attr == "width") width = value;
        else if (attr == "height") height = value;
        else if (attr == "viewBox") viewBox = value;
        i = close + 1;
    }
    const TImageSize box = viewBox ? ViewBoxSize(*viewBox) : TImageSize{};
    return {width ? SvgLength(*width) : box.width, height ? SvgLength(*height) : box.height};
}

TImageSize ReadJpegSize(const std::string& path) {
    return JpegSizeOf(ReadHead(path, kJpegHeadBytes));
}

TImageSize ReadGifSize(const std::string& path) {
    if (UpperAscii(ExtractFileExt(path)) != ".GIF") return {};
    return GifSizeOf(ReadHead(path, 16));
}

TImageSize ReadPngSize(const std::string& path) {
    return PngSizeOf(ReadHead(path, 32));
}

TImageSize ReadWebpSize(const std::string& path) {
    return WebpSizeOf(ReadHead(path, 32));
}

TImageSize ReadSvgSize(const std::string& path) {
    return SvgSizeOf(ReadHead(path, kSvgHeadBytes));
}

std::optional<TImageSize> ReadImageSizeByExtension(const std::string& path) {
    const std::string ext = UpperAscii(ExtractFileExt(path));
    if (ext == ".JPG" || ext == ".JPEG") return ReadJpegSize(path);
    if (ext == ".GIF") return ReadGifSize(path);
    if (ext == ".PNG") return ReadPngSize(path);
    if (ext == ".WEBP") return ReadWebpSize(path);
    if (ext == ".SVG") return ReadSvgSize(path);
    return std::nullopt;
}

std::string ImageTag(std::string_view src, TImageSize size, std::string_view xhtmlEnd) {
    std::string tag = "<img src=\"";
    tag += src;
    tag += "\" width=\"" + std::to_string(size.width) + "\" height=\"" + std::to_string(size.height) + "\" alt=\"\"";
    tag += xhtmlEnd;
    tag += ">";
    return tag;
}

}  // namespace tazel
