// TRE_TagDFA: lazy construction of the group-list states, their register
// moves, and the bounded cache.
#include "search/re_tag_dfa.h"

#include <algorithm>

namespace tazel {

// Builds the states of the tagged automaton lazily from the base DFA's tables: transBegin_/trans_
// for character moves and emptyBegin_/empties_ for empty moves. Step reads a table row per state.
// On an unknown entry, StepSlow calls Target to build the next content and move in scratch
// vectors. Lookup then finds an equal state through the open-addressed hash_, or AddState and
// AddMove store a new one, possibly after Flush has emptied the cache. The constructor precomputes
// facts per NFA state and then builds the two start states, which are therefore numbers 0 and 1.
TRE_TagDFA::TRE_TagDFA(const TRE_DFA& base, std::size_t cacheBytes)
    : base_(base),
      nfaStates_(base.transBegin_.size() - 1),
      classCount_(base.classCount_),
      headClass_(base.ClassOfCode(base.headCode_)),
      heads_(base.lineHead_),
      cacheBytes_(cacheBytes) {
    // With ^ in the pattern, each class gets a second column for characters that end a line: 10
    // classes give 20 columns.
    columns_ = heads_ ? classCount_ * 2 : classCount_;
    const std::uint32_t tailClass = base.ClassOfCode(base.tailCode_);
    tailState_.assign(nfaStates_, 0);
    reads_.assign(nfaStates_, 0);
    for (std::size_t q = 0; q < nfaStates_; ++q) {
        // transBegin_ holds offsets into trans_ for each state, so an empty range means the state
        // reads nothing; the final state is kept all the same.
        reads_[q] = base.transBegin_[q] < base.transBegin_[q + 1] || q == TRE_NFA::kFinal;
        // A transition on the tail code's class is one that $ takes; AddState uses this for
        // tailGroup.
        for (std::uint32_t i = base.transBegin_[q]; i < base.transBegin_[q + 1]; ++i)
            if (base.trans_[i].clsLo <= tailClass && tailClass <= base.trans_[i].clsHi) tailState_[q] = 1;
    }
    auto reads = [&](std::uint16_t code) {
        const std::uint32_t cls = base.ClassOfCode(code);
        return std::any_of(base.trans_.begin(), base.trans_.end(),
                           [cls](const TRE_DFA::Trans& t) { return t.clsLo <= cls && cls <= t.clsHi; });
    };
    readsCR_ = reads(13);
    readsLF_ = reads(10);
    claimed_.assign(nfaStates_, 0);
    // Move index 0 is a record with count 0, so 0 stands for "no move" in table entries and in
    // MovePairs.
    movePool_.push_back(0);
    // Must come last, because building a state uses every field set above.
    AddStartStates();
}

void TRE_TagDFA::NextStamp() {
    // Stamps let each target claim NFA states without clearing claimed_. When the counter wraps to
    // 0 the array is cleared, since an old stamp could otherwise equal a new one; 0 means
    // unclaimed, so stamps run from 1.
    if (++stamp_ == 0) {
        std::fill(claimed_.begin(), claimed_.end(), 0);
        stamp_ = 1;
    }
}

void TRE_TagDFA::Seed(int q) {
    auto& c = claimed_[static_cast<std::size_t>(q)];
    // A state already claimed in this target belongs to an earlier group, or was already seeded in
    // this one, and is not taken again.
    if (c == stamp_) return;
    c = stamp_;
    stack_.push_back(q);
}

// The empty-closure of the seeds on stack_, less the states earlier groups
// own; the states taken become this group's. Of those only the ones that
// read a character or are final are kept: the others do nothing more, and
// leaving them out lets equal situations share a state (a group left with
// none of them is gone).
void TRE_TagDFA::CloseSeeds(std::vector<int>& group) {
    group.clear();
    while (!stack_.empty()) {
        const int q = stack_.back();
        stack_.pop_back();
        if (reads_[static_cast<std::size_t>(q)]) group.push_back(q);
        const auto qu = static_cast<std::size_t>(q);
        // Empty moves are followed depth-first, and Seed's claim pushes each state at most once,
        // so the loop ends even on empty cycles.
        for (std::uint32_t i = base_.emptyBegin_[qu]; i < base_.emptyBegin_[qu + 1]; ++i) Seed(base_.empties_[i]);
    }
    // Sorting gives equal sets equal content for Lookup and allows the binary_search in append.
    std::sort(group.begin(), group.end());
}

void TRE_TagDFA::Target(State s, std::uint32_t col, bool head) {
    NextStamp();
    // content_[0] is the flag word, filled in at the end. NextStamp runs once per target, so
    // ownership holds across all of its groups.
    content_.assign(1, 0);
    move_.clear();
    bool matched = false;
    bool fresh = false;
    int k = 0;  // groups of the target so far
    auto append = [&](int from) {
        // A group with no states dies and takes no index k, so the groups after it move down.
        if (group_.empty()) return false;
        // A fresh group's start is the current position, so it needs no pair, only the flag.
        if (from == kFresh) {
            fresh = true;
        } else if (from != k || from == kBefore) {
            move_.push_back(k);
            move_.push_back(from);
        }
        content_.insert(content_.end(), group_.begin(), group_.end());
        content_.push_back(-1);
        ++k;
        return std::binary_search(group_.begin(), group_.end(), TRE_NFA::kFinal);
    };
    if (s >= 0) {
        const auto su = static_cast<std::size_t>(s);
        const int* c = contentPool_.data() + contentBegin_[su];
        const int* const cEnd = contentPool_.data() + (su + 1 < contentBegin_.size() ? contentBegin_[su + 1] : contentPool_.size());
        // A source that has already matched adds no fresh group below.
        matched = (c[0] & kMatchedFlag) != 0;
        // The last group of a state may be the one started at its position,
        // whose start is that position, in no register.
        int last = -1;
        // last counts the -1 terminators starting from -1, so it ends as the index of the old last
        // group, for example 2 for three groups.
        if (c[0] & kFreshFlag)
            for (const int* x = c + 1; x < cEnd; ++x) last += *x < 0;
        // For s >= 0, the head argument is replaced by the half of the table the column lies in.
        head = col >= classCount_;
        const std::uint32_t cls = head ? col - classCount_ : col;
        ++c;
        for (int j = 0; c < cEnd; ++j, ++c) {
            stack_.clear();
            for (; *c >= 0; ++c) {
                const auto q = static_cast<std::size_t>(*c);
                for (std::uint32_t i = base_.transBegin_[q]; i < base_.transBegin_[q + 1]; ++i) {
                    const TRE_DFA::Trans& t = base_.trans_[i];
                    if (t.clsLo <= cls && cls <= t.clsHi) Seed(t.target);
                }
            }
            CloseSeeds(group_);
            // The old fresh group started at the position before this character, which has no
            // register, hence kBefore.
            if (append(j == last ? kBefore : j)) {
                // The earliest start that matches here: later ones cannot win.
                matched = true;
                break;
            }
        }
    }
    if (!matched) {
        // A match starting at the new position. At the head of a line its
        // first step may be the ^ anchor.
        stack_.clear();
        for (int q : base_.initialSet_) Seed(q);
        // Transitions from the initial states on the head code's class stand for passing ^ at the
        // start of a line.
        if (head && heads_)
            for (int q : base_.initialSet_) {
                const auto qu = static_cast<std::size_t>(q);
                for (std::uint32_t i = base_.transBegin_[qu]; i < base_.transBegin_[qu + 1]; ++i) {
                    const TRE_DFA::Trans& t = base_.trans_[i];
                    if (t.clsLo <= headClass_ && headClass_ <= t.clsHi) Seed(t.target);
                }
            }
        CloseSeeds(group_);
        if (append(kFresh)) matched = true;
    }
    // The flags are part of the content, so states that differ only in matched or fresh stay
    // distinct.
    content_[0] = (matched ? kMatchedFlag : 0) | (fresh ? kFreshFlag : 0);
}

std::uint64_t TRE_TagDFA::Hash(const int* c, std::size_t n) const {
    // Each int is mixed in by xor then multiply, from a seed that includes the length; the final
    // shift folds high bits into the low bits the mask keeps.
    std::uint64_t h = 1469598103934665603ull ^ n;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= static_cast<std::uint32_t>(c[i]);
        h *= 1099511628211ull;
    }
    return h ^ (h >> 29);
}

