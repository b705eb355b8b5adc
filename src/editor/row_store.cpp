// Row storage of the editor's row lists: see row_store.h.
#include "editor/row_store.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace tazel::detail {

namespace {
constexpr uint32_t kMaxRowLength = 0x7FFFFFFFu;

std::size_t GrowRows(std::size_t cap) {
    if (cap > 64) return cap + cap / 4;
    if (cap > 8) return cap + 16;
    return cap + 4;
}
std::size_t GrowIndex(std::size_t cap) { return cap + cap / 4 + 16; }
// Room kept free after the rows of a whole new text: the first rows typed
// into a huge document then take no copy of the arrays that hold them.
std::size_t WithSlack(std::size_t n) { return n + n / 64 + 64; }
}  // namespace

void RowItem::SetOwnedText(std::string_view s) {
    if (s.size() > kMaxRowLength) throw std::length_error("行が長すぎます。");
    char* p = nullptr;
    if (!s.empty()) {
        p = new char[s.size()];
        std::memcpy(p, s.data(), s.size());
    }
    Release();
    text_ = p;
    len_ = static_cast<uint32_t>(s.size()) | (p ? kOwned : 0);
}

void RowItem::SetBorrowedText(const char* p, std::size_t n) {
    if (n > kMaxRowLength) throw std::length_error("行が長すぎます。");
    Release();
    text_ = n ? p : nullptr;
    len_ = static_cast<uint32_t>(n);
}

