// The storage under the row lists of the editor: a gap buffer of compact row
// items, the running byte and break totals, and an index of the rows that end
// a document line, so that text length and row/line conversion never walk the
// whole document.
#pragma once

#include <algorithm>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/gap_vector.h"
#include "platform/byte_masks.h"

namespace tazel::detail {

// One row as readers of the store see it: a view of its bytes and copies of
// its words, valid until the row changes.
struct RowItem {
    std::string_view Text() const noexcept { return text; }
    // True when the bytes belong to the row (they go with it), false when
    // they lie in a block of the store.
    bool OwnsText() const noexcept { return owned; }
    std::string_view StateText() const noexcept { return state; }

    std::string_view text;
    std::string_view state;
    int32_t data = 0;
    uint32_t attr = 0;
    uint32_t extra = 0;
    bool owned = false;
};

// A row as the store keeps it: its bytes in one packed word and its
// attribute word, 12 bytes in all, because a file of short lines has
// millions of rows. The packed word is 0 for no bytes; else its top bit
// says whether the low 48 bits point to a LongText record (rows of 16 kB and
// more, or at an address beyond 48 bits) or straight at the bytes, with the
// length in bits 48-61 and bit 62 set when the row owns them. The bytes
// either belong to the row or lie in a text block that the store keeps
// alive (a whole file or `Text` value is split without copying each row).
// A default slot is all zero, as a new row must be.
class RowSlot {
public:
    RowSlot() = default;
    RowSlot(const RowSlot&) = delete;
    RowSlot& operator=(const RowSlot&) = delete;
    RowSlot(RowSlot&& o) noexcept : attr(o.attr), lo_(o.lo_), hi_(o.hi_) {
        o.lo_ = o.hi_ = 0;
        o.attr = 0;
    }
    RowSlot& operator=(RowSlot&& o) noexcept {
        if (this != &o) {
            Release();
            lo_ = o.lo_;
            hi_ = o.hi_;
            attr = o.attr;
            o.lo_ = o.hi_ = 0;
            o.attr = 0;
        }
        return *this;
    }
    ~RowSlot() { Release(); }

    std::string_view Text() const noexcept {
        const uint64_t w = Word();
        if (w & kLong) {
            const auto* r = reinterpret_cast<const LongText*>(w & kPointer);
            return {r->bytes, r->size};
        }
        return {reinterpret_cast<const char*>(w & kPointer), static_cast<std::size_t>((w >> 48) & kShortMax)};
    }
    bool OwnsText() const noexcept {
        const uint64_t w = Word();
        if (w & kLong) return reinterpret_cast<const LongText*>(w & kPointer)->owned;
        return (w & kOwned) != 0;
    }
    void SetOwnedText(std::string_view s);
    void SetBorrowedText(const char* p, std::size_t n) {
        // The common case of a file's millions of rows, without a call: a
        // short row into an empty slot.
        const auto address = reinterpret_cast<std::uintptr_t>(p);
        if (Word() == 0 && n - 1 < kShortMax && address <= kPointer) {
            SetWord(address | (static_cast<uint64_t>(n) << 48));
            return;
        }
        SetBorrowedTextSlow(p, n);
    }

    uint32_t attr = 0;

private:
    struct LongText {
        const char* bytes;
        std::size_t size;
        bool owned;
    };
    static constexpr uint64_t kLong = uint64_t{1} << 63;
    static constexpr uint64_t kOwned = uint64_t{1} << 62;
    static constexpr uint64_t kShortMax = 0x3FFF;
    static constexpr uint64_t kPointer = (uint64_t{1} << 48) - 1;

    uint64_t Word() const noexcept { return lo_ | (static_cast<uint64_t>(hi_) << 32); }
    void SetWord(uint64_t w) noexcept {
        lo_ = static_cast<uint32_t>(w);
        hi_ = static_cast<uint32_t>(w >> 32);
    }
    void Set(const char* p, std::size_t n, bool owned);
    void SetBorrowedTextSlow(const char* p, std::size_t n);
    void Release() noexcept;

