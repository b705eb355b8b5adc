// Builds the code page 932 tables from glibc iconv and converts with them.
#include "platform/cp932.h"

#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "platform/file_util.h"
#include "platform/sjis.h"

namespace tazel {

namespace {

// One iconv conversion descriptor, closed on scope exit.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts exactly `in`; returns the number of output bytes, or 0 when
    // iconv refuses the input or leaves part of it unconverted.
    std::size_t Convert(const char* in, std::size_t inLength, char* out, std::size_t outSize) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* ip = const_cast<char*>(in);
        char* op = out;
        std::size_t il = inLength, ol = outSize;
        if (iconv(cd_, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0) return 0;
        return outSize - ol;
    }

private:
    iconv_t cd_;
};

char16_t Utf16LeUnit(const char* p) {
    return static_cast<char16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
}

char* PutUtf8(char* p, char32_t u, std::size_t& bad);

std::unique_ptr<Cp932Map> BuildTables() {
    auto map = std::make_unique<Cp932Map>();
    Iconv toUnicode("UTF-16LE", "CP932");
    char out[8];
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        map->single[b] = toUnicode.Convert(&in, 1, out, sizeof out) == 2 ? Utf16LeUnit(out) : kUnicodeReplacement;
    }
    // The single bytes iconv refuses get the code points Windows gives them.
    map->single[0x80] = 0x0080;
    map->single[0xA0] = 0xF8F0;
    map->single[0xFD] = 0xF8F1;
    map->single[0xFE] = 0xF8F2;
    map->single[0xFF] = 0xF8F3;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsDBCSLeadByte(static_cast<unsigned char>(lead))) continue;
        map->single[lead] = kUnicodeReplacement;
        for (int trail = 0; trail < 256; ++trail) {
            char16_t& slot = map->pair[Cp932Map::PairIndex(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail))];
            if (!IsCp932TrailByte(static_cast<unsigned char>(trail))) {
                slot = 0;
                continue;
            }
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            slot = toUnicode.Convert(in, 2, out, sizeof out) == 2 ? Utf16LeUnit(out) : kUnicodeReplacement;
        }
    }

    Iconv fromUnicode("CP932", "UTF-16LE");
    for (std::uint32_t u = 0; u < 0x10000; ++u) {
        map->conventional[u] = 0;
        if (u >= 0xD800 && u <= 0xDFFF) continue;
        char in[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
        std::size_t n = fromUnicode.Convert(in, 2, out, sizeof out);
        if (n == 1)
            map->conventional[u] = static_cast<unsigned char>(out[0]);
        else if (n == 2)
            map->conventional[u] = static_cast<std::uint16_t>((static_cast<unsigned char>(out[0]) << 8) | static_cast<unsigned char>(out[1]));
    }
    // The Windows-only single bytes map back, so that text holding them
    // survives a trip through Unicode.
    for (int b : {0x80, 0xA0, 0xFD, 0xFE, 0xFF})
        if (map->conventional[map->single[b]] == 0) map->conventional[map->single[b]] = static_cast<std::uint16_t>(b);
    // A character has a form of its own only when the form reads back as the
    // same character; the one-way ones (U+301C, U+2014, U+00A5, ...) and the
    // user-defined characters, whose codes the extension table manages,
    // are left to the extension table.
    for (std::uint32_t u = 0; u < 0x10000; ++u) {
        const std::uint16_t v = map->conventional[u];
        char16_t back = v < 0x100 ? map->single[v]
                                  : map->pair[Cp932Map::PairIndex(static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v & 0xFF))];
        const bool userDefined = u >= kUserDefinedFirst && u <= kUserDefinedLast;
        map->reverse[u] = (v != 0 || u == 0) && back == u && !userDefined ? v : 0;
    }
    auto pack = [](char32_t u) {
        char bytes[4] = {};
        std::size_t bad = 0;
        const auto length = static_cast<std::uint32_t>(PutUtf8(bytes, u, bad) - bytes);
        std::uint32_t packed = length << 24;
        for (std::uint32_t k = 0; k < length; ++k) packed |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])) << (8 * k);
        return bad == 0 && length <= 3 ? packed : 0;
    };
    for (int b = 0; b < 256; ++b)
        map->singleUtf8[b] = IsDBCSLeadByte(static_cast<unsigned char>(b)) ? 0 : pack(map->single[b]);
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsDBCSLeadByte(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0; trail < 256; ++trail) {
            const std::size_t k = Cp932Map::PairIndex(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
            const char16_t u = map->pair[k];
            map->pairUtf8[k] = u == 0 || u == kUnicodeReplacement || IsUserDefinedLead(static_cast<unsigned char>(lead)) ? 0 : pack(u);
        }
    }
    return map;
}

