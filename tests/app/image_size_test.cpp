// Image header readers and the image tag; relative links between files.
#include <gtest/gtest.h>

#include <string>

#include "app/html/image_size.h"
#include "app/path_util.h"
#include "platform/file_util.h"
#include "../platform/temp_dir.h"

namespace tazel {
namespace {

// The prefix is 20 bytes: SOI, then an APP0 segment whose length field 0x0010 counts itself plus
// 14 data bytes. So afterHeader's first byte lands at offset 20, just past that segment.
std::string Jfif(std::string afterHeader) {
    std::string s("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
    return s + afterHeader;
}
// Start of frame: length 17, precision 8, height 0x0120, width 0x0340.
const std::string kSof0("\xFF\xC0\x00\x11\x08\x01\x20\x03\x40", 9);

// One named input and the size its reader must give. {0, 0} stands for an input the reader
// rejects.
struct SizeCase {
    const char* name;
    std::string bytes;
    TImageSize expected;
};

// A segment: marker, big-endian length (counting itself) and the data.
std::string Segment(unsigned char marker, const std::string& data) {
    // The length counts its own two bytes, so Frame's 9 data bytes give a field of 11 (00 0B).
    // Data over 65533 bytes would not fit the 16-bit field, and the high byte would be cut.
    const std::size_t n = data.size() + 2;
    return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)} +
           data;
}
// Frame header data: precision 8, height, width, one component.
std::string Frame(unsigned h, unsigned w) {
    // Height is written before width, each as two big-endian bytes. Frame(3000, 4000) gives 08 0B
    // B8 0F A0 followed by the single component's three bytes.
    return std::string{'\x08', static_cast<char>(h >> 8), static_cast<char>(h & 0xFF), static_cast<char>(w >> 8),
                       static_cast<char>(w & 0xFF), '\x01', '\x01', '\x11', '\x00'};
}
// Start-of-image marker for the cases that build their own segments without the JFIF header.
const std::string kSoi("\xFF\xD8", 2);

TEST(ImageSize, Jpeg) {
    // An Exif segment whose thumbnail (a JPEG of its own, 16 x 8) stands
    // before the photo's frame header.
    const std::string thumbnail = kSoi + Segment(0xC0, Frame(8, 16)) + std::string("\xFF\xD9", 2);
    // The APP1 data is 10 header bytes, 30000 zeros and the 17-byte thumbnail, so its length field
    // is 30029 and still fits 16 bits. The thumbnail's 16 x 8 frame lies inside that segment, so
    // the expected 4000 x 3000 requires the reader to skip the segment by its length.
    const std::string exif = Segment(0xE1, std::string("Exif\0\0MM\0\x2A", 10) + std::string(30000, '\0') + thumbnail);
    // "baseline frame" declares length 17 but carries only the five bytes up to the width, and it
    // still yields a size. "frame header too short" has all its bytes but a declared length of 6,
    // and yields 0. Fill bytes (FF FF) and the length-less FF D0 and FF 01 markers are stepped
    // over, while a scan, an end of image or a stray byte before the frame stops the search.
    const SizeCase cases[] = {
        {"baseline frame", Jfif(kSof0), {0x340, 0x120}},
        {"progressive frame", Jfif(std::string("\xFF\xC2\x00\x11\x08\x00\x10\x00\x20", 9)), {0x20, 0x10}},
        {"segment length 11", Jfif(std::string("\xFF\xC0\x00\x0B\x08\x00\x05\x00\x07", 9)), {7, 5}},
        {"Exif photo with a thumbnail", kSoi + exif + Segment(0xDB, std::string(67, '\1')) +
                                            Segment(0xC2, Frame(3000, 4000)) + Segment(0xDA, "x"),
         {4000, 3000}},
        {"tables, comment and fill bytes first",
         kSoi + Segment(0xC4, std::string(30, '\0')) + Segment(0xCC, "ab") + Segment(0xFE, std::string(2000, 'c')) +
             std::string("\xFF\xFF", 2) + Segment(0xC0, Frame(480, 640)),
         {640, 480}},
        {"restart markers have no length", kSoi + std::string("\xFF\xD0\xFF\x01", 4) + Segment(0xC1, Frame(2, 3)),
         {3, 2}},
        {"lossless and arithmetic frames", kSoi + Segment(0xCB, Frame(9, 7)), {7, 9}},
        {"scan before any frame", kSoi + Segment(0xDA, "x") + Segment(0xC0, Frame(1, 1)), {0, 0}},
        {"end of image first", kSoi + std::string("\xFF\xD9", 2) + Segment(0xC0, Frame(1, 1)), {0, 0}},
        {"no start of image", Segment(0xC0, Frame(1, 1)), {0, 0}},
        {"a byte where a marker belongs", kSoi + "x" + Segment(0xC0, Frame(1, 1)), {0, 0}},
        {"segment length below 2", kSoi + std::string("\xFF\xE0\x00\x01", 4) + Segment(0xC0, Frame(1, 1)), {0, 0}},
        {"segment longer than the bytes", kSoi + std::string("\xFF\xE0\xFF\xFF", 4) + Segment(0xC0, Frame(1, 1)),
         {0, 0}},
        {"frame header too short", kSoi + Segment(0xC0, std::string(4, '\1')), {0, 0}},
        {"frame cut by the end", Jfif(kSof0.substr(0, 7)), {0, 0}},
        {"marker byte last", Jfif("\xFF"), {0, 0}},
        {"too short for a header", "\xFF\xD8", {0, 0}},
    };
    // On failure each mismatch reports the case's name.
    for (const auto& c : cases) EXPECT_EQ(JpegSizeOf(c.bytes), c.expected) << c.name;
}

// Low byte first: Le(320 | 0x4000, 2) is 0x4140, written as 40 41.
std::string Le(unsigned v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}
// The RIFF size counts "WEBP", the 8-byte chunk header and the data, hence 12 + data.size(). The
// chunk's own length counts only its data.
std::string Riff(const std::string& chunk, const std::string& data) {
    return "RIFF" + Le(static_cast<unsigned>(12 + data.size()), 4) + "WEBP" + chunk + Le(static_cast<unsigned>(data.size()), 4) + data;
}

TEST(ImageSize, Webp) {
    // Three frame-tag bytes, the start code 9D 01 2A, then 16-bit width and height words. The
    // width word 0x4140 holds 320 in its low 14 bits plus a set scaling bit, which the expected
    // 320 shows is masked off.
    const std::string vp8 = std::string("\x10\x02\x00\x9D\x01\x2A", 6) + Le(320 | 0x4000, 2) + Le(200, 2);
    // Lossless: 14 bits of width - 1, then of height - 1.
    const std::string vp8l = "\x2F" + Le((100 - 1) | (50 - 1) << 14, 4);
    // VP8X keeps 24-bit width - 1 and height - 1 after four flag bytes, so 1919 and 1079 give 1920
    // x 1080. A width of 70001 fits 24 bits but is still rejected, as is a VP8X chunk that ends
    // before its height.
    const SizeCase cases[] = {
        {"lossy, scaling bits dropped", Riff("VP8 ", vp8), {320, 200}},
        {"lossless", Riff("VP8L", vp8l), {100, 50}},
        {"extended", Riff("VP8X", std::string(4, '\0') + Le(1919, 3) + Le(1079, 3)), {1920, 1080}},
        {"extended beyond 16 bits", Riff("VP8X", std::string(4, '\0') + Le(70000, 3) + Le(9, 3)), {0, 0}},
        {"lossy without start code", Riff("VP8 ", std::string("\x10\x02\x00\x9D\x01\x2B", 6) + Le(1, 4)), {0, 0}},
        {"lossless without signature", Riff("VP8L", "\x2E" + Le(5, 4)), {0, 0}},
        {"other chunk", Riff("ALPH", std::string(10, '\1')), {0, 0}},
        {"not WebP", "RIFF" + Le(20, 4) + "WAVE" + "VP8L" + Le(5, 4) + vp8l, {0, 0}},
        {"cut", Riff("VP8X", std::string(4, '\0') + Le(1919, 3)), {0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(WebpSizeOf(c.bytes), c.expected) << c.name;
}

TEST(ImageSize, Svg) {
    // Fractions are rounded (120.6 to 121, 39.4 to 39), and commas may separate view box numbers.
    // A view box fills only the side the attributes leave out: width 10 and view box height 32
    // give 10 x 32. Any unit but px gives 0 even when a view box is present. A BOM, the
    // declaration, comments, an svg: prefix and a doctype whose subset holds a quoted ">" are all
    // passed over before the root.
    const SizeCase cases[] = {
        {"width and height", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" height=\"40\"/>", {120, 40}},
        {"pixels, blanks and fractions", "<svg width=' 120.6px ' height=\"39.4px\">", {121, 39}},
        {"view box only", "<svg viewBox=\"0 0 64,32\">", {64, 32}},
        {"attributes before the view box", "<svg width=\"10\" viewBox=\"0 0 64 32\">", {10, 32}},
        {"other units give 0", "<svg width=\"10em\" height=\"50%\" viewBox=\"0 0 64 32\">", {0, 0}},
        {"declaration, comments, doctype with subset",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- <svg width=\"1\"> -->\n<!DOCTYPE svg [ <!ENTITY a \"b>\"> ]>\n"
         "<svg:svg\n  width=\"7\"\theight = \"8\">",
         {7, 8}},
        {"root is not svg", "<html><svg width=\"1\" height=\"1\"></svg></html>", {0, 0}},
        {"text before the root", "x<svg width=\"1\" height=\"1\">", {0, 0}},
        {"negative and huge", "<svg width=\"-5\" height=\"70000\">", {0, 0}},
        {"bad view box", "<svg viewBox=\"0 0 64\">", {0, 0}},
        {"unquoted value ends the tag", "<svg width=5 height=\"6\">", {0, 0}},
        {"unclosed comment", "<!-- <svg width=\"1\" height=\"1\">", {0, 0}},
        {"size on a child only", "<svg><rect width=\"5\" height=\"5\"/></svg>", {0, 0}},
    };
    // Each SVG case is read from its bytes directly, without a file.
    for (const auto& c : cases) EXPECT_EQ(SvgSizeOf(c.bytes), c.expected) << c.name;
}

TEST(ImageSize, GifAndPng) {
    // The 8-byte signature, chunk length 13 and the "IHDR" type make 16 bytes. Big-endian 32-bit
    // width and height follow.
    const std::string png = std::string("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR", 16);
    // Width and height are little-endian right after the six-byte version: 40 01 is 320 and F0 00
    // is 240. "ten bytes only" holds both values yet is rejected, so the reader needs at least 11
    // bytes.
    const SizeCase gif[] = {
        {"GIF89a", std::string("GIF89a\x40\x01\xF0\x00\x00", 11), {320, 240}},
        {"GIF87a", std::string("GIF87a\x02\x00\x03\x00\x00\x00", 12), {2, 3}},
        {"ten bytes only", std::string("GIF89a\x40\x01\xF0\x00", 10), {0, 0}},
        {"not a gif", std::string("GIF90a\x40\x01\xF0\x00\x00", 11), {0, 0}},
    };
    for (const auto& c : gif) EXPECT_EQ(GifSizeOf(c.bytes), c.expected) << c.name;
    // In "low 16 bits kept", width 0x00010010 becomes 16 and height 0x00020008 becomes 8.
    const SizeCase pngs[] = {
        {"IHDR", png + std::string("\x00\x00\x01\x00\x00\x00\x00\xC8", 8), {256, 200}},
        {"low 16 bits kept", png + std::string("\x00\x01\x00\x10\x00\x02\x00\x08", 8), {16, 8}},
        {"no IHDR", std::string("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIDAT", 16) + std::string(8, '\1'), {0, 0}},
        {"bad signature", std::string("\x88PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR", 16) + std::string(8, '\1'), {0, 0}},
        {"cut in the width", png + std::string("\x00\x00", 2), {0, 0}},
    };
    for (const auto& c : pngs) EXPECT_EQ(PngSizeOf(c.bytes), c.expected) << c.name;
}

TEST(ImageSize, FileReaders) {
    test::TempDir dir;
    std::string jpg = dir.Write("a.jpg", Jfif(kSof0)).string();
    EXPECT_EQ(ReadJpegSize(jpg), (TImageSize{0x340, 0x120}));
    std::string gifBytes("GIF89a\x40\x01\xF0\x00\x00", 11);
    EXPECT_EQ(ReadGifSize(dir.Write("b.Gif", gifBytes).string()), (TImageSize{320, 240}));
    // The GIF reader goes by the name as well as by the bytes.
    EXPECT_EQ(ReadGifSize(dir.Write("b.img", gifBytes).string()), (TImageSize{0, 0}));
    // A missing file throws EFOpenError rather than giving a {0, 0} size.
    EXPECT_THROW(ReadPngSize((dir / "missing.png").string()), EFOpenError);

    // By the extension, in any case; other files are not images.
    EXPECT_EQ(ReadImageSizeByExtension(dir.Write("c.JPEG", Jfif(kSof0)).string()), (TImageSize{0x340, 0x120}));
    // The extension's case does not matter: ".Svg" is read as SVG.
    EXPECT_EQ(ReadImageSizeByExtension(dir.Write("d.Svg", "<svg width=\"3\" height=\"4\">").string()),
              (TImageSize{3, 4}));
    // An extension that names no image gives nullopt, which is distinct from the {0, 0} an
    // unreadable image gives.
    EXPECT_EQ(ReadImageSizeByExtension(dir.Write("e.txt", "x").string()), std::nullopt);

    // The frame header must lie within the bytes read: nine full segments
    // (over 512 kB) before it give no size.
    std::string far = kSoi;
    // Each segment carries 65533 data bytes, the most a length field of 65535 allows, so it takes
    // 65537 bytes. Nine of them put the frame header at 589,835.
    for (int i = 0; i < 9; ++i) far += Segment(0xE2, std::string(65533, 'p'));
    // An empty TImageSize{} is the {0, 0} of a frame header that was never reached.
    EXPECT_EQ(ReadJpegSize(dir.Write("far.jpg", far + Segment(0xC0, Frame(5, 6))).string()), (TImageSize{}));
    // Seven segments put the frame header at 2 + 7 * 65537 = 458,761, under 512 kB, and its size
    // is found.
    EXPECT_EQ(ReadJpegSize(dir.Write("near.jpg", far.substr(0, 2 + 7 * 65537) + Segment(0xC0, Frame(5, 6))).string()),
              (TImageSize{6, 5}));
}

TEST(ImageSize, Tag) {
    // The src is copied as given, space included, and alt is always empty.
    EXPECT_EQ(ImageTag("a b.png", {3, 4}), "<img src=\"a b.png\" width=\"3\" height=\"4\" alt=\"\">");
    // The third argument goes just before ">", giving the " />" form. An empty size prints zeros.
    EXPECT_EQ(ImageTag("x.gif", {}, " /"), "<img src=\"x.gif\" width=\"0\" height=\"0\" alt=\"\" />");
}

TEST(PathUtil, RelativeLink) {
    struct Case {
        // Cases are document path, target path, and the link expected from the document's folder
        // to the target.
        const char* doc;
        const char* target;
        const char* link;
    } cases[] = {
        {"/site/docs/a.html", "/site/img/photo.JPEG", "../img/photo.JPEG"},
        {"/site/a.html", "/site/b.html", "b.html"},
        {"/site/a.html", "/site/img/x/p.png", "img/x/p.png"},
        {"/site/docs/deep/a.html", "/other/p.png", "../../../other/p.png"},
        {"/a.html", "/p.png", "p.png"},
        // Folders differing only in case are different folders here.
        {"/site/Img/a.html", "/site/img/p.png", "../img/p.png"},
        // An untitled document has no folder.
        {"新規作成", "/site/img/p.png", "/site/img/p.png"},
    };
    // Each shared leading folder is dropped, and each remaining folder of the document adds one
    // "../". From /site/docs/deep the link to /other climbs three levels.
    for (const auto& c : cases) EXPECT_EQ(RelativeLink(c.doc, c.target), c.link) << c.doc << " -> " << c.target;
}

TEST(PathUtil, Pieces) {
    EXPECT_EQ(ExtractFileName("/a/b/c.html"), "c.html");
    EXPECT_EQ(ExtractFileName("新規作成"), "新規作成");
    EXPECT_EQ(ExtractFileDir("/a/b/c.html"), "/a/b");
    // The root folder keeps its slash rather than becoming empty.
    EXPECT_EQ(ExtractFileDir("/c.html"), "/");
    // Only the last path component is searched for an extension, so a dot in a folder name counts
    // for nothing.
    EXPECT_EQ(ExtractFileExt("/a.b/c"), "");
    // Only the text after the last dot is returned, with its case kept.
    EXPECT_EQ(ExtractFileExt("/a/c.tar.Gz"), ".Gz");
}

}  // namespace
}  // namespace tazel
