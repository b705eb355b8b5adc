// TAWKStr: the search component. It adds the fuzzy-character dictionary,
// chooses the matcher that suits the pattern, and decodes escapes in
// replacement texts.
#pragma once

#include <string>
#include <string_view>

#include "search/match_core.h"

namespace tazel {

class TAWKStr : public TMatchCORE {
public:
    using TMatcher = void (TMatchCORE::*)(const char*, const char*&, const char*&);

    TAWKStr();

    // Compiles like TRegularExpression, then takes MatchAnchored when the
    // pattern has an anchoring ^ or $, else MatchPlain.
    void SetRegExp(std::string_view pattern) override;
    TMatcher Matcher() const { return matcher_; }
    void Match(const char* text, const char*& start, const char*& end) { (this->*matcher_)(text, start, end); }

    // `\n`, `\t`, `\x41`, `\101`, `\\` ... decoded; raises ERegExpParser on a
    // bad escape or a trailing backslash.
    static std::string UnescapeText(std::string_view text);

private:
    void ChooseMatcher();
    TMatcher matcher_ = &TMatchCORE::MatchPlain;
};

}  // namespace tazel