// Decodes the character at `i` (advancing `i` past it) and returns its
// Unicode character (or RawByteChar); counts undecodable sequences into `bad`.
inline char32_t DecodeAt(const Cp932Map& map, const unsigned char* s, std::size_t n, std::size_t& i, std::size_t& bad) {
    unsigned char c = s[i];
    if (!IsDBCSLeadByte(c)) {
        ++i;
        return map.single[c];
    }
    if (i + 1 < n) {
        char16_t u = map.pair[Cp932Map::PairIndex(c, s[i + 1])];
        if (u != 0) {
            i += 2;
            if (u == kUnicodeReplacement) ++bad;
            else if (IsUserDefinedLead(c)) return UserDefinedPairMeaning(u);
            return u;
        }
    }
    // A lead byte without a trail byte: replaced alone, the next byte is read
    // as a character of its own.
    ++i;
    ++bad;
    return kUnicodeReplacement;
}

void Report(std::size_t* replaced, std::size_t count) {
    if (replaced) *replaced = count;
}

constexpr bool IsSurrogate(char32_t u) noexcept { return u >= 0xD800 && u <= 0xDFFF; }

// Writes `u` as UTF-8 at `p`, returning the new end. A malformed byte kept as
// an extension character is written back as itself; a lone surrogate, which
// UTF-8 cannot hold, becomes U+FFFD and counts into `bad`.
inline char* PutUtf8(char* p, char32_t u, std::size_t& bad) {
    if (u < 0x80) {
        *p++ = static_cast<char>(u);
    } else if (u < 0x800) {
        *p++ = static_cast<char>(0xC0 | (u >> 6));
        *p++ = static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        if (IsSurrogate(u)) {
            u = kUnicodeReplacement;
            ++bad;
        }
        *p++ = static_cast<char>(0xE0 | (u >> 12));
        *p++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < kRawByteBase) {
        *p++ = static_cast<char>(0xF0 | (u >> 18));
        *p++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (u & 0x3F));
    } else {
        *p++ = static_cast<char>(u - kRawByteBase);
    }
    return p;
}

// Calls `put(unit)` for the UTF-16 units of `u`. A malformed UTF-8 byte has
// no UTF-16 form: it becomes U+FFFD and counts into `bad`. A lone surrogate
// (from a broken UTF-16 file) is written back as it was.
template <typename Put>
inline void PutUtf16(char32_t u, std::size_t& bad, Put put) {
    if (u < 0x10000) {
        put(static_cast<char16_t>(u));
    } else if (u < kRawByteBase) {
        put(static_cast<char16_t>(0xD800 + ((u - 0x10000) >> 10)));
        put(static_cast<char16_t>(0xDC00 + ((u - 0x10000) & 0x3FF)));
    } else {
        put(kUnicodeReplacement);
        ++bad;
    }
}

}  // namespace

const Cp932Map& Cp932Tables() {
    static const std::unique_ptr<Cp932Map> map = BuildTables();
    return *map;
}

char32_t Cp932CharAt(std::string_view sjis, std::size_t pos, std::size_t* length) {
    const Cp932Map& map = Cp932Tables();
    std::size_t i = pos, bad = 0;
    char32_t u = DecodeAt(map, reinterpret_cast<const unsigned char*>(sjis.data()), sjis.size(), i, bad);
    if (length) *length = i - pos;
    return u;
}

std::u16string Cp932ToUtf16(std::string_view sjis, std::size_t* replaced) {
    const Cp932Map& map = Cp932Tables();
    const auto* s = reinterpret_cast<const unsigned char*>(sjis.data());
    const std::size_t n = sjis.size();
    // No character gives more UTF-16 units than it has bytes.
    std::u16string out;
    out.resize(n);
    std::size_t i = 0, o = 0, bad = 0;
    while (i < n) {
        const char32_t u = DecodeAt(map, s, n, i, bad);
        if (u < 0x10000) out[o++] = static_cast<char16_t>(u);
        else PutUtf16(u, bad, [&](char16_t unit) { out[o++] = unit; });
    }
    out.resize(o);
    Report(replaced, bad);
    return out;
}

