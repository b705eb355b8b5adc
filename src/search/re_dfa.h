// TRE_DFA: the deterministic automaton of a pattern, built lazily. A DFA
// state is the empty-closure of a set of NFA states; its transitions are
// computed the first time they are needed and remembered in a table indexed
// by character class (the 16-bit code space cut at every range boundary of
// the NFA). The remembered states live in a cache of bounded size that is
// flushed and rebuilt when full, so that a pattern whose complete automaton
// would be huge costs bounded memory and linear time per character.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sjis.h"
#include "search/re_nfa.h"

namespace tazel {

class TRE_DFA {
public:
    using State = std::int32_t;
    static constexpr State kNone = -1;
    static constexpr std::size_t kDefaultCacheBytes = std::size_t{8} << 20;

    explicit TRE_DFA(const TRE_NFA& nfa, std::size_t cacheBytes = kDefaultCacheBytes);

    // The search automaton of a pattern: run once over a text from its
    // start, it is accepting exactly after the characters where some match
    // of at least one character, starting anywhere before, ends. One scan
    // thus finds the earliest end of any match, in time linear in the text.
    // With `relaxAnchors` the anchor transitions become empty ones, so that
    // it accepts at least wherever an anchored match could end (for anchor
    // codes that never occur in a text).
    enum class TSearch { Anchored, Relaxed };
    TRE_DFA(const TRE_NFA& nfa, TSearch search, std::size_t cacheBytes = kDefaultCacheBytes);
    // For a search automaton: whether the pattern (relaxed) can match the
    // empty text, which the search automaton never reports.
    bool MatchesEmpty() const { return matchesEmpty_; }

    // The initial state keeps its number through every flush of the cache.
    static constexpr State InitialState() { return 0; }
    bool Accepting(State s) const { return accept_[static_cast<std::size_t>(s)] != 0; }

    // The state reached from `s` on `code`, or kNone. Code 0 (the end of a
    // text) never has a transition. A call may flush the cache: afterwards
    // only the initial state and the state returned are valid.
    State Step(State s, std::uint16_t code) {
        if (s < 0) return kNone;
        return StepClass(s, ClassOfCode(code));
    }
    State StepClass(State s, std::uint32_t cls) {
        State t = table_[static_cast<std::size_t>(s) * classCount_ + cls];
        if (t >= kNone) return t;
        return StepSlow(s, cls);
    }

    std::uint32_t ClassOfCode(std::uint16_t code) const {
        if (code < 0x100) return byteClass_[code];
        return ClassOfPair(static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code));
    }
    std::uint32_t ClassOfByte(unsigned char b) const { return byteClass_[b]; }
    std::uint32_t ClassOfPair(unsigned char lead, unsigned char trail) const {
        std::uint32_t u = pageUniform_[lead];
        if (u != kMixedPage) return u;
        return pages_[pageOffset_[lead] + trail];
    }

    bool LineHeadAnchored() const { return lineHead_; }
    bool LineTailAnchored() const { return lineTail_; }
    // The whole automaton is one chain of single characters: SimpleString.
    bool IsSimpleString() const { return simple_; }
    const std::string& SimpleString() const { return simpleString_; }

    // Text every match starts with (empty when there is none), and the bytes
    // a match can start with, for skipping hopeless start positions.
    const std::string& LiteralPrefix() const { return prefix_; }
    const std::array<bool, 256>& FirstBytes() const { return firstBytes_; }
    // FirstBytes plus the terminating zero: where a skipping loop must stop.
    const std::array<bool, 256>& StopBytes() const { return stopBytes_; }
    // Whether a match can start with a double-byte character.
    bool FirstBytesHaveLead() const { return firstHasLead_; }
    // Whether the initial state has a transition on `code`.
    bool IsFirstCode(std::uint16_t code) const { return (firstCodes_[code >> 6] >> (code & 63)) & 1; }

    // The NFA state set of a state, and the state for a set: for holding a
    // state across a possible flush of the cache.
    std::vector<int> StateSet(State s) const;
    State StateOfSet(const std::vector<int>& set);
    // Grows by one with every flush.
    std::uint64_t Generation() const { return flushes_; }

    std::size_t StateCount() const { return accept_.size(); }
    std::size_t ClassCount() const { return classCount_; }
    // Memory the cache holds. The budget is checked against the bytes in
    // use; vector growth can make the memory held up to about twice that.
    std::size_t CacheBytes() const;
    std::size_t UsedBytes() const;

private:
    // The one-pass search automaton is built on this one's flattened NFA.
    friend class TRE_TagDFA;
    static constexpr std::uint32_t kMixedPage = 0xFFFFFFFFu;
    static constexpr State kUnknown = -2;

    struct Trans {
        std::uint32_t clsLo, clsHi;
        int target;
    };

    State StepSlow(State s, std::uint32_t cls);
    bool search_ = false;
    bool matchesEmpty_ = false;
    void Closure(std::vector<int>& out);           // closes the marked seeds in stack_
    void ComputeTarget(const int* set, std::size_t n, std::uint32_t cls, std::vector<int>& out);
    State Lookup(const std::vector<int>& set) const;
    State AddState(const std::vector<int>& set);
    void Rehash();
    void Flush();
    void NextStamp();
    std::uint64_t HashSet(const int* set, std::size_t n) const;
    void Analyse();
    void Build(const TRE_NFA& nfa, bool search, bool relax);

    // The NFA, flattened.
    std::vector<std::uint32_t> transBegin_;   // per NFA state, index into trans_
    std::vector<Trans> trans_;
    std::vector<std::uint32_t> emptyBegin_;   // per NFA state, index into empties_
    std::vector<int> empties_;
    std::vector<std::uint32_t> classLow_;     // first code of each class, plus 0x10000
    std::uint16_t headCode_, tailCode_;
    bool lineHead_, lineTail_;

    // Code -> class.
    std::uint32_t classCount_ = 0;
    std::array<std::uint32_t, 256> byteClass_{};
    std::array<std::uint32_t, 256> pageUniform_{};
    std::array<std::uint32_t, 256> pageOffset_{};
    std::vector<std::uint32_t> pages_;

    // The state cache.
    std::vector<int> initialSet_;
    std::vector<std::uint32_t> setBegin_;
    std::vector<std::uint32_t> setLength_;
    std::vector<int> setPool_;
    std::vector<std::uint8_t> accept_;
    std::vector<State> table_;
    std::vector<State> hash_;
    std::size_t cacheBytes_;
    std::uint64_t flushes_ = 0;

    // Scratch space for building states.
    std::vector<std::uint32_t> mark_;
    std::uint32_t stamp_ = 0;
    std::vector<int> stack_;
    std::vector<int> scratch_;

    bool simple_ = false;
    std::string simpleString_;
    std::string prefix_;
    std::array<bool, 256> firstBytes_{};
    std::array<bool, 256> stopBytes_{};
    bool firstHasLead_ = false;
    std::vector<std::uint64_t> firstCodes_ = std::vector<std::uint64_t>(1024);
};

}  // namespace tazel
