// Cutting text into lines at CR LF, a lone CR and a lone LF: the three line
// ends a document, a keyword list or a macro file may mix. A final line end
// makes no extra empty line, and an empty text has no lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tazel {

// The lines of `text`, without their line ends, pointing into `text`.
std::vector<std::string_view> SplitLines(std::string_view text);
// The same lines as copies, for callers that keep or change them.
std::vector<std::string> SplitLineCopies(std::string_view text);

}  // namespace tazel
