// TREScanner: cuts a regular-expression pattern into tokens, with one reader
// for the normal context and one for the inside of a character class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tazel {

enum TREToken : std::uint8_t {
    reChar = 0,
    reCharRange = 1,
    reUnion = 2,
    reLPar = 3,
    reRPar = 4,
    reStar = 5,
    rePlus = 6,
    reQuestion = 7,
    reLBracket = 8,
    reNegLBracket = 9,
    reRBracket = 10,
    reDot = 11,
    reLineHead = 12,
    reLineTail = 13,
    reEnd = 14,
};

class TREScanner {
public:
    explicit TREScanner(std::string_view text = {}) { SetRegExp(text); }
    virtual ~TREScanner() = default;

    // A new text: position 1, normal context.
    void SetRegExp(std::string_view text);
    const std::string& RegExp() const { return text_; }

    // Reads the next token; raises ERegExpParser on a malformed pattern.
    TREToken GetToken();

    TREToken Token() const { return token_; }
    std::uint16_t Symbol() const { return symbol_; }      // the code (low end of a range)
    std::uint16_t FromSymbol() const { return symbol_; }
    std::uint16_t ToSymbol() const { return toSymbol_; }  // high end of a range
    std::size_t Position() const { return pos_; }         // 1-based, next unread byte
    bool InCharClass() const { return inClass_; }

protected:
    virtual void GetTokenStd();
    virtual void GetTokenCC();

    std::string text_;
    std::size_t pos_ = 1;
    bool inClass_ = false;
    TREToken token_ = reEnd;
    std::uint16_t symbol_ = 0;
    std::uint16_t toSymbol_ = 0;
};

}  // namespace tazel
