// The document the editor benchmarks work on: mixed ASCII and Shift_JIS rows
// of about 40 bytes, like HTML written by hand.
#pragma once

#include <string>

namespace tazel::bench {

inline std::string MakeEditorText(int rows) {
    const std::string a = "\x82\xa0\x82\xa2";  // あい
    std::string t;
    t.reserve(static_cast<std::size_t>(rows) * 44);
    for (int i = 0; i < rows; ++i) {
        t += "<p class=\"x\">";
        t += a;
        t += std::to_string(i);
        t += (i % 3 == 0) ? "\tmore text here</p>" : " text</p>";
        t += "\r\n";
    }
    return t;
}

}  // namespace tazel::bench
