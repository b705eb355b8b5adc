// TMatchCORE: the matchers. They find the leftmost-longest match in one
// left-to-right scan with the pattern's TRE_TagDFA, which follows all the
// starts still alive at once (ScanWith). Where that scan does not apply (see
// ScanApplies) the start-by-start search below runs. First one scan with the search automaton tells
// whether any match can begin in the text at all, and where the earliest
// one ends, so a text without a match costs one pass whatever the pattern.
// Then each start position is tried in turn (up to that end, for patterns
// without anchors); the DFA is run from it as long as it has transitions,
// remembering the last accepting position, and stopped where it joins a run
// from an earlier start that failed (TFailedRuns), so that the runs together
// cost about one pass. Start positions that cannot begin a match are
// skipped with a literal-prefix search (memmem) or a table of possible
// first bytes.
#include "search/match_core.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/sjis.h"

namespace tazel {

namespace {

using Byte = unsigned char;

constexpr std::array<Byte, 256> MakeLeadTable() {
    std::array<Byte, 256> t{};
    for (int b = 0; b < 256; ++b) t[static_cast<std::size_t>(b)] = IsDBCSLeadByte(static_cast<Byte>(b)) ? 1 : 0;
    return t;
}
constexpr std::array<Byte, 256> kLead = MakeLeadTable();

inline const Byte* NextChar(const Byte* p) {
    // A lead byte right before the terminating zero stands alone.
    return (IsDBCSLeadByte(*p) && p[1] != 0) ? p + 2 : p + 1;
}

// Reads the character at p as a class of `d` and advances p. Must not be
// called at the terminating zero.
inline std::uint32_t ReadClass(const TRE_DFA& d, const Byte*& p) {
    Byte b = *p;
    if (IsDBCSLeadByte(b) && p[1] != 0) {
        std::uint32_t c = d.ClassOfPair(b, p[1]);
        p += 2;
        return c;
    }
    ++p;
    return d.ClassOfByte(b);
}

// First occurrence of `needle` at or after `s`, before the terminating zero.
// The chunks start small and double, so that finding an occurrence near `s`
// costs about its distance, not a whole chunk: a matcher looking for the
// prefix at every occurrence in turn stays linear in the text.
const Byte* FindText(const Byte* s, const std::string& needle) {
    constexpr std::size_t kMaxChunk = 1 << 16;
    const std::size_t m = needle.size();
    std::size_t chunk = std::max<std::size_t>(256, 2 * m);
    for (;;) {
        std::size_t n = strnlen(reinterpret_cast<const char*>(s), chunk);
        if (n >= m) {
            const void* f = memmem(s, n, needle.data(), m);
            if (f) return static_cast<const Byte*>(f);
        }
        if (n < chunk) return nullptr;
        s += n - (m - 1);
        chunk = std::min(chunk * 2, kMaxChunk);
    }
}

}  // namespace

// Turns the failed-run pruning on for one matcher call over `text` (a call
// inside another keeps the outer one's).
class TMatchCORE::TFailedRunsScope {
public:
    TFailedRunsScope(TMatchCORE& m, const char* text) : f_(m.failed_) {
        if (f_.base || !m.PruneFailedRuns) return;
        owner_ = true;
        f_.base = reinterpret_cast<const Byte*>(text);
        if (++f_.stamp == 0) {
            for (auto& slot : f_.slots) slot.stamp = 0;
            f_.stamp = 1;
        }
        f_.generation = m.DFA().Generation();
        f_.lastStart = nullptr;
        f_.last.clear();
    }
    ~TFailedRunsScope() {
        if (owner_) f_.base = nullptr;
    }
    TFailedRunsScope(const TFailedRunsScope&) = delete;
    TFailedRunsScope& operator=(const TFailedRunsScope&) = delete;

private:
    TFailedRuns& f_;
    bool owner_ = false;
};

bool TMatchCORE::BeginRun(TRE_DFA& d, const Byte* p, TRE_DFA::State s) {
    TFailedRuns& f = failed_;
    f.runStart = p;
    f.runValid = true;
    if (f.window.size() != TFailedRuns::kWindow) f.window.assign(TFailedRuns::kWindow, TRE_DFA::kNone);
    f.windowLength = 0;
    f.checkpoints.clear();
    return Visit(d, p, s);
}

inline bool TMatchCORE::Visit(TRE_DFA& d, const Byte* p, TRE_DFA::State s) {
    TFailedRuns& f = failed_;
    if (!f.runValid) return false;
    if (d.Generation() != f.generation) {
        // The cache was flushed: the state numbers kept mean nothing now.
        f.generation = d.Generation();
        if (++f.stamp == 0) {
            for (auto& slot : f.slots) slot.stamp = 0;
            f.stamp = 1;
        }
        f.lastStart = nullptr;
        f.last.clear();
        f.runValid = false;
        return false;
    }
    const auto offset = static_cast<std::size_t>(p - f.runStart);
    if (offset < TFailedRuns::kWindow) {
        // Offsets inside a double-byte character stay kNone.
        while (f.windowLength < offset) f.window[f.windowLength++] = TRE_DFA::kNone;
        f.window[offset] = s;
        f.windowLength = offset + 1;
    }
    if (f.lastStart && p >= f.lastStart) {
        const auto k = static_cast<std::size_t>(p - f.lastStart);
        if (k < f.last.size() && f.last[k] == s) return true;
    }
    const auto fromBase = static_cast<std::size_t>(p - f.base);
    if (fromBase % TFailedRuns::kStride == 0) {
        const std::size_t i = fromBase / TFailedRuns::kStride;
        if (i < f.slots.size() && f.slots[i].stamp == f.stamp)
            for (TRE_DFA::State kept : f.slots[i].states)
                if (kept == s) return true;
        f.checkpoints.emplace_back(i, s);
    }
    return false;
}

void TMatchCORE::EndRun(bool failed) {
    TFailedRuns& f = failed_;
    if (!f.runValid) return;
    f.runValid = false;
    if (!failed || DFA().Generation() != f.generation) return;
    for (const auto& [i, s] : f.checkpoints) {
        if (i >= f.slots.size()) f.slots.resize(std::max(i + 1, f.slots.size() * 2));
        TFailedRuns::Slot& slot = f.slots[i];
        if (slot.stamp != f.stamp) {
            slot = TFailedRuns::Slot{};
            slot.stamp = f.stamp;
        }
        // Newest first; the oldest state makes room.
        bool kept = false;
        for (TRE_DFA::State k : slot.states) kept = kept || k == s;
        if (kept) continue;
        for (int w = TFailedRuns::kWays - 1; w > 0; --w) slot.states[w] = slot.states[w - 1];
        slot.states[0] = s;
    }
    // The byte-by-byte states are those of the failed run that reaches
    // furthest: a run that died at once must not push out a long one that
    // the next runs will meet.
    if (!f.lastStart || f.runStart + f.windowLength >= f.lastStart + f.last.size()) {
        f.lastStart = f.runStart;
        f.last.assign(f.window.begin(), f.window.begin() + static_cast<std::ptrdiff_t>(f.windowLength));
    }
}

bool TMatchCORE::MayMatch(const Byte* p, const Byte** end) {
    TRE_DFA& d = SearchDFA();
    if (d.MatchesEmpty()) return true;
    TRE_DFA::State s = TRE_DFA::InitialState();
    while (*p != 0) {
        s = d.StepClass(s, ReadClass(d, p));
        if (d.Accepting(s)) {
            if (end) *end = p;
            return true;
        }
        Tick();
    }
    return false;
}

const unsigned char* TMatchCORE::RunLongest(const Byte* p, TRE_DFA::State s) {
    TRE_DFA& d = DFA();
    const Byte* result = nullptr;
    const bool prune = failed_.base != nullptr;
    if (prune && BeginRun(d, p, s)) {
        EndRun(true);
        return nullptr;
    }
    for (;;) {
        if (d.Accepting(s)) result = p;
        if (*p == 0) break;
        Tick();
        s = d.StepClass(s, ReadClass(d, p));
        if (s < 0) break;
        if (prune && Visit(d, p, s)) break;  // no acceptance from here on
    }
    if (prune) EndRun(result == nullptr);
    return result;
}

const char* TMatchCORE::MatchFrom(const char* text, TRE_DFA::State state) {
    if (state < 0) return nullptr;
    TRE_DFA& d = DFA();
    const Byte* p = reinterpret_cast<const Byte*>(text);
    const Byte* result = nullptr;
    const Byte* at;  // where the character that stopped the run starts
    TRE_DFA::State s = state;
    const bool prune = failed_.base != nullptr;
    if (prune && BeginRun(d, p, s)) {
        EndRun(true);
        return nullptr;
    }
    for (;;) {
        if (d.Accepting(s)) result = p;
        at = p;
        if (*p == 0) break;  // code 0 never has a transition
        Tick();
        TRE_DFA::State next = d.StepClass(s, ReadClass(d, p));
        if (next < 0) break;
        s = next;
        if (prune && Visit(d, p, s)) {
            // No acceptance from here on, and the ending fails the $ rule.
            EndRun(result == nullptr);
            return reinterpret_cast<const char*>(result);
        }
    }
    // An anchoring $ matches before a line separator or the end of the text.
    Byte c = *at;
    bool separator = c == 0 || (!(IsDBCSLeadByte(c) && at[1] != 0) && IsLineSeparator(c));
    if (separator && d.Step(s, CompiledLineTailCode()) >= 0) result = at;
    if (prune) EndRun(result == nullptr);
    return reinterpret_cast<const char*>(result);
}

const char* TMatchCORE::MatchHeadFrom(const char* p, TRE_DFA::State state) {
    TRE_DFA& d = DFA();
    if (!d.LineHeadAnchored()) return MatchFrom(p, state);
    // A state other than the initial one does not survive a flush of the
    // cache; keep its NFA set to find it again.
    std::vector<int> saved;
    std::uint64_t generation = d.Generation();
    if (state != TRE_DFA::InitialState() && state >= 0) saved = d.StateSet(state);
    const char* e1 = MatchFrom(p, d.Step(state, CompiledLineHeadCode()));
    if (!saved.empty() && d.Generation() != generation) state = d.StateOfSet(saved);
    // The unanchored alternatives are tried even when the anchored ones fail:
    // otherwise `^a|b*` would find nothing in an empty text.
    const char* e2 = MatchFrom(p, state);
    if (!e1) return e2;
    return (e2 && e2 >= e1) ? e2 : e1;
}

bool TMatchCORE::ScanApplies(TScan mode, const char* text) {
    if (!SingleScan) return false;
    if (mode == TScan::Plain) return true;  // no anchor is looked at
    auto neverInText = [](std::uint16_t c) { return c > 0xFF && !IsDBCSLeadByte(static_cast<Byte>(c >> 8)); };
    if (!neverInText(CompiledLineHeadCode()) || !neverInText(CompiledLineTailCode())) return false;
    if (mode == TScan::Inside && *text == 0) return false;
    if (DFA().LineTailAnchored()) {
        const TRE_TagDFA& g = TaggedDFA(ScanCacheBytes);
        if (LineSeparator == mcls_CRLF ? g.ReadsCR() : g.ReadsLF()) return false;
    }
    return true;
}

bool TMatchCORE::Scan(TScan mode, const char* text, const char*& start, const char*& end) {
    start = end = nullptr;
    if (!ScanApplies(mode, text)) return false;
    const Byte* t = reinterpret_cast<const Byte*>(text);
    const bool heads = mode != TScan::Plain && DFA().LineHeadAnchored();
    const bool tails = mode != TScan::Plain && DFA().LineTailAnchored();
    const bool headAtStart = heads && mode == TScan::Anchored;
    if (heads && tails) ScanWith<true, true>(t, headAtStart, start, end);
    else if (heads) ScanWith<true, false>(t, headAtStart, start, end);
    else if (tails) ScanWith<false, true>(t, headAtStart, start, end);
    else ScanWith<false, false>(t, headAtStart, start, end);
    return true;
}

// The scan. Registers hold the start of each group of the current state
// but the one begun at the current position. After each character: an
// accepting state means its last group's start
// matches up to here, and since the groups after it are gone and no new
// ones come, that start is at or before the best one so far and the match
// replaces it. Before a separator (or the end) a group that $ can end
// matches there; every run stops at a separator, so the scan is over. While
// the state is the bare start state (no match in progress) the characters
// that cannot begin a match are skipped.
template <bool kHeads, bool kTails>
void TMatchCORE::ScanWith(const Byte* text, bool headAtStart, const char*& start, const char*& end) {
    TRE_TagDFA& g = TaggedDFA(ScanCacheBytes);
    const TRE_DFA& d = DFA();
    if (registers_.size() < g.MaxGroups() + 1) registers_.resize(g.MaxGroups() + 1);
    const Byte** regs = registers_.data();
    const Byte sep = LineSeparator == mcls_CRLF ? 13 : 10;
    const TRE_TagDFA::State idle = g.Matched(TRE_TagDFA::StartState()) ? TRE_TagDFA::kNone : TRE_TagDFA::StartState();
    std::array<bool, 256> stop = d.StopBytes();
    if (kHeads) stop[10] = true;
    if (kTails && g.TailGroup(TRE_TagDFA::StartState()) >= 0) stop[sep] = true;
    const std::string& prefix = d.LiteralPrefix();
    const Byte* prefixAt = nullptr;  // the last occurrence of the prefix found
    const bool bytewise = !d.FirstBytesHaveLead();

    const Byte* p = text;
    TRE_TagDFA::State s = headAtStart ? TRE_TagDFA::HeadStartState() : TRE_TagDFA::StartState();
    const Byte* bestStart = nullptr;
    const Byte* bestEnd = nullptr;
    std::uint32_t move = 0;
    std::uint32_t ticks = kScanCheck;
    for (;;) {
        if (g.Accepting(s)) {
            bestStart = g.LastIsFresh(s) ? p : regs[g.Groups(s) - 1];
            bestEnd = p;
        }
        const Byte b = *p;
        if constexpr (kTails) {
            if (b == 0 || b == sep) {
                const int tail = g.TailGroup(s);
                if (tail >= 0) {
                    bestStart = tail == g.Groups(s) - 1 && g.LastIsFresh(s) ? p : regs[tail];
                    bestEnd = p;
                    break;
                }
            }
        }
        if (b == 0) break;
        if (s == idle && !stop[b]) {
            // No match in progress, and none starts here: go to the next place
            // where one can start.
            const Byte* q = p;
            if (!prefix.empty()) {
                if (prefixAt < p) {
                    prefixAt = FindText(p, prefix);
                    if (!prefixAt) break;
                }
                q = prefixAt;
            } else if (bytewise) {
                while (!stop[*q]) ++q;
            } else {
                for (;;) {
                    const Byte c = *q;
                    if (kLead[c] && q[1] != 0) {
                        if (d.IsFirstCode(static_cast<std::uint16_t>((c << 8) | q[1]))) break;
                        q += 2;
                    } else {
                        if (stop[c]) break;
                        ++q;
                    }
                }
            }
            if (q != p) {
                if (*q != 0 && (!prefix.empty() || bytewise)) {
                    // p starts a character; an odd number of lead-byte values
                    // before q since then makes q a trail byte.
                    const Byte* r = q;
                    while (r > p && kLead[r[-1]]) --r;
                    if ((q - r) & 1) ++q;  // the next character starts after it
                }
                p = q;
                continue;
            }
        }
        if (--ticks == 0) {
            ticks = kScanCheck;
            if (OnLongScan) OnLongScan();
        }
        const Byte* q = p;
        std::uint32_t col;
        if constexpr (kHeads) {
            // Only LF opens a line for ^, whatever the separator for $ is.
            col = b == 10 ? g.HeadColumn(ReadClass(d, q)) : ReadClass(d, q);
        } else {
            col = ReadClass(d, q);
        }
        // The steps that change nothing but the state, as long as they last;
        // back to the checks above at the end, a separator, LF or a chance
        // to skip.
        TRE_TagDFA::State t;
        bool checks = false;
        while (g.Quick(s, col, t)) {
            s = t;
            p = q;
            const Byte c = *p;
            if (c == 0 || (kTails && c == sep) || (kHeads && c == 10) || (s == idle && !stop[c])) {
                checks = true;
                break;
            }
            col = ReadClass(d, q);
            if (--ticks == 0) {
                ticks = kScanCheck;
                if (OnLongScan) OnLongScan();
            }
        }
        if (checks) continue;
        s = g.Step(s, col, move);
        const Byte* const before = p;
        p = q;
        if (s < 0) break;
        if (move) {
            std::int32_t count;
            const std::int32_t* pairs = g.MovePairs(move, count);
            for (std::int32_t i = 0; i < count; ++i) {
                const std::int32_t k = pairs[2 * i], j = pairs[2 * i + 1];
                regs[k] = j == TRE_TagDFA::kBefore ? before : regs[j];
            }
        }
    }
    start = reinterpret_cast<const char*>(bestStart);
    end = reinterpret_cast<const char*>(bestEnd);
}

void TMatchCORE::MatchPlain(const char* text, const char*& start, const char*& end) {
    if (Scan(TScan::Plain, text, start, end)) return;
    start = end = nullptr;
    TFailedRunsScope prune(*this, text);
    TRE_DFA& d = DFA();
    const Byte* t = reinterpret_cast<const Byte*>(text);
    if (d.Accepting(TRE_DFA::InitialState())) {
        // Every start matches, at least emptily: the first one wins.
        start = text;
        end = *t == 0 ? text : reinterpret_cast<const char*>(RunLongest(t, TRE_DFA::InitialState()));
        return;
    }
    if (!d.LiteralPrefix().empty()) {
        // No match starts before the first occurrence of the prefix.
        const Byte* q = FindText(t, d.LiteralPrefix());
        if (!q || !MayMatch(q)) return;
        MatchPlainWithPrefix(t, start, end);
        return;
    }
    if (!MayMatch(t)) return;
    // A start is worth a run only when its first character leads anywhere
    // from the initial state; that step is a table lookup, done inline.
    const auto& stop = d.StopBytes();
    const bool bytewise = !d.FirstBytesHaveLead();
    const Byte* known = t;  // a character boundary at or before s
    for (const Byte* s = t;;) {
        // Skip characters whose first byte cannot start a match.
        if (bytewise) {
            // No match starts with a double-byte character: scan bytes without
            // pairing them, then make sure the byte found starts a character.
            while (!stop[*s]) ++s;
            if (*s == 0) return;
            const Byte* r = s;
            while (r > known && kLead[r[-1]]) --r;
            if ((s - r) & 1) {
                known = ++s;  // a trail byte; the next character starts after it
                continue;
            }
        } else {
            // Skip whole characters that lead nowhere from the initial state.
            for (;;) {
                Byte b = *s;
                if (kLead[b] && s[1] != 0) {
                    if (d.IsFirstCode(static_cast<std::uint16_t>((b << 8) | s[1]))) break;
                    s += 2;
                } else {
                    if (stop[b]) break;
                    ++s;
                }
            }
            if (*s == 0) return;
        }
        const Byte* p = s;
        TRE_DFA::State st = d.StepClass(TRE_DFA::InitialState(), ReadClass(d, p));
        if (st >= 0) {
            if (const Byte* e = RunLongest(p, st)) {
                start = reinterpret_cast<const char*>(s);
                end = reinterpret_cast<const char*>(e);
                return;
            }
        }
        s = known = p;
    }
}

// Every match starts with the literal prefix: jump from one occurrence to
// the next, and try those that start on a character boundary.
void TMatchCORE::MatchPlainWithPrefix(const Byte* text, const char*& start, const char*& end) {
    const std::string& prefix = DFA().LiteralPrefix();
    const Byte* s = text;      // next position to search from; a character boundary
    for (;;) {
        const Byte* q = FindText(s, prefix);
        if (!q) return;
        // s is a boundary; walking back from q over lead-byte values to s or
        // to a byte that cannot be a lead byte tells by parity whether q
        // starts a character.
        const Byte* r = q;
        while (r > s && IsDBCSLeadByte(r[-1])) --r;
        if (((q - r) & 1) == 0) {
            if (const Byte* e = RunLongest(q, TRE_DFA::InitialState())) {
                start = reinterpret_cast<const char*>(q);
                end = reinterpret_cast<const char*>(e);
                return;
            }
            s = NextChar(q);
        } else {
            s = q + 1;  // q is a trail byte; the next character starts after it
        }
    }
}

void TMatchCORE::MatchInside(const char* text, const char*& start, const char*& end) {
    if (Scan(TScan::Inside, text, start, end)) return;
    start = end = nullptr;
    TFailedRunsScope prune(*this, text);
    TRE_DFA& d = DFA();
    const bool lineHead = d.LineHeadAnchored();
    const bool tailFromInitial = d.Step(TRE_DFA::InitialState(), CompiledLineTailCode()) >= 0;
    const bool initialAccepting = d.Accepting(TRE_DFA::InitialState());
    const auto& first = d.FirstBytes();
    const Byte sep = LineSeparator == mcls_CRLF ? 13 : 10;
    const Byte* s = reinterpret_cast<const Byte*>(text);
    if (!MayMatch(s)) return;
    // Stop where a match can start, at LF when ^ anchors, at the separator
    // when $ alone can match.
    std::array<bool, 256> stop = d.StopBytes();
    if (lineHead) stop[10] = true;
    if (tailFromInitial) stop[sep] = true;
    for (; *s != 0; s = NextChar(s)) {
        if (!initialAccepting)
            while (!stop[*s]) s += 1 + (kLead[*s] & (s[1] != 0));
        Byte b = *s;
        if (b == 0) break;
        if (initialAccepting || first[b] || (b == sep && tailFromInitial)) {
            if (const char* e = MatchFrom(reinterpret_cast<const char*>(s), TRE_DFA::InitialState())) {
                start = reinterpret_cast<const char*>(s);
                end = e;
                return;
            }
        }
        // Only LF opens a line for ^, whatever the separator for $ is.
        if (b == 10 && lineHead) {
            const char* next = reinterpret_cast<const char*>(s + 1);
            if (const char* e = MatchHeadFrom(next, TRE_DFA::InitialState())) {
                start = next;
                end = e;
                return;
            }
        }
    }
    if (d.LineTailAnchored() && tailFromInitial) start = end = reinterpret_cast<const char*>(s);
}

void TMatchCORE::MatchAnchored(const char* text, const char*& start, const char*& end) {
    if (Scan(TScan::Anchored, text, start, end)) return;
    start = end = nullptr;
    TFailedRunsScope prune(*this, text);
    if (!MayMatch(reinterpret_cast<const Byte*>(text))) return;
    if (const char* e = MatchHeadFrom(text, TRE_DFA::InitialState())) {
        start = text;
        end = e;
        return;
    }
    MatchInside(text, start, end);
}

}  // namespace tazel
