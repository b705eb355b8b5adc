// Key names of the shortcut text form and Qt's keys.
#include "ui/shortcut_keys.h"

#include <array>
#include <optional>
#include <string>

#include "app/options/shortcut_text.h"

namespace tazel {

namespace {

// One row of the name table: a key name as the shortcut text spells it and the Qt key it stands
// for.
struct TKeyName {
    std::string_view name;
    Qt::Key key;
};

// Names whose key is not simply the name's character.
constexpr std::array<TKeyName, 18> kNamedKeys{{
    {"Tab", Qt::Key_Tab},
    {"Space", Qt::Key_Space},
    {"BkSp", Qt::Key_Backspace},
    {"Enter", Qt::Key_Return},
    {"Ins", Qt::Key_Insert},
    {"Del", Qt::Key_Delete},
    {"Up", Qt::Key_Up},
    {"Down", Qt::Key_Down},
    {"Right", Qt::Key_Right},
    {"Left", Qt::Key_Left},
    {"PgUp", Qt::Key_PageUp},
    {"PgDn", Qt::Key_PageDown},
    {"Esc", Qt::Key_Escape},
    {"Home", Qt::Key_Home},
    {"End", Qt::Key_End},
    {"`", Qt::Key_QuoteLeft},
    {"'", Qt::Key_Apostrophe},
    {"/", Qt::Key_Slash},
}};

// The table is searched first, so a listed name such as "End" or "Esc" never reaches the later
// rules. A name of two or more characters that starts with 'F' is a function key counted from
// Key_F1: "F5" gives Key_F1 + 5 - 1, which is Key_F5. A lone "F" falls through to its character
// code.
Qt::Key KeyOfName(std::string_view name) {
    for (const TKeyName& k : kNamedKeys)
        if (k.name == name) return k.key;
    if (name.size() >= 2 && name.front() == 'F') {
        const int n = std::stoi(std::string(name.substr(1)));
        return static_cast<Qt::Key>(Qt::Key_F1 + n - 1);
    }
    // Letters, digits and the other punctuation: Qt's key code is the
    // character's own code.
    return static_cast<Qt::Key>(static_cast<unsigned char>(name.front()));
}

}  // namespace

// Text that does not parse gives an empty sequence. Otherwise each of the three flags maps to one
// Qt modifier on a single key.
QKeySequence KeySequenceOfShortCut(std::string_view text) {
    const std::optional<TShortCut> s = ParseShortCut(text);
    if (!s) return {};
    Qt::KeyboardModifiers m;
    if (s->Shift) m |= Qt::ShiftModifier;
    if (s->Ctrl) m |= Qt::ControlModifier;
    if (s->Alt) m |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(m, KeyOfName(s->Key)));
}

// Only the first key combination is read. Any modifier besides Shift, Ctrl and Alt, Meta for
// example, gives empty text.
std::string ShortCutOfKeySequence(const QKeySequence& sequence) {
    if (sequence.isEmpty()) return {};
    const QKeyCombination c = sequence[0];
    const Qt::KeyboardModifiers m = c.keyboardModifiers();
    if (m & ~(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return {};
    TShortCut s{bool(m & Qt::ShiftModifier), bool(m & Qt::ControlModifier), bool(m & Qt::AltModifier), {}};
    // A name is tested by turning it back into a key with KeyOfName and comparing the result with
    // the pressed key. Both directions therefore share one mapping. On a match the name is stored
    // in s.
    auto known = [&](std::string_view name) {
        if (KeyOfName(name) != c.key()) return false;
        s.Key = std::string(name);
        return true;
    };
    // The first name whose key matches wins, and kShortCutKeyNames is searched before
    // kExtraShortCutKeys. A key that neither list reaches gives empty text.
    for (std::string_view name : kShortCutKeyNames)
        if (known(name)) return ShortCutText(s);
    for (std::string_view name : kExtraShortCutKeys)
        if (known(name)) return ShortCutText(s);
    return {};
}

}  // namespace tazel
