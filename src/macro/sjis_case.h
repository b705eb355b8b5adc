// Case mapping and comparison of Shift_JIS text for the macro language:
// keyword and name matching, UpperCase/LowerCase and CompareStr.
// Double-byte characters are never split; besides ASCII letters the
// full-width Latin, Greek and Cyrillic letters of code page 932 are mapped,
// as the locale's case mapping does.
#pragma once

#include <string>
#include <string_view>

namespace tazel {

std::string SjisUpperCase(std::string_view text);
std::string SjisLowerCase(std::string_view text);

// Ordering like the locale's case-sensitive comparison: letters compare
// without regard to case first, and only text that differs in case alone is
// ordered by case (lower before upper). Answers negative, 0 or positive.
int SjisCompareStr(std::string_view a, std::string_view b);

// Comparison without regard to case (negative, 0 or positive).
int SjisCompareText(std::string_view a, std::string_view b);
bool SjisSameText(std::string_view a, std::string_view b);

// Fast ASCII-only case-insensitive equality, for keywords and names that are
// plain identifiers.
bool AsciiSameText(std::string_view a, std::string_view b) noexcept;

}  // namespace tazel
