// Sorted, case-insensitive reserve word list.
#include "fountain/reserve_word_list.h"

#include <stdexcept>

#include "platform/sjis.h"

namespace tazel {

int TReserveWordList::CompareText(std::string_view a, std::string_view b) noexcept {
    bool trailA = false, trailB = false;
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        const bool leadA = !trailA && IsDBCSLeadByte(ca);
        const bool leadB = !trailB && IsDBCSLeadByte(cb);
        if (!trailA && ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca + 32);
        if (!trailB && cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb + 32);
        if (ca != cb) return ca < cb ? -1 : 1;
        trailA = leadA;
        trailB = leadB;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

const std::string& TReserveWordList::operator[](int index) const {
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("リストのインデックスが範囲を超えています");
    }
    return FWords[static_cast<std::size_t>(index)];
}

bool TReserveWordList::Find(std::string_view word, int& index) const noexcept {
    std::size_t lo = 0, hi = FWords.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const int c = CompareText(FWords[mid], word);
        if (c < 0) {
            lo = mid + 1;
        } else if (c > 0) {
            hi = mid;
        } else {
            index = static_cast<int>(mid);
            return true;
        }
    }
    index = static_cast<int>(lo);
    return false;
}

int TReserveWordList::IndexOf(std::string_view word) const noexcept {
    int index = 0;
    return Find(word, index) ? index : -1;
}

bool TReserveWordList::Contains(std::string_view word) const noexcept {
    int index = 0;
    return Find(word, index);
}

int TReserveWordList::Add(std::string_view word) {
    int index = 0;
    if (Find(word, index)) return index;
    FWords.insert(FWords.begin() + index, std::string(word));
    Changed();
    return index;
}

void TReserveWordList::Delete(int index) {
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("リストのインデックスが範囲を超えています");
    }
    FWords.erase(FWords.begin() + index);
    Changed();
}

void TReserveWordList::Clear() {
    if (FWords.empty()) return;
    FWords.clear();
    Changed();
}

void TReserveWordList::Assign(const TReserveWordList& source) {
    if (&source == this) return;
    BeginUpdate();
    FWords = source.FWords;
    FPending = true;
    EndUpdate();
}

void TReserveWordList::SetText(std::string_view text) {
    BeginUpdate();
    try {
        FWords.clear();
        FPending = true;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = start;
            while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
            if (end > start) Add(text.substr(start, end - start));
            if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
            start = end + 1;
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

std::string TReserveWordList::Text() const {
    std::string out;
    for (const std::string& w : FWords) {
        out += w;
        out += "\r\n";
    }
    return out;
}

void TReserveWordList::EndUpdate() {
    if (FUpdateCount > 0) --FUpdateCount;
    if (FUpdateCount == 0 && FPending) {
        FPending = false;
        if (OnChange) OnChange(this);
    }
}

void TReserveWordList::Changed() {
    if (FUpdateCount > 0) {
        FPending = true;
        return;
    }
    if (OnChange) OnChange(this);
}

}  // namespace tazel
