// The macro language's tokenizer (TMacroParser), the preparation of a macro
// program's text before a run, and the conversion of literal tokens to values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tazel {

enum TMacroTokenKind : int {
    ptEnd = 0,
    ptSymbol = 1,
    ptString = 2,
    ptInteger = 3,
    ptReal = 4,
    ptComment = 7,
    ptIdent = 8,
    ptOperator2 = 100,
};

// Reads tokens from a text. The parser keeps only a view: the caller keeps the
// text alive (the interpreter hands it slices of the prepared program, so
// cutting a statement out costs no copy). A zero byte ends the text as its
// end does.
class TMacroParser {
public:
    explicit TMacroParser(std::string_view text);

    void Advance();
    // Restarts reading at byte `pos` of the text (a token start or a blank).
    void Seek(std::size_t pos);

    TMacroTokenKind Kind() const noexcept { return kind_; }
    std::string_view TokenText() const noexcept { return text_.substr(start_, end_ - start_); }
    std::string UpperToken() const;
    std::size_t TokenPos() const noexcept { return start_; }
    std::size_t TokenEnd() const noexcept { return end_; }
    std::string_view Text() const noexcept { return text_; }
    // The text from the current token's start to the end.
    std::string_view Rest() const noexcept { return text_.substr(start_); }

    // True when the current token equals `word` without regard to case.
    bool Is(std::string_view word) const noexcept;
    // Like Is, and advances past the token when it matches.
    bool Accept(std::string_view word);

private:
    unsigned char At(std::size_t i) const noexcept {
        return i < text_.size() ? static_cast<unsigned char>(text_[i]) : 0;
    }
    void ScanNumber();
    void ScanExponent();

    std::string_view text_;
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    TMacroTokenKind kind_ = ptEnd;
    // The trail byte of a double-byte character read outside quotes is a
    // symbol of its own even when it looks like a letter or digit.
    bool trailPending_ = false;
};

// Prepares a program for running: every line is tokenized on its own, its
// tokens other than comments are joined each after one space, trailing blanks
// are removed, empty lines dropped, and each line ends with CR LF.
// `origins`, when given, gets where each kept token came from, in the order
// of the prepared text, so an error can name its place in the source.
struct TMacroTokenOrigin {
    std::size_t PreparedPos;  // byte offset in the prepared text
    int Line;                 // 1-based line of the source
    int Column;               // 1-based character (not byte) in that line
};
std::string PrepareMacroText(const std::vector<std::string>& lines,
                             std::vector<TMacroTokenOrigin>* origins = nullptr);

// The value of a ptString token: a quoted string loses its quotes and its
// doubled quotes; "#" or "#$" with up to three digits gives the character of
// that code, or nothing when the code is 256 or more.
std::string DecodeStringToken(std::string_view token);

// Reads decimal or "$" hexadecimal text (leading spaces and a sign allowed,
// nothing after the digits) as a 64-bit number. False when it is not one or
// does not fit.
bool ParseMacroInt(std::string_view text, std::int64_t& value);

// Reads decimal floating-point text with optional fraction and exponent;
// blanks around it are allowed. False when it is not a number.
bool ParseMacroFloat(std::string_view text, double& value);

// The value of a ptInteger or ptReal token; false when it does not fit.
bool IntegerTokenValue(std::string_view token, std::int64_t& value);
double RealTokenValue(std::string_view token);

// General number format with up to 15 significant digits: fixed notation
// unless the number needs more than 15 digits before the point or is below
// 0.00001, then "1.5E-6"-style scientific notation.
std::string MacroFloatToStr(double value);

}  // namespace tazel
