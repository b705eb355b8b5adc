// TRE_NFA: the nondeterministic automaton of a parsed pattern. State 0 is
// the initial state, state 1 the final one. Transitions are labelled with
// code ranges or are empty; an anchoring ^ or $ becomes a transition on the
// line-head or line-tail code the owner supplies.
#pragma once

#include <cstdint>
#include <vector>

#include "search/re_parse_tree.h"

namespace tazel {

struct TRE_NFATransition {
    std::uint16_t low = 0;
    std::uint16_t high = 0;
    bool empty = false;   // an empty (epsilon) transition; low/high unused
    int target = 0;
};

class TRE_NFA {
public:
    static constexpr int kInitial = 0;
    static constexpr int kFinal = 1;

    TRE_NFA(const TREParseTree& tree, std::uint16_t lineHeadCode, std::uint16_t lineTailCode);

    std::size_t StateCount() const { return states_.size(); }
    const std::vector<TRE_NFATransition>& Transitions(int state) const {
        return states_[static_cast<std::size_t>(state)];
    }
    bool LineHead() const { return lineHead_; }
    bool LineTail() const { return lineTail_; }
    std::uint16_t LineHeadCode() const { return headCode_; }
    std::uint16_t LineTailCode() const { return tailCode_; }

private:
    int NewState();
    void AddTransition(int from, int to, std::uint16_t low, std::uint16_t high);
    void AddEmpty(int from, int to);
    void GenerateStateList(int root);

    const TREParseTree& tree_;
    std::vector<std::vector<TRE_NFATransition>> states_;
    std::uint16_t headCode_;
    std::uint16_t tailCode_;
    bool lineHead_ = false;
    bool lineTail_ = false;
};

}  // namespace tazel
