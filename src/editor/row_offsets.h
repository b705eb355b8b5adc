// Byte offsets in a document's text, counted with a CR LF after every
// rowBreak row (the form the edit-control answers and SelStart use): where a
// row starts, and the row and byte an offset falls on. Every query reads the
// row-start index the row store keeps up to date through each edit, so none
// walks the rows and none changes the caret or the selection.
#pragma once

#include <cstdint>

#include "editor/string_list.h"

namespace tazel {

struct TRowByte {
    int Row = 0;
    int Byte = 0;  // within the row, at most the row's length
    bool operator==(const TRowByte&) const = default;
};

class TRowOffsets {
public:
    explicit TRowOffsets(const TheStringList& rows) noexcept : rows_(rows) {}

    int RowCount() const noexcept { return rows_.Count(); }
    int64_t TextLength() const noexcept { return rows_.Rows().TextLength(); }
    // Start of a row; `row` is clamped to 0..RowCount(), and RowCount()
    // answers the text length.
    int64_t RowStart(int row) const noexcept;
    // Start of the row plus `byte`, clamped to the row's length.
    int64_t OffsetOf(int row, int byte) const noexcept;
    // The row an offset (clamped to the text) falls on and its byte in the
    // row; an offset inside a line break answers the row's end. The end of
    // a text whose last row is followed by a break (or wraps) is the start
    // of the caret row below it, row RowCount().
    TRowByte Locate(int64_t offset) const noexcept;
    // The existing row an offset falls on: like Locate, but never past the
    // last row (0 for an empty document).
    int RowOf(int64_t offset) const noexcept;

private:
    int RowLength(int row) const noexcept;

    const TheStringList& rows_;
};

}  // namespace tazel
