// Character-code recognition and the JIS / EUC-JP / Shift_JIS / UTF-8 conversions.
#include "jcode/kanji_code.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "platform/cp932.h"
#include "platform/file_util.h"
#include "platform/sjis.h"

namespace tazel {

namespace {

constexpr bool In(unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; }

// Full-width Shift_JIS pair of each half-width katakana 0xA1-0xDF.
constexpr unsigned short kZenKana[63] = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342,  // ｡｢｣､･ｦｧｨ
    0x8344, 0x8346, 0x8348, 0x8383, 0x8385, 0x8387, 0x8362, 0x815B,  // ｩｪｫｬｭｮｯｰ
    0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E,  // ｱｲｳｴｵｶｷｸ
    0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E,  // ｹｺｻｼｽｾｿﾀ
    0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B, 0x836C,  // ﾁﾂﾃﾄﾅﾆﾇﾈ
    0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D, 0x837E,  // ﾉﾊﾋﾌﾍﾎﾏﾐ
    0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389, 0x838A,  // ﾑﾒﾓﾔﾕﾖﾗﾘ
    0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B,          // ﾙﾚﾛﾜﾝﾞﾟ
};

constexpr unsigned char kVoiced = 0xDE, kSemiVoiced = 0xDF;

// How much a following mark adds to the full-width trail byte (or JIS cell)
// of half-width katakana `k`; 0 when the mark does not merge with it.
int MarkStep(unsigned char k, unsigned char mark) {
    if (mark == kVoiced && (In(k, 0xB6, 0xC4) || In(k, 0xCA, 0xCE))) return 1;
    if (mark == kSemiVoiced && In(k, 0xCA, 0xCE)) return 2;
    return 0;
}

const char kEscKanji[] = "\x1b$B";
const char kEscRoman[] = "\x1b(J";

}  // namespace

TKanjiCode DetectKanjiCode(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    // The last byte is never looked at as the start of anything.
    for (std::size_t i = 0; i < 512 && i + 1 < n; ++i)
        if (s[i] < 0x08 || s[i] == 0xFF) return kcBinary;

    TKanjiCode result = kcAscii;
    std::size_t j = 0;
    while ((result == kcAscii || result == kcEucOrSjis) && j + 1 < n) {
        const unsigned char c = s[j];
        if (c == 0x1B) {
            ++j;
            if (s[j] == '$' && j + 1 < n) {
                ++j;
                if (s[j] == 'B') result = kcJis;
                else if (s[j] == '@') result = kcJisOld;
            }
        } else if (c < 0x08 || c == 0xFF) {
            result = kcBinary;
        } else if (c < 0x80) {
            // 7-bit text decides nothing.
        } else if (In(c, 0x81, 0x8D) || In(c, 0x8F, 0x9F)) {
            result = kcSjis;
        } else if (c == 0x8E) {
            const unsigned char d = s[++j];
            if (In(d, 0x40, 0x7E) || In(d, 0x80, 0xA0) || In(d, 0xE0, 0xFC)) result = kcSjis;
            else if (In(d, 0xA1, 0xDF)) result = kcEucOrSjis;
        } else if (In(c, 0xA1, 0xDF)) {
            const unsigned char d = s[++j];
            if (In(d, 0xF0, 0xFE)) {
                result = kcEuc;
            } else if (In(d, 0xA1, 0xDF)) {
                result = kcEucOrSjis;
            } else if (In(d, 0xE0, 0xEF)) {
                result = kcEucOrSjis;
                // A run of high bytes: Shift_JIS lead bytes or EUC-only bytes decide.
                while (j < n && s[j] >= 0x40 && result == kcEucOrSjis) {
                    const unsigned char b = s[j];
                    if (In(b, 0x81, 0x8D) || In(b, 0x8F, 0x9C)) result = kcSjis;
                    else if (b == 0xFD || b == 0xFE) result = kcEuc;
                    ++j;
                }
            } else if (d <= 0x9F) {
                result = kcSjis;
            }
        } else if (In(c, 0xF0, 0xFE)) {
            result = kcEuc;
        } else if (In(c, 0xE0, 0xEF)) {
            const unsigned char d = s[++j];
            if (In(d, 0x40, 0x7E) || In(d, 0x80, 0xA0)) result = kcSjis;
            else if (d == 0xFD || d == 0xFE) result = kcEuc;
            else if (In(d, 0xA1, 0xFC)) result = kcEucOrSjis;
        }
        // 0x80 and 0xA0 decide nothing.
        ++j;
    }
    return result;
}

