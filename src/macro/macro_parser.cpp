// The macro language's tokenizer, program text preparation and literal values.
#include "macro/macro_parser.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

#include "macro/sjis_case.h"
#include "platform/sjis.h"

namespace tazel {
namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(unsigned char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool IsIdentStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsIdentChar(unsigned char c) { return IsIdentStart(c) || IsDigit(c); }
bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }
// Assumes c has already passed IsHexDigit: any byte at or above 'a' is read as lower case, so both
// 'f' and 'F' give 15.
int HexValue(unsigned char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a') return c - 'a' + 10;
    return c - 'A' + 10;
}

// strtod that reads "." as the decimal point whatever the process locale is
// (the GUI sets the user's locale, which may use a comma).
double CStrtod(const std::string& text) {
    // The C locale is created once, on the first call, and kept for the life of the process.
    // strtod_l then reads "1.5" as 1.5 whatever locale the process has set.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(text.c_str(), nullptr, cLocale);
}

}  // namespace

// Scans the first token at once, so Kind and TokenText are valid right after construction.
TMacroParser::TMacroParser(std::string_view text) : text_(text) { Advance(); }

// Clamps pos to the text length and drops any pending trail byte, so the next token is scanned
// fresh from pos. A pos past the end yields ptEnd.
void TMacroParser::Seek(std::size_t pos) {
    end_ = pos < text_.size() ? pos : text_.size();
    trailPending_ = false;
    Advance();
}

std::string TMacroParser::UpperToken() const { return SjisUpperCase(TokenText()); }

// Compares the whole token text, ignoring ASCII case: Is("then") matches THEN but not THENX.
bool TMacroParser::Is(std::string_view word) const noexcept {
    return AsciiSameText(TokenText(), word);
}

// Consumes the token only on a match. On a mismatch the position is unchanged, so the caller can
// try another word.
bool TMacroParser::Accept(std::string_view word) {
    if (!Is(word)) return false;
    Advance();
    return true;
}

void TMacroParser::Advance() {
    // The second byte of a double-byte character split off by the previous call becomes its own
    // one-byte ptSymbol token. Such a character therefore yields two symbol tokens.
    if (trailPending_) {
        trailPending_ = false;
        start_ = end_;
        end_ = start_ + 1;
        kind_ = ptSymbol;
        return;
    }
    std::size_t i = end_;
    while (At(i) >= 0x01 && At(i) <= 0x20) ++i;
    start_ = i;
    const unsigned char c = At(i);
    if (c == 0) {
        end_ = i;
        kind_ = ptEnd;
        return;
    }
    const unsigned char next = At(i + 1);
    std::size_t j = i + 1;
    // A // comment stops before CR or LF and never crosses into the next line, so PrepareMacroText
    // can drop it as a single token.
    if (c == '/' && next == '/') {
        j = i + 2;
        while (At(j) != 0 && At(j) != '\r' && At(j) != '\n') ++j;
        kind_ = ptComment;
    } else if (c == '\'') {
        // A string token keeps its quotes and any doubled quotes. A missing closing quote makes it
        // run to the end of the text. For example, 'it''s' is one 7-byte token.
        for (;;) {
            const unsigned char b = At(j);
            if (b == 0) break;
            ++j;
            if (b == '\'') {
                if (At(j) != '\'') break;
                ++j;  // a doubled quote stays inside the string
            }
        }
        kind_ = ptString;
    } else if (c == '$') {
        while (IsHexDigit(At(j))) ++j;
        // A bare $ is still a ptInteger token with no digits; IntegerTokenValue later rejects it
        // because ParseDigits fails on empty digits.
        kind_ = ptInteger;
    } else if (c == '#') {
        if (next == '$') {
            ++j;
            while (IsHexDigit(At(j))) ++j;
        } else {
            while (IsDigit(At(j))) ++j;
        }
        // #65 and #$41 are character codes, so they are typed as strings; DecodeStringToken turns
        // each into one byte.
        kind_ = ptString;
    } else if ((c == ':' && next == '=') || (c == '<' && (next == '=' || next == '>')) ||
               (c == '>' && next == '=') || (c == '.' && next == '.')) {
        // Two-character operators are matched before single symbols, so := is never read as :
        // followed by =.
        j = i + 2;
        kind_ = ptOperator2;
    } else if (IsDigit(c)) {
        end_ = i;
        // ScanNumber sets kind_ and end_ itself, so this branch returns before the shared end_ =
        // j.
        ScanNumber();
        return;
    } else if (IsIdentStart(c)) {
        while (IsIdentChar(At(j))) ++j;
        kind_ = ptIdent;
    } else {
        kind_ = ptSymbol;
        // When a lead byte is followed by a valid trail byte, this token is only the lead byte,
        // and the next Advance emits the trail byte.
        trailPending_ = IsDBCSLeadByte(c) && IsTrailByte(next);
    }
    end_ = j;
}