TRE_TagDFA::State TRE_TagDFA::Lookup() const {
    if (hash_.empty()) return kNone;
    // hash_ has a power-of-two size and is kept more than half empty, so linear probing always
    // reaches an empty slot, which ends the search with kNone.
    const std::size_t mask = hash_.size() - 1;
    for (std::size_t i = Hash(content_.data(), content_.size()) & mask;; i = (i + 1) & mask) {
        const State s = hash_[i];
        if (s < 0) return kNone;
        const auto su = static_cast<std::size_t>(s);
        const std::size_t b = contentBegin_[su];
        const std::size_t e = su + 1 < contentBegin_.size() ? contentBegin_[su + 1] : contentPool_.size();
        if (e - b == content_.size() && std::equal(content_.begin(), content_.end(), contentPool_.begin() + static_cast<std::ptrdiff_t>(b)))
            return s;
    }
}

void TRE_TagDFA::Rehash() {
    std::size_t size = 64;
    while (size < info_.size() * 2 + 2) size *= 2;
    hash_.assign(size, kNone);
    const std::size_t mask = size - 1;
    for (std::size_t s = 0; s < info_.size(); ++s) {
        const std::size_t b = contentBegin_[s];
        const std::size_t e = s + 1 < contentBegin_.size() ? contentBegin_[s + 1] : contentPool_.size();
        std::size_t i = Hash(contentPool_.data() + b, e - b) & mask;
        while (hash_[i] >= 0) i = (i + 1) & mask;
        hash_[i] = static_cast<State>(s);
    }
}

