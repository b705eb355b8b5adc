// The reserve words of a fountain: a sorted list without duplicates that
// compares without regard to case, searched by binary search for every token
// the painter colours.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/notify_persistent.h"

namespace tazel {

class TReserveWordList {
public:
    TReserveWordList() = default;
    TReserveWordList(const TReserveWordList&) = delete;
    TReserveWordList& operator=(const TReserveWordList&) = delete;

    TNotifyEvent OnChange;

    // Case-insensitive order of Shift_JIS words: ASCII letters fold, and so
    // only when they stand alone, never as the second byte of a double-byte
    // character (where 0x41..0x5A and 0x61..0x7A are ordinary trail bytes).
    static int CompareText(std::string_view a, std::string_view b) noexcept;
    // The word with its ASCII letters folded to lower case the same way;
    // two words compare equal exactly when their keys are equal.
    static void FoldKey(std::string_view word, std::string& key);

    int Count() const noexcept { return static_cast<int>(FWords.size()); }
    const std::string& operator[](int index) const;
    // Returns the index of the word, or of the word already there that
    // equals it without regard to case (which is kept as it was).
    int Add(std::string_view word);
    void Delete(int index);
    void Clear();
    // True when found; `index` is the position of the word or where it would go.
    bool Find(std::string_view word, int& index) const noexcept;
    int IndexOf(std::string_view word) const noexcept;
    bool Contains(std::string_view word) const noexcept;

    void Assign(const TReserveWordList& source);
    // One word per line (CR LF, CR or LF); empty lines are skipped.
    void SetText(std::string_view text);
    std::string Text() const;  // each word followed by CR LF

    void BeginUpdate() noexcept { ++FUpdateCount; }
    void EndUpdate();

private:
    void Changed();

    std::vector<std::string> FWords;
    // FoldKey of every word, in the same order: the look-up compares these
    // with plain byte comparisons.
    std::vector<std::string> FKeys;
    // Open-addressing table over FKeys (index + 1, 0 = empty) for Contains,
    // which the painter asks for nearly every token; rebuilt after changes.
    mutable std::vector<std::uint32_t> FSlots;
    mutable bool FSlotsValid = false;
    int FUpdateCount = 0;
    bool FPending = false;
};

}  // namespace tazel
