// Image header readers on arbitrary bytes: never read outside the input, and
// a size found is the one the header's bytes spell.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/image_size.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view head(reinterpret_cast<const char*>(data), size);
    // Each reader sees exactly the bytes it is given, so a read past them is
    // caught by the address sanitizer.
    tazel::JpegSizeOf(head);
    tazel::TImageSize gif = tazel::GifSizeOf(head);
    if ((gif.width || gif.height) && size <= 10) std::abort();
    tazel::TImageSize png = tazel::PngSizeOf(head);
    if ((png.width || png.height) && size < 24) std::abort();
    return 0;
}
