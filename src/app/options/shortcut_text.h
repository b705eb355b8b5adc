// Menu shortcuts in their text form, as "Key.ini" keeps them and the key
// page builds them: the modifiers "Shift+", "Ctrl+", "Alt+" in this order,
// then a key name such as "F5", "BkSp", "PgUp" or "A". Reading accepts the
// modifiers in any order and any letter case; writing always gives the one
// form, so that two texts of the same shortcut compare equal.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tazel {

struct TShortCut {
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
    std::string Key;  // one of kShortCutKeyNames or kExtraShortCutKeys
    friend bool operator==(const TShortCut&, const TShortCut&) = default;
};

// The key names the key page offers, in its order.
inline constexpr std::array<std::string_view, 70> kShortCutKeyNames{
    "Tab", "Space", "BkSp", "Enter", "Ins", "Del", "Up", "Down", "Right", "Left", "PgUp", "PgDn", "F1", "F2",
    "F3",  "F4",    "F5",   "F6",    "F7",  "F8",  "F9", "F10",  "F11",   "F12",  "A",    "B",    "C",  "D",
    "E",   "F",     "G",    "H",     "I",   "J",   "K",  "L",    "M",     "N",    "O",    "P",    "Q",  "R",
    "S",   "T",     "U",    "V",     "W",   "X",   "Y",  "Z",    "0",     "1",    "2",    "3",    "4",  "5",
    "6",   "7",     "8",    "9",     "`",   "-",   "=",  "[",    "]",     ";",    "'",    ",",    ".",  "/"};
// Names a hand-written "Key.ini" may use beside the page's ones.
inline constexpr std::array<std::string_view, 3> kExtraShortCutKeys{"Esc", "Home", "End"};

// The shortcut of a text; nothing for a text that is not a shortcut
// (the empty text included).
std::optional<TShortCut> ParseShortCut(std::string_view text);
// The one text of a shortcut.
std::string ShortCutText(const TShortCut& shortCut);
// The text as it is kept: the one form of a valid text, empty otherwise.
std::string NormalizeShortCut(std::string_view text);

}  // namespace tazel