std::pair<unsigned char, unsigned char> JisPairToSjis(unsigned char j1, unsigned char j2) {
    unsigned s1 = (j1 + 1u) / 2 + (j1 < 0x5F ? 0x70u : 0xB0u);
    unsigned s2;
    if (j1 & 1) s2 = j2 + (j2 < 0x60 ? 0x1Fu : 0x20u);
    else s2 = j2 + 0x7Eu;
    return {static_cast<unsigned char>(s1), static_cast<unsigned char>(s2)};
}

std::pair<unsigned char, unsigned char> SjisPairToJis(unsigned char s1, unsigned char s2) {
    unsigned char j1 = static_cast<unsigned char>(2 * (s1 - (s1 < 0xA0 ? 0x70 : 0xB0)));
    unsigned char j2;
    if (s2 < 0x9F) {
        --j1;
        j2 = static_cast<unsigned char>(s2 <= 0x7F ? s2 - 0x1F : s2 - 0x20);
    } else {
        j2 = static_cast<unsigned char>(s2 - 0x7E);
    }
    return {j1, j2};
}

std::pair<unsigned char, unsigned char> HalfKanaToJis(std::string_view sjis, std::size_t& pos) {
    if (pos >= sjis.size()) throw std::out_of_range("HalfKanaToJis: position past the end of the text");
    const unsigned char k = static_cast<unsigned char>(sjis[pos]);
    if (!IsHalfKana(k)) throw std::invalid_argument("HalfKanaToJis: not a half-width katakana");
    const unsigned short zen = kZenKana[k - 0xA1];
    auto [row, cell] = SjisPairToJis(static_cast<unsigned char>(zen >> 8), static_cast<unsigned char>(zen & 0xFF));
    ++pos;
    if (pos < sjis.size()) {
        const unsigned char mark = static_cast<unsigned char>(sjis[pos]);
        if (k == 0xB3 && mark == kVoiced) {
            cell = 0x74;  // ヴ
            ++pos;
        } else if (int step = MarkStep(k, mark)) {
            cell = static_cast<unsigned char>(cell + step);
            ++pos;
        }
    }
    return {row, cell};
}

std::string JisToSjis(std::string_view jis) {
    std::string out;
    out.reserve(jis.size());
    bool twoByte = false;
    const std::size_t n = jis.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(jis[i]);
        if (c == 0x1B) {
            if (i + 2 >= n) {
                // An escape sequence cut short by the end of the text.
                out.append(jis.substr(i));
                break;
            }
            if (jis[i + 1] == '$') twoByte = true;
            else if (jis[i + 1] == '(') twoByte = false;
            i += 3;
        } else if (twoByte) {
            if (i + 1 >= n) {
                out.push_back(static_cast<char>(c));
                break;
            }
            auto [s1, s2] = JisPairToSjis(c, static_cast<unsigned char>(jis[i + 1]));
            out.push_back(static_cast<char>(s1));
            out.push_back(static_cast<char>(s2));
            i += 2;
        } else {
            out.push_back(static_cast<char>(c));
            ++i;
        }
    }
    return out;
}

std::string EucToSjis(std::string_view euc) {
    std::string out;
    out.reserve(euc.size());
    const std::size_t n = euc.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(euc[i]);
        if (c <= 0x80 || c == 0xFF || i + 1 >= n) {
            // Single bytes, and a lead byte with nothing after it.
            out.push_back(static_cast<char>(c));
            ++i;
        } else if (c == 0x8E) {
            out.push_back(euc[i + 1]);
            i += 2;
        } else {
            auto [s1, s2] = JisPairToSjis(c & 0x7F, static_cast<unsigned char>(euc[i + 1]) & 0x7F);
            out.push_back(static_cast<char>(s1));
            out.push_back(static_cast<char>(s2));
            i += 2;
        }
    }
    return out;
}