    // Two halves rather than one 64-bit member: the slot stays 12 bytes.
    uint32_t lo_ = 0;
    uint32_t hi_ = 0;
};

static_assert(sizeof(RowSlot) == 12);

// A sorted array of numbers where an edit shifts every later entry: the
// shift is kept pending from one index on (`stepIdx_`, `stepLen_`) and moved
// only as far as the next edit point, so that edits in one area cost little
// however long the document is. It holds the wrapped rows and the byte
// offset where each row starts. Entries take 4 bytes while every value is
// below 4 GiB (stored modulo 2^32, which the pending shift's arithmetic
// keeps exact) and 8 bytes from the first larger value on.
class ShiftedIndex {
public:
    std::size_t size() const noexcept { return wide_ ? w_.size() : n_.size(); }
    int64_t Value(std::size_t i) const noexcept {
        if (wide_) return w_[i] + (i >= stepIdx_ ? stepLen_ : 0);
        return static_cast<uint32_t>(n_[i] + (i >= stepIdx_ ? static_cast<uint32_t>(stepLen_) : 0u));
    }
    // First index whose value is >= x (== number of entries below x).
    std::size_t LowerBound(int64_t x) const noexcept;
    // First index j whose value minus j is above x (size() when none). For
    // strictly rising values, value - index never falls.
    std::size_t FirstAboveItsIndexBy(int64_t x) const noexcept;
    // Adds d to every entry from index j on.
    void ShiftFrom(std::size_t j, int64_t d);
    // Inserts the values first, first+stride, ..., first+(n-1)*stride at index j.
    void InsertRun(std::size_t j, int64_t first, std::size_t n, int64_t stride = 1);
    void Append(int64_t x) {
        // At the end of an index in narrow entries with room left, as a
        // whole text's rows are made: one store.
        if (!wide_ && stepIdx_ <= n_.size() && x >= 0 && x <= int64_t{0xFFFFFFFF} &&
            n_.PushBackIfRoom(static_cast<uint32_t>(x - stepLen_)))
            return;
        InsertRun(size(), x, 1);
    }
    void Erase(std::size_t j, std::size_t n);
    void Clear() noexcept {
        n_.Clear();
        w_.Clear();
        wide_ = false;
        stepIdx_ = 0;
        stepLen_ = 0;
    }
    // Room for n entries in all, so that appending up to there never moves
    // the index.
    void Reserve(std::size_t n) {
        if (wide_) {
            if (n > w_.capacity()) w_.Reallocate(n);
        } else if (n > n_.capacity()) {
            n_.Reallocate(n);
        }
    }
    // Bytes an entry takes now.
    std::size_t EntryBytes() const noexcept { return wide_ ? sizeof(int64_t) : sizeof(uint32_t); }

private:
    template <class F>
    void Apply(F&& f) {
        if (wide_) f(w_);
        else f(n_);
    }
    // Switches to 8-byte entries when a value would reach 4 GiB.
    void MakeRoomFor(int64_t largest);

