// A fast check of a whole text for well-formed UTF-8, with the facts about
// it that a reader needs before deciding how to take it. Used where a text
// is searched without decoding it first (grep over UTF-8 files).
#pragma once

#include <string_view>

namespace tazel {

struct TUtf8Facts {
    bool wellFormed = false;  // every sequence well formed, as Utf8SequenceAt judges
    bool multiByte = false;   // at least one byte above 7F
    bool hasCr = false;       // a CR byte somewhere
    bool hasZero = false;     // a zero byte somewhere
};

// Checks 16 bytes at a time where the processor can (SSSE3), else one
// sequence at a time; both give the same answer.
TUtf8Facts CheckUtf8(std::string_view text) noexcept;
// The one-sequence-at-a-time check, for tests and machines without SSSE3.
TUtf8Facts CheckUtf8Plain(std::string_view text) noexcept;

}  // namespace tazel