std::string SjisToJis(std::string_view sjis) {
    std::string out;
    out.reserve(sjis.size() + sjis.size() / 4);
    bool twoByte = false;
    const std::size_t n = sjis.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(sjis[i]);
        if (c < 0x80) {
            if (twoByte) {
                out += kEscRoman;
                twoByte = false;
            }
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        if (!IsHalfKana(c) && i + 1 >= n) break;  // a lone lead byte has no JIS form
        if (!twoByte) {
            out += kEscKanji;
            twoByte = true;
        }
        if (IsHalfKana(c)) {
            auto [j1, j2] = HalfKanaToJis(sjis, i);
            out.push_back(static_cast<char>(j1));
            out.push_back(static_cast<char>(j2));
        } else {
            auto [j1, j2] = SjisPairToJis(c, static_cast<unsigned char>(sjis[i + 1]));
            out.push_back(static_cast<char>(j1));
            out.push_back(static_cast<char>(j2));
            i += 2;
        }
    }
    // A text that ends in two-byte mode is closed, so that it is well formed.
    if (twoByte) out += kEscRoman;
    return out;
}

std::string SjisToEuc(std::string_view sjis) {
    std::string out;
    out.reserve(sjis.size() + sjis.size() / 8);
    const std::size_t n = sjis.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(sjis[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
        } else if (IsHalfKana(c)) {
            out.push_back(static_cast<char>(0x8E));
            out.push_back(static_cast<char>(c));
            ++i;
        } else if (i + 1 >= n) {
            out.push_back(static_cast<char>(c));
            ++i;
        } else {
            auto [j1, j2] = SjisPairToJis(c, static_cast<unsigned char>(sjis[i + 1]));
            out.push_back(static_cast<char>(j1 | 0x80));
            out.push_back(static_cast<char>(j2 | 0x80));
            i += 2;
        }
    }
    return out;
}

std::string SjisToUtf8(std::string_view sjis, std::size_t* replaced) { return Cp932ToUtf8(sjis, replaced); }

