// TREScanner: tokens of a pattern in the normal and the class context.
#include "search/re_scanner.h"

#include "search/re_char.h"

namespace tazel {

// Splits a pattern into tokens one call at a time, keeping pos_ at the next unread byte (1-based).
// It switches readers by inClass_: GetTokenStd is used outside brackets and GetTokenCC inside,
// where '[' turns the class context on and ']' turns it off. Outside a class, an escape read by
// RE_ReadEscape always yields a plain reChar, so an escaped metacharacter is literal. SetRegExp
// restarts a scan at position 1 in the normal context.
void TREScanner::SetRegExp(std::string_view text) {
    text_.assign(text);
    pos_ = 1;
    inClass_ = false;
    token_ = reEnd;
    symbol_ = toSymbol_ = 0;
}

TREToken TREScanner::GetToken() {
    if (inClass_) {
        try {
            GetTokenCC();
        } catch (...) {
            // Leaving the class context on an error means a caller that reads on starts again in
            // the normal context.
            inClass_ = false;
            throw;
        }
    } else {
        GetTokenStd();
    }
    return token_;
}

void TREScanner::GetTokenStd() {
    symbol_ = toSymbol_ = 0;
    int c = RE_GetChar(text_, pos_);
    switch (c) {
        case RE_EndOfText: token_ = reEnd; return;
        case '|': token_ = reUnion; return;
        case '(': token_ = reLPar; return;
        case ')': token_ = reRPar; return;
        case '*': token_ = reStar; return;
        case '+': token_ = rePlus; return;
        case '?': token_ = reQuestion; return;
        case '.': token_ = reDot; return;
        case '^': token_ = reLineHead; symbol_ = '^'; return;
        case '$': token_ = reLineTail; symbol_ = '$'; return;
        case ']': token_ = reRBracket; return;
        case '[': {
            // '[' followed by '^' opens a negated class. Otherwise the byte after '[' is put back
            // to be read as the first member, so "[]" gives a class that is closed at once.
            std::size_t before = pos_;
            int d = RE_GetChar(text_, pos_);
            if (d == RE_EndOfText) throw ERegExpParser(re_msg::NeedRBracket, pos_);
            if (d == '^') {
                token_ = reNegLBracket;
            } else {
                pos_ = before;
                token_ = reLBracket;
            }
            inClass_ = true;
            return;
        }
        case '\\':
            symbol_ = RE_ReadEscape(text_, pos_);
            token_ = reChar;
            return;
        default:
            symbol_ = static_cast<std::uint16_t>(c);
            token_ = reChar;
            return;
    }
}

void TREScanner::GetTokenCC() {
    symbol_ = toSymbol_ = 0;
    int c = RE_GetChar(text_, pos_);
    if (c == RE_EndOfText) throw ERegExpParser(re_msg::NeedRBracket, pos_);
    // ']' is tested before escapes are read, so "\]" is a member rather than the end of the class.
    if (c == ']') {
        token_ = reRBracket;
        inClass_ = false;
        return;
    }
    if (c == '\\') c = RE_ReadEscape(text_, pos_);
    // One character of lookahead decides between a single member and a range; afterC is where to
    // rewind when it is not a range.
    std::size_t afterC = pos_;
    int d = RE_GetChar(text_, pos_);
    if (d == RE_EndOfText) throw ERegExpParser(re_msg::NeedRBracket, pos_);
    if (d != '-') {
        pos_ = afterC;
        token_ = reChar;
        symbol_ = static_cast<std::uint16_t>(c);
        return;
    }
    int e = RE_GetChar(text_, pos_);
    if (e == RE_EndOfText) throw ERegExpParser(re_msg::NeedRBracket, pos_);
    if (e == ']') {
        // "a-]": the '-' is a member of its own and ']' closes the class.
        pos_ = afterC;
        token_ = reChar;
        symbol_ = static_cast<std::uint16_t>(c);
        return;
    }
    // As with c, ']' is tested before the escape, so "a-\]" is a range ending at ']'.
    if (e == '\\') e = RE_ReadEscape(text_, pos_);
    // The ends are compared as 16-bit codes: "z-a" raises BadRange, while "a-a" is a range of one
    // code.
    if (static_cast<std::uint16_t>(e) < static_cast<std::uint16_t>(c))
        throw ERegExpParser(re_msg::BadRange, pos_);
    token_ = reCharRange;
    symbol_ = static_cast<std::uint16_t>(c);
    toSymbol_ = static_cast<std::uint16_t>(e);
}

}  // namespace tazel
