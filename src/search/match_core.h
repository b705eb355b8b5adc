// TMatchCORE: leftmost-longest matching of the current pattern over a
// zero-terminated Shift_JIS text, never starting or stepping inside a
// double-byte character.
#pragma once

#include <cstdint>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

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

    // Whether a run from a later start stops where it meets a run from an
    // earlier start that failed (see TFailedRuns). On; off only to compare
    // with the plain start-by-start search, which finds the same matches.
    bool PruneFailedRuns = true;

    // Whether the matchers find their match in one left-to-right scan with
    // the pattern's TRE_TagDFA, in time linear in the text (on), or by trying
    // each start position in turn (off, to compare; also taken where the
    // scan would not keep the meaning of $, see ScanApplies).
    bool SingleScan = true;
    // The cache budget of that automaton, taken when it is first built for
    // a pattern.
    std::size_t ScanCacheBytes = TRE_DFA::kDefaultCacheBytes;

private:
    enum class TScan { Plain, Anchored, Inside };
    // A $ matches where the run from a start stops before a line separator
    // or the end of the text. The scan checks it before every separator, per
    // group; that is the same only while no run can go on past a separator,
    // that is, while the pattern cannot read the separator. The scan also
    // needs anchor codes that never occur in a text, and an empty text keeps
    // MatchInside's answer of the start-by-start search (only a $ from the
    // start matches there).
    bool ScanApplies(TScan mode, const char* text);
    // Returns false when the start-by-start search must run instead.
    bool Scan(TScan mode, const char* text, const char*& start, const char*& end);
    template <bool kHeads, bool kTails>
    void ScanWith(const unsigned char* text, bool headAtStart, const char*& start, const char*& end);
    std::vector<const unsigned char*> registers_;

    // The DFA run from a start is decided by the (position, state) pairs it
    // passes: a run that reaches a pair that a failed run passed fails from
    // there on too (no later acceptance, and the same ending for $). Without
    // this, a pattern like `x.*y|z` before a far `z` runs from every `x` to
    // the end of the text, quadratic in its length. Within one matcher call
    // the failed runs leave their states at every kStride-th byte of the text
    // (a few per place), and the last failed run its states byte by byte
    // for kWindow bytes, where a run from a neighbouring start mostly meets
    // it. A run thus costs about the distance to where it joins an earlier
    // one.
    struct TFailedRuns {
        static constexpr std::size_t kStride = 64;
        static constexpr int kWays = 3;
        static constexpr std::size_t kWindow = 256;
        struct Slot {
            std::uint32_t stamp = 0;
            TRE_DFA::State states[kWays] = {TRE_DFA::kNone, TRE_DFA::kNone, TRE_DFA::kNone};
        };
        const unsigned char* base = nullptr;  // the text of the matcher call; null: off
        std::uint32_t stamp = 0;              // the call's; older slots count as empty
        std::uint64_t generation = 0;         // the DFA's, whose state numbers the slots hold
        std::vector<Slot> slots;
        const unsigned char* lastStart = nullptr;
        std::vector<TRE_DFA::State> last;     // by offset from lastStart; kNone inside a character
        const unsigned char* runStart = nullptr;
        bool runValid = false;
        std::vector<TRE_DFA::State> window;  // kWindow entries, the first windowLength in use
        std::size_t windowLength = 0;
        std::vector<std::pair<std::size_t, TRE_DFA::State>> checkpoints;
    };
    class TFailedRunsScope;
    // A run begins at p in state s / has reached p in state s: true when a
    // failed run passed the same pair (the run fails from there on).
    bool BeginRun(TRE_DFA& d, const unsigned char* p, TRE_DFA::State s);
    bool Visit(TRE_DFA& d, const unsigned char* p, TRE_DFA::State s);
    // The run ended; a failed run's pairs are kept for later runs.
    void EndRun(bool failed);
    TFailedRuns failed_;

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
