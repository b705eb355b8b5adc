// Width mapping tables for code page 932, built once from a small list of
// JIS X 0208 positions; the katakana part is the inverse of HanKanaToZen so
// that the two directions cannot disagree.
#include "jcode/width_map.h"

#include <array>
#include <cstdint>

#include "platform/sjis.h"

namespace tazel {
namespace {

// Full-width form of ASCII 0x20..0x7E (lead << 8 | trail).
constexpr std::array<std::uint16_t, 95> kZenAscii = {
    0x8140,  // space -> ideographic space
    0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166,  // ! " # $ % & '
    0x8169, 0x816A, 0x8196, 0x817B, 0x8143, 0x817C, 0x8144, 0x815E,  // ( ) * + , - . /
    0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256, 0x8257, 0x8258,  // 0-9
    0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197,  // : ; < = > ? @
    0x8260, 0x8261, 0x8262, 0x8263, 0x8264, 0x8265, 0x8266, 0x8267, 0x8268, 0x8269, 0x826A, 0x826B, 0x826C,
    0x826D, 0x826E, 0x826F, 0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276, 0x8277, 0x8278, 0x8279,
    0x816D, 0x818F, 0x816E, 0x814F, 0x8151, 0x814D,  // [ ￥ ] ^ _ `
    0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287, 0x8288, 0x8289, 0x828A, 0x828B, 0x828C, 0x828D,
    0x828E, 0x828F, 0x8290, 0x8291, 0x8292, 0x8293, 0x8294, 0x8295, 0x8296, 0x8297, 0x8298, 0x8299, 0x829A,
    0x816F, 0x8162, 0x8170, 0x8150,  // { | } ￣
};

// Further full-width characters that narrow to ASCII: the Unicode full-width
// forms of " ' \ ~ (＂ ＇ in both of their code page 932 places, ＼, ～).
struct Extra {
    std::uint16_t zen;
    char han;
};
constexpr Extra kExtraHan[] = {
    {0xFA57, '"'}, {0xEEFC, '"'}, {0xFA56, '\''}, {0xEEFB, '\''}, {0x815F, '\\'}, {0x8160, '~'},
};

// Half-width result of a double-byte character: up to two bytes, first in the
// low byte; 0 means no counterpart.
struct HanTable {
    std::array<std::uint16_t, 0x10000> han{};

    HanTable() {
        for (int c = 0x20; c <= 0x7E; ++c) han[kZenAscii[c - 0x20]] = static_cast<std::uint16_t>(c);
        for (const Extra& e : kExtraHan) han[e.zen] = static_cast<unsigned char>(e.han);
        auto zenOf = [](std::string_view half) -> int {
            const std::string z = HanKanaToZen(half);
            if (z.size() != 2) return -1;
            return static_cast<unsigned char>(z[0]) << 8 | static_cast<unsigned char>(z[1]);
        };
        for (int k = 0xA1; k <= 0xDF; ++k) {
            const char one[1] = {static_cast<char>(k)};
            han[zenOf({one, 1})] = static_cast<std::uint16_t>(k);
            for (int mark : {0xDE, 0xDF}) {
                const char two[2] = {static_cast<char>(k), static_cast<char>(mark)};
                const int z = zenOf({two, 2});
                // Only where the mark merged: otherwise the result is four bytes.
                if (z >= 0) han[z] = static_cast<std::uint16_t>(k | mark << 8);
            }
        }
    }
};

const HanTable& Han() {
    static const HanTable table;
    return table;
}

}  // namespace

std::string ToHalfWidth(std::string_view sjis) {
    const HanTable& t = Han();
    std::string out;
    out.reserve(sjis.size() + 1);
    const std::size_t n = sjis.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(sjis[i]);
        if (IsDBCSLeadByte(c) && i + 1 < n) {
            const unsigned char d = static_cast<unsigned char>(sjis[i + 1]);
            const std::uint16_t h = t.han[c << 8 | d];
            if (h == 0) {
                out.append(sjis.substr(i, 2));
            } else {
                out.push_back(static_cast<char>(h & 0xFF));
                if (h >> 8) out.push_back(static_cast<char>(h >> 8));
            }
            i += 2;
            continue;
        }
        out.push_back(static_cast<char>(c));
        ++i;
    }
    return out;
}

std::string ToFullWidth(std::string_view sjis) {
    // ASCII first; the katakana (with their marks) then go through
    // HanKanaToZen, which walks the same character boundaries.
    std::string wide;
    wide.reserve(sjis.size() * 2 + 1);
    bool kana = false;
    const std::size_t n = sjis.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(sjis[i]);
        if (IsDBCSLeadByte(c) && i + 1 < n) {
            wide.append(sjis.substr(i, 2));
            i += 2;
            continue;
        }
        if (c >= 0x20 && c <= 0x7E) {
            const std::uint16_t z = kZenAscii[c - 0x20];
            wide.push_back(static_cast<char>(z >> 8));
            wide.push_back(static_cast<char>(z & 0xFF));
        } else {
            kana = kana || IsHalfKana(c);
            wide.push_back(static_cast<char>(c));
        }
        ++i;
    }
    return kana ? HanKanaToZen(wide) : wide;
}

}  // namespace tazel
