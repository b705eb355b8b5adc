// Pixel sizes from the headers of JPEG, GIF, PNG, WebP and SVG files, for the
// image tags. Each reader looks only at a bounded prefix of the file, so a
// huge or hostile file costs little and is never read out of bounds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tazel {

struct TImageSize {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    friend bool operator==(const TImageSize&, const TImageSize&) = default;
};

// The sizes found in the first bytes of a file (0 x 0 when none).
// JPEG: the segments are walked from the start of the image to the first
// frame header (baseline, extended, progressive or lossless), so an Exif
// photo whose frame header stands behind a large thumbnail gets its size.
TImageSize JpegSizeOf(std::string_view head);
TImageSize GifSizeOf(std::string_view head);
TImageSize PngSizeOf(std::string_view head);
// WebP: the lossy (VP8), lossless (VP8L) and extended (VP8X) forms. A side
// above 65535 pixels cannot be told and gives 0 x 0.
TImageSize WebpSizeOf(std::string_view head);
// SVG: the width and height attributes of the root element when they are in
// pixels (with "px" or without a unit; a fraction is rounded); a missing one
// is taken from the viewBox; any other unit gives 0 for that side.
TImageSize SvgSizeOf(std::string_view head);

// How many bytes of a file the readers look at. A JPEG's application
// segments (Exif with its thumbnail, colour profiles) come before the frame
// header, each up to 64 kB.
inline constexpr std::size_t kJpegHeadBytes = 512 * 1024;
inline constexpr std::size_t kSvgHeadBytes = 64 * 1024;

// The readers on files. A file that cannot be opened raises the platform's
// EFOpenError. ReadGifSize gives 0 x 0 unless the path ends in ".gif"
// (any case).
TImageSize ReadJpegSize(const std::string& path);
TImageSize ReadGifSize(const std::string& path);
TImageSize ReadPngSize(const std::string& path);
TImageSize ReadWebpSize(const std::string& path);
TImageSize ReadSvgSize(const std::string& path);

// The size of an image file chosen by its extension (any case): .jpg,
// .jpeg, .gif, .png, .webp, .svg. Nothing when the extension is none of
// these (the file is not taken for an image).
std::optional<TImageSize> ReadImageSizeByExtension(const std::string& path);

// <img src="SRC" width="W" height="H" alt=""END>
std::string ImageTag(std::string_view src, TImageSize size, std::string_view xhtmlEnd = {});

}  // namespace tazel