namespace {

// Converts from `i` while the output has room, the table look-ups first:
// ASCII eight bytes at a time, the other characters one packed store each.
// The caller leaves 3 bytes of room per input byte plus 4, since a store
// writes 4 bytes and no character gives more than 3 per byte it has.
// With `lost`, user-defined pairs are first adopted as AdoptUserDefinedChars
// adopts them (their own characters; "?" counted in `lost` when the table is
// full), in one pass instead of a walk before the conversion.
inline void Cp932ToUtf8Some(const Cp932Map& map, const unsigned char* s, std::size_t n, std::size_t& i, char* p,
                            std::size_t& o, std::size_t capacity, std::size_t& bad, std::size_t* lost = nullptr) {
    const std::size_t room = (capacity - o - 4) / 3;
    const std::size_t stop = n - i > room ? i + room : n;
    while (i < stop) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            if (stop - i >= 8 && CopyAsciiWord(s + i, p + o)) {
                o += 8;
                i += 8;
                continue;
            }
            p[o++] = static_cast<char>(c);
            ++i;
            continue;
        }
        std::uint32_t packed = 0;
        if (!IsDBCSLeadByte(c)) packed = map.singleUtf8[c];
        else if (i + 1 < n) packed = map.pairUtf8[Cp932Map::PairIndex(c, s[i + 1])];
        if (packed != 0) {
            std::memcpy(p + o, &packed, 4);
            o += packed >> 24;
            i += IsDBCSLeadByte(c) ? 2 : 1;
            continue;
        }
        if (lost && IsUserDefinedLead(c) && i + 1 < n) {
            if (const int index = UserDefinedIndex(c, s[i + 1]); index >= 0) {
                const char32_t own = kUserDefinedFirst + static_cast<char32_t>(index);
                i += 2;
                if (ExtensionIndexFor(own) >= 0) {
                    o = static_cast<std::size_t>(PutUtf8(p + o, own, bad) - p);
                } else {
                    p[o++] = kCp932DefaultChar;
                    ++*lost;
                }
                continue;
            }
        }
        const char32_t u = DecodeAt(map, s, n, i, bad);
        o = static_cast<std::size_t>(PutUtf8(p + o, u, bad) - p);
    }
}

}  // namespace

std::string Cp932ToUtf8(std::string_view sjis, std::size_t* replaced) {
    const Cp932Map& map = Cp932Tables();
    const auto* s = reinterpret_cast<const unsigned char*>(sjis.data());
    const std::size_t n = sjis.size();
    // Written through a pointer into a buffer sized for double-byte text (which
    // grows by half). Text that outgrows it (half-width kana grow threefold)
    // gets room for the rest at the worst rate, not a doubling, so that a big
    // file never needs much more than its final size.
    std::string out;
    ResizeLargeBuffer(out, n + n / 2 + 8);
    std::size_t o = 0, i = 0, bad = 0;
    while (i < n) {
        if (out.size() - o < 8) ResizeLargeBuffer(out, o + (n - i) * 3 + 8);
        Cp932ToUtf8Some(map, s, n, i, out.data(), o, out.size(), bad);
    }
    out.resize(o);
    Report(replaced, bad);
    return out;
}

void AppendCp932AsUtf8(std::string& out, std::string_view sjis, std::size_t& replaced, std::size_t* adoptLost) {
    const Cp932Map& map = Cp932Tables();
    const auto* s = reinterpret_cast<const unsigned char*>(sjis.data());
    const std::size_t n = sjis.size();
    std::size_t o = out.size(), i = 0;
    out.resize(o + 3 * n + 8);
    while (i < n) Cp932ToUtf8Some(map, s, n, i, out.data(), o, out.size(), replaced, adoptLost);
    out.resize(o);
}

void AppendCp932AsUtf16Le(std::string& out, std::string_view sjis, std::size_t* replaced) {
    const Cp932Map& map = Cp932Tables();
    const auto* s = reinterpret_cast<const unsigned char*>(sjis.data());
    const std::size_t n = sjis.size();
    std::size_t o = out.size();
    out.resize(o + 2 * n);
    std::size_t i = 0, bad = 0;
    while (i < n) {
        PutUtf16(DecodeAt(map, s, n, i, bad), bad, [&](char16_t unit) {
            out[o++] = static_cast<char>(unit & 0xFF);
            out[o++] = static_cast<char>(unit >> 8);
        });
    }
    out.resize(o);
    Report(replaced, bad);
}