void TMacroParser::ScanNumber() {
    std::size_t j = start_;
    while (IsDigit(At(j))) ++j;
    kind_ = ptInteger;
    if (At(j) == '.') {
        // Even a "." that is not taken (as in the range 1..5) makes the
        // number a real one.
        kind_ = ptReal;
        // In 1..5 the byte after the dot is another dot, so end_ stays at the first dot: the token
        // is "1" (ptReal), and .. is scanned next as ptOperator2.
        if (IsDigit(At(j + 1))) {
            ++j;
            while (IsDigit(At(j))) ++j;
            if (At(j) == 'E' || At(j) == 'e') {
                end_ = j;
                ScanExponent();
                return;
            }
        } else if (At(j + 1) == 'E' || At(j + 1) == 'e') {
            end_ = j + 1;
            ScanExponent();
            return;
        }
    } else if (At(j) == 'E' || At(j) == 'e') {
        kind_ = ptReal;
        end_ = j;
        ScanExponent();
        return;
    }
    end_ = j;
}

void TMacroParser::ScanExponent() {
    // The sign and the digits are both optional, so "1e" ends right after the letter.
    std::size_t j = end_ + 1;  // past the letter
    if (At(j) == '+' || At(j) == '-') ++j;
    while (IsDigit(At(j))) ++j;
    end_ = j;
}

// Each line is rebuilt from its tokens, with one blank before every token and comments dropped.
// Each kept line ends in CR LF. For example, "x:=1; // c" becomes " x := 1 ;" followed by CR LF.
std::string PrepareMacroText(const std::vector<std::string>& lines, std::vector<TMacroTokenOrigin>* origins) {
    std::string out;
    std::string line;
    int lineNo = 0;
    for (const std::string& source : lines) {
        ++lineNo;
        line.clear();
        // Columns count characters: a double-byte character is one.
        int column = 1;
        std::size_t counted = 0;
        for (TMacroParser p(source); p.Kind() != ptEnd; p.Advance()) {
            if (p.Kind() == ptComment) continue;
            line += ' ';
            if (origins) {
                // Walks up to the token's byte position one character at a time. A lead byte also
                // takes the byte after it, so a double-byte character advances the column by one.
                while (counted < p.TokenPos() && counted < source.size()) {
                    const auto b = static_cast<unsigned char>(source[counted]);
                    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
                    counted += lead && counted + 1 < source.size() ? 2 : 1;
                    ++column;
                }
                // The token's offset in the output is out's length plus this line's length, which
                // already includes the blank just added.
                origins->push_back({out.size() + line.size(), lineNo, column});
            }
            line += p.TokenText();
        }
        // Only an unterminated string can leave blanks at the end.
        while (!line.empty() && static_cast<unsigned char>(line.back()) <= 0x20) line.pop_back();
        // A line holding only comments or blanks adds nothing to out, but lineNo has still
        // advanced, so origins keep the real source line numbers.
        if (line.empty()) continue;
        out += line;
        out += "\r\n";
    }
    return out;
}

std::string DecodeStringToken(std::string_view token) {
    // Strips the quotes and turns each '' into one quote: 'a''b' gives a'b.
    if (token.size() >= 2 && token.front() == '\'' && token.back() == '\'') {
        std::string value;
        const std::string_view inner = token.substr(1, token.size() - 2);
        for (std::size_t i = 0; i < inner.size(); ++i) {
            value += inner[i];
            if (inner[i] == '\'' && i + 1 < inner.size() && inner[i + 1] == '\'') ++i;
        }
        return value;
    }
    // Any other token is returned as it stands, including an unterminated string that still has
    // its opening quote.
    if (token.empty() || token.front() != '#') return std::string(token);
    const bool hex = token.size() >= 2 && token[1] == '$';
    // At most three digits are read. A code of 256 or more, or # with no digits, gives an empty
    // string.
    const std::string_view digits = token.substr(hex ? 2 : 1, 3);
    if (digits.empty()) return {};
    int code = 0;
    for (const char d : digits) {
        const auto b = static_cast<unsigned char>(d);
        code = hex ? code * 16 + HexValue(b) : code * 10 + (b - '0');
    }
    if (code >= 256) return {};
    return std::string(1, static_cast<char>(code));
}