    GapVector<uint32_t> n_;
    GapVector<int64_t> w_;
    bool wide_ = false;
    std::size_t stepIdx_ = 0;
    int64_t stepLen_ = 0;
};

// Walks the lines of a text split at CR LF, CR and LF, in order; a final
// break makes no extra line, an empty text has no line. The views point into
// the text. The breaks are found 64 bytes at a time, as a mask of the CRs and
// LFs among them (the LF of a CR LF taken out), and their places are written
// out a few blocks ahead without a test per break: a file of millions of
// short lines costs a load per line, not a call of memchr or a mispredicted
// branch.
class LineScanner {
public:
    explicit LineScanner(std::string_view text) noexcept : s_(text.data()), n_(text.size()) {}
    bool Next(std::string_view& line) noexcept {
        if (p_ >= n_) return false;
        if (next_ == count_) Refill();
        const std::size_t e = next_ < count_ ? ends_[next_++] : n_;
        line = std::string_view(s_ + p_, e - p_);
        p_ = e;
        if (p_ < n_) p_ += (s_[p_] == '\r' && p_ + 1 < n_ && s_[p_ + 1] == '\n') ? 2 : 1;
        return true;
    }
    // Bytes walked so far.
    std::size_t Position() const noexcept { return p_; }
    // Tests: the breaks found 16 bytes at a time even where the processor
    // could take 32.
    static void UseBaselineOnly(bool on) noexcept;

private:
    static constexpr std::size_t kAhead = 256;
    // Writes the places of the next breaks to ends_, a few blocks at a time;
    // none are left when the text has no more.
    void Refill() noexcept {
        next_ = 0;
        count_ = FindLineEnds(s_, n_, block_, crBefore_, ends_, kAhead);
    }
    // The breaks that end lines in the blocks of `s` (n bytes) from `block`
    // on, until `room` are found or the text ends: their places go to `out`
    // (room + 64 of them), `block` moves past the blocks looked at, and
    // `crBefore` carries whether the byte before it is a CR. Answers how
    // many were found.
    static std::size_t FindLineEnds(const char* s, std::size_t n, std::size_t& block, uint64_t& crBefore,
                                    std::size_t* out, std::size_t room) noexcept;
    const char* s_;
    std::size_t n_;
    std::size_t p_ = 0;
    std::size_t block_ = 0;   // the next block to look at
    uint64_t crBefore_ = 0;   // 1 when the byte before block_ is a CR
    std::size_t next_ = 0;    // the next of the breaks found
    std::size_t count_ = 0;   // breaks found
    std::size_t ends_[kAhead + kMaskBlock];
};

// Calls f(line) for each line of `text` split at CR LF, CR and LF, in
// order; a final break makes no extra line, an empty text has no line.
// The views point into `text`.
template <class F>
void ForEachBlockLine(std::string_view text, F&& f) {
    LineScanner lines(text);
    std::string_view line;
    while (lines.Next(line)) f(line);
}

// What RowStore::Build would make of a text, counted without building it:
// the rows, and the sum of their lengths. Throws std::length_error where
// Build would (a row longer than a row can be, more rows than an int holds).
struct BlockShape {
    std::size_t rows = 0;
    uint64_t textBytes = 0;
};
BlockShape MeasureBlock(std::string_view text);

// The new rows of RowStore::Rebuild, added in order. A row's bytes are not
// copied: they must lie in a block the store keeps or in the block handed to
// Rebuild.
class RowFiller {
public:
    RowFiller(const RowFiller&) = delete;
    RowFiller& operator=(const RowFiller&) = delete;

    // Adds the next row with its two packed words (data and state text
    // start empty). Throws std::length_error for a row longer than a row can
    // be and std::logic_error past the announced number of rows.
    void Add(std::string_view text, uint32_t attr, uint32_t extra);
    std::size_t Added() const noexcept { return next_; }

private:
    friend class RowStore;
    // The text blocks rows may point into, by address: kept ones and the
    // one handed to Rebuild (index == their count).
    struct Range {
        std::uintptr_t begin;
        std::uintptr_t end;
        std::size_t index;
        bool Holds(std::uintptr_t p, std::size_t n) const noexcept { return p >= begin && p < end && n <= end - p; }
    };
    RowFiller(std::size_t rows, std::size_t lineEnds, std::vector<Range> ranges);
    // Marks the block that holds n bytes at p as used; throws
    // std::logic_error when none does.
    void FindBlock(std::uintptr_t p, std::size_t n);

    // Which block each row points into is found as the row comes, mostly
    // by one test against the block of the row before.
    std::vector<Range> ranges_;  // sorted by address
    std::vector<bool> used_;
    const Range* hit_ = nullptr;
    GapVector<RowSlot> items_;
    GapVector<uint32_t> extra_;  // empty until a row has a non-zero word
    ShiftedIndex wraps_;
    ShiftedIndex starts_;
    std::size_t next_ = 0;
    uint64_t textBytes_ = 0;
    std::size_t breakRows_ = 0;
    int64_t maxScanned_ = -1;
};

// The rows of a document. What each row costs: its slot (12 bytes), its
// start offset (4 bytes; 8 past 4 GiB of text), its second packed word (4
// bytes, only once any row has one: the colouring states and marks), the
// free integer and state text (24 bytes, only once any row has one), and an
// index entry for each wrapped row; the text itself lies in the blocks.
class RowStore {
public:
    static constexpr uint32_t kAttrMask = 3;
    static constexpr uint32_t kWrapped = 1;
    // The colouring state's half of the second packed word (the other half
    // holds the marks).
    static constexpr uint32_t kStateMask = 0xFFFFu;

