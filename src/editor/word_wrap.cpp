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
        if (n == 2) {
            uint16_t& row = pairRow_[b0];
            if (row == 0) {
                pairs_.emplace_back();
                row = static_cast<uint16_t>(pairs_.size());
            }
            pairs_[row - 1u].set(static_cast<unsigned char>(chars[i + 1]));
        } else {
            single_.set(b0);
        }
        i += n;
    }
}

bool TWrapCharSet::Contains(std::string_view ch) const noexcept {
    if (ch.size() == 1) return single_[static_cast<unsigned char>(ch[0])];
    if (ch.size() != 2) return false;
    const uint16_t row = pairRow_[static_cast<unsigned char>(ch[0])];
    return row != 0 && pairs_[row - 1u][static_cast<unsigned char>(ch[1])];
}

// ---- column cursor ----

namespace {

// The bytes that can lead a double-byte character and the TABs, among the
// 64 at `p`.
struct ByteMasks {
    uint64_t leads = 0;
    uint64_t tabs = 0;
};
ByteMasks MasksOf(const char* p) noexcept {
    ByteMasks m;
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8('\t');
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const uint32_t leads = detail::RangeMask16(v, 0x81, 0x9F) | detail::RangeMask16(v, 0xE0, 0xFC);
        m.leads |= uint64_t{leads} << (16 * k);
        m.tabs |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, tab)))} << (16 * k);
    }
#else
    for (std::size_t k = 0; k < kMaskBlock; ++k) {
        const auto c = static_cast<unsigned char>(p[k]);
        if (IsDBCSLeadByte(c)) m.leads |= uint64_t{1} << k;
        if (c == '\t') m.tabs |= uint64_t{1} << k;
    }
#endif
    return m;
}

}  // namespace

void TColumnCursor::Reset(std::string_view text, int maxColumns) {
    text_ = text;
    // The array bounds the map; a TAB never reaches past the wrap width, so
    // the map never runs more than one column beyond the limit.
    maxColumns = std::clamp(maxColumns, 0, kMaxColumns - 2);
    const std::size_t n = text.size();
    // A column shows at least one byte: the map reads no further than this.
    const std::size_t reach = std::min(n, static_cast<std::size_t>(maxColumns) + 1);
    // The second bytes of the double-byte characters, block by block; a
    // byte leads a character when the byte after it is a second byte. A
    // TAB that is a second byte is no TAB.
    std::array<uint64_t, kMaxColumns / 64> trails;
    std::array<uint64_t, kMaxColumns / 64> tabs;
    const std::size_t blocks = (reach + kMaskBlock - 1) / kMaskBlock;
    uint64_t carry = 0, anyTab = 0;
    for (std::size_t k = 0; k < blocks; ++k) {
        const std::size_t at = k * kMaskBlock;
        const std::size_t left = n - at;
        ByteMasks m;
        if (left >= kMaskBlock) {
            m = MasksOf(text.data() + at);
        } else {
            const PaddedBlock last(text.data() + at, left);
            m = MasksOf(last.bytes);
        }
        uint64_t t = SjisTrailMask(m.leads, carry);
        // A lead byte with nothing after it is a character of its own.
        if (left < kMaskBlock) t &= (uint64_t{1} << left) - 1;
        trails[k] = t;
        tabs[k] = m.tabs & ~t;
        const std::size_t inReach = reach - at;
        anyTab |= inReach >= kMaskBlock ? tabs[k] : tabs[k] & ((uint64_t{1} << inReach) - 1);
    }
    for (std::size_t k = 0; k < blocks; ++k) {
        const uint64_t next = k + 1 < blocks ? trails[k + 1] & 1u : ((k + 1) * kMaskBlock < n ? carry : 0);
        lead_[k] = trails[k] >> 1 | next << 63;
    }
    col_ = 1;
    direct_ = anyTab == 0;
    if (!direct_) {
        MapWithTabs(maxColumns, tabs.data());
        return;
    }
    // Column n is byte n - 1; a double-byte character at the limit takes
    // one column more.
    const auto limit = static_cast<std::size_t>(maxColumns);
    std::size_t width = n;
    if (n > limit) width = limit + (limit > 0 && LeadAt(limit - 1) ? 1 : 0);
    width_ = static_cast<int>(width);
    complete_ = width >= n;
}

void TColumnCursor::MapWithTabs(int maxColumns, const uint64_t* tabs) {
    const std::size_t n = text_.size();
    const std::size_t reach = std::min(n, static_cast<std::size_t>(maxColumns) + 1);
    // The first TAB at or after byte i, or the end of the text when there is
    // none before the reach (the map stops before that).
    auto nextTab = [&](std::size_t i) {
        for (std::size_t k = i / kMaskBlock; k * kMaskBlock < reach; ++k) {
            uint64_t m = tabs[k];
            if (k == i / kMaskBlock) m &= ~uint64_t{0} << (i % kMaskBlock);
            if (m != 0) {
                const std::size_t t = k * kMaskBlock + static_cast<std::size_t>(LowestBit(m));
                return t < reach ? t : n;
            }
        }
        return n;
    };
    // Bytes [from, to) one column each from column w on; eight at a time
    // where that can be done, writing up to seven entries past the run (the
    // array has room for them, and what follows overwrites them).
    auto fill = [&](int w, std::size_t from, std::size_t to) {
        auto* out = bytes_.data() + w;
#if defined(__SSE2__)
        __m128i v = _mm_add_epi16(_mm_set1_epi16(static_cast<short>(from)), _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
        const __m128i step = _mm_set1_epi16(8);
        for (std::size_t b = from; b < to; b += 8, out += 8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
            v = _mm_add_epi16(v, step);
        }
#else
        for (std::size_t b = from; b < to; ++b) *out++ = static_cast<uint16_t>(b);
#endif
    };
    int w = 0;
    std::size_t i = 0;
    while (i < n && w < maxColumns) {
        const std::size_t t = nextTab(i);
        // The byte at which the columns before it reach the limit.
        const std::size_t full = i + static_cast<std::size_t>(maxColumns - w);
        if (full < t) {
            // The map ends in this run, past a double-byte character that
            // straddles the limit.
            const std::size_t end = full + (LeadAt(full - 1) ? 1 : 0);
            fill(w, i, end);
            w += static_cast<int>(end - i);
            i = end;
            break;
        }
        fill(w, i, t);
        w += static_cast<int>(t - i);
        i = t;
        if (i >= n || w >= maxColumns) break;
        int stop = (w / tab_ + 1) * tab_;
        // With word wrap on a TAB stops at the wrap width.
        if (stop > wrapByte_) stop = std::max(wrapByte_, w + 1);
        stop = std::min(stop, kMaxColumns);
#if defined(__SSE2__)
        const __m128i at = _mm_set1_epi16(static_cast<short>(i));
        for (int k = w; k < stop; k += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes_.data() + k), at);
        w = stop;
#else
        while (w < stop) bytes_[static_cast<std::size_t>(w++)] = static_cast<uint16_t>(i);
#endif
        ++i;
    }
    width_ = w;
    complete_ = i >= n;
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