namespace {

// Shared by the UTF-16 readers: `unit(k)` gives the k-th unit of `count`.
template <typename UnitAt>
std::string FromUtf16(std::size_t count, UnitAt unit, std::size_t* replaced) {
    const Cp932Map& map = Cp932Tables();
    std::string out;
    out.reserve(count * 2);
    std::size_t bad = 0;
    for (std::size_t k = 0; k < count; ++k) {
        char32_t u = unit(k);
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < count) {
            char32_t low = unit(k + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Beyond the BMP: an extension character.
                ++k;
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
            }
        }
        if (!AppendUnicodeAsCp932(out, u, map)) ++bad;
    }
    Report(replaced, bad);
    return out;
}

}  // namespace

std::string Utf16ToCp932(std::u16string_view text, std::size_t* replaced) {
    return FromUtf16(text.size(), [&](std::size_t k) { return static_cast<char32_t>(text[k]); }, replaced);
}

std::string Utf16LeToCp932(std::string_view bytes, std::size_t* replaced) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    return FromUtf16((n + 1) / 2, [&](std::size_t k) {
        char32_t lo = s[2 * k];
        char32_t hi = 2 * k + 1 < n ? s[2 * k + 1] : 0;
        return lo | (hi << 8);
    }, replaced);
}

std::string Utf8ToCp932(std::string_view utf8, std::size_t* replaced) {
    const Cp932Map& map = Cp932Tables();
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::string out;
    out.reserve(n);
    std::size_t i = 0, bad = 0;
    while (i < n) {
        unsigned char c = s[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        char32_t cp;
        const std::size_t length = Utf8SequenceAt(s, n, i, cp);
        if (length == 0) {
            // Kept byte by byte, so that it can be written back.
            if (!AppendExtensionChar(out, RawByteChar(c))) ++bad;
            ++i;
            continue;
        }
        if (!AppendUnicodeAsCp932(out, cp, map)) ++bad;
        i += length;
    }
    Report(replaced, bad);
    return out;
}

bool AppendExtensionChar(std::string& out, char32_t c) {
    const int index = ExtensionIndexFor(c);
    if (index < 0) {
        out.push_back(kCp932DefaultChar);
        return false;
    }
    const std::uint16_t code = UserDefinedCode(index);
    out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
    return true;
}

namespace {

// Calls `extension(pos, char)` for each extension character of `sjis`.
template <typename Visit>
void ForEachExtensionChar(std::string_view sjis, Visit extension) {
    if (!HasUserDefinedChars(sjis)) return;
    const std::size_t n = sjis.size();
    for (std::size_t i = 0; i < n;) {
        const std::size_t length = CharLengthAt(sjis, i);
        if (length == 2) {
            const int index = UserDefinedIndex(static_cast<unsigned char>(sjis[i]), static_cast<unsigned char>(sjis[i + 1]));
            if (index >= 0 && IsExtensionCode(index)) extension(i, UserDefinedCodeMeaning(index));
        }
        i += length;
    }
}

std::uint16_t ConventionalForm(const Cp932Map& map, char32_t c) {
    return c < 0x10000 ? map.conventional[c] : 0;
}

}  // namespace

bool HasExtensionChars(std::string_view sjis) {
    bool found = false;
    ForEachExtensionChar(sjis, [&](std::size_t, char32_t) { found = true; });
    return found;
}

std::size_t CountUnwritableChars(std::string_view sjis) {
    const Cp932Map& map = Cp932Tables();
    std::size_t count = 0;
    ForEachExtensionChar(sjis, [&](std::size_t, char32_t c) {
        if (ConventionalForm(map, c) == 0) ++count;
    });
    return count;
}

std::string ResolveExtensionChars(std::string_view sjis, bool references, std::size_t* unwritable) {
    const Cp932Map& map = Cp932Tables();
    std::string out;
    std::size_t copied = 0, count = 0;
    ForEachExtensionChar(sjis, [&](std::size_t pos, char32_t c) {
        if (copied == 0 && out.empty()) out.reserve(sjis.size() + 64);
        out.append(sjis.substr(copied, pos - copied));
        copied = pos + 2;
        if (const std::uint16_t form = ConventionalForm(map, c)) {
            if (form >= 0x100) out.push_back(static_cast<char>(form >> 8));
            out.push_back(static_cast<char>(form & 0xFF));
        } else if (references && c < kRawByteBase && !IsSurrogate(c)) {
            char reference[16];
            std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned>(c));
            out.append(reference);
        } else {
            out.push_back(kCp932DefaultChar);
            ++count;
        }
    });
    Report(unwritable, count);
    if (copied == 0) return std::string(sjis);
    out.append(sjis.substr(copied));
    return out;
}

}  // namespace tazel