    std::size_t size() const noexcept { return items_.size(); }
    std::size_t capacity() const noexcept { return items_.capacity(); }
    RowItem operator[](std::size_t i) const noexcept;
    std::string_view Text(std::size_t i) const noexcept { return items_[i].Text(); }
    bool OwnsText(std::size_t i) const noexcept { return items_[i].OwnsText(); }
    uint32_t Attr(std::size_t i) const noexcept { return items_[i].attr; }
    uint32_t Extra(std::size_t i) const noexcept { return extraOn_ ? extra_[i] : 0; }
    int32_t Data(std::size_t i) const noexcept { return moreOn_ ? more_[i].data : 0; }
    std::string_view StateText(std::size_t i) const noexcept {
        return moreOn_ && more_[i].state ? std::string_view(*more_[i].state) : std::string_view();
    }

    void SetText(std::size_t i, std::string_view s);
    void SetAttr(std::size_t i, uint32_t w);
    void SetExtra(std::size_t i, uint32_t w);
    void SetData(std::size_t i, int32_t d);
    void SetStateText(std::size_t i, std::string_view s);
    // Copies a whole row (text, state text, data and both words).
    void CopyItem(std::size_t i, const RowItem& src);

    // Inserts n all-zero rows before `pos`. When the array is full its
    // capacity grows by the list's rule (a quarter above 64, 16 from 9 to 64,
    // 4 up to 8), or to what the insertion needs when that is more.
    void Insert(std::size_t pos, std::size_t n);
    void Erase(std::size_t pos, std::size_t n);
    void Swap(std::size_t i, std::size_t j);
    void Reallocate(std::size_t n);
    void Clear() noexcept;

    // Replaces the whole content by the given text split into rows at CR LF,
    // CR and LF (a final break makes no extra row); the text block is kept
    // and the rows point into it. Every row is rowBreak; the caller sets the
    // attribute of the last. Returns the number of rows (0 for an empty text).
    std::size_t Build(std::unique_ptr<std::string> block);
    // Replaces the whole content by the `rows` rows that fill(RowFiller&)
    // adds, which point into the blocks kept already or into `block` (kept
    // from then on; may be null). No text is copied, so a rewrap of the whole
    // document costs the row array and not another copy of the text.
    // `lineEnds` is the expected number of line-ending rows (room is made
    // for the others in the list of wrapped rows). Blocks no new
    // row points into are let go. When fill throws or adds another number of
    // rows, or a row points outside the kept blocks, the store is left as it
    // was.
    template <class Fill>
    void Rebuild(std::size_t rows, std::size_t lineEnds, std::unique_ptr<std::string> block, Fill&& fill) {
        RowFiller filler = StartRebuild(rows, lineEnds, block.get());
        fill(filler);
        FinishRebuild(filler, std::move(block));
    }

    // Sum of the row lengths, and the number of rows whose attribute is rowBreak.
    uint64_t TextBytes() const noexcept { return textBytes_; }
    // How many text blocks the rows point into.
    std::size_t KeptBlocks() const noexcept { return blocks_.size(); }
    std::size_t BreakRows() const noexcept { return breakRows_; }

