// Reading and writing the text form of menu shortcuts.
#include "app/options/shortcut_text.h"

#include "platform/ini_file.h"

namespace tazel {

namespace {

// A text shorter than the prefix fails without a comparison. SameIniName makes "ctrl+" match
// "Ctrl+".
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameIniName(text.substr(0, prefix.size()), prefix);
}

}  // namespace

std::optional<TShortCut> ParseShortCut(std::string_view text) {
    TShortCut s;
    // The modifiers in any order, each once.
    for (;;) {
        if (!s.Shift && StartsWithNoCase(text, "Shift+")) {
            s.Shift = true;
            text.remove_prefix(6);
        } else if (!s.Ctrl && StartsWithNoCase(text, "Ctrl+")) {
            s.Ctrl = true;
            text.remove_prefix(5);
        } else if (!s.Alt && StartsWithNoCase(text, "Alt+")) {
            s.Alt = true;
            text.remove_prefix(4);
        } else {
            break;
        }
    }
    if (text.empty()) return std::nullopt;
    for (std::string_view name : kShortCutKeyNames)
        if (SameIniName(text, name)) {
            // The key takes the list's spelling, so "pgup" is kept as "PgUp".
            s.Key = std::string(name);
            return s;
        }
    for (std::string_view name : kExtraShortCutKeys)
        if (SameIniName(text, name)) {
            s.Key = std::string(name);
            return s;
        }
    return std::nullopt;
}

std::string ShortCutText(const TShortCut& s) {
    // A shortcut without a key has no text, whatever its modifiers.
    if (s.Key.empty()) return {};
    std::string text;
    if (s.Shift) text += "Shift+";
    if (s.Ctrl) text += "Ctrl+";
    if (s.Alt) text += "Alt+";
    return text + s.Key;
}

std::string NormalizeShortCut(std::string_view text) {
    std::optional<TShortCut> s = ParseShortCut(text);
    // "alt+ctrl+f5" becomes "Ctrl+Alt+F5"; "Ctrl+" alone becomes empty.
    return s ? ShortCutText(*s) : std::string();
}

}  // namespace tazel
