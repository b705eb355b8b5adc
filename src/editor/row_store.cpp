// Row storage of the editor's row lists: see row_store.h.
#include "editor/row_store.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace tazel::detail {

namespace {
// The longest row accepted: SetOwnedText, SetBorrowedTextSlow and MeasureBlock throw
// std::length_error above it.
constexpr uint32_t kMaxRowLength = 0x7FFFFFFFu;

// Growth of the row arrays: 100 grows to 125, 20 to 36, 8 to 12.
std::size_t GrowRows(std::size_t cap) {
    if (cap > 64) return cap + cap / 4;
    if (cap > 8) return cap + 16;
    return cap + 4;
}
// Growth of an index: a quarter plus 16, so 0 grows to 16 and 100 to 141.
std::size_t GrowIndex(std::size_t cap) { return cap + cap / 4 + 16; }
// Room kept free after the rows of a whole new text: the first rows typed
// into a huge document then take no copy of the arrays that hold them.
std::size_t WithSlack(std::size_t n) { return n + n / 64 + 64; }
}  // namespace

// For a LongText record the record is always freed, its bytes only when owned. A short word frees
// its bytes only with kOwned set. Borrowed bytes stay with their block. The word ends as 0, so a
// second call frees nothing.
void RowSlot::Release() noexcept {
    const uint64_t w = Word();
    if (w & kLong) {
        auto* r = reinterpret_cast<LongText*>(w & kPointer);
        if (r->owned) delete[] r->bytes;
        delete r;
    } else if (w & kOwned) {
        delete[] reinterpret_cast<const char*>(w & kPointer);
    }
    SetWord(0);
}

void RowSlot::Set(const char* p, std::size_t n, bool owned) {
    // An empty row is always word 0, whatever p is, so it never keeps a pointer.
    if (n == 0) {
        Release();
        return;
    }
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    // The short form: the length in 14 bits and the address in 48. For example, 5 owned bytes at
    // 0x1000 make 0x1000 | 5 << 48 | 1 << 62.
    if (n <= kShortMax && address <= kPointer) {
        Release();
        SetWord(address | (static_cast<uint64_t>(n) << 48) | (owned ? kOwned : 0));
        return;
    }
    // The record is made and its address checked before Release, so a failure leaves the old text
    // in the slot. release() gives the record to the word only after SetWord.
    auto record = std::make_unique<LongText>(LongText{p, n, owned});
    const auto at = reinterpret_cast<std::uintptr_t>(record.get());
    // User-space addresses on the systems we run on have 48 bits.
    if (at > kPointer) throw std::bad_alloc();
    Release();
    SetWord(at | kLong);
    record.release();
}

void RowSlot::SetOwnedText(std::string_view s) {
    if (s.size() > kMaxRowLength) throw std::length_error("行が長すぎます。");
    if (s.empty()) {
        Release();
        return;
    }
    // The copy stays in the unique_ptr until Set has stored it: when Set throws, the copy is freed
    // and the slot keeps its old text.
    std::unique_ptr<char[]> p(new char[s.size()]);
    std::memcpy(p.get(), s.data(), s.size());
    Set(p.get(), s.size(), true);
    p.release();
}

// Reached from SetBorrowedText when the slot already holds text, the address is beyond 48 bits, or
// n is 0 or above kShortMax (n - 1 wraps around for 0).
void RowSlot::SetBorrowedTextSlow(const char* p, std::size_t n) {
    if (n > kMaxRowLength) throw std::length_error("行が長すぎます。");
    Set(p, n, false);
}

