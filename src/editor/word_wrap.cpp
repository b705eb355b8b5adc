// Cutting lines into rows: see word_wrap.h.
#include "editor/word_wrap.h"

#include <algorithm>
#include <cstring>

#include "platform/sjis.h"

namespace tazel {

const std::bitset<256>& DefaultWordDelimiters() {
    static const std::bitset<256> set = [] {
        std::bitset<256> s;
        for (int c = 0; c <= 32; ++c) s.set(static_cast<std::size_t>(c));
        for (unsigned char c : std::string_view("!\"#$%&'()*+,-./:;<=>?@[\\]^`{|}~")) s.set(c);
        s.set(127);
        s.set(128);
        for (int c = 160; c <= 165; ++c) s.set(static_cast<std::size_t>(c));
        for (int c = 253; c <= 255; ++c) s.set(static_cast<std::size_t>(c));
        return s;
    }();
    return set;
}

// ---- character sets ----

TWrapCharSet::TWrapCharSet(std::string_view chars) {
    for (std::size_t i = 0; i < chars.size();) {
        const std::size_t n = CharLengthAt(chars, i);
        const auto b0 = static_cast<unsigned char>(chars[i]);
        if (n == 2) pairs_.push_back(static_cast<uint16_t>(b0 << 8 | static_cast<unsigned char>(chars[i + 1])));
        else single_.set(b0);
        i += n;
    }
    std::sort(pairs_.begin(), pairs_.end());
}

bool TWrapCharSet::Contains(std::string_view ch) const noexcept {
    if (ch.size() == 1) return single_[static_cast<unsigned char>(ch[0])];
    if (ch.size() != 2) return false;
    const auto code = static_cast<uint16_t>(static_cast<unsigned char>(ch[0]) << 8 | static_cast<unsigned char>(ch[1]));
    return std::binary_search(pairs_.begin(), pairs_.end(), code);
}

// ---- column cursor ----

void TColumnCursor::Reset(std::string_view text, int maxColumns) {
    text_ = text;
    // The array bounds the map; a TAB never reaches past the wrap width, so
    // the map never runs more than one column beyond the limit.
    maxColumns = std::clamp(maxColumns, 0, static_cast<int>(kinds_.size()) - 2);
    int w = 0;
    std::size_t i = 0;
    const std::size_t n = text.size();
    const std::size_t reach = std::min(n, static_cast<std::size_t>(maxColumns) + 1);
    direct_ = std::memchr(text.data(), '\t', reach) == nullptr;
    if (direct_) {
        const auto* b = reinterpret_cast<const unsigned char*>(text.data());
        const std::size_t limit = static_cast<std::size_t>(maxColumns);
        std::fill_n(lead_.begin(), limit / 64 + 1, 0);
        while (i < n && i < limit) {
            if (IsDBCSLeadByte(b[i]) && i + 1 < n) {
                lead_[i >> 6] |= uint64_t{1} << (i & 63);
                i += 2;
            } else {
                ++i;
            }
        }
        width_ = static_cast<int>(i);
        complete_ = i >= n;
        col_ = 1;
        return;
    }
    while (i < n && w < maxColumns) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto at = static_cast<uint32_t>(i);
        if (c == '\t') {
            int stop = (w / tab_ + 1) * tab_;
            // With word wrap on a TAB stops at the wrap width.
            if (stop > wrapByte_) stop = std::max(wrapByte_, w + 1);
            stop = std::min(stop, static_cast<int>(kinds_.size()));
            kinds_[static_cast<std::size_t>(w)] = TColumnKind::Delimiter;
            start_[static_cast<std::size_t>(w++)] = at;
            while (w < stop) {
                kinds_[static_cast<std::size_t>(w)] = TColumnKind::TabFill;
                start_[static_cast<std::size_t>(w++)] = at;
            }
            ++i;
        } else if (IsDBCSLeadByte(c) && i + 1 < n) {
            kinds_[static_cast<std::size_t>(w)] = TColumnKind::DoubleLead;
            start_[static_cast<std::size_t>(w++)] = at;
            kinds_[static_cast<std::size_t>(w)] = TColumnKind::DoubleTrail;
            start_[static_cast<std::size_t>(w++)] = at;
            i += 2;
        } else {
            kinds_[static_cast<std::size_t>(w)] = (*delimiters_)[c] ? TColumnKind::Delimiter : TColumnKind::Word;
            start_[static_cast<std::size_t>(w++)] = at;
            ++i;
        }
    }
    width_ = w;
    complete_ = i >= n;
    col_ = 1;
}

