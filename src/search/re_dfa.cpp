// TRE_DFA: lazy subset construction over character classes with a bounded,
// flushable state cache; the simple-string test and the start-byte facts
// that the matchers use to skip ahead.
#include "search/re_dfa.h"

#include <algorithm>

#include "search/re_char.h"

namespace tazel {

// The matching automaton is built from the NFA as it is, with anchors as ordinary codes, and is
// then analysed for the skip-ahead facts.
TRE_DFA::TRE_DFA(const TRE_NFA& nfa, std::size_t cacheBytes)
    : headCode_(nfa.LineHeadCode()),
      tailCode_(nfa.LineTailCode()),
      lineHead_(nfa.LineHead()),
      lineTail_(nfa.LineTail()),
      cacheBytes_(cacheBytes) {
    Build(nfa, false, false);
}

// The search automaton; Relaxed turns transitions on the line-head and line-tail codes into empty
// steps.
TRE_DFA::TRE_DFA(const TRE_NFA& nfa, TSearch search, std::size_t cacheBytes)
    : headCode_(nfa.LineHeadCode()),
      tailCode_(nfa.LineTailCode()),
      lineHead_(nfa.LineHead()),
      lineTail_(nfa.LineTail()),
      cacheBytes_(cacheBytes) {
    Build(nfa, true, search == TSearch::Relaxed);
}

void TRE_DFA::Build(const TRE_NFA& nfa, bool search, bool relax) {
    search_ = search;
    const std::size_t n = nfa.StateCount();
    // Relaxed, an anchor is an empty step.
    auto isEmpty = [&](const TRE_NFATransition& t) {
        return t.empty || (relax && t.low == t.high && (t.low == headCode_ || t.low == tailCode_));
    };

    // Character classes: the code space cut at every label boundary, with
    // code 0 in a class of its own.
    std::vector<std::uint32_t> bounds{0, 1, 0x10000};
    // Each labelled transition [low, high] cuts the code space at low and at high + 1. With
    // 'a'-'z' and 'c' the bounds are 0, 1, 0x61, 0x63, 0x64, 0x7B and 0x10000, which gives six
    // classes, and a label always covers whole classes.
    for (std::size_t q = 0; q < n; ++q)
        for (const auto& t : nfa.Transitions(static_cast<int>(q)))
            if (!isEmpty(t)) {
                bounds.push_back(t.low);
                bounds.push_back(static_cast<std::uint32_t>(t.high) + 1);
            }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    classLow_ = bounds;
    classCount_ = static_cast<std::uint32_t>(bounds.size() - 1);

    // Class of a code: the interval of `bounds` it falls in.
    auto classOf = [&](std::uint32_t code) {
        // upper_bound finds the first bound above the code, and the interval before it is the
        // code's class, so code 0 falls in class 0, between bounds 0 and 1.
        return static_cast<std::uint32_t>(std::upper_bound(bounds.begin(), bounds.end(), code) - bounds.begin() - 1);
    };
    // A code's class is looked up by its high byte. Page 0 is the byte table. A high byte whose
    // 256 codes share one class stores that class in pageUniform_. Any other high byte is marked
    // kMixedPage and gets its own 256 entries in pages_.
    for (std::uint32_t h = 0; h < 256; ++h) {
        const std::uint32_t base = h << 8;
        std::uint32_t first = classOf(base), last = classOf(base | 0xFF);
        if (h == 0 || first != last) {
            std::uint32_t* page;
            if (h == 0) {
                page = byteClass_.data();
            } else {
                pageUniform_[h] = kMixedPage;
                pageOffset_[h] = static_cast<std::uint32_t>(pages_.size());
                pages_.resize(pages_.size() + 256);
                page = pages_.data() + pageOffset_[h];
            }
            std::uint32_t k = first;
            for (std::uint32_t lo = 0; lo < 256; ++lo) {
                while (bounds[k + 1] <= base + lo) ++k;
                page[lo] = k;
            }
        }
        if (h != 0 && first == last) pageUniform_[h] = first;
    }
    transBegin_.reserve(n + 1);
    emptyBegin_.reserve(n + 1);
    // Each NFA state's labelled steps (as class ranges) and its empty targets go into flat arrays
    // indexed by transBegin_ and emptyBegin_. Each index has a closing entry, so the steps of q
    // run up to the begin of q + 1.
    for (std::size_t q = 0; q < n; ++q) {
        transBegin_.push_back(static_cast<std::uint32_t>(trans_.size()));
        emptyBegin_.push_back(static_cast<std::uint32_t>(empties_.size()));
        for (const auto& t : nfa.Transitions(static_cast<int>(q))) {
            if (isEmpty(t)) empties_.push_back(t.target);
            else trans_.push_back({classOf(t.low), classOf(t.high), t.target});
        }
    }
    transBegin_.push_back(static_cast<std::uint32_t>(trans_.size()));
    emptyBegin_.push_back(static_cast<std::uint32_t>(empties_.size()));
    // There is one mark per NFA state, plus one more for the search start state, numbered n.
    mark_.assign(n + (search ? 1 : 0), 0);

    NextStamp();
    stack_.clear();
    mark_[TRE_NFA::kInitial] = stamp_;
    stack_.push_back(TRE_NFA::kInitial);
    Closure(initialSet_);
    if (search) {
        // A start state of its own: it stays in every set (a match may start
        // at any character) and takes the first step of a match, never the
        // empty one, so acceptance always follows at least one character.
        const auto start = static_cast<int>(n);
        // This is taken before initialSet_ is replaced, since the search start state never accepts
        // on its own.
        matchesEmpty_ = std::binary_search(initialSet_.begin(), initialSet_.end(), TRE_NFA::kFinal);
        // The start state copies the pattern's first labelled steps, so a match may begin at any
        // character; it never copies the empty steps.
        std::vector<Trans> first;
        for (int q : initialSet_)
            for (std::uint32_t i = transBegin_[static_cast<std::size_t>(q)]; i < transBegin_[static_cast<std::size_t>(q) + 1]; ++i)
                first.push_back(trans_[i]);
        transBegin_.back() = static_cast<std::uint32_t>(trans_.size());
        trans_.insert(trans_.end(), first.begin(), first.end());
        // A loop on every class but 0 keeps the start state in every set until the end of the
        // text.
        trans_.push_back({1, classCount_ - 1, start});  // every class but that of code 0
        transBegin_.push_back(static_cast<std::uint32_t>(trans_.size()));
        emptyBegin_.push_back(static_cast<std::uint32_t>(empties_.size()));
        // The initial set is the start state alone, without closure, so the initial state does not
        // accept; Analyse is not run for this automaton.
        initialSet_.assign(1, start);
        AddState(initialSet_);
        return;
    }
    AddState(initialSet_);
    Analyse();
}

// On wrap-around every mark is cleared, so a mark left from an earlier round can never equal the
// new stamp.
void TRE_DFA::NextStamp() {
    if (++stamp_ == 0) {
        std::fill(mark_.begin(), mark_.end(), 0);
        stamp_ = 1;
    }
}

// Empty-closure of the states on stack_ (already marked); result sorted.
void TRE_DFA::Closure(std::vector<int>& out) {
    out.clear();
    while (!stack_.empty()) {
        int q = stack_.back();
        stack_.pop_back();
        out.push_back(q);
        for (std::uint32_t i = emptyBegin_[static_cast<std::size_t>(q)]; i < emptyBegin_[static_cast<std::size_t>(q) + 1]; ++i) {
            int r = empties_[i];
            if (mark_[static_cast<std::size_t>(r)] != stamp_) {
                mark_[static_cast<std::size_t>(r)] = stamp_;
                stack_.push_back(r);
            }
        }
    }
    // Sorted sets are the one form that Lookup compares, that HashSet hashes and that
    // binary_search on kFinal needs.
    std::sort(out.begin(), out.end());
}

// The target of `set` on class `cls` is made of the NFA states reached by a labelled step whose
// class range covers `cls`, each marked once, followed by their empty-closure; an empty result is
// the dead state.
void TRE_DFA::ComputeTarget(const int* set, std::size_t n, std::uint32_t cls, std::vector<int>& out) {
    NextStamp();
    stack_.clear();
    for (std::size_t k = 0; k < n; ++k) {
        auto q = static_cast<std::size_t>(set[k]);
        for (std::uint32_t i = transBegin_[q]; i < transBegin_[q + 1]; ++i) {
            const Trans& t = trans_[i];
            if (cls < t.clsLo || cls > t.clsHi) continue;
            auto r = static_cast<std::size_t>(t.target);
            if (mark_[r] != stamp_) {
                mark_[r] = stamp_;
                stack_.push_back(t.target);
            }
        }
    }
    Closure(out);
}

std::uint64_t TRE_DFA::HashSet(const int* set, std::size_t n) const {
    // This is FNV-1a over the state numbers, seeded with the length; the last shift folds high
    // bits into the low ones that the table mask keeps.
    std::uint64_t h = 1469598103934665603ull ^ n;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= static_cast<std::uint32_t>(set[i]);
        h *= 1099511628211ull;
    }
    return h ^ (h >> 29);
}

