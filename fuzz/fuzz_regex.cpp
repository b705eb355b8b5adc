// Fuzzes the regular-expression engine. Input: one byte of switches, then
// the pattern up to the first zero byte, then the text. Every stage is run:
// scanning, expansion with and without the fuzzy dictionary, parsing,
// compiling and the three matchers, a grep-style walk with LF anchors, and
// UnescapeText. A match must start and end on character boundaries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sjis.h"
#include "search/awk_str.h"
#include "search/re_char.h"
#include "search/re_scanner.h"

namespace {

class LfAnchored : public tazel::TRegularExpression {
public:
    std::uint16_t LineHeadCode() const override { return 10; }
    std::uint16_t LineTailCode() const override { return 10; }
};

bool IsBoundary(const char* text, const char* p) {
    const char* q = text;
    while (q < p) q += (tazel::IsDBCSLeadByte(static_cast<unsigned char>(*q)) && q[1] != 0) ? 2 : 1;
    return q == p;
}

void CheckMatch(const char* text, const char* s, const char* e) {
    if (!s) {
        if (e) abort();
        return;
    }
    if (!e || e < s || !IsBoundary(text, s) || !IsBoundary(text, e)) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t flags = data[0];
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t cut = rest.find('\0');
    std::string pattern = rest.substr(0, cut);
    std::string text = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
    text = text.c_str();  // the matchers take a zero-terminated text

    try {
        tazel::TREScanner sc(pattern);
        for (int i = 0; i < 100000 && sc.GetToken() != tazel::reEnd; ++i) {
        }
    } catch (const tazel::ERegExpParser&) {
    }
    try {
        (void)tazel::TAWKStr::UnescapeText(pattern);
    } catch (const tazel::ERegExpParser&) {
    }

    // Kept across inputs so that the caches are exercised too. The second
    // one searches start by start: both must find the same matches.
    static tazel::TAWKStr awk;
    static tazel::TAWKStr byStart;
    byStart.SingleScan = false;
    bool compiled = true;
    for (tazel::TAWKStr* a : {&awk, &byStart}) {
        a->LineSeparator = (flags & 2) ? tazel::mcls_LF : tazel::mcls_CRLF;
        try {
            if (a->UseFuzzyCharDic() != ((flags & 1) != 0)) a->SetUseFuzzyCharDic((flags & 1) != 0);
            a->SetRegExp(pattern);
        } catch (const tazel::ERegExpParser&) {
            compiled = false;
        }
    }
    const char* t = text.c_str();
    const char* s;
    const char* e;
    awk.Match(t, s, e);
    CheckMatch(t, s, e);
    using Matcher = void (tazel::TMatchCORE::*)(const char*, const char*&, const char*&);
    for (Matcher m : {&tazel::TMatchCORE::MatchPlain, &tazel::TMatchCORE::MatchInside, &tazel::TMatchCORE::MatchAnchored}) {
        (awk.*m)(t, s, e);
        CheckMatch(t, s, e);
        if (!compiled) continue;
        const char* s2;
        const char* e2;
        (byStart.*m)(t, s2, e2);
        if (s != s2 || e != e2) abort();
    }

    if (flags & 4) {
        LfAnchored grep;
        try {
            grep.SetRegExp(pattern);
        } catch (const tazel::ERegExpParser&) {
            return 0;
        }
        // Walk the text as grep does: from every character, step while possible.
        std::string stream = "\n" + text + "\n";
        for (std::size_t i = 0; i < stream.size(); ++i) {
            tazel::TRE_DFA::State st = tazel::TRE_DFA::InitialState();
            for (std::size_t p = i; p < stream.size() && st != tazel::TRE_DFA::kNone; ++p) {
                st = grep.Step(st, static_cast<unsigned char>(stream[p]));
                if (st != tazel::TRE_DFA::kNone && grep.DFA().Accepting(st)) break;
            }
        }
        (void)grep.IsSimpleString();
    }
    return 0;
}
