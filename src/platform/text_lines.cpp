// The one line splitter of the program.
#include "platform/text_lines.h"

namespace tazel {

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // Ending when start reaches the size keeps a final line end from adding an empty line: "a\n"
    // leaves start at 2, giving only "a".
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        // A CR directly followed by LF is one line end, so "a\r\nb" gives no empty line between
        // them.
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

std::vector<std::string> SplitLineCopies(std::string_view text) {
    const std::vector<std::string_view> views = SplitLines(text);
    return {views.begin(), views.end()};
}

}  // namespace tazel
