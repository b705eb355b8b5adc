// Cutting one document line into screen rows by display width, with the
// Japanese line-breaking rules of the wrap options: a double-byte character
// is never split, words may be kept whole, punctuation may hang past the
// width, and some characters may neither start nor end a row.
#pragma once

#include "editor/column_kind.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "editor/column_kind.h"
#include "editor/wrap_option.h"

namespace tazel {

// The editor's default word delimiters: control bytes, space, ASCII
// punctuation, 127, 128, 160-165 and 253-255.
const std::bitset<256>& DefaultWordDelimiters();

// A set of Shift_JIS characters; a double-byte member matches only a whole
// double-byte character.
class TWrapCharSet {
public:
    TWrapCharSet() = default;
    explicit TWrapCharSet(std::string_view chars);
    bool Contains(std::string_view ch) const noexcept;

private:
    std::bitset<256> single_;
    // For each first byte, 0 when no double-byte member starts with it,
    // else 1 + the index of the set of its second bytes: a test is two
    // lookups, and the cut makes several for every row.
    std::array<uint16_t, 256> pairRow_{};
    std::vector<std::bitset<256>> pairs_;
};

// A cursor over the display columns of one row: the column map of the row
// (one TColumnKind per column), built with the word-wrap TAB rule, up to a
// column limit. Columns are 1-based; the column after the last is the
// terminator.
//
// The map keeps, for each column, the byte it shows (a TAB's filler shows
// its TAB) and, for the bytes, which of them lead a double-byte character;
// the kind of a column follows from those and the byte itself. A row is cut
// at every wrap width of a long line, so the map is made from 64-byte masks
// (the possible lead bytes, the TABs) instead of a test of every byte.
class TColumnCursor {
public:
    TColumnCursor(int tabSpaceCount, int wrapByte, const std::bitset<256>& delimiters)
        : tab_(tabSpaceCount < 1 ? 1 : tabSpaceCount), wrapByte_(wrapByte), delimiters_(&delimiters) {}

    // Maps `text` up to `maxColumns` columns (a double-byte character may
    // reach one further) and puts the cursor at column 1.
    void Reset(std::string_view text, int maxColumns);

    int Col() const noexcept { return col_; }
    // Columns mapped, and whether the map covers the whole text.
    int Width() const noexcept { return width_; }
    bool Complete() const noexcept { return complete_; }
    bool AtTerminator() const noexcept { return complete_ && col_ > width_; }
    // The kind at the cursor (None at or past the end of the map).
    TColumnKind Kind() const noexcept { return KindAt(col_); }
    TColumnKind KindAt(int col) const noexcept {
        if (col < 1 || col > width_) return TColumnKind::None;
        const auto k = static_cast<std::size_t>(col - 1);
        const std::size_t b = ByteAt(k);
        if (LeadAt(b)) return TColumnKind::DoubleLead;
        if (b > 0 && LeadAt(b - 1)) return TColumnKind::DoubleTrail;
        const auto c = static_cast<unsigned char>(text_[b]);
        // Only a row with a TAB in it shows a byte in more than one column.
        if (c == '\t') return k > 0 && ByteAt(k - 1) == b ? TColumnKind::TabFill : TColumnKind::Delimiter;
        return (*delimiters_)[c] ? TColumnKind::Delimiter : TColumnKind::Word;
    }
    // Bytes up to and including the cursor's column (a TAB's filler counts
    // its TAB).
    std::size_t Bytes() const noexcept { return BytesThrough(col_); }

    void Next() noexcept {
        if (col_ <= width_) ++col_;
    }
    void Prev() noexcept {
        if (col_ > 1) --col_;
    }
    // One column back, and one more when that lands on a double-byte
    // character's first half.
    void PrevChar() noexcept {
        Prev();
        if (Kind() == TColumnKind::DoubleLead) Prev();
    }
    // Moves towards column n, stopping at the terminator and at column 1.
    void MoveTo(int n) noexcept {
        if (col_ < n) {
            if (col_ <= width_) col_ = n < width_ + 1 ? n : width_ + 1;
        } else if (col_ > n) {
            col_ = n > 1 ? n : 1;
        }
    }
    // The whole character at the cursor, and the one after it (empty past
    // the map).
    std::string_view Char() const noexcept { return CharAt(col_); }
    std::string_view NextChar() const noexcept {
        // After a double-byte character's first half comes its second half,
        // which is the same character: the next one starts after it.
        const bool lead = col_ >= 1 && col_ <= width_ && LeadAt(ByteAt(static_cast<std::size_t>(col_ - 1)));
        return CharAt(lead ? col_ + 2 : col_ + 1);
    }

private:
    static constexpr int kMaxColumns = 512;
    // The cut asks these several times a row: they read the lead bits
    // alone, not the whole kind.
    std::size_t BytesThrough(int col) const noexcept {
        if (col < 1) return 0;
        if (col > width_) col = width_;
        if (col < 1) return 0;
        // A character's first half does not complete it yet.
        const std::size_t b = ByteAt(static_cast<std::size_t>(col - 1));
        return LeadAt(b) ? b : b + 1;
    }
    std::string_view CharAt(int col) const noexcept {
        if (col < 1 || col > width_) return {};
        const std::size_t b = ByteAt(static_cast<std::size_t>(col - 1));
        if (LeadAt(b)) return text_.substr(b, 2);
        if (b > 0 && LeadAt(b - 1)) return text_.substr(b - 1, 2);
        return text_.substr(b, 1);
    }
    // The byte a column (0-based) shows.
    std::size_t ByteAt(std::size_t k) const noexcept { return direct_ ? k : bytes_[k]; }
    bool LeadAt(std::size_t b) const noexcept { return (lead_[b >> 6] >> (b & 63)) & 1u; }
    // The map of a row with a TAB before the limit, from the TAB mask.
    void MapWithTabs(int maxColumns, const uint64_t* tabs);

