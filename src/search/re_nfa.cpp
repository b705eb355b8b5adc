// TRE_NFA: Thompson-style construction from the parse tree, iterative so
// that long patterns cannot exhaust the stack.
#include "search/re_nfa.h"

#include <stdexcept>

namespace tazel {

TRE_NFA::TRE_NFA(const TREParseTree& tree, std::uint16_t lineHeadCode, std::uint16_t lineTailCode)
    : tree_(tree), headCode_(lineHeadCode), tailCode_(lineTailCode) {
    NewState();  // 0: initial
    NewState();  // 1: final
    if (tree.Root() != TREParseTree::kNoNode) GenerateStateList(tree.Root());
    else AddEmpty(kInitial, kFinal);
}

int TRE_NFA::NewState() {
    states_.emplace_back();
    return static_cast<int>(states_.size() - 1);
}

void TRE_NFA::AddTransition(int from, int to, std::uint16_t low, std::uint16_t high) {
    states_[static_cast<std::size_t>(from)].push_back({low, high, false, to});
}

void TRE_NFA::AddEmpty(int from, int to) {
    states_[static_cast<std::size_t>(from)].push_back({0xFFFF, 0xFFFF, true, to});
}

void TRE_NFA::GenerateStateList(int root) {
    struct Work {
        int node, from, to;
    };
    std::vector<Work> work{{root, kInitial, kFinal}};
    while (!work.empty()) {
        Work w = work.back();
        work.pop_back();
        const TRENode& n = tree_.Node(w.node);
        switch (n.kind) {
            case nkLeaf:
                AddTransition(w.from, w.to, n.low, n.high);
                break;
            case nkLineHead:
                // ^ anchors only where it can be the first thing the whole pattern matches.
                if (w.from == kInitial) {
                    lineHead_ = true;
                    AddTransition(w.from, w.to, headCode_, headCode_);
                } else {
                    AddTransition(w.from, w.to, n.low, n.low);
                }
                break;
            case nkLineTail:
                if (w.to == kFinal) {
                    lineTail_ = true;
                    AddTransition(w.from, w.to, tailCode_, tailCode_);
                } else {
                    AddTransition(w.from, w.to, n.low, n.low);
                }
                break;
            case nkConcat: {
                // x+ is parsed as concat(x, star(x)) sharing x. Built naively that
                // copies x twice, and nested pluses ((a+)+)+ ... grow the automaton
                // exponentially; a loop over one copy of x accepts the same strings.
                // At the initial state the first copy stays separate, because a ^
                // in it anchors while the same ^ in the repetitions does not.
                const TRENode& r = tree_.Node(n.right);
                if (r.kind == nkStar && r.left == n.left && w.from != kInitial) {
                    int m1 = NewState();
                    int m2 = NewState();
                    AddEmpty(w.from, m1);
                    AddEmpty(m2, m1);
                    AddEmpty(m2, w.to);
                    work.push_back({n.left, m1, m2});
                    break;
                }
                int m = NewState();
                work.push_back({n.right, m, w.to});
                work.push_back({n.left, w.from, m});
                break;
            }
            case nkUnion:
                work.push_back({n.right, w.from, w.to});
                work.push_back({n.left, w.from, w.to});
                break;
            case nkStar: {
                int m1 = NewState();
                int m2 = NewState();
                AddEmpty(w.from, m1);
                AddEmpty(m2, m1);
                AddEmpty(m1, w.to);
                work.push_back({n.left, m1, m2});
                break;
            }
            case nkEmpty:
                AddEmpty(w.from, w.to);
                break;
            default:
                throw std::logic_error("This cannot happen in TRE_NFA.GenerateStateList");
        }
    }
}

}  // namespace tazel