namespace {

enum class Utf8Mode {
    Strict,     // fail at the first malformed byte
    Recognise,  // fail like Strict, and also when there is no multi-byte sequence
    Lenient,    // keep each malformed byte as an extension character
};

// The UTF-8 decoder behind every UTF-8 -> Shift_JIS conversion of text. It
// appends to `out` through a pointer into a buffer of the input's size (no
// sequence gives more Shift_JIS bytes than it has UTF-8 bytes, except a
// malformed byte kept as an extension character, which grows the buffer),
// and when recognising it starts small, so that a Shift_JIS file, which
// usually fails at its first kanji, costs next to nothing. Counts are added
// to `result`; offsets are counted from `base`. False when the mode fails.
bool AppendUtf8AsSjis(std::string& out, std::string_view utf8, Utf8Mode mode, TUtf8Decoded& result, std::size_t base) {
    const Cp932Map& map = Cp932Tables();
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    constexpr std::size_t kSlack = 8;  // the widest store is eight bytes of ASCII
    std::size_t o = out.size();
    std::size_t limit = o + (mode == Utf8Mode::Recognise ? std::min<std::size_t>(n, 4096) : n) + 2;
    ResizeLargeBuffer(out, limit + kSlack);
    char* p = out.data();
    std::size_t i = 0;
    std::string slow;
    while (i < n) {
        if (o + 2 > limit) {
            // Room for what is left at one byte per byte, and for two more.
            limit = std::max(limit, o + (n - i) + 2);
            ResizeLargeBuffer(out, limit + kSlack);
            p = out.data();
        }
        const unsigned char c = s[i];
        if (c < 0x80) {
            // Output never runs ahead of the input at one byte per byte, so
            // eight bytes of ASCII fit below the limit plus the slack.
            if (n - i >= 8 && CopyAsciiWord(s + i, p + o)) {
                o += 8;
                i += 8;
                continue;
            }
            p[o++] = static_cast<char>(c);
            ++i;
            continue;
        }
        // Kana and kanji, the bulk of Japanese text: three bytes led by
        // E1-EC or EE-EF, whose second byte may be any continuation byte.
        if (c >= 0xE1 && c <= 0xEF && c != 0xED && n - i > 2) {
            const unsigned char b1 = s[i + 1], b2 = s[i + 2];
            if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
                const std::uint16_t v = map.reverse[((c & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu)];
                if (v >= 0x100) {
                    p[o] = static_cast<char>(v >> 8);
                    p[o + 1] = static_cast<char>(v & 0xFF);
                    o += 2;
                    i += 3;
                    ++result.MultiByte;
                    continue;
                }
                if (v != 0) {
                    p[o++] = static_cast<char>(v);
                    i += 3;
                    ++result.MultiByte;
                    continue;
                }
            }
        }
        char32_t cp;
        const std::size_t length = Utf8SequenceAt(s, n, i, cp);
        if (length == 0) {
            if (mode != Utf8Mode::Lenient) {
                out.resize(o);
                return false;
            }
            if (result.Malformed++ == 0) result.FirstMalformed = base + i;
            slow.clear();
            ++result.Extension;
            if (!AppendExtensionChar(slow, RawByteChar(c))) ++result.Replaced;
            // Two bytes for one: make room for the rest again.
            limit = std::max(limit, o + slow.size() + (n - i - 1) + 2);
            if (limit + kSlack > out.size()) {
                ResizeLargeBuffer(out, limit + kSlack);
                p = out.data();
            }
            for (char b : slow) p[o++] = b;
            ++i;
            continue;
        }
        i += length;
        ++result.MultiByte;
        const std::uint16_t v = cp < 0x10000 ? map.reverse[cp] : 0;
        if (v >= 0x100) {
            p[o++] = static_cast<char>(v >> 8);
            p[o++] = static_cast<char>(v & 0xFF);
        } else if (v != 0) {
            p[o++] = static_cast<char>(v);
        } else {
            // No form of its own: an extension character, two bytes, never
            // more than the sequence it came from.
            slow.clear();
            ++result.Extension;
            if (!AppendExtensionChar(slow, cp)) ++result.Replaced;
            for (char b : slow) p[o++] = b;
        }
    }
    out.resize(o);
    return true;
}

std::optional<TUtf8Decoded> DecodeUtf8(std::string_view utf8, Utf8Mode mode) {
    TUtf8Decoded result;
    if (!AppendUtf8AsSjis(result.Text, utf8, mode, result, 0)) return std::nullopt;
    if (mode == Utf8Mode::Recognise && result.MultiByte == 0) return std::nullopt;
    return result;
}

std::optional<std::string> TextOf(std::optional<TUtf8Decoded> decoded, std::size_t* replaced) {
    if (!decoded) return std::nullopt;
    if (replaced) *replaced = decoded->Replaced;
    return std::move(decoded->Text);
}

}  // namespace

std::optional<std::string> Utf8ToSjis(std::string_view utf8, std::size_t* replaced) {
    return TextOf(DecodeUtf8(utf8, Utf8Mode::Strict), replaced);
}

std::optional<std::string> Utf8TextToSjis(std::string_view utf8, std::size_t* replaced) {
    return TextOf(DecodeUtf8(utf8, Utf8Mode::Recognise), replaced);
}

TUtf8Decoded Utf8ToSjisKeepingBadBytes(std::string_view utf8) { return *DecodeUtf8(utf8, Utf8Mode::Lenient); }

bool AppendUtf8PieceAsSjis(std::string& out, std::string_view utf8, bool keepBadBytes, TUtf8Decoded& counts,
                           std::size_t offset) {
    return AppendUtf8AsSjis(out, utf8, keepBadBytes ? Utf8Mode::Lenient : Utf8Mode::Strict, counts, offset);
}

bool IsUtf8Text(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    bool found = false;
    std::size_t i = 0;
    while (i + 1 < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        char32_t cp;
        const std::size_t length = Utf8SequenceAt(s, n, i, cp);
        if (length == 0) return false;
        found = true;
        i += length;
    }
    return found;
}

