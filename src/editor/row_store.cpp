// Row storage of the editor's row lists: see row_store.h.
#include "editor/row_store.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace tazel::detail {

namespace {
constexpr uint32_t kMaxRowLength = 0x7FFFFFFFu;

std::size_t GrowRows(std::size_t cap) {
    if (cap > 64) return cap + cap / 4;
    if (cap > 8) return cap + 16;
    return cap + 4;
}
std::size_t GrowIndex(std::size_t cap) { return cap + cap / 4 + 16; }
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

std::size_t LineEndIndex::LowerBound(int64_t x) const noexcept {
    std::size_t lo = 0, hi = v_.size();
    while (lo < hi) {
        std::size_t mid = lo + (hi - lo) / 2;
        if (Value(mid) < x) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

void LineEndIndex::ShiftFrom(std::size_t j, int64_t d) {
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

void LineEndIndex::InsertRun(std::size_t j, int64_t first, std::size_t n) {
    if (n == 0) return;
    v_.InsertDefault(j, n, GrowIndex);
    int64_t bias = 0;
    if (j < stepIdx_) stepIdx_ += n;
    else bias = stepLen_;
    for (std::size_t k = 0; k < n; ++k) v_[j + k] = first + static_cast<int64_t>(k) - bias;
}

void LineEndIndex::Erase(std::size_t j, std::size_t n) {
    if (n == 0) return;
    v_.Erase(j, n);
    if (stepIdx_ > j) stepIdx_ = stepIdx_ >= j + n ? stepIdx_ - n : j;
}

void RowStore::SetText(std::size_t i, std::string_view s) {
    const std::size_t old = items_[i].Text().size();
    items_[i].SetOwnedText(s);
    textBytes_ = textBytes_ - old + s.size();
}

void RowStore::SetAttr(std::size_t i, uint32_t w) {
    const uint32_t old = items_[i].attr;
    items_[i].attr = w;
    if (IsScanned(w)) maxScanned_ = std::max(maxScanned_, static_cast<int64_t>(i));
    if (IsBreak(old) != IsBreak(w)) {
        if (IsBreak(w)) ++breakRows_;
        else --breakRows_;
    }
    if (EndsLine(old) != EndsLine(w)) {
        const int64_t e = static_cast<int64_t>(i) + 1;
        const std::size_t k = ends_.LowerBound(e);
        if (EndsLine(w)) ends_.InsertRun(k, e, 1);
        else ends_.Erase(k, 1);
    }
}

void RowStore::CopyItem(std::size_t i, const RowItem& src) {
    SetText(i, src.Text());
    items_[i].SetStateText(src.StateText());
    items_[i].data = src.data;
    items_[i].extra = src.extra;
    SetAttr(i, src.attr);
}

void RowStore::Insert(std::size_t pos, std::size_t n) {
    if (n == 0) return;
    if (n > static_cast<std::size_t>(std::numeric_limits<int>::max()) - items_.size())
        throw std::length_error("行数が多すぎます。");
    items_.InsertDefault(pos, n, GrowRows);
    if (maxScanned_ >= static_cast<int64_t>(pos)) maxScanned_ += static_cast<int64_t>(n);
    // The new rows are all zero, that is rowBreak: each ends a line.
    const int64_t e = static_cast<int64_t>(pos) + 1;
    const std::size_t k = ends_.LowerBound(e);
    ends_.ShiftFrom(k, static_cast<int64_t>(n));
    ends_.InsertRun(k, e, n);
    breakRows_ += n;
}

void RowStore::Erase(std::size_t pos, std::size_t n) {
    if (n == 0) return;
    for (std::size_t i = pos; i < pos + n; ++i) {
        textBytes_ -= items_[i].Text().size();
        if (IsBreak(items_[i].attr)) --breakRows_;
    }
    items_.Erase(pos, n);
    const int64_t p = static_cast<int64_t>(pos), m = static_cast<int64_t>(n);
    if (maxScanned_ >= p + m) maxScanned_ -= m;
    else if (maxScanned_ >= p) maxScanned_ = p - 1;
    const std::size_t k1 = ends_.LowerBound(static_cast<int64_t>(pos) + 1);
    const std::size_t k2 = ends_.LowerBound(static_cast<int64_t>(pos + n) + 1);
    ends_.Erase(k1, k2 - k1);
    ends_.ShiftFrom(k1, -static_cast<int64_t>(n));
    if (items_.empty()) blocks_.clear();
}

void RowStore::Swap(std::size_t i, std::size_t j) {
    if (i == j) return;
    const uint32_t ai = items_[i].attr, aj = items_[j].attr;
    std::swap(items_[i], items_[j]);
    items_[i].attr = ai;
    items_[j].attr = aj;
    SetAttr(i, aj);
    SetAttr(j, ai);
}

void RowStore::Clear() noexcept {
    items_.Clear();
    ends_.Clear();
    textBytes_ = 0;
    breakRows_ = 0;
    maxScanned_ = -1;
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
    items_.Reallocate(rows);
    items_.InsertDefault(0, rows, GrowRows);
    blocks_.push_back(std::move(block));
    std::size_t r = 0;
    for (std::size_t p = 0; p < n; ++r) {
        const std::size_t e = NextBreak(s, p, n);
        items_[r].SetBorrowedText(s + p, e - p);
        textBytes_ += e - p;
        p = e;
        if (p < n) p += (s[p] == '\r' && p + 1 < n && s[p + 1] == '\n') ? 2 : 1;
    }
    ends_.InsertRun(0, 1, rows);
    breakRows_ = rows;
    return rows;
}

void RowStore::BuildRows(std::unique_ptr<std::string> block, const std::vector<RowPiece>& pieces) {
    if (pieces.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("行数が多すぎます。");
    // Refuse what cannot be held before anything changes.
    std::size_t total = 0;
    for (const RowPiece& p : pieces) {
        if (p.length > kMaxRowLength) throw std::length_error("行が長すぎます。");
        total += p.length;
    }
    if (total > block->size()) throw std::length_error("行が長すぎます。");
    Clear();
    if (pieces.empty()) return;
    const std::size_t rows = pieces.size();
    items_.Reallocate(rows);
    items_.InsertDefault(0, rows, GrowRows);
    const char* s = block->data();
    blocks_.push_back(std::move(block));
    std::size_t at = 0;
    std::vector<int64_t> ends;
    for (std::size_t r = 0; r < rows; ++r) {
        const RowPiece& p = pieces[r];
        RowItem& item = items_[r];
        item.SetBorrowedText(s + at, p.length);
        item.attr = p.attr;
        item.extra = p.extra;
        at += p.length;
        textBytes_ += p.length;
        if (IsBreak(p.attr)) ++breakRows_;
        if (IsScanned(p.attr)) maxScanned_ = static_cast<int64_t>(r);
        if (EndsLine(p.attr)) ends.push_back(static_cast<int64_t>(r) + 1);
    }
    // Consecutive line ends go in as runs.
    for (std::size_t i = 0; i < ends.size();) {
        std::size_t j = i + 1;
        while (j < ends.size() && ends[j] == ends[j - 1] + 1) ++j;
        ends_.InsertRun(ends_.size(), ends[i], j - i);
        i = j;
    }
}

}  // namespace tazel::detail
