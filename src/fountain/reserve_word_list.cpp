// Sorted, case-insensitive reserve word list.
#include "fountain/reserve_word_list.h"

#include <stdexcept>

#include "editor/string_list.h"
#include "platform/sjis.h"
#include "platform/text_lines.h"

namespace tazel {

// Only ASCII A to Z are folded to lower case, and never on a byte that follows a DBCS lead byte,
// because such a byte is the trail of a double-byte character; bytes compare unsigned, and a
// shorter prefix sorts first, e.g. "Begin" vs "BEGIN" gives 0, "ab" vs "abc" gives -1.
int TReserveWordList::CompareText(std::string_view a, std::string_view b) noexcept {
    bool trailA = false, trailB = false;
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        // Lead detection uses the unfolded byte and skips trail bytes, so each lead byte pairs
        // with exactly the byte after it.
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

// FWords holds the words with their case as given, parallel to FKeys and in key order.
const std::string& TReserveWordList::operator[](int index) const {
    if (index < 0 || index >= Count()) {
        throw std::out_of_range(kListIndexError);
    }
    return FWords[static_cast<std::size_t>(index)];
}

namespace {

// Byte order of two folded keys; written out because the keys are a few
// bytes long and a library call costs more than the comparison.
inline int CompareKeys(std::string_view a, std::string_view b) noexcept {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace

// Applies the same fold as CompareText; FKeys holds these keys sorted by plain byte order, which
// is what CompareKeys and Find rely on.
void TReserveWordList::FoldKey(std::string_view word, std::string& key) {
    key.assign(word);
    bool trail = false;
    for (char& ch : key) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (!trail && c >= 'A' && c <= 'Z') ch = static_cast<char>(c + 32);
        trail = !trail && IsDBCSLeadByte(c);
    }
}

// Binary search over FKeys; on a miss, index receives the insertion point, e.g. keys "and","or"
// and word "if" give index 1 and false.
bool TReserveWordList::Find(std::string_view word, int& index) const noexcept {
    // Tokens are short: fold into a buffer on the stack when they fit.
    char buffer[64];
    std::string longKey;
    std::string_view key;
    // A word of up to 64 bytes folds into the stack buffer; a longer one folds into a string,
    // whose allocation may throw, so the catch reports not found with index 0 to keep noexcept.
    if (word.size() <= sizeof(buffer)) {
        bool trail = false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(word[i]);
            buffer[i] = static_cast<char>(!trail && c >= 'A' && c <= 'Z' ? c + 32 : c);
            trail = !trail && IsDBCSLeadByte(c);
        }
        key = std::string_view(buffer, word.size());
    } else {
        try {
            FoldKey(word, longKey);
        } catch (...) {
            index = 0;
            return false;
        }
        key = longKey;
    }
    std::size_t lo = 0, hi = FKeys.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const int c = CompareKeys(FKeys[mid], key);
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

// Returns -1 when the word is absent.
int TReserveWordList::IndexOf(std::string_view word) const noexcept {
    int index = 0;
    return Find(word, index) ? index : -1;
}

namespace {

// Each byte is xored in and then multiplied, with unsigned wrap giving the result modulo 2^32.
inline std::uint32_t HashKey(const unsigned char* p, std::size_t n) noexcept {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

}  // namespace

// Looks the word up in an open-addressing table built on demand; slots hold key index + 1, so 0
// marks an empty slot. Very long words, huge lists and a failed allocation fall back to Find.
bool TReserveWordList::Contains(std::string_view word) const noexcept {
    unsigned char buffer[64];
    if (word.size() > sizeof(buffer) || FKeys.size() >= 0x40000000u) {
        int index = 0;
        return Find(word, index);
    }
    if (!FSlotsValid) {
        // The size is a power of two, at least 16 and at least twice the key count, so at least
        // half the slots stay empty and every probe ends; e.g. 20 keys give 16, 32, then 64.
        std::size_t size = 16;
        while (size < FKeys.size() * 2) size *= 2;
        try {
            FSlots.assign(size, 0);
        } catch (...) {
            int index = 0;
            return Find(word, index);
        }
        for (std::size_t i = 0; i < FKeys.size(); ++i) {
            const std::string& k = FKeys[i];
            // Masking with size - 1 acts as modulo because the size is a power of two; collisions
            // move to the next slot.
            std::size_t slot = HashKey(reinterpret_cast<const unsigned char*>(k.data()), k.size()) & (size - 1);
            while (FSlots[slot] != 0) slot = (slot + 1) & (size - 1);
            FSlots[slot] = static_cast<std::uint32_t>(i + 1);
        }
        // Changed and EndUpdate clear this flag, so the table is rebuilt after any change before
        // it serves a lookup.
        FSlotsValid = true;
    }
    bool trail = false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        // The fold matches FoldKey, so the word hashes to the same slot as its stored key.
        buffer[i] = !trail && c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
        trail = !trail && IsDBCSLeadByte(c);
    }
    const std::string_view key(reinterpret_cast<const char*>(buffer), word.size());
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t slot = HashKey(buffer, word.size()) & mask; FSlots[slot] != 0; slot = (slot + 1) & mask) {
        if (CompareKeys(FKeys[FSlots[slot] - 1], key) == 0) return true;
    }
    return false;
}

// A case-insensitive duplicate returns the existing index and reports no change; otherwise the key
// and the word go in at the same position, and a failed word insert removes the key again so both
// vectors stay parallel.
int TReserveWordList::Add(std::string_view word) {
    int index = 0;
    if (Find(word, index)) return index;
    std::string key;
    FoldKey(word, key);
    FKeys.insert(FKeys.begin() + index, std::move(key));
    try {
        FWords.insert(FWords.begin() + index, std::string(word));
    } catch (...) {
        FKeys.erase(FKeys.begin() + index);
        throw;
    }
    Changed();
    return index;
}

void TReserveWordList::Delete(int index) {
    if (index < 0 || index >= Count()) {
        throw std::out_of_range(kListIndexError);
    }
    FWords.erase(FWords.begin() + index);
    // Both vectors lose the same position, keeping them parallel.
    FKeys.erase(FKeys.begin() + index);
    Changed();
}

void TReserveWordList::Clear() {
    // Clearing an empty list reports no change.
    if (FWords.empty()) return;
    FWords.clear();
    FKeys.clear();
    Changed();
}

void TReserveWordList::Assign(const TReserveWordList& source) {
    if (&source == this) return;
    BeginUpdate();
    FWords = source.FWords;
    FKeys = source.FKeys;
    // Nothing here calls Changed, so FPending is set directly to make EndUpdate report one change.
    FPending = true;
    EndUpdate();
}

// Each non-empty line from SplitLines goes through Add, so duplicates collapse: "If" and "if" fold
// to one key and only the first is kept. Inside the update, each Add only marks the change as
// pending.
void TReserveWordList::SetText(std::string_view text) {
    BeginUpdate();
    try {
        FWords.clear();
        FKeys.clear();
        // Setting FPending reports a change even when the text is empty.
        FPending = true;
        for (std::string_view line : SplitLines(text))
            if (!line.empty()) Add(line);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Words come out in key order with their own case, each followed by CR LF; an empty list gives an
// empty string.
std::string TReserveWordList::Text() const {
    std::string out;
    for (const std::string& w : FWords) {
        out += w;
        out += "\r\n";
    }
    return out;
}

// The table is invalidated on every call; the count never drops below zero, and OnChange fires
// once, only when the outermost update ends with a change pending.
void TReserveWordList::EndUpdate() {
    FSlotsValid = false;
    if (FUpdateCount > 0) --FUpdateCount;
    if (FUpdateCount == 0 && FPending) {
        FPending = false;
        if (OnChange) OnChange(this);
    }
}

// Inside an update the notice is deferred to EndUpdate; either way the hash table is marked stale.
void TReserveWordList::Changed() {
    FSlotsValid = false;
    if (FUpdateCount > 0) {
        FPending = true;
        return;
    }
    if (OnChange) OnChange(this);
}

}  // namespace tazel