bool IsMostlyUtf8Text(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t multiByte = 0, malformed = 0;
    std::size_t i = 0;
    while (i < n) {
        // Runs of ASCII go eight bytes at a time.
        for (std::uint64_t w; i + 8 <= n; i += 8) {
            std::memcpy(&w, s + i, 8);
            if (w & 0x8080808080808080ull) break;
        }
        if (i >= n) break;
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        char32_t cp;
        const std::size_t length = Utf8SequenceAt(s, n, i, cp);
        if (length == 0) {
            ++malformed;
            ++i;
            // Settled once the rest could not make up for it, or once there
            // are far more than a few and still more than the good ones
            // allow (Shift_JIS text gets there within a few hundred bytes,
            // where its kanji go wrong one after the other).
            if (malformed * 4 > multiByte + (n - i) / 2 || (malformed > 100 && malformed * 4 > multiByte))
                return false;
        } else {
            ++multiByte;
            i += length;
        }
    }
    return multiByte > 0 && malformed * 4 <= multiByte;
}

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ':';
}

// Where the value after `key` = at `pos` in `head` (lower-cased) starts,
// within `end`; its length is 0 when there is none.
std::pair<std::size_t, std::size_t> ValueAfter(const std::string& head, std::size_t pos, std::size_t end) {
    std::size_t k = pos;
    while (k < end && (head[k] == ' ' || head[k] == '\t' || head[k] == '\r' || head[k] == '\n')) ++k;
    if (k >= end || head[k] != '=') return {k, 0};
    ++k;
    while (k < end && (head[k] == ' ' || head[k] == '\t' || head[k] == '\r' || head[k] == '\n' || head[k] == '"' || head[k] == '\'')) ++k;
    std::size_t from = k;
    while (k < end && IsNameChar(head[k])) ++k;
    return {from, k - from};
}

TDeclaredCode CodeOfName(const std::string& name) {
    static const struct {
        const char* name;
        TDeclaredCode code;
    } names[] = {
        {"shift_jis", dcSjis}, {"shift-jis", dcSjis}, {"sjis", dcSjis}, {"x-sjis", dcSjis},
        {"windows-31j", dcSjis}, {"cp932", dcSjis}, {"ms932", dcSjis}, {"ms_kanji", dcSjis},
        {"csshiftjis", dcSjis}, {"csWindows31J", dcSjis},
        {"euc-jp", dcEuc}, {"x-euc-jp", dcEuc}, {"eucjp", dcEuc}, {"euc_jp", dcEuc},
        {"cseucpkdfmtjapanese", dcEuc}, {"ujis", dcEuc},
        {"iso-2022-jp", dcJis}, {"csiso2022jp", dcJis}, {"jis", dcJis},
        {"utf-8", dcUtf8}, {"utf8", dcUtf8}, {"unicode-1-1-utf-8", dcUtf8},
    };
    for (const auto& entry : names) {
        std::string key(entry.name);
        for (char& c : key) c = AsciiLower(c);
        if (name == key) return entry.code;
    }
    return dcNone;
}

}  // namespace

TDeclaredCode DeclaredCodeOf(std::string_view text) { return FindCodeDeclaration(text).Code; }

TCodeDeclaration FindCodeDeclaration(std::string_view text) {
    std::string head(text.substr(0, 1024));
    for (char& c : head) c = AsciiLower(c);
    // The first declaration in the text is the one that counts.
    std::size_t pos = 0;
    for (;;) {
        const std::size_t xml = head.find("<?xml", pos), meta = head.find("<meta", pos);
        const std::size_t at = std::min(xml, meta);
        if (at == std::string::npos) return {};
        const bool isXml = at == xml;
        std::size_t end = head.find(isXml ? "?>" : ">", at);
        if (end == std::string::npos) end = head.size();
        const std::size_t key = head.find(isXml ? "encoding" : "charset", at);
        if (key != std::string::npos && key < end) {
            auto [from, length] = ValueAfter(head, key + (isXml ? 8 : 7), end);
            if (length > 0) {
                // A name cut by the limit is read to its end, so that a
                // rewrite replaces all of it.
                std::string name = head.substr(from, length);
                while (from + length < text.size() && IsNameChar(AsciiLower(text[from + length])))
                    name += AsciiLower(text[from + length++]);
                return {true, from, length, CodeOfName(name)};
            }
        }
        pos = at + 1;
    }
}

