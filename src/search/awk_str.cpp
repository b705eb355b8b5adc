// TAWKStr: matcher choice and UnescapeText.
#include "search/awk_str.h"

#include "search/re_char.h"

namespace tazel {

TAWKStr::TAWKStr() { FuzzyCharDicList().push_back(&FuzzyCharDic()); }

void TAWKStr::ChooseMatcher() {
    matcher_ = (LineHeadAnchored() || LineTailAnchored()) ? &TMatchCORE::MatchAnchored : &TMatchCORE::MatchPlain;
}

void TAWKStr::SetRegExp(std::string_view pattern) {
    try {
        TMatchCORE::SetRegExp(pattern);
    } catch (...) {
        ChooseMatcher();  // the current pattern may have fallen back to the empty one
        throw;
    }
    ChooseMatcher();
}

std::string TAWKStr::UnescapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Positions here are one-based: a plain character is copied from offset before - 1, as the pos
    // - before bytes RE_GetChar stepped over.
    std::size_t pos = 1;
    for (;;) {
        std::size_t before = pos;
        int c = RE_GetChar(text, pos);
        if (c == RE_EndOfText) break;
        // After a backslash, RE_ReadEscape consumes the escape from pos and its code is turned
        // back into bytes, so "\t" adds a single tab byte.
        if (c == '\\') out += RE_CodeToStr(RE_ReadEscape(text, pos));
        else out.append(text, before - 1, pos - before);
    }
    return out;
}

}  // namespace tazel
