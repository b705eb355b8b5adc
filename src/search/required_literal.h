// TRequiredLiteral: what every match of a pattern holds, as bytes of the
// Shift_JIS stream grep searches: a run of fixed bytes (the literal) with a
// few bytes on each side known only as sets. Grep looks for it first with a
// vector scan (memchr, memmem) and runs the automaton only on the lines
// where it stands, which is where nearly all the time of a search goes
// otherwise.
//
// It is worked out from the parse tree: for each node the bytes every match
// of it starts and ends with, the whole of it when it is a fixed sequence,
// and the best run found inside. A character of unknown width (a class that
// mixes single-byte and double-byte codes, an anchor) ends a run.
//
// The lines are only a sound filter when no match holds a line break but at
// its ends (an anchoring ^ or $): then a match reported for a line lies in
// that line and its two LFs. A pattern that can match an LF inside gets no
// literal.
#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tazel {

class TREParseTree;

class TRequiredLiteral {
public:
    using ByteSet = std::bitset<256>;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    TRequiredLiteral() = default;
    // A plain string with nothing known around it.
    explicit TRequiredLiteral(std::string literal) : literal_(std::move(literal)), atCharStart_(true) {}
    // The requirement of a parsed pattern (nothing when it has none).
    static TRequiredLiteral Of(const TREParseTree& tree);

    bool Usable() const { return !literal_.empty(); }
    const std::string& Literal() const { return literal_; }
    // The sets of the bytes just before the literal (nearest first) and
    // just after it.
    const std::vector<ByteSet>& Before() const { return before_; }
    const std::vector<ByteSet>& After() const { return after_; }
    // Whether the literal's first byte starts a character in every match
    // (so that a hit on a trail byte of a double-byte character is none).
    bool AtCharStart() const { return atCharStart_; }
    // The same requirement cut down to whole ASCII characters, which stand
    // for themselves in a UTF-8 file too: for picking the lines of a UTF-8
    // file worth decoding. Not usable when the literal has other bytes.
    const TRequiredLiteral& Ascii() const;
    // Whether `byte` is in the literal or one of the sets.
    bool Mentions(unsigned char byte) const;

    // The first position in [from, limit) where the literal starts with the
    // bytes around it in their sets, or kNone. Bytes outside [lo, hi) are
    // never read; a set that would need one fails.
    std::size_t Find(const unsigned char* b, std::size_t lo, std::size_t from, std::size_t limit,
                     std::size_t hi) const;
    // Whether the bytes around a literal at `q` are in their sets.
    bool ContextAt(const unsigned char* b, std::size_t lo, std::size_t q, std::size_t hi) const;

private:
    struct Element;
    static TRequiredLiteral FromRun(const std::vector<Element>& seq, bool asciiOnly);

    std::string literal_;
    std::vector<ByteSet> before_, after_;
    bool atCharStart_ = false;
    std::vector<TRequiredLiteral> ascii_;  // at most one: the ASCII cut
};

}  // namespace tazel
