// The storage under the row lists of the editor: a gap buffer of compact row
// items, the running byte and break totals, and an index of the rows that end
// a document line, so that text length and row/line conversion never walk the
// whole document.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/gap_vector.h"

namespace tazel::detail {

// One row: its bytes, the parser's string state, the free integer and the two
// packed words. The bytes either belong to the item or lie in a text block
// that the store keeps alive (a whole file or `Text` value is split without
// copying each row). A default item is all zero, as a new row must be.
class RowItem {
public:
    RowItem() = default;
    RowItem(const RowItem&) = delete;
    RowItem& operator=(const RowItem&) = delete;
    RowItem(RowItem&& o) noexcept { Take(o); }
    RowItem& operator=(RowItem&& o) noexcept {
        if (this != &o) {
            Release();
            Take(o);
        }
        return *this;
    }
    ~RowItem() { Release(); }

    std::string_view Text() const noexcept { return {text_, len_ & kLenMask}; }
    // True when the bytes belong to the item (they go with it), false when
    // they lie in a block of the store.
    bool OwnsText() const noexcept { return (len_ & kOwned) != 0; }
    std::string_view StateText() const noexcept {
        return state_ ? std::string_view(*state_) : std::string_view();
    }

    void SetOwnedText(std::string_view s);
    void SetBorrowedText(const char* p, std::size_t n);
    void SetStateText(std::string_view s) {
        if (s.empty()) state_.reset();
        else state_ = std::make_unique<std::string>(s);
    }

    int32_t data = 0;
    uint32_t attr = 0;
    uint32_t extra = 0;

private:
    static constexpr uint32_t kOwned = 0x80000000u;
    static constexpr uint32_t kLenMask = 0x7FFFFFFFu;
    void Release() noexcept {
        if (len_ & kOwned) delete[] text_;
        text_ = nullptr;
        len_ = 0;
    }
    void Take(RowItem& o) noexcept {
        text_ = o.text_;
        len_ = o.len_;
        state_ = std::move(o.state_);
        data = o.data;
        attr = o.attr;
        extra = o.extra;
        o.text_ = nullptr;
        o.len_ = 0;
        o.data = 0;
        o.attr = 0;
        o.extra = 0;
    }

    const char* text_ = nullptr;  // owned (new[]) when kOwned is set in len_
    std::unique_ptr<std::string> state_;
    uint32_t len_ = 0;
};

// A sorted array of numbers where an edit shifts every later entry: the
// shift is kept pending from one index on (`stepIdx_`, `stepLen_`) and moved
// only as far as the next edit point, so that edits in one area cost little
// however long the document is. It holds the rows that end a line and the
// byte offset where each row starts.
class ShiftedIndex {
public:
    std::size_t size() const noexcept { return v_.size(); }
    int64_t Value(std::size_t i) const noexcept {
        return v_[i] + (i >= stepIdx_ ? stepLen_ : 0);
    }
    // First index whose value is >= x (== number of entries below x).
    std::size_t LowerBound(int64_t x) const noexcept;
    // Adds d to every entry from index j on.
    void ShiftFrom(std::size_t j, int64_t d);
    // Inserts the values first, first+stride, ..., first+(n-1)*stride at index j.
    void InsertRun(std::size_t j, int64_t first, std::size_t n, int64_t stride = 1);
    void Append(int64_t x) { InsertRun(v_.size(), x, 1); }
    void Erase(std::size_t j, std::size_t n);
    void Clear() noexcept {
        v_.Clear();
        stepIdx_ = 0;
        stepLen_ = 0;
    }
    // Room for n entries in all, so that appending up to there never moves
    // the index.
    void Reserve(std::size_t n) {
        if (n > v_.capacity()) v_.Reallocate(n);
    }

private:
    GapVector<int64_t> v_;
    std::size_t stepIdx_ = 0;
    int64_t stepLen_ = 0;
};

// Calls f(line) for each line of `text` split at CR LF, CR and LF, in
// order; a final break makes no extra line, an empty text has no line.
// The views point into `text`.
template <class F>
void ForEachBlockLine(std::string_view text, F&& f) {
    const char* s = text.data();
    const std::size_t n = text.size();
    std::size_t p = 0;
    while (p < n) {
        std::size_t e = p;
        while (e < n && s[e] != '\r' && s[e] != '\n') ++e;
        f(text.substr(p, e - p));
        p = e;
        if (p < n) p += (s[p] == '\r' && p + 1 < n && s[p + 1] == '\n') ? 2 : 1;
    }
}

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
    RowFiller(std::size_t rows, std::size_t lineEnds);

