// What a display column of a row holds: the caret, the selection, the word
// wrap and the painter all decide by it where characters begin and end.
#pragma once

#include <cstdint>

namespace tazel {

enum class TColumnKind : std::uint8_t {
    None,         // no column there (before or past the row)
    Word,         // a word character
    Delimiter,    // a single-byte delimiter, or a TAB's own column
    TabFill,      // the columns a TAB fills after its own
    DoubleLead,   // first column of a double-byte character
    DoubleTrail,  // second column of a double-byte character
};

}  // namespace tazel
