// Pixel sizes from the headers of JPEG (JFIF), GIF and PNG files, for the
// image tags. Each reader looks only at a bounded prefix of the file, so a
// huge or hostile file costs nothing and is never read out of bounds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tazel {

struct TImageSize {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    friend bool operator==(const TImageSize&, const TImageSize&) = default;
};

// The sizes found in the first bytes of a file (0 x 0 when none).
TImageSize JpegSizeOf(std::string_view head);
TImageSize GifSizeOf(std::string_view head);
TImageSize PngSizeOf(std::string_view head);

// How many bytes of a file the readers look at.
inline constexpr std::size_t kImageHeadBytes = 1040;

// The readers on files. A file that cannot be opened raises the platform's
// EFOpenError. ReadGifSize gives 0 x 0 unless the path ends in ".gif"
// (any case).
TImageSize ReadJpegSize(const std::string& path);
TImageSize ReadGifSize(const std::string& path);
TImageSize ReadPngSize(const std::string& path);

// <img src="SRC" width="W" height="H" alt=""END>
std::string ImageTag(std::string_view src, TImageSize size, std::string_view xhtmlEnd = {});

}  // namespace tazel
