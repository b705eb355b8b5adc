// TRegularExpression: expansion, compilation and the compiled-pattern cache.
#include "search/regular_expression.h"

#include "search/re_nfa.h"
#include "search/re_parser.h"

namespace tazel {

TRegularExpression::TRegularExpression() {
    cache_.push_back({std::string(), nullptr, nullptr, {}, nullptr});
    current_ = 0;
    TRegularExpression::Compile(std::string());
}

void TRegularExpression::SetUseFuzzyCharDic(bool on) {
    pre_.UseFuzzyCharDic = on;
    SetRegExp(std::string(regExp_));
}

void TRegularExpression::SetUseSynonymDic(bool on) {
    pre_.UseSynonymDic = on;
    SetRegExp(std::string(regExp_));
}

void TRegularExpression::SetRegExp(std::string_view pattern) {
    pre_.SetTargetRegExpStr(pattern);
    pre_.Run();
    const std::string& expanded = pre_.ProcessedRegExpStr();
    for (std::size_t i = 0; i < cache_.size(); ++i) {
        if (cache_[i].pattern == expanded) {
            current_ = i;
            regExp_.assign(pattern);
            return;
        }
    }
    // Entries are never reordered on a hit, so the last one is the oldest.
    if (cache_.size() >= kCacheCapacity) cache_.pop_back();
    cache_.insert(cache_.begin() + 1, Entry{expanded, nullptr, nullptr, {}, nullptr});
    current_ = 1;
    try {
        Compile(cache_[1].pattern);
    } catch (...) {
        cache_.erase(cache_.begin() + 1);
        current_ = 0;
        regExp_.clear();
        throw;
    }
    regExp_.assign(pattern);
}

void TRegularExpression::Compile(const std::string& expanded) {
    ++compileCount_;
    std::unique_ptr<TRE_DFA> dfa, search;
    TRequiredLiteral required;
    {
        TREParser parser(expanded);
        parser.Run();
        std::uint16_t tail = LineTailCode();
        std::uint16_t head = LineHeadCode();
        TRE_NFA nfa(parser.ParseTree(), head, tail);
        headCode_ = head;
        tailCode_ = tail;
        dfa = std::make_unique<TRE_DFA>(nfa);
        // A code above 0xFF whose high byte is no lead byte never comes out
        // of a Shift_JIS text.
        auto virtualCode = [](std::uint16_t c) { return c > 0xFF && !IsDBCSLeadByte(static_cast<unsigned char>(c >> 8)); };
        const bool relax = virtualCode(head) && virtualCode(tail);
        search = std::make_unique<TRE_DFA>(nfa, relax ? TRE_DFA::TSearch::Relaxed : TRE_DFA::TSearch::Anchored);
        // The literal marks out lines only where a line break is an LF and
        // the anchors stand on it.
        if (head == '\n' && tail == '\n') required = TRequiredLiteral::Of(parser.ParseTree());
    }
    cache_[current_].tagged.reset();  // built on the old automaton
    cache_[current_].dfa = std::move(dfa);
    cache_[current_].search = std::move(search);
    cache_[current_].required = std::move(required);
}

TRE_TagDFA& TRegularExpression::TaggedDFA(std::size_t cacheBytes) {
    Entry& e = cache_[current_];
    if (!e.tagged) e.tagged = std::make_unique<TRE_TagDFA>(*e.dfa, cacheBytes);
    return *e.tagged;
}

}  // namespace tazel
