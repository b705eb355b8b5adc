// TRE_TagDFA: the automaton of the one-pass leftmost-longest search. Run
// once over a text, it follows every match in progress at the same time.
// Its state is an ordered list of groups of NFA states, one group per start
// position still alive, earlier starts first; an NFA state reached from
// several starts belongs to the earliest of them, because whatever it leads
// to, the earlier start gets as well and wins. Until a match has been seen,
// each step adds the group of a match starting at the new position; once
// one has, no later start can win, so none is added and the groups after
// the accepting one are dropped.
//
// The start positions themselves are not part of the state: the caller keeps
// them in registers, one per group, and each transition says how to move
// them (group k takes the start of old group j, j >= k, so the moves can be
// done in place in increasing k; a new group takes the current position).
// Like TRE_DFA the states are built lazily and kept in a cache of bounded
// size that is flushed when full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/re_dfa.h"

namespace tazel {

class TRE_TagDFA {
public:
    using State = std::int32_t;
    // The target of a step after which no group is left: the scan is over.
    static constexpr State kNone = -1;

    // `base` is the pattern's anchored DFA; it must outlive this one.
    explicit TRE_TagDFA(const TRE_DFA& base, std::size_t cacheBytes = TRE_DFA::kDefaultCacheBytes);

    // The state at the first position of a scan, where that position does or
    // does not begin a line. Both keep their numbers through every flush.
    static constexpr State StartState() { return 0; }
    static constexpr State HeadStartState() { return 1; }

    // A step's column: the character's class in the base DFA, moved to a
    // second half of the table when the character ends a line, so that the
    // group started after it is anchored by ^ (only for patterns with ^).
    std::uint32_t Column(std::uint32_t cls) const { return cls; }
    std::uint32_t HeadColumn(std::uint32_t cls) const { return heads_ ? cls + classCount_ : cls; }

    // The state after reading a character of column `col` in state `s`, and
    // the register move that goes with it (0: none; see MovePairs). A call
    // may flush the cache: afterwards only the start states, the state
    // returned and its move are valid.
    State Step(State s, std::uint32_t col, std::uint32_t& move) {
        const Entry& e = table_[static_cast<std::size_t>(s) * columns_ + col];
        if (e.target == kUnknown) return StepSlow(s, col, move);
        move = e.move & ~kNotQuick;
        return e.target;
    }
    // A step known to change nothing but the state: to a state that is not
    // accepting, without a register move. False (t unset) for any other.
    bool Quick(State s, std::uint32_t col, State& t) const {
        const Entry& e = table_[static_cast<std::size_t>(s) * columns_ + col];
        t = e.target;
        return e.move == 0;
    }
    // A move's pairs (k, j), `count` of them: register k takes register j,
    // or with j == kBefore the position before the character just read (the
    // start of the group that began there).
    static constexpr std::int32_t kBefore = -1;
    const std::int32_t* MovePairs(std::uint32_t move, std::int32_t& count) const {
        count = movePool_[move];
        return movePool_.data() + move + 1;
    }

    // The last group holds the final NFA state: the start in its register
    // matches up to here.
    bool Accepting(State s) const { return info_[static_cast<std::size_t>(s)].accepting; }
    int Groups(State s) const { return info_[static_cast<std::size_t>(s)].groups; }
    // The first group with a state that an anchoring $ would take to the
    // final state, or -1.
    int TailGroup(State s) const { return info_[static_cast<std::size_t>(s)].tailGroup; }
    // A match has been seen: no group is added any more.
    bool Matched(State s) const { return info_[static_cast<std::size_t>(s)].matched; }
    // The last group is the one started at the current position: its start
    // is that position, not its register (a group that starts at every
    // position and dies at once costs no register move).
    bool LastIsFresh(State s) const { return info_[static_cast<std::size_t>(s)].fresh; }

    // The most groups a state can have (each holds at least one NFA state).
    std::size_t MaxGroups() const { return nfaStates_; }
    // Whether some transition of the pattern reads the line separator CR
    // or LF (asked at every matcher call).
    bool ReadsCR() const { return readsCR_; }
    bool ReadsLF() const { return readsLF_; }

    std::size_t StateCount() const { return info_.size(); }
    std::uint64_t Generation() const { return flushes_; }
    std::size_t UsedBytes() const;

private:
    static constexpr State kUnknown = -2;
    static constexpr std::uint32_t kNotQuick = 0x80000000u;
    static constexpr int kMatchedFlag = 1;
    static constexpr int kFreshFlag = 2;
    static constexpr int kFresh = -2;  // Target: the group started at the new position
    struct Entry {
        State target;
        std::uint32_t move;  // index into movePool_, or'ed with kNotQuick
    };
    struct Info {
        bool accepting;
        bool matched;
        bool fresh;
        std::int32_t groups;
        std::int32_t tailGroup;
    };

    State StepSlow(State s, std::uint32_t col, std::uint32_t& move);
    // Builds the content (flags, then each group's sorted states ended by -1)
    // of the state after `s` on `col`, with its move; s < 0 builds a start state.
    void Target(State s, std::uint32_t col, bool head);
    void Seed(int q);
    void CloseSeeds(std::vector<int>& group);
    State Lookup() const;
    State AddState();
    std::uint32_t AddMove();
    void Rehash();
    void Flush();
    void AddStartStates();
    void NextStamp();
    std::uint64_t Hash(const int* c, std::size_t n) const;

    const TRE_DFA& base_;
    std::size_t nfaStates_;
    std::uint32_t classCount_;
    std::uint32_t columns_;
    std::uint32_t headClass_;
    bool heads_;
    bool readsCR_ = false;
    bool readsLF_ = false;
    std::vector<std::uint8_t> tailState_;  // per NFA state: has a $ transition
    std::vector<std::uint8_t> reads_;      // per NFA state: reads a character, or is final

    // The cache.
    std::vector<Entry> table_;
    std::vector<Info> info_;
    std::vector<std::uint32_t> contentBegin_;
    std::vector<int> contentPool_;
    std::vector<std::int32_t> movePool_;  // [count, k, j, k, j, ...] per move; index 0: no move
    std::vector<State> hash_;
    std::size_t cacheBytes_;
    std::uint64_t flushes_ = 0;

    // Scratch.
    std::vector<std::uint32_t> claimed_;  // stamp per NFA state: owned by a group of the target
    std::uint32_t stamp_ = 0;
    std::vector<int> stack_;
    std::vector<int> group_;
    std::vector<int> content_;       // the target being built
    std::vector<std::int32_t> move_; // its move pairs
};

}  // namespace tazel
