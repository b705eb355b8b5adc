// A fast check of a whole text for well-formed UTF-8, with the facts about
// it that a reader needs before deciding how to take it. Used where a text
// is searched without decoding it first (grep over UTF-8 files).
#pragma once

#include <string_view>

namespace tazel {

// The check stops at the first fault, so the other facts are known only of
// a well-formed text.
struct TUtf8Facts {
    bool wellFormed = false;  // every sequence well formed, as Utf8SequenceAt judges
    bool multiByte = false;   // at least one byte above 7F
    bool hasCr = false;       // a CR byte somewhere
    bool hasZero = false;     // a zero byte somewhere
};

// Checks 32 bytes at a time where the processor can (AVX2), else 16
// (SSSE3), else one sequence at a time; all give the same answer.
TUtf8Facts CheckUtf8(std::string_view text) noexcept;
// The one-sequence-at-a-time check, for tests and machines without SSSE3.
TUtf8Facts CheckUtf8Plain(std::string_view text) noexcept;

// Each way of checking, so that tests can hold every one the processor has
// against the plain one.
enum class TUtf8Kernel { Plain, Ssse3, Avx2 };
bool Utf8KernelAvailable(TUtf8Kernel kernel) noexcept;
// With a kernel the processor lacks, the plain check.
TUtf8Facts CheckUtf8With(TUtf8Kernel kernel, std::string_view text) noexcept;

}  // namespace tazel
