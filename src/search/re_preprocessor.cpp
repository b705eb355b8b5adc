// TREPreProcessor and dictionaries: expansion of literal characters into
// alternatives of equivalent words.
#include "search/re_preprocessor.h"

#include <utility>

#include "search/re_char.h"

namespace tazel {

// Rewrites a pattern so that literal character sequences found in a dictionary become that
// dictionary's group of alternatives. A dictionary keeps, for each group, its words, their
// character codes and a ready "(w1|w2|...)" string built once in AddGroup. Run expands the target
// first with the synonym list and then with the fuzzy-character list. Expand tokenizes the whole
// pattern with the scanner and copies every non-literal token and everything inside a class
// verbatim. It replaces runs of literal characters greedily, from left to right.
TREDictionary::TREDictionary(std::vector<std::vector<std::string>> groups) {
    groups_.reserve(groups.size());
    for (auto& g : groups) AddGroup(std::move(g));
}

void TREDictionary::AddGroup(std::vector<std::string> words) {
    Group_ g;
    g.pattern = "(";
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::vector<std::uint16_t> codes;
        const std::string& w = words[i];
        // Positions are 1-based, as in the scanner, and each RE_GetChar call moves pos past one
        // whole character.
        std::size_t pos = 1;
        for (;;) {
            int c;
            try {
                c = RE_GetChar(w, pos);
            } catch (const ERegExpParser&) {
                c = static_cast<unsigned char>(w.back());  // a lone lead byte stands for itself
                // Moving pos past the last byte makes that byte the word's final code.
                pos = w.size() + 1;
            }
            if (c == RE_EndOfText) break;
            codes.push_back(static_cast<std::uint16_t>(c));
        }
        if (i > 0) g.pattern += '|';
        // Quoting keeps the word's metacharacters literal inside the group pattern; codes stays in
        // the same order as words.
        g.pattern += QuoteRegExpMetaChar(w);
        g.codes.push_back(std::move(codes));
    }
    g.pattern += ')';
    g.words = std::move(words);
    groups_.push_back(std::move(g));
}

int TREDictionary::FindWord(const std::uint16_t* codes, std::size_t count,
                            std::size_t& wordLength) const {
    // Groups are tried in order, and the words within a group in order. The first word that is a
    // prefix of the codes wins, not the longest: with "a" in group 0 and "ab" in group 1, the
    // codes "abc" give group 0 with wordLength 1.
    for (std::size_t gi = 0; gi < groups_.size(); ++gi) {
        for (const auto& w : groups_[gi].codes) {
            // An empty word would match everywhere and expand to nothing useful.
            if (w.empty() || w.size() > count) continue;
            if (w[0] != codes[0]) continue;
            std::size_t k = 1;
            while (k < w.size() && w[k] == codes[k]) ++k;
            if (k == w.size()) {
                wordLength = w.size();
                return static_cast<int>(gi);
            }
        }
    }
    return -1;
}

void TREPreProcessor::Run() {
    processed_ = target_;
    // The fuzzy pass rescans the synonym pass's output, so it also expands the quoted words inside
    // the groups that pass inserted.
    if (UseSynonymDic) processed_ = Expand(processed_, synonymDic_);
    if (UseFuzzyCharDic) processed_ = Expand(processed_, fuzzyDic_);
}

std::string TREPreProcessor::Expand(const std::string& pattern, const TREDictionaryList& list) {
    scanner_.SetRegExp(pattern);
    tokens_.clear();
    for (;;) {
        std::size_t start = scanner_.Position();
        TREToken t = scanner_.GetToken();
        // Byte offsets are kept so unchanged tokens can be copied as written, escapes included;
        // reEnd is stored too and stops the loop below.
        tokens_.push_back({t, scanner_.Symbol(), start, scanner_.Position()});
        if (t == reEnd) break;
    }

    std::string out;
    out.reserve(pattern.size() * 4);
    std::vector<std::uint16_t> run;
    bool inClass = false;
    std::size_t i = 0;
    while (i < tokens_.size() && tokens_[i].type != reEnd) {
        const TokenInfo& t = tokens_[i];
        if (t.type != reChar || inClass) {
            if (t.type == reLBracket || t.type == reNegLBracket) inClass = true;
            else if (t.type == reRBracket) inClass = false;
            // start is 1-based, hence the -1.
            out.append(pattern, t.start - 1, t.end - t.start);
            ++i;
            continue;
        }
        // A maximal run of literal characters outside a class.
        std::size_t runEnd = i;
        run.clear();
        // The run stops at the first non-literal token, so a dictionary word never spans an
        // operator, a parenthesis or a bracket.
        while (runEnd < tokens_.size() && tokens_[runEnd].type == reChar) {
            run.push_back(tokens_[runEnd].code);
            ++runEnd;
        }
        std::size_t k = 0;
        while (k < run.size()) {
            bool found = false;
            // Dictionaries are tried in list order, and the first with a word at k decides.
            for (const TREDictionary* dic : list) {
                if (!dic) continue;
                std::size_t len = 0;
                int g = dic->FindWord(run.data() + k, run.size() - k, len);
                if (g >= 0) {
                    out += dic->GroupPattern(static_cast<std::size_t>(g));
                    k += len;
                    found = true;
                    break;
                }
            }
            if (!found) {
                // run[k] came from tokens_[i + k], so an unmatched character is copied in its
                // written form.
                const TokenInfo& tk = tokens_[i + k];
                out.append(pattern, tk.start - 1, tk.end - tk.start);
                ++k;
            }
        }
        i = runEnd;
    }
    return out;
}

}  // namespace tazel
