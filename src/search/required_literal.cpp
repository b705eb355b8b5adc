// TRequiredLiteral: the analysis of the parse tree and the scan.
#include "search/required_literal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "search/re_parse_tree.h"

namespace tazel {

// One byte position of a match: the bytes it may hold, whether it starts a
// character, and whether it is a whole ASCII character.
struct TRequiredLiteral::Element {
    ByteSet set;
    bool charStart = false;
    bool ascii = false;
};

namespace {

constexpr std::size_t kCap = 16;          // bytes kept at each edge of a node
constexpr std::size_t kContext = 4;       // sets kept on each side of the literal

}  // namespace

namespace {

template <class E>
struct Info {
    bool exact = false;  // every match is `all`, byte set by byte set
    std::vector<E> all, pre, suf, must;
    const std::vector<E>& Pre() const { return exact ? all : pre; }
    const std::vector<E>& Suf() const { return exact ? all : suf; }
    const std::vector<E>& Must() const { return exact ? all : must; }
};

template <class E>
std::size_t LongestRun(const std::vector<E>& seq, std::size_t* at = nullptr) {
    std::size_t best = 0, run = 0;
    for (std::size_t i = 0; i < seq.size(); ++i) {
        run = seq[i].set.count() == 1 ? run + 1 : 0;
        if (run > best) {
            best = run;
            if (at) *at = i + 1 - run;
        }
    }
    return best;
}

// The better requirement: the longer literal, then the more bytes that
// narrow it down.
template <class E>
const std::vector<E>& Better(const std::vector<E>& a, const std::vector<E>& b) {
    const std::size_t ra = LongestRun(a), rb = LongestRun(b);
    if (ra != rb) return ra > rb ? a : b;
    auto narrow = [](const std::vector<E>& s) {
        return std::count_if(s.begin(), s.end(), [](const E& e) { return !e.set.all(); });
    };
    return narrow(b) > narrow(a) ? b : a;
}

template <class E>
std::vector<E> Join(const std::vector<E>& a, const std::vector<E>& b) {
    std::vector<E> r(a);
    r.insert(r.end(), b.begin(), b.end());
    return r;
}
template <class E>
std::vector<E> Front(std::vector<E> s) {
    if (s.size() > kCap) s.resize(kCap);
    return s;
}
template <class E>
std::vector<E> Back(std::vector<E> s) {
    if (s.size() > kCap) s.erase(s.begin(), s.end() - kCap);
    return s;
}
template <class E>
E Merge(const E& a, const E& b) {
    E r;
    r.set = a.set | b.set;
    r.charStart = a.charStart && b.charStart;
    r.ascii = a.ascii && b.ascii;
    return r;
}
// Every match of a | b starts with the first min(n, m) sets merged.
template <class E>
std::vector<E> MergeFront(const std::vector<E>& a, const std::vector<E>& b) {
    std::vector<E> r(std::min(a.size(), b.size()));
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = Merge(a[i], b[i]);
    return r;
}
template <class E>
std::vector<E> MergeBack(const std::vector<E>& a, const std::vector<E>& b) {
    std::vector<E> r(std::min(a.size(), b.size()));
    for (std::size_t i = 0; i < r.size(); ++i)
        r[r.size() - 1 - i] = Merge(a[a.size() - 1 - i], b[b.size() - 1 - i]);
    return r;
}

}  // namespace

TRequiredLiteral TRequiredLiteral::Of(const TREParseTree& tree) {
    const int root = tree.Root();
    if (root == TREParseTree::kNoNode) return {};
    const std::size_t n = tree.NodeCount();
    // A class holding LF lets a match run over line ends: no line can be
    // ruled out by what it lacks.
    for (std::size_t i = 0; i < n; ++i) {
        const TRENode& node = tree.Node(static_cast<int>(i));
        if ((node.kind == nkLeaf || node.kind == nkLineHead || node.kind == nkLineTail) && node.low <= '\n' &&
            '\n' <= node.high)
            return {};
    }

    using I = Info<Element>;
    std::vector<I> info(n);
    std::vector<std::uint8_t> state(n);  // 0 not seen, 1 children pending, 2 done
    std::vector<int> stack{root};
    auto leaf = [](const TRENode& node, I& r) {
        auto range = [](unsigned lo, unsigned hi) {
            ByteSet s;
            for (unsigned c = lo; c <= hi; ++c) s.set(c);
            s.reset(0);  // a zero byte never stands in the text (zeros are read as blanks)
            return s;
        };
        if (node.high < 0x100) {
            r.exact = true;
            r.all = {Element{range(node.low, node.high), true, node.high < 0x80}};
        } else if (node.low >= 0x100) {
            const unsigned lead = node.low >> 8, leadHi = node.high >> 8;
            r.exact = true;
            r.all = {Element{range(lead, leadHi), true, false},
                     Element{lead == leadHi ? range(node.low & 0xFF, node.high & 0xFF) : range(1, 255), false, false}};
        }
        // else: one or two bytes, unknown: nothing is known about it.
    };
    while (!stack.empty()) {
        const int i = stack.back();
        const auto ui = static_cast<std::size_t>(i);
        if (state[ui] == 2) {
            stack.pop_back();
            continue;
        }
        const TRENode& node = tree.Node(i);
        const bool binary = node.kind == nkConcat || node.kind == nkUnion;
        if (state[ui] == 0 && (binary || node.kind == nkStar)) {
            state[ui] = 1;
            for (int c : {node.left, node.right})
                if (c >= 0 && state[static_cast<std::size_t>(c)] != 2) stack.push_back(c);
            continue;
        }
        stack.pop_back();
        state[ui] = 2;
        I& r = info[ui];
        static const I kEmpty{true, {}, {}, {}, {}};
        auto child = [&](int c) -> const I& { return c >= 0 ? info[static_cast<std::size_t>(c)] : kEmpty; };
        switch (node.kind) {
            case nkLeaf:
                leaf(node, r);
                break;
            case nkEmpty:
                r.exact = true;
                break;
            case nkConcat: {
                const I& a = child(node.left);
                if (node.right >= 0 && tree.Node(node.right).kind == nkStar && tree.Node(node.right).left == node.left &&
                    node.left >= 0) {
                    // x+ (x then x*): it starts and ends with x and holds it.
                    r.pre = a.Pre();
                    r.suf = a.Suf();
                    r.must = a.Must();
                    break;
                }
                const I& b = child(node.right);
                if (a.exact && b.exact && a.all.size() + b.all.size() <= kCap) {
                    r.exact = true;
                    r.all = Join(a.all, b.all);
                    break;
                }
                r.pre = a.exact ? Front(Join(a.all, b.Pre())) : a.pre;
                r.suf = b.exact ? Back(Join(a.Suf(), b.all)) : b.suf;
                const std::vector<Element> across = Join(a.Suf(), b.Pre());
                r.must = Better(Better(a.Must(), b.Must()), Better(across, Better(r.pre, r.suf)));
                break;
            }
            case nkUnion: {
                const I& a = child(node.left);
                const I& b = child(node.right);
                if (a.exact && b.exact && a.all.size() == b.all.size()) {
                    r.exact = true;
                    r.all = MergeFront(a.all, b.all);
                    break;
                }
                r.pre = MergeFront(a.Pre(), b.Pre());
                r.suf = MergeBack(a.Suf(), b.Suf());
                r.must = Better(r.pre, r.suf);
                break;
            }
            default:
                break;  // a star, an anchor: nothing is known
        }
    }
    const I& top = info[static_cast<std::size_t>(root)];
    const std::vector<Element>& seq = top.exact ? top.all : Better(top.must, Better(top.pre, top.suf));
    TRequiredLiteral r = FromRun(seq, false);
    if (r.Usable()) r.ascii_.push_back(FromRun(seq, true));
    return r;
}

TRequiredLiteral TRequiredLiteral::FromRun(const std::vector<Element>& seq, bool asciiOnly) {
    // In a UTF-8 file only ASCII characters stand for themselves; a "?" may
    // be what a character without a place in the extension table became,
    // and line breaks end the lines the file is read by.
    auto usable = [asciiOnly](const Element& e) {
        return !asciiOnly || (e.ascii && !e.set.test('?') && !e.set.test('\r') && !e.set.test('\n'));
    };
    std::size_t best = 0, run = 0, at = 0;
    for (std::size_t i = 0; i < seq.size(); ++i) {
        run = seq[i].set.count() == 1 && usable(seq[i]) ? run + 1 : 0;
        if (run > best) {
            best = run;
            at = i + 1 - run;
        }
    }
    TRequiredLiteral r;
    if (best == 0) return r;
    for (std::size_t i = at; i < at + best; ++i)
        for (unsigned c = 0; c < 256; ++c)
            if (seq[i].set.test(c)) r.literal_ += static_cast<char>(c);
    r.atCharStart_ = seq[at].charStart;
    for (std::size_t i = at; i > 0 && r.before_.size() < kContext && usable(seq[i - 1]); --i)
        r.before_.push_back(seq[i - 1].set);
    for (std::size_t i = at + best; i < seq.size() && r.after_.size() < kContext && usable(seq[i]); ++i)
        r.after_.push_back(seq[i].set);
    // Sets that let every byte through only cost time at the outer ends.
    while (!r.before_.empty() && r.before_.back().count() >= 255) r.before_.pop_back();
    while (!r.after_.empty() && r.after_.back().count() >= 255) r.after_.pop_back();
    return r;
}

const TRequiredLiteral& TRequiredLiteral::Ascii() const {
    static const TRequiredLiteral kNothing;
    return ascii_.empty() ? kNothing : ascii_.front();
}

bool TRequiredLiteral::Mentions(unsigned char byte) const {
    if (literal_.find(static_cast<char>(byte)) != std::string::npos) return true;
    for (const auto* sets : {&before_, &after_})
        for (const ByteSet& s : *sets)
            if (s.test(byte)) return true;
    return false;
}

bool TRequiredLiteral::ContextAt(const unsigned char* b, std::size_t lo, std::size_t q, std::size_t hi) const {
    std::size_t p = q + literal_.size();
    for (const ByteSet& s : after_) {
        if (p >= hi || !s.test(b[p])) return false;
        ++p;
    }
    p = q;
    for (const ByteSet& s : before_) {
        if (p <= lo || !s.test(b[p - 1])) return false;
        --p;
    }
    return true;
}

namespace {

// How common a byte is in Japanese text, roughly (lower is rarer): the lead
// byte of kana and most kanji in UTF-8 (and of kana in Shift_JIS) and the
// blank are everywhere, ASCII letters often, the other bytes of UTF-8
// characters spread over 64 values.
int Commonness(unsigned char c) {
    if (c == 0xE3 || c == ' ') return 9;
    if (c >= 0x81 && c <= 0x83) return 8;  // Shift_JIS kana and signs
    if (c >= 0xE4 && c <= 0xE9) return 7;
    if (c >= 'a' && c <= 'z') return 6;
    if (c < 0x80) return 4;
    if (c < 0xC0) return 2;
    return 5;
}

}  // namespace

std::size_t TRequiredLiteral::Find(const unsigned char* b, std::size_t lo, std::size_t from, std::size_t limit,
                                   std::size_t hi) const {
    const std::size_t m = literal_.size();
    if (m == 0) return kNone;
    limit = std::min(limit, hi >= m ? hi - m + 1 : 0);
    if (m == 1) {
        while (from < limit) {
            const void* f = std::memchr(b + from, literal_[0], limit - from);
            if (!f) return kNone;
            const auto q = static_cast<std::size_t>(static_cast<const unsigned char*>(f) - b);
            if (ContextAt(b, lo, q, hi)) return q;
            from = q + 1;
        }
        return kNone;
    }
    // Two bytes of the literal at once, 16 places at a time: the last one
    // and the rarest of the others; the places where both stand are checked
    // whole.
    const std::size_t second = m - 1;
    std::size_t first = 0;
    for (std::size_t i = 1; i < second; ++i)
        if (Commonness(static_cast<unsigned char>(literal_[i])) < Commonness(static_cast<unsigned char>(literal_[first])))
            first = i;
    auto whole = [&](std::size_t q) {
        return std::memcmp(b + q, literal_.data(), m) == 0 && ContextAt(b, lo, q, hi);
    };
    std::size_t q = from;
#if defined(__SSE2__)
    const __m128i v1 = _mm_set1_epi8(literal_[first]), v2 = _mm_set1_epi8(literal_[second]);
    for (; q + 16 <= limit; q += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + q + first));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + q + second));
        auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, v1), _mm_cmpeq_epi8(c, v2))));
        for (; mask != 0; mask &= mask - 1) {
            const std::size_t at = q + static_cast<std::size_t>(__builtin_ctz(mask));
            if (whole(at)) return at;
        }
    }
#endif
    for (; q < limit; ++q)
        if (b[q + first] == static_cast<unsigned char>(literal_[first]) &&
            b[q + second] == static_cast<unsigned char>(literal_[second]) && whole(q))
            return q;
    return kNone;
}

}  // namespace tazel