namespace {

// Decimal is capped at 2^63 when negative and at 2^63-1 otherwise. Hex allows 16 significant
// digits, with leading zeros free, so $FFFFFFFFFFFFFFFF gives -1.
bool ParseDigits(std::string_view digits, bool hex, bool negative, std::int64_t& value) {
    if (digits.empty()) return false;
    std::uint64_t v = 0;
    if (hex) {
        std::size_t significant = 0;
        for (const char d : digits) {
            const auto b = static_cast<unsigned char>(d);
            if (!IsHexDigit(b)) return false;
            if (v != 0 || b != '0') ++significant;
            if (significant > 16) return false;
            v = v * 16 + static_cast<std::uint64_t>(HexValue(b));
        }
    } else {
        const std::uint64_t limit =
            negative ? std::uint64_t{1} << 63 : static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        for (const char d : digits) {
            const auto b = static_cast<unsigned char>(d);
            if (!IsDigit(b)) return false;
            const std::uint64_t digit = b - '0';
            // Checks before multiplying that v*10+digit cannot pass limit, so the unsigned value
            // never wraps.
            if (v > (limit - digit) / 10) return false;
            v = v * 10 + digit;
        }
    }
    // Two's complement wrap: hexadecimal text names the bit pattern.
    value = static_cast<std::int64_t>(negative ? std::uint64_t{0} - v : v);
    return true;
}

}  // namespace

// Accepts leading blanks or tabs, an optional sign and an optional $. Any trailing character makes
// ParseDigits fail. -$1 gives -1.
bool ParseMacroInt(std::string_view text, std::int64_t& value) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const bool hex = i < text.size() && text[i] == '$';
    if (hex) ++i;
    return ParseDigits(text.substr(i), hex, negative, value);
}

// Tokens carry no sign, because minus is a separate operator. Decimal 9223372036854775808
// therefore fails here.
bool IntegerTokenValue(std::string_view token, std::int64_t& value) {
    if (!token.empty() && token.front() == '$') return ParseDigits(token.substr(1), true, false, value);
    return ParseDigits(token, false, false, value);
}

double RealTokenValue(std::string_view token) {
    // A token may end in a bare exponent letter ("1e"); strtod stops before it.
    return CStrtod(std::string(token));
}

// Trims bytes up to 0x20 at both ends. The text must then have at least one mantissa digit, and an
// exponent, if present, needs at least one digit; anything left over fails. '.5' and '5.' pass;
// '1e' and 'INF' fail.
bool ParseMacroFloat(std::string_view text, double& value) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 0x20) ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 0x20) --e;
    const std::string_view t = text.substr(b, e - b);
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t mantissaDigits = 0;
    while (i < t.size() && IsDigit(static_cast<unsigned char>(t[i]))) ++i, ++mantissaDigits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigit(static_cast<unsigned char>(t[i]))) ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < t.size() && IsDigit(static_cast<unsigned char>(t[i]))) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    if (i != t.size()) return false;
    value = CStrtod(std::string(t));
    return true;
}

// Rounds to 15 significant digits and drops trailing zeros. Exponents -5 through 14 print plainly,
// so 1234.5 gives 1234.5; larger or smaller ones use d.dddE form, so 1e15 gives 1E15.
std::string MacroFloatToStr(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    if (value == 0) return "0";
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    // sci is "[-]d.ddddddddddddddde[+-]dd"
    std::size_t i = 0;
    const bool negative = sci[0] == '-';
    if (negative) ++i;
    std::string digits;
    for (; i < sci.size() && sci[i] != 'e'; ++i) {
        if (sci[i] != '.') digits += sci[i];
    }
    int exponent = 0;
    // Skips the e and a plus sign but keeps a minus, so from_chars reads e-05 as -5.
    std::from_chars(sci.data() + i + (sci[i + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent >= -5 && exponent < 15) {
        if (exponent >= 0) {
            const auto intDigits = static_cast<std::size_t>(exponent) + 1;
            // Zeros dropped earlier are put back: for 1.2e3 the digits are 12, padded to 1200.
            if (digits.size() <= intDigits) {
                out += digits;
                out.append(intDigits - digits.size(), '0');
            } else {
                out += digits.substr(0, intDigits);
                out += '.';
                out += digits.substr(intDigits);
            }
        } else {
            out += "0.";
            // For 1.5e-3 this writes -(-3)-1 = 2 zeros, giving 0.0015.
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        }
    } else {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'E';
        // The exponent is not padded, so 1e-7 gives 1E-7.
        out += std::to_string(exponent);
    }
    return out;
}

}  // namespace tazel
