// A plain model of a document's text for the random tests of the line store
// (the property test and the fuzz target): the text as one string with a
// CR LF after every line, and ReplaceRows done on that string.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tazel::test {

// Every CR LF, lone CR and lone LF made CR LF.
inline std::string NormalizeBreaks(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += "\r\n";
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else if (s[i] == '\n') {
            out += "\r\n";
        } else {
            out += s[i];
        }
    }
    return out;
}

// Start offsets of the rows of a normalized text, plus its size at the end.
inline std::vector<std::size_t> RowStarts(const std::string& t) {
    std::vector<std::size_t> starts;
    for (std::size_t p = 0; p < t.size();) {
        starts.push_back(p);
        const std::size_t e = t.find("\r\n", p);
        p = e == std::string::npos ? t.size() : e + 2;
    }
    starts.push_back(t.size());
    return starts;
}

inline bool EndsWithCrLf(const std::string& t) { return t.size() >= 2 && t.compare(t.size() - 2, 2, "\r\n") == 0; }

// The document's ReplaceRows(row, count, text) done on the model. Answers
// false, leaving the model alone, where the document changes nothing: rows
// outside the text, an empty change, or nothing added after a last line
// without a break.
inline bool ReplaceRowsInModel(std::string& model, int row, int count, std::string_view text) {
    const std::vector<std::size_t> starts = RowStarts(model);
    const int n = static_cast<int>(starts.size()) - 1;
    if (row < 0 || count < 0 || row + count > n || (count == 0 && text.empty())) return false;
    const bool eofLast = !model.empty() && !EndsWithCrLf(model);
    if (count == 0 && row == n && eofLast) return false;
    model = model.substr(0, starts[static_cast<std::size_t>(row)]) + NormalizeBreaks(text) +
            model.substr(starts[static_cast<std::size_t>(row + count)]);
    return true;
}

}  // namespace tazel::test
