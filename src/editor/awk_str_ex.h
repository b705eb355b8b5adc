// The editor's search component and the pieces of line search it shares with
// the find marks: the hit record, all matches of a pattern in one line, the
// character classes that decide whole words, and the case folding that
// case-insensitive search applies to pattern and text alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/awk_str.h"

namespace tazel {

// One hit in a document line: Start is the 1-based byte position in the
// line, Length its bytes, Str the hit's bytes as the document has them.
struct TSearchInfo {
    std::int32_t Start = 0;
    std::int32_t Length = 0;
    std::string Str;
    bool operator==(const TSearchInfo&) const = default;
};

using TSearchInfoList = std::vector<TSearchInfo>;

class TAWKStrEx : public TAWKStr {
public:
    // Compiles (through the cache) and picks this component's own matcher
    // the way TAWKStr picks one.
    void SetRegExp(std::string_view pattern) override;

    // Every non-empty match of the current pattern in `target` (the line as
    // searched: folded, perhaps with CR LF after it), appended to `hits`
    // with Str taken from `line` (the line as the document has it, CR LF
    // after it where the target has them). Empty matches are stepped over
    // one character at a time. Answers the number of hits added.
    virtual int FindAll(std::string_view line, std::string_view target, TSearchInfoList& hits);

    // Whether the current pattern treats every capital letter exactly as
    // its small letter: then lower-casing the text changes no match.
    bool IgnoresCase();

private:
    TMatcher matcher_ = &TMatchCORE::MatchPlain;
};

// The class of the character at a 1-based byte index, for whole-word tests:
// 0 delimiters (also any index outside the text), 1 other single bytes,
// 2 half-width katakana, 3 full-width digits and Latin letters, 4 katakana,
// 5 hiragana, 6 kanji. An index on a trail byte classifies its character.
int SearchCharClass(std::string_view text, int index);

// Whether text[start, start + length) (0-based) is a whole word: its first
// character's class differs from the one before it, and its last
// character's from the one after it.
bool IsWholeWordAt(std::string_view text, std::size_t start, std::size_t length);

// Lower-casing that keeps byte lengths: ASCII and the full-width Latin,
// Greek and Cyrillic letters, never touching a trail byte. `out` is resized
// to the text's size.
void SearchLowerCase(std::string_view text, std::string& out);
std::string SearchLowerCase(std::string_view text);

// Whether the text has a letter that lower-casing changes or produces:
// without one, case-insensitive search is plain byte search.
bool HasCaseLetters(std::string_view text);
// Whether every byte is below 0x80.
bool IsAsciiText(std::string_view text);
// The first position at or after `from` where `lowerPattern` (lower-case
// ASCII) occurs in `text` without regard to ASCII case, or npos. Positions
// inside double-byte characters are not excluded.
std::size_t FindAsciiNoCase(std::string_view text, std::string_view lowerPattern, std::size_t from);

// The same for a series of searches through one text with `from` never
// going back: the next places of the pattern's first letter in either case
// are kept between calls, so that the whole series reads the text once
// (one FindAsciiNoCase per hit would look for the other case through the
// rest of the text every time).
class TAsciiNoCaseFinder {
public:
    TAsciiNoCaseFinder(std::string_view text, std::string_view lowerPattern);
    std::size_t Find(std::size_t from);

private:
    std::size_t Next(unsigned char c, std::size_t at) const;
    std::string_view text_, p_;
    std::size_t lastStart_ = 0;
    unsigned char c0_ = 0, c0up_ = 0;
    bool letter_ = false, none_ = false;
    std::size_t lo_ = 0, up_ = 0;  // next places of c0 and of its capital, valid from loFrom_/upFrom_
    std::size_t loFrom_ = 0, upFrom_ = 0;
    bool started_ = false;
};

// The same for a regular expression: escapes keep their meaning, so `\B`
// (a literal B) becomes `b`, not the backspace escape `\b`, and a code
// escape of a capital letter becomes the escape of its small letter.
std::string SearchLowerCasePattern(std::string_view pattern);

}  // namespace tazel
