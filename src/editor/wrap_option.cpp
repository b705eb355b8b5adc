// The word-wrap options: defaults, clamping and change reports.
#include "editor/wrap_option.h"

#include <algorithm>

namespace tazel {

// 、。，．・？！゛゜ヽヾゝゞ々ー）］｝」』!),.:;?]}｡｣､･ｰﾞﾟ
const char* const TEditorWrapOption::kDefaultFollowStr =
    "\x81\x41\x81\x42\x81\x43\x81\x44\x81\x45\x81\x48\x81\x49\x81\x4a\x81\x4b\x81\x52"
    "\x81\x53\x81\x54\x81\x55\x81\x58\x81\x5b\x81\x6a\x81\x6e\x81\x70\x81\x76\x81\x78"
    "!),.:;?]}\xa1\xa3\xa4\xa5\xb0\xde\xdf";
// （［｛「『([{｢
const char* const TEditorWrapOption::kDefaultLeadStr = "\x81\x69\x81\x6d\x81\x6f\x81\x75\x81\x77([{\xa2";
// 、。，．,.｡､
const char* const TEditorWrapOption::kDefaultPunctuationStr = "\x81\x41\x81\x42\x81\x43\x81\x44,.\xa1\xa4";

// The three character sets start from the code page 932 defaults; the flags start false and the
// width at 80, from the member initializers.
TEditorWrapOption::TEditorWrapOption()
    : FFollowStr(kDefaultFollowStr), FLeadStr(kDefaultLeadStr), FPunctuationStr(kDefaultPunctuationStr) {}

// Copying onto itself returns without a report; otherwise the fields are written directly, not
// through the setters, so exactly one Changed follows even when every value was already equal.
void TEditorWrapOption::Assign(const TEditorWrapOption& source) {
    if (&source == this) return;
    FFollowRetMark = source.FFollowRetMark;
    FFollowPunctuation = source.FFollowPunctuation;
    FFollowStr = source.FFollowStr;
    FLeading = source.FLeading;
    FLeadStr = source.FLeadStr;
    FPunctuationStr = source.FPunctuationStr;
    FWordBreak = source.FWordBreak;
    FWrapByte = source.FWrapByte;
    Changed();
}

void TEditorWrapOption::SetWrapByte(int v) {
    // Clamping comes before the comparison: with the width at 250, SetWrapByte(300) clamps to 250,
    // matches the current width and reports nothing.
    v = std::clamp(v, kMinWrapByte, kMaxWrapByte);
    if (v == FWrapByte) return;
    FWrapByte = v;
    Changed();
}

}  // namespace tazel
