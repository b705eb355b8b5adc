// The seam through which the document computes per-row parser states: the
// colouring parser of the active fountain implements it, and the document
// drives it row by row when it scans states.
#pragma once

#include "editor/string_list.h"

namespace tazel {

class TRowParser {
public:
    virtual ~TRowParser() = default;
    // Turns `state`, the state at the start of `row`, into the state after
    // the row. May read the following row when the row is rowWrapped.
    virtual void ParseRow(int row, TRowAttributeStringList& rows, TRowAttributeData& state) = 0;
};

// A parser that leaves the state as it is: used while no fountain is set.
class TPlainRowParser final : public TRowParser {
public:
    void ParseRow(int, TRowAttributeStringList&, TRowAttributeData&) override {}
};

}  // namespace tazel