// Lookup uses linear probing; the table is kept under half full, so an empty slot always ends the
// probe.
TRE_DFA::State TRE_DFA::Lookup(const std::vector<int>& set) const {
    if (hash_.empty()) return kNone;
    std::size_t mask = hash_.size() - 1;
    for (std::size_t i = HashSet(set.data(), set.size()) & mask;; i = (i + 1) & mask) {
        State s = hash_[i];
        if (s < 0) return kNone;
        auto su = static_cast<std::size_t>(s);
        if (setLength_[su] == set.size() &&
            std::equal(set.begin(), set.end(), setPool_.begin() + setBegin_[su]))
            return s;
    }
}

void TRE_DFA::Rehash() {
    std::size_t size = 64;
    while (size < accept_.size() * 2 + 2) size *= 2;
    hash_.assign(size, kNone);
    std::size_t mask = size - 1;
    for (std::size_t s = 0; s < accept_.size(); ++s) {
        std::size_t i = HashSet(setPool_.data() + setBegin_[s], setLength_[s]) & mask;
        while (hash_[i] >= 0) i = (i + 1) & mask;
        hash_[i] = static_cast<State>(s);
    }
}

TRE_DFA::State TRE_DFA::AddState(const std::vector<int>& set) {
    auto s = static_cast<State>(accept_.size());
    setBegin_.push_back(static_cast<std::uint32_t>(setPool_.size()));
    setLength_.push_back(static_cast<std::uint32_t>(set.size()));
    setPool_.insert(setPool_.end(), set.begin(), set.end());
    accept_.push_back(std::binary_search(set.begin(), set.end(), TRE_NFA::kFinal) ? 1 : 0);
    std::size_t row = table_.size();
    // The new state gets a fresh row in which every class is kUnknown until StepSlow fills it.
    table_.resize(row + classCount_, kUnknown);
    table_[row] = kNone;  // code 0 ends the text
    // accept_ already counts the new state, so Rehash inserts it along with the rest.
    if (accept_.size() * 2 + 2 > hash_.size()) {
        Rehash();
    } else {
        std::size_t mask = hash_.size() - 1;
        std::size_t i = HashSet(set.data(), set.size()) & mask;
        while (hash_[i] >= 0) i = (i + 1) & mask;
        hash_[i] = s;
    }
    return s;
}