// Binary search over Value, which adds the pending step as it reads, so the step is never applied
// for a search.
std::size_t ShiftedIndex::LowerBound(int64_t x) const noexcept {
    std::size_t lo = 0, hi = size();
    while (lo < hi) {
        std::size_t mid = lo + (hi - lo) / 2;
        if (Value(mid) < x) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

// Example on wrapped rows 2, 3 and 7: value minus index is 2, 2, 5; for x = 2 this answers 2.
// LineEndAt(2) is then 2 + 2 + 1 = 5, and row 4 is indeed the third line-ending row (0, 1, 4).
std::size_t ShiftedIndex::FirstAboveItsIndexBy(int64_t x) const noexcept {
    std::size_t lo = 0, hi = size();
    while (lo < hi) {
        std::size_t mid = lo + (hi - lo) / 2;
        if (Value(mid) - static_cast<int64_t>(mid) <= x) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

// Called before the large value is stored, while every value still fits in 32 bits, so reading the
// narrow entries is exact. Entries at or past stepIdx_ get the step taken off again, so stepIdx_
// and stepLen_ still hold for the wide array. Its capacity is kept, so room made by Reserve
// survives.
void ShiftedIndex::MakeRoomFor(int64_t largest) {
    if (wide_ || largest <= static_cast<int64_t>(std::numeric_limits<uint32_t>::max())) return;
    const std::size_t n = n_.size();
    GapVector<int64_t> w;
    w.Reallocate(std::max(n_.capacity(), n));
    w.InsertDefault(0, n, GrowIndex);
    for (std::size_t i = 0; i < n; ++i) w[i] = Value(i) - (i >= stepIdx_ ? stepLen_ : 0);
    w_ = std::move(w);
    n_.Clear();
    wide_ = true;
}

void ShiftedIndex::ShiftFrom(std::size_t j, int64_t d) {
    const std::size_t n = size();
    // A zero shift, or one starting at or past the end, touches no entry and records no step.
    // Entries appended later are not shifted.
    if (d == 0 || j >= n) return;
    // The entries are sorted, so the last one plus d is the largest value after the shift.
    if (d > 0) MakeRoomFor(Value(n - 1) + d);
    // With no pending step the shift costs nothing: it only becomes the step.
    if (stepLen_ == 0) {
        stepIdx_ = j;
        stepLen_ = d;
        return;
    }
    // stepIdx_ is clamped to the entry count so that the loops below stay within the entries.
    const std::size_t from = std::min(stepIdx_, n);
    const std::size_t distance = j < from ? from - j : j - from;
    const int64_t step = stepLen_;
    Apply([&](auto& v) {
        using T = std::remove_reference_t<decltype(v[0])>;
        const auto t = static_cast<T>(step);
        // Moving the step's start from `from` to j and adding d to it. Entries from j up to `from`
        // lose the old step in storage. Entries from `from` up to j gain it, because the step no
        // longer reaches them. For example, step 5 from 10 and ShiftFrom(4, 2): entries 4..9 store
        // -5, and the step becomes 7 from 4.
        if (distance <= n - std::min(j, from)) {
            // Move the pending step's start to j.
            if (j < from) {
                for (std::size_t i = j; i < from; ++i) v[i] = static_cast<T>(v[i] - t);
            } else {
                for (std::size_t i = from; i < j; ++i) v[i] = static_cast<T>(v[i] + t);
            }
        } else {
            for (std::size_t i = from; i < n; ++i) v[i] = static_cast<T>(v[i] + t);
        }
    });
    if (distance <= n - std::min(j, from)) {
        stepIdx_ = j;
        stepLen_ += d;
    } else {
        stepIdx_ = j;
        stepLen_ = d;
    }
}

// An entry placed at or past stepIdx_ gets the pending step added when read, so it is stored minus
// the step. For example, step 2 from 5 and value 30 at 7 is stored as 28. An insertion before
// stepIdx_ moves the step's start on by n instead.
void ShiftedIndex::InsertRun(std::size_t j, int64_t first, std::size_t n, int64_t stride) {
    if (n == 0) return;
    MakeRoomFor(first + static_cast<int64_t>(n - 1) * stride);
    int64_t bias = 0;
    if (j < stepIdx_) stepIdx_ += n;
    else bias = stepLen_;
    Apply([&](auto& v) {
        using T = std::remove_reference_t<decltype(v[0])>;
        v.InsertDefault(j, n, GrowIndex);
        for (std::size_t k = 0; k < n; ++k) v[j + k] = static_cast<T>(first + static_cast<int64_t>(k) * stride - bias);
    });
}

// Later entries keep their values, and the step's start moves down with them. A step that started
// inside the erased run now starts at j. Callers shift the values afterwards.
void ShiftedIndex::Erase(std::size_t j, std::size_t n) {
    if (n == 0) return;
    Apply([&](auto& v) { v.Erase(j, n); });
    if (stepIdx_ > j) stepIdx_ = stepIdx_ >= j + n ? stepIdx_ - n : j;
}

namespace {

// The line ends of one block from its masks of LFs and CRs, written four at
// a time without a test for each (the places written past the last are
// rubbish that the count leaves out).
inline std::size_t AddLineEnds(uint64_t lf, uint64_t cr, std::size_t block, uint64_t& crBefore, std::size_t* out) noexcept {
    // An LF right after a CR (maybe the last byte of the block before) ends
    // no line of its own.
    uint64_t ends = cr | (lf & ~((cr << 1) | crBefore));
    // Whether the block's last byte is a CR goes to the next block, so an LF that starts that
    // block is not a line end of its own.
    crBefore = cr >> 63;
    const auto found = static_cast<std::size_t>(CountBits(ends));
    // Writes the places in groups of four, so up to three places past `found` are written. Once
    // `ends` is 0, the OR of bit 63 gives LowestBit a non-zero word, and the rubbish place is
    // block + 63.
    for (std::size_t k = 0; k < found; k += 4, out += 4) {
        for (int j = 0; j < 4; ++j) {
            out[j] = block + static_cast<std::size_t>(LowestBit(ends | (uint64_t{1} << 63)));
            ends &= ends - 1;
        }
    }
    return found;
}

std::size_t FindLineEndsBaseline(const char* s, std::size_t n, std::size_t& block, uint64_t& crBefore, std::size_t* out,
                                 std::size_t room) noexcept {
    std::size_t count = 0;
    // Stops once `room` places are found, leaving `block` at the first block not looked at, so the
    // next Refill resumes there.
    for (; count < room && n - block >= kMaskBlock; block += kMaskBlock)
        count += AddLineEnds(MaskOf(s + block, '\n'), MaskOf(s + block, '\r'), block, crBefore, out + count);
    // The tail shorter than a block is read through a PaddedBlock rather than in place. `block`
    // becomes n, so later calls find nothing.
    if (count < room && block < n) {
        const PaddedBlock last(s + block, n - block);
        count += AddLineEnds(MaskOf(last.bytes, '\n'), MaskOf(last.bytes, '\r'), block, crBefore, out + count);
        block = n;
    }
    return count;
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same with 32 bytes compared at a time, where the processor can.
__attribute__((target("avx2"))) std::size_t FindLineEndsAvx2(const char* s, std::size_t n, std::size_t& block,
                                                              uint64_t& crBefore, std::size_t* out,
                                                              std::size_t room) noexcept {
    const __m256i lfs = _mm256_set1_epi8('\n'), crs = _mm256_set1_epi8('\r');
    std::size_t count = 0;
    for (; count < room && n - block >= kMaskBlock; block += kMaskBlock) {
        const char* p = s + block;
        // The two 32-byte unaligned loads cover one 64-byte block.
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        count += AddLineEnds(EqualMask64(a, b, lfs), EqualMask64(a, b, crs), block, crBefore, out + count);
    }
    // The last bytes as the baseline reads them.
    return count + FindLineEndsBaseline(s, n, block, crBefore, out + count, count < room ? room - count : 0);
}
#endif

using FindLineEndsFn = std::size_t (*)(const char*, std::size_t, std::size_t&, uint64_t&, std::size_t*, std::size_t) noexcept;

FindLineEndsFn ChooseFindLineEnds() noexcept {
#if defined(__x86_64__) && defined(__GNUC__)
    if (__builtin_cpu_supports("avx2")) return FindLineEndsAvx2;
#endif
    return FindLineEndsBaseline;
}

std::atomic<bool> baselineOnly{false};

}  // namespace

void LineScanner::UseBaselineOnly(bool on) noexcept { baselineOnly = on; }

std::size_t LineScanner::FindLineEnds(const char* s, std::size_t n, std::size_t& block, uint64_t& crBefore,
                                      std::size_t* out, std::size_t room) noexcept {
    // The processor test runs once, on the first call; the static's initialisation is thread-safe
    // by the language's rules.
    static const FindLineEndsFn find = ChooseFindLineEnds();
    // The test switch is read on every call, so tests can turn it on or off after the choice is
    // cached.
    return (baselineOnly.load(std::memory_order_relaxed) ? FindLineEndsBaseline : find)(s, n, block, crBefore, out, room);
}

RowItem RowStore::operator[](std::size_t i) const noexcept {
    const RowSlot& slot = items_[i];
    RowItem item;
    item.text = slot.Text();
    item.owned = slot.OwnsText();
    item.attr = slot.attr;
    item.extra = Extra(i);
    item.data = Data(i);
    item.state = StateText(i);
    if (StaleState(i)) {
        // A row past the scanned bound reads as unscanned, as the list's
        // accessors give it, so that a copy never carries an old state.
        item.attr &= kAttrMask;
        item.extra &= ~kStateMask;
        item.state = {};
    }
    return item;
}

// One zero word per existing row, with items_' capacity, keeps extra_ in step with items_; UseMore
// does the same for more_.
void RowStore::UseExtra() {
    if (extraOn_) return;
    extra_.Reallocate(items_.capacity());
    extra_.InsertDefault(0, items_.size(), GrowRows);
    extraOn_ = true;
}

void RowStore::UseMore() {
    if (moreOn_) return;
    more_.Reallocate(items_.capacity());
    more_.InsertDefault(0, items_.size(), GrowRows);
    moreOn_ = true;
}

// Slots and side arrays are counted by capacity, the indexes by entries times their current entry
// width. Block text and owned row bytes are not counted.
std::size_t RowStore::RowBytes() const noexcept {
    std::size_t bytes = items_.capacity() * sizeof(RowSlot) + starts_.size() * starts_.EntryBytes() +
                        wraps_.size() * wraps_.EntryBytes();
    if (extraOn_) bytes += extra_.capacity() * sizeof(uint32_t);
    if (moreOn_) bytes += more_.capacity() * sizeof(RowMore);
    return bytes;
}

// Rows after i start later by the change in length: row 3 going from 5 to 8 bytes moves every
// start from row 4 on by 3. The totals change only after SetOwnedText has succeeded.
void RowStore::SetText(std::size_t i, std::string_view s) {
    const std::size_t old = items_[i].Text().size();
    items_[i].SetOwnedText(s);
    textBytes_ = textBytes_ - old + s.size();
    starts_.ShiftFrom(i + 1, static_cast<int64_t>(s.size()) - static_cast<int64_t>(old));
}

void RowStore::SetAttr(std::size_t i, uint32_t w) {
    const uint32_t old = items_[i].attr;
    // wraps_ holds the wrapped rows' numbers in order, so LowerBound gives both the insertion
    // place and the entry to erase.
    if (IsWrapped(old) != IsWrapped(w)) {
        const auto r = static_cast<int64_t>(i);
        const std::size_t k = wraps_.LowerBound(r);
        if (IsWrapped(w)) wraps_.InsertRun(k, r, 1);
        else wraps_.Erase(k, 1);
    }
    // The bound is raised before the word is stored, because raising clears the row itself.
    if (HasState(w) && static_cast<int64_t>(i) > maxScanned_) RaiseScannedBound(static_cast<int64_t>(i));
    items_[i].attr = w;
    if (IsBreak(old) != IsBreak(w)) {
        if (IsBreak(w)) ++breakRows_;
        else --breakRows_;
        // A rowBreak row adds a CR LF, 2 bytes, to the start of every later row.
        starts_.ShiftFrom(i + 1, IsBreak(w) ? 2 : -2);
    }
}

void RowStore::SetExtra(std::size_t i, uint32_t w) {
    if (!extraOn_) {
        // A zero word needs no array: reading a store without one already gives 0. SetData and
        // SetStateText skip a zero or empty value the same way.
        if (w == 0) return;
        UseExtra();
    }
    if ((w & kStateMask) != 0 && static_cast<int64_t>(i) > maxScanned_) RaiseScannedBound(static_cast<int64_t>(i));
    extra_[i] = w;
}

void RowStore::SetData(std::size_t i, int32_t d) {
    if (!moreOn_) {
        if (d == 0) return;
        UseMore();
    }
    more_[i].data = d;
}

void RowStore::SetStateText(std::size_t i, std::string_view s) {
    if (!moreOn_) {
        if (s.empty()) return;
        UseMore();
    }
    if (s.empty()) {
        more_[i].state.reset();
        return;
    }
    // The string is made before the bound moves, so a failed allocation leaves the bound and the
    // rows as they were.
    auto state = std::make_unique<std::string>(s);
    if (static_cast<int64_t>(i) > maxScanned_) RaiseScannedBound(static_cast<int64_t>(i));
    more_[i].state = std::move(state);
}

void RowStore::ClearStaleState(std::size_t row) {
    // Only the row attribute bits survive, the marks half of the second word is kept, and the free
    // integer is left alone.
    items_[row].attr &= kAttrMask;
    if (extraOn_) extra_[row] &= ~kStateMask;
    if (moreOn_) more_[row].state.reset();
}

void RowStore::RaiseScannedBound(int64_t row) {
    // The rows between the bound and `row` keep counting as unscanned: what
    // an earlier state left in them is cleared (the scans store states from
    // the bound on, row after row, so this is rare). The row itself is
    // cleared too: the caller stores its new state word by word.
    const int64_t last = std::min(row, staleEnd_);
    // Rows past staleEnd_ hold no state, so the walk stops there. Example with bound 9 and stale
    // end 20: raising to 12 clears rows 10..12 and keeps 20; raising to 25 clears rows 10..20 and
    // sets the stale end to -1.
    for (int64_t r = maxScanned_ + 1; r <= last; ++r) ClearStaleState(static_cast<std::size_t>(r));
    maxScanned_ = row;
    if (staleEnd_ <= row) staleEnd_ = -1;
}

bool RowStore::RowHasState(std::size_t i) const noexcept {
    return HasState(items_[i].attr) || (Extra(i) & kStateMask) != 0 || !StateText(i).empty();
}

void RowStore::CopyItem(std::size_t i, const RowItem& src) {
    // The attribute first: storing a state past the scanned bound clears
    // what the row held before, not what is copied in.
    SetAttr(i, src.attr);
    SetText(i, src.Text());
    SetStateText(i, src.StateText());
    SetData(i, src.data);
    SetExtra(i, src.extra);
}

void RowStore::Insert(std::size_t pos, std::size_t n) {
    if (n == 0) return;
    // Keeps the row count within an int, as the list's row numbers need.
    if (n > static_cast<std::size_t>(std::numeric_limits<int>::max()) - items_.size())
        throw std::length_error("行数が多すぎます。");
    // Read before anything changes: the offset where the first new row starts.
    const int64_t start = RowStart(pos);
    // The side arrays first: when one cannot grow, nothing has changed.
    if (extraOn_) extra_.InsertDefault(pos, n, GrowRows);
    if (moreOn_) {
        try {
            more_.InsertDefault(pos, n, GrowRows);
        } catch (...) {
            if (extraOn_) extra_.Erase(pos, n);
            throw;
        }
    }
    try {
        items_.InsertDefault(pos, n, GrowRows);
    } catch (...) {
        if (extraOn_) extra_.Erase(pos, n);
        if (moreOn_) more_.Erase(pos, n);
        throw;
    }
    // Bounds at or after pos move on with the rows they name.
    if (maxScanned_ >= static_cast<int64_t>(pos)) maxScanned_ += static_cast<int64_t>(n);
    if (staleEnd_ >= static_cast<int64_t>(pos)) staleEnd_ += static_cast<int64_t>(n);
    // The new rows are all zero, that is rowBreak: none is wrapped.
    wraps_.ShiftFrom(wraps_.LowerBound(static_cast<int64_t>(pos)), static_cast<int64_t>(n));
    // The old rows from pos on move by 2 bytes per new empty rowBreak row, and only then are the
    // new starts put in. Inserting 3 rows at an offset of 100 gives starts 100, 102 and 104, and
    // the old row now starts at 106.
    starts_.ShiftFrom(pos, 2 * static_cast<int64_t>(n));
    starts_.InsertRun(pos, start, n, 2);
    breakRows_ += n;
}

void RowStore::Erase(std::size_t pos, std::size_t n) {
    if (n == 0) return;
    // Taken before any change: the erased rows' bytes plus the CR LF of each break among them.
    const int64_t removed = RowStart(pos + n) - RowStart(pos);
    for (std::size_t i = pos; i < pos + n; ++i) {
        textBytes_ -= items_[i].Text().size();
        if (IsBreak(items_[i].attr)) --breakRows_;
    }
    items_.Erase(pos, n);
    if (extraOn_) extra_.Erase(pos, n);
    if (moreOn_) more_.Erase(pos, n);
    const int64_t p = static_cast<int64_t>(pos), m = static_cast<int64_t>(n);
    // A bound inside the erased rows falls to the row before them: bound 12 and erasing rows
    // 10..14 gives 9. A stale end at or below the bound leaves no stale row, hence -1.
    if (maxScanned_ >= p + m) maxScanned_ -= m;
    else if (maxScanned_ >= p) maxScanned_ = p - 1;
    if (staleEnd_ >= p + m) staleEnd_ -= m;
    else if (staleEnd_ >= p) staleEnd_ = p - 1;
    if (staleEnd_ <= maxScanned_) staleEnd_ = -1;
    // The erased rows' wrap entries go, and later wrapped rows move down by m.
    const std::size_t k1 = wraps_.LowerBound(p);
    const std::size_t k2 = wraps_.LowerBound(p + m);
    wraps_.Erase(k1, k2 - k1);
    wraps_.ShiftFrom(k1, -m);
    starts_.Erase(pos, n);
    starts_.ShiftFrom(pos, -removed);
    // With no rows left, no row points into a block, so every block is let go.
    if (items_.empty()) blocks_.clear();
}

void RowStore::Swap(std::size_t i, std::size_t j) {
    if (i == j) return;
    // A stale row takes no state along: it has none.
    if (StaleState(i)) ClearStaleState(i);
    if (StaleState(j)) ClearStaleState(j);
    // A state that moves past the bound raises it before the move: raising
    // clears the rows it passes, and must not clear the state moved in.
    int64_t reach = -1;
    // `reach` is the furthest row a state moves to.
    if (RowHasState(j)) reach = static_cast<int64_t>(i);
    if (RowHasState(i)) reach = std::max(reach, static_cast<int64_t>(j));
    if (reach > maxScanned_) RaiseScannedBound(reach);
    const uint32_t ai = items_[i].attr, aj = items_[j].attr;
    const auto li = static_cast<int64_t>(items_[i].Text().size());
    const auto lj = static_cast<int64_t>(items_[j].Text().size());
    std::swap(items_[i], items_[j]);
    if (extraOn_) std::swap(extra_[i], extra_[j]);
    if (moreOn_) std::swap(more_[i], more_[j]);
    // Lengths 3 at i and 7 at j (i < j) shift the rows between them by +4 and the rows after j by
    // 0.
    starts_.ShiftFrom(i + 1, lj - li);
    starts_.ShiftFrom(j + 1, li - lj);
    // std::swap moved the attributes along. Putting them back lets SetAttr see each row's change,
    // and so keep wraps_, breakRows_ and starts_ right.
    items_[i].attr = ai;
    items_[j].attr = aj;
    SetAttr(i, aj);
    SetAttr(j, ai);
}

void RowStore::Reallocate(std::size_t n) {
    items_.Reallocate(n);
    if (extraOn_) extra_.Reallocate(n);
    if (moreOn_) more_.Reallocate(n);
}

// The side arrays are turned off and all blocks are freed, not only emptied.
void RowStore::Clear() noexcept {
    items_.Clear();
    extra_.Clear();
    more_.Clear();
    extraOn_ = moreOn_ = false;
    wraps_.Clear();
    starts_.Clear();
    textBytes_ = 0;
    breakRows_ = 0;
    maxScanned_ = -1;
    staleEnd_ = -1;
    blocks_.clear();
}

BlockShape MeasureBlock(std::string_view text) {
    BlockShape shape;
    ForEachBlockLine(text, [&shape](std::string_view line) {
        // The same length checks that make Build refuse a text, made before Build changes
        // anything.
        if (line.size() > kMaxRowLength) throw std::length_error("行が長すぎます。");
        ++shape.rows;
        shape.textBytes += line.size();
    });
    if (shape.rows > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("行数が多すぎます。");
    return shape;
}

std::size_t RowStore::Build(std::unique_ptr<std::string> block) {
    const std::string_view text = *block;
    // Count first, and refuse what cannot be held before anything changes.
    const std::size_t rows = MeasureBlock(text).rows;
    Clear();
    if (rows == 0) return 0;
    items_.Reallocate(WithSlack(rows));
    // The new slots are all zero (rowBreak), so SetBorrowedText takes its fast path for short
    // rows.
    items_.InsertDefault(0, rows, GrowRows);
    blocks_.push_back(std::move(block));
    starts_.Reserve(WithSlack(rows));
    LineScanner lines(text);
    std::string_view line;
    for (std::size_t r = 0; lines.Next(line); ++r) {
        items_[r].SetBorrowedText(line.data(), line.size());
        // Every row here is rowBreak, so a start is the bytes before plus 2 per earlier row. For
        // "ab", "" and "c" that gives starts 0, 4 and 6, and a text length of 9.
        starts_.Append(static_cast<int64_t>(textBytes_ + 2 * r));
        textBytes_ += line.size();
    }
    breakRows_ = rows;
    return rows;
}

RowFiller::RowFiller(std::size_t rows, std::size_t lineEnds, std::vector<Range> ranges)
    : ranges_(std::move(ranges)), used_(ranges_.size(), false) {
    items_.Reallocate(WithSlack(rows));
    items_.InsertDefault(0, rows, GrowRows);
    // Room in wraps_ only for the rows expected not to end a line.
    if (lineEnds < rows) wraps_.Reserve(WithSlack(rows - lineEnds));
    starts_.Reserve(WithSlack(rows));
}

void RowFiller::FindBlock(std::uintptr_t p, std::size_t n) {
    // The ranges are separate allocations sorted by start, so only the last range starting at or
    // before p can hold it.
    auto it = std::upper_bound(ranges_.begin(), ranges_.end(), p,
                               [](std::uintptr_t q, const Range& x) { return q < x.begin; });
    hit_ = it != ranges_.begin() && std::prev(it)->Holds(p, n) ? &*std::prev(it) : nullptr;
    if (!hit_) throw std::logic_error("RowFiller: a row outside the kept text");
    used_[static_cast<std::size_t>(hit_ - ranges_.data())] = true;
}

void RowFiller::Add(std::string_view text, uint32_t attr, uint32_t extra) {
    if (next_ >= items_.size()) throw std::logic_error("RowFiller: more rows than announced");
    if (!text.empty()) {
        // A row that points into none of the blocks would dangle.
        const auto p = reinterpret_cast<std::uintptr_t>(text.data());
        // Most rows lie in the block of the row before, so the search runs only when that one
        // fails. An empty row needs no block.
        if (!(hit_ && hit_->Holds(p, text.size()))) FindBlock(p, text.size());
    }
    RowSlot& item = items_[next_];
    item.SetBorrowedText(text.data(), text.size());
    item.attr = attr;
    // extra_ appears with the first non-zero word, with zeros for the rows already added.
    if (extra != 0 && extra_.empty()) {
        extra_.Reallocate(items_.capacity());
        extra_.InsertDefault(0, items_.size(), GrowRows);
    }
    if (!extra_.empty()) extra_[next_] = extra;
    const auto r = static_cast<int64_t>(next_);
    // The start is the bytes before plus 2 per break row before.
    starts_.Append(static_cast<int64_t>(textBytes_ + 2 * breakRows_));
    textBytes_ += text.size();
    if ((attr & RowStore::kAttrMask) == 0) ++breakRows_;
    if ((attr & 0xF0u) != 0) maxScanned_ = r;
    if ((attr & RowStore::kAttrMask) == RowStore::kWrapped) wraps_.Append(r);
    ++next_;
}

RowFiller RowStore::StartRebuild(std::size_t rows, std::size_t lineEnds, const std::string* block) const {
    if (rows > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("行数が多すぎます。");
    // Addresses compare as integers: the blocks are separate allocations.
    auto rangeOf = [](const std::string& b, std::size_t index) {
        const auto begin = reinterpret_cast<std::uintptr_t>(b.data());
        return RowFiller::Range{begin, begin + b.size(), index};
    };
    std::vector<RowFiller::Range> ranges;
    ranges.reserve(blocks_.size() + 1);
    // A range's index is its place in blocks_; the handed-in block takes index blocks_.size().
    for (std::size_t i = 0; i < blocks_.size(); ++i) ranges.push_back(rangeOf(*blocks_[i], i));
    if (block) ranges.push_back(rangeOf(*block, blocks_.size()));
    std::sort(ranges.begin(), ranges.end(),
              [](const RowFiller::Range& x, const RowFiller::Range& y) { return x.begin < y.begin; });
    return RowFiller(rows, lineEnds, std::move(ranges));
}

void RowStore::FinishRebuild(RowFiller& filler, std::unique_ptr<std::string> block) {
    // Checked before any change, so a short fill leaves the store untouched.
    if (filler.next_ != filler.items_.size()) throw std::logic_error("RowFiller: fewer rows than announced");
    // The blocks no new row points into are let go.
    std::vector<std::unique_ptr<std::string>> kept;
    // The reserve means no push_back below allocates, so once blocks_ is moved from, nothing can
    // fail partway.
    kept.reserve(filler.ranges_.size());
    for (std::size_t k = 0; k < filler.ranges_.size(); ++k) {
        if (!filler.used_[k]) continue;
        const std::size_t i = filler.ranges_[k].index;
        kept.push_back(i < blocks_.size() ? std::move(blocks_[i]) : std::move(block));
    }
    // Nothing below throws.
    items_ = std::move(filler.items_);
    extraOn_ = !filler.extra_.empty();
    extra_ = std::move(filler.extra_);
    // The new rows have no free integer or state text, so more_ is dropped.
    more_.Clear();
    moreOn_ = false;
    wraps_ = std::move(filler.wraps_);
    starts_ = std::move(filler.starts_);
    textBytes_ = filler.textBytes_;
    breakRows_ = filler.breakRows_;
    maxScanned_ = filler.maxScanned_;
    // The new rows hold only the states Add stored, so no row is stale.
    staleEnd_ = -1;
    blocks_ = std::move(kept);
}

}  // namespace tazel::detail
