// The image size readers on real files made by ImageMagick, compared with
// what ImageMagick's identify says: JPEG with and without Exif (a camera's
// layout: no JFIF header, a 30 kB thumbnail before the frame header),
// progressive JPEG, GIF, PNG, WebP, and SVG files as editors write them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/html/image_size.h"
#include "../platform/temp_dir.h"

namespace tazel {
namespace {

bool Installed(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[256];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    pclose(pipe);
    return out;
}

std::string Quote(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// "W H" of the first frame, as identify reads it.
std::string Identify(const std::filesystem::path& file) {
    return Output("identify -format '%w %h\\n' " + Quote(file) + "'[0]' 2>/dev/null");
}

std::string SizeText(TImageSize s) { return std::to_string(s.width) + " " + std::to_string(s.height) + "\n"; }

std::string Be16(std::size_t v) { return {static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)}; }
std::string Be32(std::size_t v) { return Be16(v >> 16) + Be16(v & 0xFFFF); }

// The JPEG `photo` as a camera writes it: SOI, an Exif segment whose second
// directory points at `thumbnail` (itself a JPEG), then the photo's segments
// without its JFIF header.
std::string WithExif(const std::string& photo, const std::string& thumbnail) {
    std::string tiff = "MM" + Be16(42) + Be32(8);
    // IFD0: orientation 1; then IFD1 at 26.
    tiff += Be16(1) + Be16(0x0112) + Be16(3) + Be32(1) + Be16(1) + Be16(0) + Be32(26);
    // IFD1: where the thumbnail starts (56) and its length.
    tiff += Be16(2) + Be16(0x0201) + Be16(4) + Be32(1) + Be32(56) + Be16(0x0202) + Be16(4) + Be32(1) +
            Be32(thumbnail.size()) + Be32(0);
    tiff += thumbnail;
    const std::string data = std::string("Exif\0\0", 6) + tiff;
    std::string rest = photo.substr(2);
    if (rest.size() > 4 && static_cast<unsigned char>(rest[1]) == 0xE0) {  // drop APP0 (JFIF)
        const std::size_t length = static_cast<unsigned char>(rest[2]) << 8 | static_cast<unsigned char>(rest[3]);
        rest.erase(0, 2 + length);
    }
    return std::string("\xFF\xD8\xFF\xE1", 4) + Be16(data.size() + 2) + data + rest;
}

class ImageFilesTest : public testing::Test {
protected:
    void SetUp() override {
        if (!Installed("convert") || !Installed("identify"))
            GTEST_SKIP() << "ImageMagick is not installed (apt-get install imagemagick)";
    }
    std::filesystem::path Make(const std::string& name, const std::string& arguments) {
        const auto file = dir / name;
        EXPECT_EQ(std::system(("convert " + arguments + " " + Quote(file) + " 2>/dev/null").c_str()), 0) << name;
        return file;
    }
    void ExpectIdentified(const std::filesystem::path& file, const std::string& want) {
        const std::string identified = Identify(file);
        EXPECT_EQ(identified, want) << file.filename() << ": identify";
        const std::optional<TImageSize> size = ReadImageSizeByExtension(file.string());
        ASSERT_TRUE(size.has_value()) << file.filename();
        EXPECT_EQ(SizeText(*size), identified) << file.filename();
    }
    test::TempDir dir;
};

TEST_F(ImageFilesTest, SizesAgreeWithIdentify) {
    const auto plain = Make("plain.jpg", "-size 123x45 gradient:red-blue");
    ExpectIdentified(plain, "123 45\n");
    ExpectIdentified(Make("progressive.JPEG", "-size 301x77 gradient: -interlace JPEG"), "301 77\n");
    ExpectIdentified(Make("a.gif", "-size 31x17 xc:blue"), "31 17\n");
    ExpectIdentified(Make("a.png", "-size 640x1 xc:green"), "640 1\n");
    ExpectIdentified(Make("lossy.webp", "-size 333x222 gradient: -quality 80"), "333 222\n");
    ExpectIdentified(Make("lossless.webp", "-size 257x129 xc:red -define webp:lossless=true"), "257 129\n");
    ExpectIdentified(Make("alpha.webp", "-size 70x30 xc:none -fill red -draw 'rectangle 5,5 20,20'"), "70 30\n");
}

TEST_F(ImageFilesTest, ExifPhotoWithAThirtyKilobyteThumbnail) {
    const auto photo = Make("photo.jpg", "-size 1600x1200 gradient:yellow-navy -quality 85");
    const auto thumb = Make("thumb.jpg", "-seed 1 -size 160x120 xc: +noise Random -quality 90");
    const std::string thumbnail = dir.Read("thumb.jpg");
    ASSERT_GE(thumbnail.size(), 30000u);
    ASSERT_LE(thumbnail.size(), 60000u);
    const auto exif = dir.Write("IMG_0001.JPG", WithExif(dir.Read("photo.jpg"), thumbnail));
    // No JFIF header at offset 6, the frame header far beyond the first kilobyte.
    const std::string bytes = dir.Read("IMG_0001.JPG");
    EXPECT_EQ(bytes.substr(6, 4), "Exif");
    EXPECT_GT(bytes.rfind("\xFF\xC0"), 30000u);
    ExpectIdentified(exif, "1600 1200\n");
    EXPECT_EQ(Output("identify -format '%[EXIF:Orientation]' " + Quote(exif) + " 2>/dev/null"), "1");

    // The same with a progressive photo.
    Make("photo2.jpg", "-size 800x600 gradient: -interlace JPEG");
    ExpectIdentified(dir.Write("IMG_0002.jpeg", WithExif(dir.Read("photo2.jpg"), thumbnail)), "800 600\n");
}

TEST_F(ImageFilesTest, SvgFilesAgreeWithIdentify) {
    // ImageMagick does not write SVG without a tracing program; these are
    // written as drawing programs write them, and identify reads them back.
    struct {
        const char* name;
        const char* text;
        const char* want;
    } const cases[] = {
        {"sized.svg",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<!-- Created with a drawing program -->\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" height=\"40\" version=\"1.1\">"
         "<rect width=\"120\" height=\"40\" fill=\"red\"/></svg>\n",
         "120 40\n"},
        {"pixels.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50px\" height=\"20px\" viewBox=\"0 0 5 2\"/>",
         "50 20\n"},
        {"viewbox.svg",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
         "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 64 32\"><circle r=\"3\"/></svg>",
         "64 32\n"},
    };
    for (const auto& c : cases) ExpectIdentified(dir.Write(c.name, c.text), c.want);
}

}  // namespace
}  // namespace tazel
