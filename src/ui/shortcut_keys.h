// The one place where a menu shortcut's text form ("Shift+Ctrl+F5", "BkSp",
// "Ctrl+PgUp") and Qt's key sequences meet. A text that is not a shortcut,
// and a key sequence the text form cannot spell, give none.
#pragma once

#include <QKeySequence>

#include <string>
#include <string_view>

namespace tazel {

QKeySequence KeySequenceOfShortCut(std::string_view text);
// The text form of the sequence's first key; empty when there is none.
std::string ShortCutOfKeySequence(const QKeySequence& sequence);

}  // namespace tazel
