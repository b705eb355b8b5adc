// The tag-removal steps on arbitrary bytes with arbitrary boxes, against a
// plain reference that searches every marker from the start of the text
// again after each change: the results and the warnings must agree, and no
// step may loop forever or read outside the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/edit/edit_html_form.h"

namespace {

using tazel::TTagRemovalOptions;

// Removes each span from the first `start` to the end of the first `end`, then searches both again
// from the beginning of the text. The end is also found from the beginning rather than from `s`.
// So when an end marker stands before the first start, the function returns false and leaves the
// rest of the text in place.
bool Block(std::string& t, std::string_view start, std::string_view end) {
    for (;;) {
        const std::size_t s = t.find(start);
        if (s == std::string::npos) return true;
        const std::size_t e = t.find(end);
        if (e == std::string::npos || e < s) return false;
        // For example, "a<!--b-->c" gives s=1 and e=6, so 8 bytes are erased and "ac" is left.
        t.erase(s, e + end.size() - s);
    }
}

// The steps run in a fixed order on a copy of the text. A warning is added only when its block
// step fails.
std::string Reference(std::string t, const TTagRemovalOptions& o, std::vector<std::string>& warnings) {
    if (o.Scripts && !Block(t, "<script", "</script>")) warnings.emplace_back("<script></script>");
    if (o.Styles && !Block(t, "<style", "</style>")) warnings.emplace_back("<style></style>");
    if (o.Comments && !Block(t, "<!--", "-->")) warnings.emplace_back("<!-- -->");
    if (o.Images) {
        for (;;) {
            const std::size_t s = t.find("<img");
            if (s == std::string::npos) break;
            const std::size_t gt = t.find('>', s);
            if (gt == std::string::npos) break;
            // "--" goes in before the '>' first, so that `s + 1` still points just after the '<'.
            // "<img x>" becomes "<!--img x-->", which no longer matches "<img", so the loop moves
            // on.
            if (o.CommentImagesOut) {
                t.insert(gt, "--");
                t.insert(s + 1, "!--");
            } else {
                t.erase(s, gt + 1 - s);
            }
        }
    }
    if (o.KeepAddresses && o.AllTags) {
        for (const char* scheme : {"http://", "ftp://"}) {
            const std::string opening = std::string("<a href=\"") + scheme;
            for (std::size_t from = 0;;) {
                const std::size_t s = t.find(opening, from);
                if (s == std::string::npos) break;
                const std::size_t close = t.find('"', s + 9);
                if (close == std::string::npos) break;
                t.insert(close, "]<");
                t.insert(s + 9, ">[");
                from = s + 9;
            }
        }
    }
    // Tags are stripped only when AllTags is set.
    if (!o.AllTags) return t;
    std::string out;
    // Copies the text before each '<' and drops everything through the next '>'. A '<' with no
    // later '>' ends the loop, and the rest is kept as it is.
    for (;;) {
        const std::size_t lt = t.find('<');
        if (lt == std::string::npos) break;
        const std::size_t gt = t.find('>', lt);
        if (gt == std::string::npos) break;
        out += t.substr(0, lt);
        t.erase(0, gt + 1);
    }
    return out + t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 4096) return 0;
    // Each of the seven low bits of the first byte turns one option on.
    const unsigned b = data[0];
    TTagRemovalOptions o;
    o.Scripts = b & 1;
    o.Styles = b & 2;
    o.Comments = b & 4;
    o.Images = b & 8;
    o.CommentImagesOut = b & 16;
    o.KeepAddresses = b & 32;
    o.AllTags = b & 64;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    std::vector<std::string> warnings;
    const std::string got =
        tazel::RemoveHtmlTags(text, o, [&](std::string_view m) { warnings.emplace_back(m); });
    std::vector<std::string> wantWarnings;
    const std::string want = Reference(text, o, wantWarnings);
    // The output and the warning list, in order, must both equal the reference's.
    if (got != want || warnings != wantWarnings) std::abort();
    // Only commenting images out and bracketing addresses add bytes.
    if (!o.CommentImagesOut && !(o.KeepAddresses && o.AllTags) && got.size() > text.size()) std::abort();
    return 0;
}