    // Rows that end a line (not wrapped): how many there are, and the k-th
    // one as "row + 1". Kept as the list of wrapped rows, which is short
    // when lines are: the k-th line end is row k + j, j being the number of
    // wrapped rows before it.
    std::size_t LineEnds() const noexcept { return items_.size() - wraps_.size(); }
    std::size_t LineEndAt(std::size_t k) const noexcept {
        return k + wraps_.FirstAboveItsIndexBy(static_cast<int64_t>(k)) + 1;
    }
    // Number of line-ending rows before `row`.
    std::size_t LineEndsBefore(std::size_t row) const noexcept {
        row = std::min(row, items_.size());
        return row - wraps_.LowerBound(static_cast<int64_t>(row));
    }

    // Byte offsets in the text with a CR LF after every rowBreak row: where
    // a row starts (`row` == size(): the text length), and the row an offset
    // falls in (the last row starting at or before it; 0 for an empty store).
    // Both without a walk over the rows.
    int64_t RowStart(std::size_t row) const noexcept {
        return row < starts_.size() ? starts_.Value(row) : TextLength();
    }
    std::size_t RowAtOffset(int64_t offset) const noexcept {
        const std::size_t k = starts_.LowerBound(offset + 1);
        return k == 0 ? 0 : k - 1;
    }
    int64_t TextLength() const noexcept { return static_cast<int64_t>(textBytes_ + 2 * breakRows_); }

    // The last row whose stored colouring state counts; -1 when there is
    // none. Rows past it are unscanned whatever their packed words still
    // hold, so that an edit which changes the states of every later row
    // only lowers this bound instead of rewriting each of those rows.
    int64_t MaxScannedRow() const noexcept { return maxScanned_; }
    // True for a row past the bound whose words still hold a state stored
    // before the bound came down: it reads as unscanned. Rows never scanned
    // read as they are.
    bool StaleState(std::size_t row) const noexcept {
        const auto r = static_cast<int64_t>(row);
        return r > maxScanned_ && r <= staleEnd_;
    }
    void LowerScannedBound(int64_t row) noexcept {
        if (row >= maxScanned_) return;
        staleEnd_ = std::max(staleEnd_, maxScanned_);
        maxScanned_ = std::max<int64_t>(row, -1);
    }

    // Bytes the rows take beside their text, for the memory figures.
    std::size_t RowBytes() const noexcept;

private:
    friend class RowFiller;
    // The free integer and the state text, which few rows have.
    struct RowMore {
        int32_t data = 0;
        std::unique_ptr<std::string> state;
    };

    RowFiller StartRebuild(std::size_t rows, std::size_t lineEnds, const std::string* block) const;
    void FinishRebuild(RowFiller& filler, std::unique_ptr<std::string> block);
    void UseExtra();
    void UseMore();

    static bool IsWrapped(uint32_t w) noexcept { return (w & kAttrMask) == kWrapped; }
    static bool IsBreak(uint32_t w) noexcept { return (w & kAttrMask) == 0; }
    // Any colouring state in the attribute word (all but the row attribute).
    static bool HasState(uint32_t w) noexcept { return (w & ~kAttrMask) != 0; }
    // Any colouring state in the row's words or its state text.
    bool RowHasState(std::size_t i) const noexcept;
    // Raises the bound to `row`, whose state is being stored. Every state
    // word written past the bound comes through here, so that the rows past
    // both the bound and the stale end never hold a state.
    void RaiseScannedBound(int64_t row);
    // Makes a stale row's words say what reading them says: unscanned.
    void ClearStaleState(std::size_t row);

    GapVector<RowSlot> items_;
    // Kept in step with items_ once in use (the flags), else empty.
    GapVector<uint32_t> extra_;
    GapVector<RowMore> more_;
    bool extraOn_ = false;
    bool moreOn_ = false;
    ShiftedIndex wraps_;   // rows whose attribute is rowWrapped
    ShiftedIndex starts_;  // byte offset of each row's start
    uint64_t textBytes_ = 0;
    std::size_t breakRows_ = 0;
    int64_t maxScanned_ = -1;
    // The last row past maxScanned_ that may still hold the words of a state
    // that no longer counts (-1: none). A state stored further on than the
    // row right after the bound clears those rows first.
    int64_t staleEnd_ = -1;
    std::vector<std::unique_ptr<std::string>> blocks_;
};

}  // namespace tazel::detail
