// What the benchmarks that drive a whole document share: clocks in
// milliseconds, a canvas that only counts the bytes drawn, and a large
// generated HTML page of a given number of rows.
#pragma once

#include <time.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editor/canvas.h"
#include "paint_html.h"

namespace tazel::bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// This thread's processor time in milliseconds: on a machine shared with
// other work the wall time of a step can be many times its own cost.
inline double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Paints nowhere: the view's work without the rasterising.
class NullCanvas final : public Canvas {
public:
    void FillRect(const TRect&, TColor) override {}
    void TextOut(int, int, std::string_view b, int, TColor, TColor, TFontStyles, const TRect&) override {
        bytes += b.size();
    }
    void Polyline(const std::vector<TPoint>&, TColor, int) override {}
    void DrawImage(int, int, const TMonoImage&, TColor, TColor) override {}
    std::size_t bytes = 0;
};

// `rows` rows of about 33 bytes (a 1,000-row block repeated).
inline std::string HugeText(int rows) {
    const std::string block = GenerateHtml(1000, 30);
    std::string t;
    t.reserve(block.size() / 1000 * static_cast<std::size_t>(rows) + block.size());
    while (rows >= 1000) {
        t += block;
        rows -= 1000;
    }
    std::size_t p = 0;
    for (int r = 0; r < rows; ++r) p = block.find("\r\n", p) + 2;
    t.append(block, 0, p);
    return t;
}

}  // namespace tazel::bench