    int tab_;
    int wrapByte_;
    const std::bitset<256>* delimiters_;
    std::string_view text_;
    // Without a TAB in the mapped part, column n shows byte n - 1 and this
    // stays unfilled (most rows are so); else it holds the byte of each
    // column up to width_, all written by Reset. Left unfilled on making: a
    // cursor is made for every line cut.
    bool direct_ = false;
    std::array<uint16_t, kMaxColumns + 8> bytes_;
    // A bit per byte up to the limit: it leads a double-byte character.
    std::array<uint64_t, kMaxColumns / 64> lead_;
    int width_ = 0;
    int col_ = 1;
    bool complete_ = true;
};

// Tells whether lines of one text hold a TAB, the lines asked about in
// order: the text is searched once, from one TAB to the next, instead of
// each line on its own (millions of short lines make that many calls).
class TTabFinder {
public:
    explicit TTabFinder(std::string_view text) noexcept : text_(text) {}
    // `line` lies in the text, not before a line asked about earlier.
    bool In(std::string_view line) noexcept {
        const auto begin = static_cast<std::size_t>(line.data() - text_.data());
        if (next_ < begin) {
            const std::size_t found = text_.find('\t', begin);
            next_ = found == std::string_view::npos ? text_.size() : found;
        }
        return next_ < begin + line.size();
    }

private:
    std::string_view text_;
    std::size_t next_ = 0;  // a TAB, or the end; 0 before the first search
};

// The rules of the wrap options, prepared for cutting many lines.
class TWordWrapper {
public:
    TWordWrapper(const TEditorWrapOption& option, int tabSpaceCount,
                 const std::bitset<256>& delimiters = DefaultWordDelimiters());

    int WrapByte() const noexcept { return wrapByte_; }

    // True when `line` (holding a TAB when `hasTab`) stays one row, which
    // CutLine then gives whole: without a TAB a row is as wide as it is long.
    bool FitsOneRow(std::string_view line, bool hasTab) const noexcept {
        return line.size() < static_cast<std::size_t>(wrapByte_) && !hasTab;
    }
    // The same, looking for the TAB only in a line short enough to fit.
    bool FitsOneRow(std::string_view line) const noexcept {
        // An empty line's view may have no address, which memchr must not get.
        return line.size() < static_cast<std::size_t>(wrapByte_) &&
               (line.empty() || std::memchr(line.data(), '\t', line.size()) == nullptr);
    }

    // Cuts `line` (no line breaks in it) into rows and calls
    // onRow(rowText, wrapped) for each, in order (not named emit, which Qt
    // code may define away); only the last row of the
    // line is not wrapped. An empty line gives one empty row.
    template <class F>
    void CutLine(std::string_view line, F&& onRow) const {
        TColumnCursor cursor(tab_, wrapByte_, *delimiters_);
        std::string_view pending;
        bool hasPending = false;
        std::size_t pos = 0;
        for (;;) {
            const std::string_view rest = line.substr(pos);
            const std::size_t n = NextCut(cursor, rest);
            if (n == 0) {
                if (hasPending) {
                    // A row that is exactly full may carry the line break
                    // itself instead of being followed by an empty row.
                    if (rest.empty() && followRetMark_) {
                        onRow(pending, false);
                        return;
                    }
                    onRow(pending, true);
                }
                onRow(rest, false);
                return;
            }
            if (hasPending) onRow(pending, true);
            pending = rest.substr(0, n);
            hasPending = true;
            pos += n;
        }
    }

    // The number of rows CutLine makes of `line`.
    int RowCount(std::string_view line) const;

private:
    // Bytes of the next row cut from `rest`, or 0 when the rest fits on one
    // row (an empty rest included).
    std::size_t NextCut(TColumnCursor& cursor, std::string_view rest) const;

    int wrapByte_;
    int tab_;
    bool followRetMark_, followPunctuation_, leading_, wordBreak_;
    TWrapCharSet follow_, lead_, punctuation_;
    const std::bitset<256>* delimiters_;
};

}  // namespace tazel
