// TMatchCORE: the matchers. First one scan with the search automaton tells
// whether any match can begin in the text at all, and where the earliest
// one ends, so a text without a match costs one pass whatever the pattern.
// Then each start position is tried in turn (up to that end, for patterns
// without anchors); the DFA is run from it as long as it has transitions,
// remembering the last accepting position. Start positions that cannot
// begin a match are skipped with a literal-prefix search (memmem) or a
// table of possible first bytes.
#include "search/match_core.h"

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
const Byte* FindText(const Byte* s, const std::string& needle) {
    constexpr std::size_t kChunk = 1 << 16;
    const std::size_t m = needle.size();
    for (;;) {
        std::size_t n = strnlen(reinterpret_cast<const char*>(s), kChunk);
        if (n >= m) {
            const void* f = memmem(s, n, needle.data(), m);
            if (f) return static_cast<const Byte*>(f);
        }
        if (n < kChunk) return nullptr;
        s += n - (m - 1);
    }
}

}  // namespace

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
    for (;;) {
        if (d.Accepting(s)) result = p;
        if (*p == 0) break;
        Tick();
        s = d.StepClass(s, ReadClass(d, p));
        if (s < 0) break;
    }
    return result;
}

const char* TMatchCORE::MatchFrom(const char* text, TRE_DFA::State state) {
    if (state < 0) return nullptr;
    TRE_DFA& d = DFA();
    const Byte* p = reinterpret_cast<const Byte*>(text);
    const Byte* result = nullptr;
    const Byte* at;  // where the character that stopped the run starts
    TRE_DFA::State s = state;
    for (;;) {
        if (d.Accepting(s)) result = p;
        at = p;
        if (*p == 0) break;  // code 0 never has a transition
        Tick();
        TRE_DFA::State next = d.StepClass(s, ReadClass(d, p));
        if (next < 0) break;
        s = next;
    }
    // An anchoring $ matches before a line separator or the end of the text.
    Byte c = *at;
    bool separator = c == 0 || (!(IsDBCSLeadByte(c) && at[1] != 0) && IsLineSeparator(c));
    if (separator && d.Step(s, CompiledLineTailCode()) >= 0) return reinterpret_cast<const char*>(at);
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

void TMatchCORE::MatchPlain(const char* text, const char*& start, const char*& end) {
    start = end = nullptr;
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
    start = end = nullptr;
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
    start = end = nullptr;
    if (!MayMatch(reinterpret_cast<const Byte*>(text))) return;
    if (const char* e = MatchHeadFrom(text, TRE_DFA::InitialState())) {
        start = text;
        end = e;
        return;
    }
    MatchInside(text, start, end);
}

}  // namespace tazel
