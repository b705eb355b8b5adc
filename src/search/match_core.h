// TMatchCORE: leftmost-longest matching of the current pattern over a
// zero-terminated Shift_JIS text, never starting or stepping inside a
// double-byte character.
#pragma once

#include <cstdint>
#include <functional>

#include "search/regular_expression.h"

namespace tazel {

enum TMatchCORE_LineSeparator { mcls_CRLF, mcls_LF };

class TMatchCORE : public TRegularExpression {
public:
    // The character before which an anchoring $ matches: CR or LF.
    TMatchCORE_LineSeparator LineSeparator = mcls_CRLF;

    // The three matchers share one form. `text` points into a
    // zero-terminated buffer; on success [start, end) is the match, else both
    // are null.
    // MatchPlain: for patterns without anchors.
    void MatchPlain(const char* text, const char*& start, const char*& end);
    // MatchAnchored: `text` starts a line.
    void MatchAnchored(const char* text, const char*& start, const char*& end);
    // MatchInside: `text` does not start a line.
    void MatchInside(const char* text, const char*& start, const char*& end);

    // Longest match from `state` at `p` (which starts a line, for
    // MatchHeadFrom); the end, or null.
    const char* MatchHeadFrom(const char* p, TRE_DFA::State state);
    const char* MatchFrom(const char* p, TRE_DFA::State state);

    // Runs every so many characters of a long scan; it may raise an
    // exception to stop the search (a cancel).
    std::function<void()> OnLongScan;
    static constexpr std::uint32_t kScanCheck = 1u << 20;

    bool IsLineSeparator(std::uint16_t code) const {
        return code == (LineSeparator == mcls_CRLF ? 13 : 10);
    }

private:
    // The end of the longest match from state `s` at `p`, without the
    // line-tail rule; null when there is none.
    const unsigned char* RunLongest(const unsigned char* p, TRE_DFA::State s);
    // Whether some match of at least one character may begin at or after
    // `p` (one scan with the search automaton); with `end`, the earliest
    // position where one ends. Always true for patterns that can match
    // empty, which the search automaton does not see.
    bool MayMatch(const unsigned char* p, const unsigned char** end = nullptr);
    void Tick() {
        if (--budget_ == 0) {
            budget_ = kScanCheck;
            if (OnLongScan) OnLongScan();
        }
    }
    std::uint32_t budget_ = kScanCheck;
    void MatchPlainWithPrefix(const unsigned char* text, const char*& start, const char*& end);
};

}  // namespace tazel
