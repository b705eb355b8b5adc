// TRegularExpression: a pattern compiled into a DFA, with a cache of the 30
// most recently compiled patterns (the empty pattern always at index 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "search/re_char.h"
#include "search/re_dfa.h"
#include "search/re_preprocessor.h"
#include "search/re_tag_dfa.h"
#include "search/required_literal.h"

namespace tazel {

class TRegularExpression {
public:
    static constexpr std::size_t kCacheCapacity = 30;

    TRegularExpression();
    virtual ~TRegularExpression() = default;
    TRegularExpression(const TRegularExpression&) = delete;
    TRegularExpression& operator=(const TRegularExpression&) = delete;

    const std::string& RegExp() const { return regExp_; }
    // Expands, looks up or compiles, and makes `pattern` current. On a
    // malformed pattern the empty pattern becomes current, RegExp becomes
    // empty and ERegExpParser passes on; an error while expanding leaves
    // everything as it was.
    virtual void SetRegExp(std::string_view pattern);

    bool UseFuzzyCharDic() const { return pre_.UseFuzzyCharDic; }
    bool UseSynonymDic() const { return pre_.UseSynonymDic; }
    void SetUseFuzzyCharDic(bool on);
    void SetUseSynonymDic(bool on);

    // Builds the DFA of an expanded pattern into the current cache entry.
    virtual void Compile(const std::string& expanded);
    // The codes an anchoring ^ and $ become.
    virtual std::uint16_t LineHeadCode() const { return RE_LineHeadCode; }
    virtual std::uint16_t LineTailCode() const { return RE_LineTailCode; }

    TRE_DFA& DFA() { return *cache_[current_].dfa; }
    const TRE_DFA& DFA() const { return *cache_[current_].dfa; }
    // The current pattern's search automaton (see TRE_DFA's TSearch): for
    // finding out in one scan whether, and where at the earliest, a match
    // ends. Anchors whose codes never occur in a text are relaxed.
    TRE_DFA& SearchDFA() { return *cache_[current_].search; }
    // What every match of the current pattern holds (see TRequiredLiteral),
    // with LF as the anchors' code; not usable when the anchors have another.
    const TRequiredLiteral& Required() const { return cache_[current_].required; }
    // The current pattern's one-pass search automaton (TRE_TagDFA), built on
    // first use with the cache budget given then.
    TRE_TagDFA& TaggedDFA(std::size_t cacheBytes = TRE_DFA::kDefaultCacheBytes);
    bool LineHeadAnchored() const { return DFA().LineHeadAnchored(); }
    bool LineTailAnchored() const { return DFA().LineTailAnchored(); }
    bool IsSimpleString() const { return DFA().IsSimpleString(); }
    const std::string& SimpleString() const { return DFA().SimpleString(); }
    TRE_DFA::State Step(TRE_DFA::State s, std::uint16_t code) { return DFA().Step(s, code); }

    TREDictionaryList& FuzzyCharDicList() { return pre_.FuzzyCharDicList(); }
    TREDictionaryList& SynonymDicList() { return pre_.SynonymDic(); }

    // The cache, for inspection.
    std::size_t CacheCount() const { return cache_.size(); }
    const std::string& CachedPattern(std::size_t i) const { return cache_[i].pattern; }
    std::size_t CurrentIndex() const { return current_; }
    std::size_t CompileCount() const { return compileCount_; }
    // The anchor codes used by the last compilation.
    std::uint16_t CompiledLineHeadCode() const { return headCode_; }
    std::uint16_t CompiledLineTailCode() const { return tailCode_; }

private:
    struct Entry {
        std::string pattern;
        std::unique_ptr<TRE_DFA> dfa;
        std::unique_ptr<TRE_DFA> search;
        TRequiredLiteral required;
        std::unique_ptr<TRE_TagDFA> tagged;
    };

    std::uint16_t headCode_ = RE_LineHeadCode;
    std::uint16_t tailCode_ = RE_LineTailCode;
    std::string regExp_;
    std::vector<Entry> cache_;
    std::size_t current_ = 0;
    std::size_t compileCount_ = 0;
    TREPreProcessor pre_;
};

}  // namespace tazel
