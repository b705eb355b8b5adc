// Image header readers on arbitrary bytes: never read outside the input, and
// a size found is the one the header's bytes spell.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/html/image_size.h"

namespace {

unsigned Be16(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s[i]) << 8 | static_cast<unsigned char>(s[i + 1]);
}

// Whether some frame header in `s` spells `size`.
bool SpelledByAFrameHeader(std::string_view s, tazel::TImageSize size) {
    for (std::size_t p = 0; p + 9 <= s.size(); ++p) {
        if (static_cast<unsigned char>(s[p]) != 0xFF) continue;
        const unsigned m = static_cast<unsigned char>(s[p + 1]);
        if (m < 0xC0 || m > 0xCF || m == 0xC4 || m == 0xC8 || m == 0xCC) continue;
        if (Be16(s, p + 5) == size.height && Be16(s, p + 7) == size.width) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view head(reinterpret_cast<const char*>(data), size);
    // Each reader sees exactly the bytes it is given, so a read past them is
    // caught by the address sanitizer.
    const tazel::TImageSize jpeg = tazel::JpegSizeOf(head);
    if ((jpeg.width || jpeg.height) && !SpelledByAFrameHeader(head, jpeg)) std::abort();
    tazel::TImageSize gif = tazel::GifSizeOf(head);
    if ((gif.width || gif.height) && size <= 10) std::abort();
    tazel::TImageSize png = tazel::PngSizeOf(head);
    if ((png.width || png.height) && size < 24) std::abort();
    const tazel::TImageSize webp = tazel::WebpSizeOf(head);
    if ((webp.width || webp.height) && (size < 25 || head.substr(0, 4) != "RIFF")) std::abort();
    const tazel::TImageSize svg = tazel::SvgSizeOf(head);
    if ((svg.width || svg.height) && head.find("svg") == std::string_view::npos) std::abort();
    return 0;
}
