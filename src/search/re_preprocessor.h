// TREPreProcessor: widens the literal characters of a pattern into
// alternatives taken from dictionaries of equivalent words (the synonym
// dictionaries and the fuzzy-character dictionaries), before parsing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/re_scanner.h"

namespace tazel {

// An ordered list of groups; each group an ordered list of words (Shift_JIS)
// that are to be treated as equal.
class TREDictionary {
public:
    TREDictionary() = default;
    explicit TREDictionary(std::vector<std::vector<std::string>> groups);

    void AddGroup(std::vector<std::string> words);
    std::size_t GroupCount() const { return groups_.size(); }
    const std::vector<std::string>& Group(std::size_t i) const { return groups_[i].words; }

    // Index of the first group with a word that equals the codes starting at
    // `codes` (it must end inside the `count` codes given), and the length of
    // that word in characters; -1 when no word matches.
    int FindWord(const std::uint16_t* codes, std::size_t count, std::size_t& wordLength) const;
    // The group's alternatives as pattern text: "(w1|w2|...)" with each
    // word quoted.
    const std::string& GroupPattern(std::size_t i) const { return groups_[i].pattern; }

private:
    struct Group_ {
        std::vector<std::string> words;
        std::vector<std::vector<std::uint16_t>> codes;
        std::string pattern;
    };
    std::vector<Group_> groups_;
};

using TREDictionaryList = std::vector<const TREDictionary*>;

// The process-wide fuzzy-character dictionary of 145 groups (letters and
// digits in both widths, punctuation, kana in hiragana, katakana and
// half-width katakana with their voiced and small variants).
const TREDictionary& FuzzyCharDic();

class TREPreProcessor {
public:
    explicit TREPreProcessor(std::string_view text = {}) : target_(text) {}

    void SetTargetRegExpStr(std::string_view text) { target_.assign(text); }
    const std::string& TargetRegExpStr() const { return target_; }
    // Produces ProcessedRegExpStr; raises the scanner's errors.
    void Run();
    const std::string& ProcessedRegExpStr() const { return processed_; }

    TREDictionaryList& SynonymDic() { return synonymDic_; }
    TREDictionaryList& FuzzyCharDicList() { return fuzzyDic_; }
    const TREDictionaryList& SynonymDic() const { return synonymDic_; }
    const TREDictionaryList& FuzzyCharDicList() const { return fuzzyDic_; }

    bool UseSynonymDic = false;
    bool UseFuzzyCharDic = false;

private:
    struct TokenInfo {
        TREToken type;
        std::uint16_t code;
        std::size_t start;  // 1-based, first byte of the token as written
        std::size_t end;    // 1-based, first byte after it
    };
    std::string Expand(const std::string& pattern, const TREDictionaryList& list);

    std::string target_;
    std::string processed_;
    TREScanner scanner_;
    std::vector<TokenInfo> tokens_;
    TREDictionaryList synonymDic_;
    TREDictionaryList fuzzyDic_;
};

}  // namespace tazel