std::size_t ShiftedIndex::LowerBound(int64_t x) const noexcept {
    std::size_t lo = 0, hi = v_.size();
    while (lo < hi) {
        std::size_t mid = lo + (hi - lo) / 2;
        if (Value(mid) < x) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

void ShiftedIndex::ShiftFrom(std::size_t j, int64_t d) {
    const std::size_t n = v_.size();
    if (d == 0 || j >= n) return;
    if (stepLen_ == 0) {
        stepIdx_ = j;
        stepLen_ = d;
        return;
    }
    const std::size_t from = std::min(stepIdx_, n);
    const std::size_t distance = j < from ? from - j : j - from;
    if (distance <= n - std::min(j, from)) {
        // Move the pending step's start to j.
        if (j < from) {
            for (std::size_t i = j; i < from; ++i) v_[i] -= stepLen_;
        } else {
            for (std::size_t i = from; i < j; ++i) v_[i] += stepLen_;
        }
        stepIdx_ = j;
        stepLen_ += d;
    } else {
        for (std::size_t i = from; i < n; ++i) v_[i] += stepLen_;
        stepIdx_ = j;
        stepLen_ = d;
    }
}

void ShiftedIndex::InsertRun(std::size_t j, int64_t first, std::size_t n, int64_t stride) {
    if (n == 0) return;
    v_.InsertDefault(j, n, GrowIndex);
    int64_t bias = 0;
    if (j < stepIdx_) stepIdx_ += n;
    else bias = stepLen_;
    for (std::size_t k = 0; k < n; ++k) v_[j + k] = first + static_cast<int64_t>(k) * stride - bias;
}

void ShiftedIndex::Erase(std::size_t j, std::size_t n) {
    if (n == 0) return;
    v_.Erase(j, n);
    if (stepIdx_ > j) stepIdx_ = stepIdx_ >= j + n ? stepIdx_ - n : j;
}

void RowStore::SetText(std::size_t i, std::string_view s) {
    const std::size_t old = items_[i].Text().size();
    items_[i].SetOwnedText(s);
    textBytes_ = textBytes_ - old + s.size();
    starts_.ShiftFrom(i + 1, static_cast<int64_t>(s.size()) - static_cast<int64_t>(old));
}

void RowStore::SetAttr(std::size_t i, uint32_t w) {
    const uint32_t old = items_[i].attr;
    items_[i].attr = w;
    if (IsScanned(w) && static_cast<int64_t>(i) > maxScanned_) RaiseScannedBound(static_cast<int64_t>(i));
    if (IsBreak(old) != IsBreak(w)) {
        if (IsBreak(w)) ++breakRows_;
        else --breakRows_;
        starts_.ShiftFrom(i + 1, IsBreak(w) ? 2 : -2);
    }
    if (EndsLine(old) != EndsLine(w)) {
        const int64_t e = static_cast<int64_t>(i) + 1;
        const std::size_t k = ends_.LowerBound(e);
        if (EndsLine(w)) ends_.InsertRun(k, e, 1);
        else ends_.Erase(k, 1);
    }
}

void RowStore::ClearStaleState(std::size_t row, bool attrToo) {
    RowItem& item = items_[row];
    if (attrToo) item.attr &= kAttrMask;
    item.extra &= 0xFFFF0000u;
    item.SetStateText({});
}

void RowStore::RaiseScannedBound(int64_t row) {
    // The rows between the bound and `row` keep counting as unscanned: what
    // an earlier state left in them is cleared (the scans store states from
    // the bound on, row after row, so this is rare). The row itself loses
    // the rest of an old state; its new one is being stored.
    const int64_t last = std::min(row, staleEnd_);
    for (int64_t r = maxScanned_ + 1; r <= last; ++r) ClearStaleState(static_cast<std::size_t>(r), r < row);
    maxScanned_ = row;
    if (staleEnd_ <= row) staleEnd_ = -1;
}

void RowStore::CopyItem(std::size_t i, const RowItem& src) {
    // The attribute first: storing a state past the scanned bound clears
    // what the row held before, not what is copied in.
    SetAttr(i, src.attr);
    SetText(i, src.Text());
    items_[i].SetStateText(src.StateText());
    items_[i].data = src.data;
    items_[i].extra = src.extra;
}

void RowStore::Insert(std::size_t pos, std::size_t n) {
    if (n == 0) return;
    if (n > static_cast<std::size_t>(std::numeric_limits<int>::max()) - items_.size())
        throw std::length_error("行数が多すぎます。");
    const int64_t start = RowStart(pos);
    items_.InsertDefault(pos, n, GrowRows);
    if (maxScanned_ >= static_cast<int64_t>(pos)) maxScanned_ += static_cast<int64_t>(n);
    if (staleEnd_ >= static_cast<int64_t>(pos)) staleEnd_ += static_cast<int64_t>(n);
    // The new rows are all zero, that is rowBreak: each ends a line.
    const int64_t e = static_cast<int64_t>(pos) + 1;
    const std::size_t k = ends_.LowerBound(e);
    ends_.ShiftFrom(k, static_cast<int64_t>(n));
    ends_.InsertRun(k, e, n);
    starts_.ShiftFrom(pos, 2 * static_cast<int64_t>(n));
    starts_.InsertRun(pos, start, n, 2);
    breakRows_ += n;
}

void RowStore::Erase(std::size_t pos, std::size_t n) {
    if (n == 0) return;
    const int64_t removed = RowStart(pos + n) - RowStart(pos);
    for (std::size_t i = pos; i < pos + n; ++i) {
        textBytes_ -= items_[i].Text().size();
        if (IsBreak(items_[i].attr)) --breakRows_;
    }
    items_.Erase(pos, n);
    const int64_t p = static_cast<int64_t>(pos), m = static_cast<int64_t>(n);
    if (maxScanned_ >= p + m) maxScanned_ -= m;
    else if (maxScanned_ >= p) maxScanned_ = p - 1;
    if (staleEnd_ >= p + m) staleEnd_ -= m;
    else if (staleEnd_ >= p) staleEnd_ = p - 1;
    if (staleEnd_ <= maxScanned_) staleEnd_ = -1;
    const std::size_t k1 = ends_.LowerBound(static_cast<int64_t>(pos) + 1);
    const std::size_t k2 = ends_.LowerBound(static_cast<int64_t>(pos + n) + 1);
    ends_.Erase(k1, k2 - k1);
    ends_.ShiftFrom(k1, -static_cast<int64_t>(n));
    starts_.Erase(pos, n);
    starts_.ShiftFrom(pos, -removed);
    if (items_.empty()) blocks_.clear();
}

void RowStore::Swap(std::size_t i, std::size_t j) {
    if (i == j) return;
    // A stale row takes no state along: it has none.
    if (StaleState(i)) ClearStaleState(i, true);
    if (StaleState(j)) ClearStaleState(j, true);
    const uint32_t ai = items_[i].attr, aj = items_[j].attr;
    const auto li = static_cast<int64_t>(items_[i].Text().size());
    const auto lj = static_cast<int64_t>(items_[j].Text().size());
    std::swap(items_[i], items_[j]);
    starts_.ShiftFrom(i + 1, lj - li);
    starts_.ShiftFrom(j + 1, li - lj);
    items_[i].attr = ai;
    items_[j].attr = aj;
    SetAttr(i, aj);
    SetAttr(j, ai);
}

void RowStore::Clear() noexcept {
    items_.Clear();
    ends_.Clear();
    starts_.Clear();
    textBytes_ = 0;
    breakRows_ = 0;
    maxScanned_ = -1;
    staleEnd_ = -1;
    blocks_.clear();
}

namespace {
// Offset of the next CR or LF at or after `p`, or `n`.
inline std::size_t NextBreak(const char* s, std::size_t p, std::size_t n) {
    while (p < n && s[p] != '\r' && s[p] != '\n') ++p;
    return p;
}
}  // namespace

std::size_t RowStore::Build(std::unique_ptr<std::string> block) {
    const char* s = block->data();
    const std::size_t n = block->size();
    // Count first, and refuse what cannot be held before anything changes.
    std::size_t rows = 0;
    for (std::size_t p = 0; p < n;) {
        const std::size_t e = NextBreak(s, p, n);
        if (e - p > kMaxRowLength) throw std::length_error("行が長すぎます。");
        ++rows;
        p = e;
        if (p < n) p += (s[p] == '\r' && p + 1 < n && s[p + 1] == '\n') ? 2 : 1;
    }
    if (rows > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("行数が多すぎます。");
    Clear();
    if (rows == 0) return 0;
    items_.Reallocate(WithSlack(rows));
    items_.InsertDefault(0, rows, GrowRows);
    blocks_.push_back(std::move(block));
    starts_.Reserve(WithSlack(rows));
    ends_.Reserve(WithSlack(rows));
    std::size_t r = 0;
    for (std::size_t p = 0; p < n; ++r) {
        const std::size_t e = NextBreak(s, p, n);
        items_[r].SetBorrowedText(s + p, e - p);
        starts_.Append(static_cast<int64_t>(textBytes_ + 2 * r));
        textBytes_ += e - p;
        p = e;
        if (p < n) p += (s[p] == '\r' && p + 1 < n && s[p + 1] == '\n') ? 2 : 1;
    }
    ends_.InsertRun(0, 1, rows);
    breakRows_ = rows;
    return rows;
}

RowFiller::RowFiller(std::size_t rows, std::size_t lineEnds) {
    items_.Reallocate(WithSlack(rows));
    items_.InsertDefault(0, rows, GrowRows);
    ends_.Reserve(WithSlack(std::min(lineEnds, rows)));
    starts_.Reserve(WithSlack(rows));
}

void RowFiller::Add(std::string_view text, uint32_t attr, uint32_t extra) {
    if (next_ >= items_.size()) throw std::logic_error("RowFiller: more rows than announced");
    RowItem& item = items_[next_];
    item.SetBorrowedText(text.data(), text.size());
    item.attr = attr;
    item.extra = extra;
    const auto r = static_cast<int64_t>(next_);
    starts_.Append(static_cast<int64_t>(textBytes_ + 2 * breakRows_));
    textBytes_ += text.size();
    if ((attr & RowStore::kAttrMask) == 0) ++breakRows_;
    if ((attr & 0xF0u) != 0) maxScanned_ = r;
    if ((attr & RowStore::kAttrMask) != RowStore::kWrapped) ends_.InsertRun(ends_.size(), r + 1, 1);
    ++next_;
}

RowFiller RowStore::StartRebuild(std::size_t rows, std::size_t lineEnds) {
    if (rows > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("行数が多すぎます。");
    return RowFiller(rows, lineEnds);
}

void RowStore::FinishRebuild(RowFiller& filler, std::unique_ptr<std::string> block) {
    if (filler.next_ != filler.items_.size()) throw std::logic_error("RowFiller: fewer rows than announced");
    // Which blocks the new rows point into: the others are let go, and a row
    // that points into none of them would dangle.
    // Addresses compare as integers: the blocks are separate allocations.
    struct Range {
        std::uintptr_t begin;
        std::uintptr_t end;
        std::size_t index;
        bool Holds(std::uintptr_t p, std::size_t n) const noexcept { return p >= begin && p < end && n <= end - p; }
    };
    auto rangeOf = [](const std::string& b, std::size_t index) {
        const auto begin = reinterpret_cast<std::uintptr_t>(b.data());
        return Range{begin, begin + b.size(), index};
    };
    std::vector<Range> ranges;
    ranges.reserve(blocks_.size() + 1);
    for (std::size_t i = 0; i < blocks_.size(); ++i) ranges.push_back(rangeOf(*blocks_[i], i));
    if (block) ranges.push_back(rangeOf(*block, blocks_.size()));
    std::sort(ranges.begin(), ranges.end(), [](const Range& x, const Range& y) { return x.begin < y.begin; });
    std::vector<bool> used(ranges.size(), false);
    const Range* hit = nullptr;  // rows mostly come in runs from one block
    for (std::size_t r = 0; r < filler.items_.size(); ++r) {
        const std::string_view t = filler.items_[r].Text();
        if (t.empty()) continue;
        const auto p = reinterpret_cast<std::uintptr_t>(t.data());
        if (hit && hit->Holds(p, t.size())) continue;
        auto it = std::upper_bound(ranges.begin(), ranges.end(), p,
                                   [](std::uintptr_t q, const Range& x) { return q < x.begin; });
        hit = it != ranges.begin() && std::prev(it)->Holds(p, t.size()) ? &*std::prev(it) : nullptr;
        if (!hit) throw std::logic_error("RowFiller: a row outside the kept text");
        used[static_cast<std::size_t>(hit - ranges.data())] = true;
    }
    std::vector<std::unique_ptr<std::string>> kept;
    kept.reserve(ranges.size());
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        if (!used[k]) continue;
        const std::size_t i = ranges[k].index;
        kept.push_back(i < blocks_.size() ? std::move(blocks_[i]) : std::move(block));
    }
    // Nothing below throws.
    items_ = std::move(filler.items_);
    ends_ = std::move(filler.ends_);
    starts_ = std::move(filler.starts_);
    textBytes_ = filler.textBytes_;
    breakRows_ = filler.breakRows_;
    maxScanned_ = filler.maxScanned_;
    staleEnd_ = -1;
    blocks_ = std::move(kept);
}

}  // namespace tazel::detail