TRE_TagDFA::State TRE_TagDFA::AddState() {
    const auto s = static_cast<State>(info_.size());
    contentBegin_.push_back(static_cast<std::uint32_t>(contentPool_.size()));
    contentPool_.insert(contentPool_.end(), content_.begin(), content_.end());
    Info info{false, (content_[0] & kMatchedFlag) != 0, (content_[0] & kFreshFlag) != 0, 0, -1};
    bool lastHasFinal = false;
    bool tail = false;
    for (std::size_t i = 1; i < content_.size(); ++i) {
        const int q = content_[i];
        if (q < 0) {
            // tailGroup takes the first group that holds a $ state.
            if (tail && info.tailGroup < 0) info.tailGroup = info.groups;
            ++info.groups;
            // accepting is overwritten at each group end, so it ends as whether the last group
            // holds the final state.
            info.accepting = lastHasFinal;
            lastHasFinal = tail = false;
            continue;
        }
        if (q == TRE_NFA::kFinal) lastHasFinal = true;
        if (tailState_[static_cast<std::size_t>(q)]) tail = true;
    }
    // info_ and contentBegin_ already hold the new state here, so Rehash places it as well.
    info_.push_back(info);
    // The new row starts with every column unknown, so its first Step goes through StepSlow.
    table_.resize(table_.size() + columns_, Entry{kUnknown, kNotQuick});
    if (info_.size() * 2 + 2 > hash_.size()) {
        Rehash();
    } else {
        const std::size_t mask = hash_.size() - 1;
        std::size_t i = Hash(content_.data(), content_.size()) & mask;
        while (hash_[i] >= 0) i = (i + 1) & mask;
        hash_[i] = s;
    }
    return s;
}

std::uint32_t TRE_TagDFA::AddMove() {
    if (move_.empty()) return 0;
    const auto at = static_cast<std::uint32_t>(movePool_.size());
    // Each call appends a new record [count, k, j, ...] and returns its index, which is never 0.
    movePool_.push_back(static_cast<std::int32_t>(move_.size() / 2));
    movePool_.insert(movePool_.end(), move_.begin(), move_.end());
    return at;
}

void TRE_TagDFA::AddStartStates() {
    Target(-1, 0, false);
    AddState();
    Target(-1, 0, true);
    AddState();
}

std::size_t TRE_TagDFA::UsedBytes() const {
    return table_.size() * sizeof(Entry) + info_.size() * sizeof(Info) + contentBegin_.size() * sizeof(std::uint32_t) +
           (contentPool_.size() + movePool_.size()) * sizeof(int) + hash_.size() * sizeof(State);
}

void TRE_TagDFA::Flush() {
    ++flushes_;
    table_.clear();
    info_.clear();
    contentBegin_.clear();
    contentPool_.clear();
    // Index 0 must again be the empty move.
    movePool_.assign(1, 0);
    hash_.clear();
    // Keep the target being built across the rebuilding of the start states.
    std::vector<int> content = content_;
    std::vector<std::int32_t> move = move_;
    // The start states are rebuilt first, so they keep numbers 0 and 1.
    AddStartStates();
    content_ = std::move(content);
    move_ = std::move(move);
}

TRE_TagDFA::State TRE_TagDFA::StepSlow(State s, std::uint32_t col, std::uint32_t& move) {
    Target(s, col, false);
    std::size_t slot = static_cast<std::size_t>(s) * columns_ + col;
    // Only the flag word means no group survives and the scan is over. kNone is stored so later
    // Steps return it without calling StepSlow.
    if (content_.size() == 1) {
        table_[slot] = {kNone, kNotQuick};
        move = 0;
        return kNone;
    }
    State t = Lookup();
    if (t < 0) {
        // An estimate of what the new state adds: one row, its content, its move pairs with their
        // count, and some slack.
        const std::size_t bytes = columns_ * sizeof(Entry) + (content_.size() + move_.size() + 1) * sizeof(int) + 64;
        // With only the two start states there is nothing to free, so the cache may grow past its
        // limit.
        if (info_.size() > 2 && UsedBytes() + bytes > cacheBytes_) {
            // Full: start again from the start states. `s` is gone, so the
            // transition just computed is not remembered.
            Flush();
            // After the flush, the target may equal one of the rebuilt start states.
            t = Lookup();
            if (t < 0) t = AddState();
            move = AddMove();
            return t;
        }
        t = AddState();
    }
    move = AddMove();
    // Only a step without a move into a non-accepting state is stored with move 0, which Quick
    // reports. A move-0 step into an accepting state is stored as kNotQuick, which Step masks back
    // to 0.
    const bool quick = move == 0 && !info_[static_cast<std::size_t>(t)].accepting;
    table_[slot] = {t, quick ? 0 : move | kNotQuick};
    return t;
}

}  // namespace tazel