std::size_t TRE_DFA::CacheBytes() const {
    return table_.capacity() * sizeof(State) + setPool_.capacity() * sizeof(int) +
           hash_.capacity() * sizeof(State) + accept_.capacity() +
           (setBegin_.capacity() + setLength_.capacity()) * sizeof(std::uint32_t);
}

std::size_t TRE_DFA::UsedBytes() const {
    return table_.size() * sizeof(State) + setPool_.size() * sizeof(int) + hash_.size() * sizeof(State) +
           accept_.size() + (setBegin_.size() + setLength_.size()) * sizeof(std::uint32_t);
}

void TRE_DFA::Flush() {
    ++flushes_;
    setBegin_.clear();
    setLength_.clear();
    setPool_.clear();
    accept_.clear();
    table_.clear();
    hash_.clear();
    AddState(initialSet_);
}

TRE_DFA::State TRE_DFA::StepSlow(State s, std::uint32_t cls) {
    auto su = static_cast<std::size_t>(s);
    ComputeTarget(setPool_.data() + setBegin_[su], setLength_[su], cls, scratch_);
    std::size_t slot = su * classCount_ + cls;
    if (scratch_.empty()) {
        table_[slot] = kNone;
        return kNone;
    }
    State t = Lookup(scratch_);
    if (t >= 0) {
        table_[slot] = t;
        return t;
    }
    // This estimates the new state's cost: its table row, its set and a fixed overhead.
    std::size_t stateBytes = classCount_ * sizeof(State) + scratch_.size() * sizeof(int) + 32;
    // A cache that holds only the initial state is not flushed; there the new state is added
    // beyond the budget.
    if (accept_.size() > 1 && UsedBytes() + stateBytes > cacheBytes_) {
        // Full: start again with the initial state. `s` is gone, so the
        // transition just computed is not remembered.
        Flush();
        // The target may be the initial set itself, which is now state 0 again; otherwise it is
        // added to the fresh cache.
        t = Lookup(scratch_);
        return t >= 0 ? t : AddState(scratch_);
    }
    t = AddState(scratch_);
    table_[slot] = t;
    return t;
}

std::vector<int> TRE_DFA::StateSet(State s) const {
    auto su = static_cast<std::size_t>(s);
    return std::vector<int>(setPool_.begin() + setBegin_[su], setPool_.begin() + setBegin_[su] + setLength_[su]);
}

