// The abbreviation expander on arbitrary text with arbitrary layout
// settings: it must end (the bounds on repetition, nesting and size hold),
// give the same result twice, keep the caret inside the text, and either
// succeed or fail with one line of message and no text. Finding the start
// of an abbreviation in the same text must stay inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/html/abbreviation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 2048) return 0;
    const unsigned b = data[0];
    tazel::TAbbreviationOptions o;
    o.Xhtml = b & 1;
    o.Indent = (b & 2) ? std::string((b >> 4) & 7, ' ') : "\t";
    o.LineBreak = (b & 4) ? "\r\n" : "\n";
    o.LinePrefix = (b & 8) ? "  " : "";
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const tazel::TAbbreviationResult r = tazel::ExpandAbbreviation(text, o);
    const tazel::TAbbreviationResult again = tazel::ExpandAbbreviation(text, o);
    if (r.Ok != again.Ok || r.Text != again.Text || r.Caret != again.Caret || r.Error != again.Error) std::abort();
    if (r.Ok) {
        if (r.Caret > r.Text.size() || !r.Error.empty()) std::abort();
        if (r.Text.size() > 4 * 1024 * 1024) std::abort();
    } else {
        if (!r.Text.empty() || r.Error.empty()) std::abort();
        if (r.Error.find('\n') != std::string::npos || r.Error.find('\r') != std::string::npos) std::abort();
    }
    for (std::size_t end : {text.size(), text.size() / 2}) {
        if (tazel::AbbreviationStart(text, end) > end) std::abort();
    }
    return 0;
}
