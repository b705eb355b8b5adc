// Image header readers and the image tag; relative links between files.
#include <gtest/gtest.h>

#include <string>

#include "app/image_size.h"
#include "app/path_util.h"
#include "platform/file_util.h"
#include "../platform/temp_dir.h"

namespace tazel {
namespace {

std::string Jfif(std::string afterHeader) {
    std::string s("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
    return s + afterHeader;
}
// Start of frame: length 17, precision 8, height 0x0120, width 0x0340.
const std::string kSof0("\xFF\xC0\x00\x11\x08\x01\x20\x03\x40", 9);

struct SizeCase {
    const char* name;
    std::string bytes;
    TImageSize expected;
};

TEST(ImageSize, Jpeg) {
    const SizeCase cases[] = {
        {"baseline frame", Jfif(kSof0), {0x340, 0x120}},
        {"progressive frame", Jfif(std::string("\xFF\xC2\x00\x11\x08\x00\x10\x00\x20", 9)), {0x20, 0x10}},
        {"segment length 11", Jfif(std::string("\xFF\xC0\x00\x0B\x08\x00\x05\x00\x07", 9)), {7, 5}},
        {"other length skipped", Jfif(std::string("\xFF\xC0\x00\x12\x08\x00\x05\x00\x07", 9)), {0, 0}},
        {"Exif header gets no size", std::string("\xFF\xD8\xFF\xE1\x00\x10""Exif", 10) + kSof0, {0, 0}},
        {"huffman table with zero stops", Jfif(std::string("\xFF\xC4\x00", 3) + kSof0), {0, 0}},
        {"huffman table with class byte goes on", Jfif(std::string("\xFF\xC4\x01", 3) + kSof0), {0x340, 0x120}},
        {"frame beyond 1024 bytes", Jfif(std::string(1100, '\0') + kSof0), {0, 0}},
        {"frame cut by the end", Jfif(kSof0.substr(0, 7)), {0, 0}},
        {"marker byte last", Jfif("\xFF"), {0, 0}},
        {"too short for a header", "\xFF\xD8", {0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(JpegSizeOf(c.bytes), c.expected) << c.name;
}

TEST(ImageSize, GifAndPng) {
    const std::string png = std::string("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR", 16);
    const SizeCase gif[] = {
        {"GIF89a", std::string("GIF89a\x40\x01\xF0\x00\x00", 11), {320, 240}},
        {"GIF87a", std::string("GIF87a\x02\x00\x03\x00\x00\x00", 12), {2, 3}},
        {"ten bytes only", std::string("GIF89a\x40\x01\xF0\x00", 10), {0, 0}},
        {"not a gif", std::string("GIF90a\x40\x01\xF0\x00\x00", 11), {0, 0}},
    };
    for (const auto& c : gif) EXPECT_EQ(GifSizeOf(c.bytes), c.expected) << c.name;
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
    EXPECT_THROW(ReadPngSize((dir / "missing.png").string()), EFOpenError);
}

TEST(ImageSize, Tag) {
    EXPECT_EQ(ImageTag("a b.png", {3, 4}), "<img src=\"a b.png\" width=\"3\" height=\"4\" alt=\"\">");
    EXPECT_EQ(ImageTag("x.gif", {}, " /"), "<img src=\"x.gif\" width=\"0\" height=\"0\" alt=\"\" />");
}

TEST(PathUtil, RelativeLink) {
    struct Case {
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
    for (const auto& c : cases) EXPECT_EQ(RelativeLink(c.doc, c.target), c.link) << c.doc << " -> " << c.target;
}

TEST(PathUtil, Pieces) {
    EXPECT_EQ(ExtractFileName("/a/b/c.html"), "c.html");
    EXPECT_EQ(ExtractFileName("新規作成"), "新規作成");
    EXPECT_EQ(ExtractFileDir("/a/b/c.html"), "/a/b");
    EXPECT_EQ(ExtractFileDir("/c.html"), "/");
    EXPECT_EQ(ExtractFileExt("/a.b/c"), "");
    EXPECT_EQ(ExtractFileExt("/a/c.tar.Gz"), ".Gz");
}

}  // namespace
}  // namespace tazel