// The empty set is the dead state kNone, and an unknown set becomes a new state.
TRE_DFA::State TRE_DFA::StateOfSet(const std::vector<int>& set) {
    if (set.empty()) return kNone;
    State t = Lookup(set);
    return t >= 0 ? t : AddState(set);
}

// The simple-string test, the literal prefix and the possible first bytes,
// worked out on NFA state sets so that the cache is not disturbed.
void TRE_DFA::Analyse() {
    std::vector<int> set = initialSet_, next;
    const bool initialAccepting = std::binary_search(set.begin(), set.end(), TRE_NFA::kFinal);

    // First bytes of a match.
    for (int q : set)
        for (std::uint32_t i = transBegin_[static_cast<std::size_t>(q)]; i < transBegin_[static_cast<std::size_t>(q) + 1]; ++i) {
            const Trans& t = trans_[i];
            // A class range becomes a code range, from the low bound of clsLo to one below that of
            // clsHi + 1, with code 0 left out.
            std::uint32_t lo = std::max<std::uint32_t>(classLow_[t.clsLo], 1);
            std::uint32_t hi = classLow_[t.clsHi + 1] - 1;
            if (lo > hi) continue;
            // There is one bit per code in 64-bit words, so code 0x41 sets bit 1 of word 1.
            for (std::uint32_t c = lo; c <= hi; ++c) firstCodes_[c >> 6] |= std::uint64_t{1} << (c & 63);
            for (std::uint32_t c = lo; c <= std::min<std::uint32_t>(hi, 0xFF); ++c) firstBytes_[c] = true;
            // A double-byte code marks its high byte as a possible first byte when that byte is a
            // lead byte.
            if (hi >= 0x100)
                for (std::uint32_t h = std::max<std::uint32_t>(lo >> 8, 1); h <= (hi >> 8); ++h)
                    if (IsDBCSLeadByte(static_cast<unsigned char>(h))) firstBytes_[h] = true;
        }

    // These are the bytes a skip loop stops at: every possible first byte and the terminating 0.
    stopBytes_ = firstBytes_;
    stopBytes_[0] = true;
    for (int b = 0; b < 256; ++b)
        if (firstBytes_[static_cast<std::size_t>(b)] && IsDBCSLeadByte(static_cast<unsigned char>(b))) firstHasLead_ = true;

    // A pattern whose initial set accepts, so that it matches empty, gets no literal prefix.
    bool prefixOpen = !initialAccepting;
    simple_ = false;
    std::string chain;
    // The guard bounds the walk, so a chain that neither accepts nor branches still ends.
    for (std::size_t guard = 0; guard <= transBegin_.size(); ++guard) {
        bool accepting = std::binary_search(set.begin(), set.end(), TRE_NFA::kFinal);
        bool any = false, single = true;
        std::uint32_t cls = 0;
        for (int q : set)
            for (std::uint32_t i = transBegin_[static_cast<std::size_t>(q)]; i < transBegin_[static_cast<std::size_t>(q) + 1]; ++i) {
                const Trans& t = trans_[i];
                // The step is single only when every labelled transition of the set covers exactly
                // one and the same class.
                if (t.clsLo != t.clsHi || (any && t.clsLo != cls)) single = false;
                cls = t.clsLo;
                any = true;
            }
        // When nothing further can be read, the pattern is exactly the chain: for abc the walk
        // takes a, b and c and ends on a set with no steps.
        if (!any) {
            simple_ = true;
            simpleString_ = chain;
            break;
        }
        std::uint32_t code = classLow_[cls];
        bool oneCode = single && cls != 0 && classLow_[cls + 1] == code + 1;
        // An accepting set or a choice ends the walk with no simple string: for ab* the chain
        // stops after a, which remains the prefix.
        if (accepting || !oneCode) break;
        std::string text = RE_CodeToStr(static_cast<std::uint16_t>(code));
        chain += text;
        // Only plain text codes extend the prefix. The anchor codes, a lone lead-byte value, and a
        // double-byte code whose high byte is not a lead byte or whose low byte is zero all stop
        // it. The first such code, or reaching 256 bytes, closes the prefix for good while the
        // chain goes on.
        bool textual = code != headCode_ && code != tailCode_ &&
                       (code < 0x100 ? !IsDBCSLeadByte(static_cast<unsigned char>(code))
                                     : IsDBCSLeadByte(static_cast<unsigned char>(code >> 8)) && (code & 0xFF) != 0);
        if (prefixOpen && textual && prefix_.size() < 256) prefix_ += text;
        else prefixOpen = false;
        // The set moves along the one class, as the matcher would on that code.
        ComputeTarget(set.data(), set.size(), cls, next);
        set.swap(next);
    }
}

}  // namespace tazel