bool DecodesWithoutError(std::string_view text, TDeclaredCode code) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    switch (code) {
    case dcSjis: {
        const Cp932Map& map = Cp932Tables();
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char c = s[i];
            if (c < 0x80 || IsHalfKana(c)) continue;
            if (!IsDBCSLeadByte(c) || i + 1 >= n) return false;
            const char16_t u = map.pair[Cp932Map::PairIndex(c, s[i + 1])];
            if (u == 0 || u == kUnicodeReplacement) return false;
            ++i;
        }
        return true;
    }
    case dcEuc:
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char c = s[i];
            if (c < 0x80) continue;
            if (c == 0x8E) {
                if (i + 1 >= n || !In(s[i + 1], 0xA1, 0xDF)) return false;
                ++i;
            } else if (c == 0x8F) {
                if (i + 2 >= n || !In(s[i + 1], 0xA1, 0xFE) || !In(s[i + 2], 0xA1, 0xFE)) return false;
                i += 2;
            } else if (In(c, 0xA1, 0xFE)) {
                if (i + 1 >= n || !In(s[i + 1], 0xA1, 0xFE)) return false;
                ++i;
            } else {
                return false;
            }
        }
        return true;
    case dcJis: {
        bool twoByte = false;
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char c = s[i];
            if (c >= 0x80) return false;
            if (c == 0x1B) {
                if (i + 2 >= n) return false;
                const unsigned char a = s[i + 1], b = s[i + 2];
                if (a == '$' && (b == 'B' || b == '@')) twoByte = true;
                else if (a == '(' && (b == 'B' || b == 'J')) twoByte = false;
                else return false;
                i += 2;
            } else if (twoByte) {
                if (!In(c, 0x21, 0x7E) || i + 1 >= n || !In(s[i + 1], 0x21, 0x7E)) return false;
                ++i;
            }
        }
        return true;
    }
    case dcUtf8:
        for (std::size_t i = 0; i < n;) {
            char32_t cp;
            const std::size_t length = Utf8SequenceAt(s, n, i, cp);
            if (length == 0) return false;
            i += length;
        }
        return true;
    default: return false;
    }
}

TReturnCode DetectReturnCode(std::string_view text) {
    std::size_t p = text.find_first_of("\r\n");
    if (p == std::string_view::npos) return rcNone;
    if (text[p] == '\n') return rcLf;
    return p + 1 < text.size() && text[p + 1] == '\n' ? rcCrLf : rcCr;
}

std::string ConvertReturnCode(std::string text, TReturnCode target) {
    const TReturnCode found = DetectReturnCode(text);
    if (found == rcNone || found == target || target < rcCrLf || target > rcLf) return text;
    auto sequence = [](TReturnCode rc) -> std::string_view {
        return rc == rcCrLf ? "\r\n" : rc == rcCr ? "\r" : "\n";
    };
    const std::string_view from = sequence(found), to = sequence(target);
    std::string out;
    out.reserve(from.size() >= to.size() ? text.size() : text.size() + text.size() / 16);
    std::size_t pos = 0;
    for (;;) {
        std::size_t hit = text.find(from, pos);
        if (hit == std::string::npos) break;
        out.append(text, pos, hit - pos);
        out.append(to);
        pos = hit + from.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

std::string HanKanaToZen(std::string_view sjis) {
    std::string out;
    out.reserve(sjis.size() * 2);
    const std::size_t n = sjis.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(sjis[i]);
        if (IsDBCSLeadByte(c) && i + 1 < n) {
            out.append(sjis.substr(i, 2));
            i += 2;
            continue;
        }
        if (!IsHalfKana(c)) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        unsigned short zen = kZenKana[c - 0xA1];
        ++i;
        if (i < n) {
            const unsigned char mark = static_cast<unsigned char>(sjis[i]);
            if (c == 0xB3 && mark == kVoiced) {
                zen = 0x8394;  // ヴ
                ++i;
            } else if (int step = MarkStep(c, mark)) {
                zen = static_cast<unsigned short>(zen + step);
                ++i;
            }
        }
        out.push_back(static_cast<char>(zen >> 8));
        out.push_back(static_cast<char>(zen & 0xFF));
    }
    return out;
}

}  // namespace tazel
