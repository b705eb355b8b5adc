// Character reading, escapes and quoting for the regular-expression engine.
#include "search/re_char.h"

#include "platform/sjis.h"

namespace tazel {

// Positions are 1-based, so the byte at `pos` is s[pos - 1]; a lead byte L with trail T gives the
// code (L << 8) | T and moves `pos` on by two, and any other byte gives its own value and moves it
// on by one.
int RE_GetChar(std::string_view s, std::size_t& pos) {
    if (pos == 0 || pos > s.size()) return RE_EndOfText;
    auto b = static_cast<unsigned char>(s[pos - 1]);
    if (IsDBCSLeadByte(b)) {
        // The error position is that of the lead byte, which has no trail after it.
        if (pos == s.size()) throw ERegExpParser(re_msg::BadDBCS, pos);
        auto t = static_cast<unsigned char>(s[pos]);
        pos += 2;
        return (b << 8) | t;
    }
    pos += 1;
    return b;
}

void RE_UnGetChar(std::string_view s, std::size_t& pos) {
    if (pos <= 1) return;
    // The byte two places back (0-based pos - 3) ends a double-byte
    // character when an odd run of lead-byte values leads up to it.
    if (pos >= 3) {
        std::size_t i = pos - 3;  // candidate lead byte of the last character
        std::size_t run = 0;
        while (true) {
            if (!IsDBCSLeadByte(static_cast<unsigned char>(s[i]))) break;
            ++run;
            if (i == 0) break;
            --i;
        }
        // Trail bytes may take lead-byte values, so only the parity decides. With bytes L L T and
        // `pos` 4 the run is two, the pair L L is one character and T stands alone, so `pos`
        // becomes 3. With A L T the run is one, so `pos` becomes 2.
        if (run % 2 == 1) {
            pos -= 2;
            return;
        }
    }
    pos -= 1;
}

// A high byte that is not a lead byte is dropped, so such a code comes back as its low byte alone.
std::string RE_CodeToStr(std::uint16_t code) {
    auto hi = static_cast<unsigned char>(code >> 8);
    auto lo = static_cast<char>(code & 0xFF);
    if (IsDBCSLeadByte(hi)) return std::string{static_cast<char>(hi), lo};
    return std::string(1, lo);
}

std::string QuoteRegExpMetaChar(std::string_view s) {
    std::string out;
    // Each byte becomes at most two.
    out.reserve(s.size() * 2);
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        // A lead byte in last place has no trail, so it goes through the switch alone.
        if (IsDBCSLeadByte(static_cast<unsigned char>(c)) && i + 1 < s.size()) {
            out += c;
            out += s[++i];
            continue;
        }
        switch (c) {
            case '^': case '(': case '|': case ')': case '+': case '*':
            case '?': case '.': case '[': case ']': case '$': case '\\':
                out += '\\';
                break;
            default:
                break;
        }
        out += c;
    }
    return out;
}

static int HexValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::uint16_t RE_ReadEscape(std::string_view s, std::size_t& pos) {
    int c = RE_GetChar(s, pos);
    switch (c) {
        case RE_EndOfText: throw ERegExpParser(re_msg::NeedCharAfterBackslash, pos);
        case 'b': return 8;
        case 'n': return 10;
        case 'r': return 13;
        case 't': return 9;
        case 'x': {
            unsigned value = 0;
            int digits = 0;
            // At most four digits keeps the value within 16 bits: \x41g gives 0x41 and leaves
            // `pos` at the g.
            while (digits < 4) {
                std::size_t before = pos;
                int d = RE_GetChar(s, pos);
                int v = d == RE_EndOfText ? -1 : HexValue(d);
                if (v < 0) {
                    pos = before;  // the stopping character is read again
                    break;
                }
                value = value * 16 + static_cast<unsigned>(v);
                ++digits;
            }
            if (digits == 0) throw ERegExpParser(re_msg::BadHex, pos);
            return static_cast<std::uint16_t>(value);
        }
        default:
            break;
    }
    if (c >= '0' && c <= '7') {
        unsigned value = static_cast<unsigned>(c - '0');
        // Up to six octal digits in all, which can exceed 0xFFFF: \101 gives 65, while \777777 is
        // rejected below.
        for (int digits = 1; digits < 6; ++digits) {
            std::size_t before = pos;
            int d = RE_GetChar(s, pos);
            if (d < '0' || d > '7') {
                pos = before;
                break;
            }
            value = value * 8 + static_cast<unsigned>(d - '0');
        }
        if (value > 0xFFFF) throw ERegExpParser(re_msg::BadOctal, pos);
        return static_cast<std::uint16_t>(value);
    }
    // Any other character, single or double-byte, stands for itself, as \. does for a dot.
    return static_cast<std::uint16_t>(c);
}

}  // namespace tazel
