// The colour value and the font styles the painter draws with. They sit at
// the bottom of the editor library so that both the painter and the
// colouring library above it name colours the same way.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace tazel {

// 0x00BBGGRR, as the painter receives it.
using TColor = std::uint32_t;
// "Not set": the painter uses the editor's own background or font colour.
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clOlive = 0x008080;

enum class TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };

class TFontStyles {
public:
    constexpr TFontStyles() noexcept = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> styles) noexcept {
        for (TFontStyle s : styles) FBits |= Bit(s);
    }
    constexpr bool Contains(TFontStyle s) const noexcept { return (FBits & Bit(s)) != 0; }
    constexpr bool Empty() const noexcept { return FBits == 0; }
    constexpr void Include(TFontStyle s) noexcept { FBits |= Bit(s); }
    constexpr void Exclude(TFontStyle s) noexcept { FBits &= static_cast<std::uint8_t>(~Bit(s)); }
    constexpr std::uint8_t Bits() const noexcept { return FBits; }
    friend constexpr bool operator==(TFontStyles, TFontStyles) noexcept = default;

private:
    static constexpr std::uint8_t Bit(TFontStyle s) noexcept {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(s));
    }
    std::uint8_t FBits = 0;
};

inline constexpr TFontStyle fsBold = TFontStyle::fsBold;
inline constexpr TFontStyle fsItalic = TFontStyle::fsItalic;
inline constexpr TFontStyle fsUnderline = TFontStyle::fsUnderline;
inline constexpr TFontStyle fsStrikeOut = TFontStyle::fsStrikeOut;

}  // namespace tazel