std::size_t TColumnCursor::BytesThrough(int col) const noexcept {
    if (col < 1) return 0;
    if (col > width_) return width_ == 0 ? 0 : BytesThrough(width_);
    const auto k = static_cast<std::size_t>(col - 1);
    switch (KindAt(col)) {
    case TColumnKind::DoubleLead: return StartOf(k);  // the character is not yet complete
    case TColumnKind::DoubleTrail: return StartOf(k) + 2;
    default: return StartOf(k) + 1;
    }
}

std::string_view TColumnCursor::CharAt(int col) const noexcept {
    const TColumnKind k = KindAt(col);
    if (k == TColumnKind::None) return {};
    const std::size_t at = StartOf(static_cast<std::size_t>(col - 1));
    return text_.substr(at, k == TColumnKind::DoubleLead || k == TColumnKind::DoubleTrail ? 2 : 1);
}

std::string_view TColumnCursor::NextChar() const noexcept {
    // After a double-byte character's first half comes its second half,
    // which is the same character: the next one starts after it.
    return CharAt(Kind() == TColumnKind::DoubleLead ? col_ + 2 : col_ + 1);
}

// ---- the wrapper ----

TWordWrapper::TWordWrapper(const TEditorWrapOption& option, int tabSpaceCount, const std::bitset<256>& delimiters)
    : wrapByte_(std::clamp(option.WrapByte(), TEditorWrapOption::kMinWrapByte, TEditorWrapOption::kMaxWrapByte)),
      tab_(tabSpaceCount < 1 ? 1 : tabSpaceCount),
      followRetMark_(option.FollowRetMark()),
      followPunctuation_(option.FollowPunctuation()),
      leading_(option.Leading()),
      wordBreak_(option.WordBreak()),
      follow_(option.FollowStr()),
      lead_(option.LeadStr()),
      punctuation_(option.PunctuationStr()),
      delimiters_(&delimiters) {}

std::size_t TWordWrapper::NextCut(TColumnCursor& cur, std::string_view rest) const {
    const int w = wrapByte_;
    if (rest.empty()) return 0;
    // Without a TAB a row is as wide as it is long.
    if (FitsOneRow(rest)) return 0;
    // Enough columns for the hanging punctuation and a look past it.
    cur.Reset(rest, w + 8);
    // 1-2: the last column that fits; the rest fits when that is past it.
    cur.MoveTo(w);
    if (cur.AtTerminator()) return 0;
    if (cur.Kind() == TColumnKind::DoubleLead) {
        // 3: a double-byte character never straddles two rows.
        cur.Prev();
    } else if (wordBreak_ && !(cur.Complete() && cur.Width() <= w)) {
        // 4: back to a word boundary, but not before a third of the width.
        while (cur.Col() > w / 3) {
            const TColumnKind k = cur.Kind();
            if (k == TColumnKind::Delimiter || k == TColumnKind::TabFill || k == TColumnKind::DoubleTrail) break;
            cur.PrevChar();
        }
    }
    if (followPunctuation_) {
        // 5: punctuation may hang up to two columns past the width.
        while (cur.Col() < w + 2) {
            const std::string_view next = cur.NextChar();
            if (next.empty() || !punctuation_.Contains(next)) break;
            cur.Next();
            if (cur.Kind() == TColumnKind::DoubleLead) cur.Next();
        }
    }
    if (leading_ && !(cur.Complete() && cur.Col() >= cur.Width())) {
        // 6: no opening bracket at a row's end, no closing mark at a row's
        // start, but never back before four fifths of the width.
        const int limit = (w / 5) * 4;
        while (cur.Col() > limit && lead_.Contains(cur.Char())) cur.PrevChar();
        const std::string_view next = cur.NextChar();
        if (!next.empty() && follow_.Contains(next)) {
            while (cur.Col() > limit && (lead_.Contains(cur.Char()) || follow_.Contains(cur.NextChar())))
                cur.PrevChar();
        }
    }
    // The limits keep the cursor well past column 1; a row is never empty.
    return std::max<std::size_t>(cur.Bytes(), 1);
}

int TWordWrapper::RowCount(std::string_view line) const {
    if (line.empty()) return 1;
    if (FitsOneRow(line)) return 1;
    int rows = 0;
    CutLine(line, [&rows](std::string_view, bool) { ++rows; });
    return rows;
}

}  // namespace tazel