    GapVector<RowItem> items_;
    ShiftedIndex ends_;
    ShiftedIndex starts_;
    std::size_t next_ = 0;
    uint64_t textBytes_ = 0;
    std::size_t breakRows_ = 0;
    int64_t maxScanned_ = -1;
};

class RowStore {
public:
    static constexpr uint32_t kAttrMask = 3;
    static constexpr uint32_t kWrapped = 1;

    std::size_t size() const noexcept { return items_.size(); }
    std::size_t capacity() const noexcept { return items_.capacity(); }
    const RowItem& operator[](std::size_t i) const noexcept { return items_[i]; }

    void SetText(std::size_t i, std::string_view s);
    void SetAttr(std::size_t i, uint32_t w);
    void SetExtra(std::size_t i, uint32_t w) noexcept { items_[i].extra = w; }
    void SetData(std::size_t i, int32_t d) noexcept { items_[i].data = d; }
    void SetStateText(std::size_t i, std::string_view s) { items_[i].SetStateText(s); }
    // Copies a whole item (text, state text, data and both words).
    void CopyItem(std::size_t i, const RowItem& src);

    // Inserts n all-zero rows before `pos`. When the array is full its
    // capacity grows by the list's rule (a quarter above 64, 16 from 9 to 64,
    // 4 up to 8), or to what the insertion needs when that is more.
    void Insert(std::size_t pos, std::size_t n);
    void Erase(std::size_t pos, std::size_t n);
    void Swap(std::size_t i, std::size_t j);
    void Reallocate(std::size_t n) { items_.Reallocate(n); }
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
    // `lineEnds` is the expected number of line-ending rows (room is made for
    // that many). Blocks no new row points into are let go. When fill throws
    // or adds another number of rows, or a row points outside the kept
    // blocks, the store is left as it was.
    template <class Fill>
    void Rebuild(std::size_t rows, std::size_t lineEnds, std::unique_ptr<std::string> block, Fill&& fill) {
        RowFiller filler = StartRebuild(rows, lineEnds);
        fill(filler);
        FinishRebuild(filler, std::move(block));
    }

    // Sum of the row lengths, and the number of rows whose attribute is rowBreak.
    uint64_t TextBytes() const noexcept { return textBytes_; }
    // How many text blocks the rows point into.
    std::size_t KeptBlocks() const noexcept { return blocks_.size(); }
    std::size_t BreakRows() const noexcept { return breakRows_; }

    // Rows that end a line (not wrapped): how many there are, and the k-th
    // one as "row + 1".
    std::size_t LineEnds() const noexcept { return ends_.size(); }
    std::size_t LineEndAt(std::size_t k) const noexcept { return static_cast<std::size_t>(ends_.Value(k)); }
    // Number of line-ending rows before `row`.
    std::size_t LineEndsBefore(std::size_t row) const noexcept {
        return ends_.LowerBound(static_cast<int64_t>(row) + 1);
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

private:
    friend class RowFiller;
    static RowFiller StartRebuild(std::size_t rows, std::size_t lineEnds);
    void FinishRebuild(RowFiller& filler, std::unique_ptr<std::string> block);

    static bool EndsLine(uint32_t w) noexcept { return (w & kAttrMask) != kWrapped; }
    static bool IsBreak(uint32_t w) noexcept { return (w & kAttrMask) == 0; }
    static bool IsScanned(uint32_t w) noexcept { return (w & 0xF0u) != 0; }
    // Raises the bound to `row`, whose state is being stored.
    void RaiseScannedBound(int64_t row);
    // Makes a stale row's words say what reading them says: unscanned.
    void ClearStaleState(std::size_t row, bool attrToo);

    GapVector<RowItem> items_;
    ShiftedIndex ends_;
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
