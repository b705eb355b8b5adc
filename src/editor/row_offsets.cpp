// Byte offsets of a document: see row_offsets.h.
#include "editor/row_offsets.h"

#include <algorithm>

namespace tazel {

// Any row outside 0..RowCount()-1, row RowCount() included, has length 0, so OffsetOf on it clamps
// every byte to that row's start.
int TRowOffsets::RowLength(int row) const noexcept {
    return row >= 0 && row < RowCount() ? static_cast<int>(rows_.Rows().Text(static_cast<std::size_t>(row)).size())
                                        : 0;
}

int64_t TRowOffsets::RowStart(int row) const noexcept {
    return rows_.Rows().RowStart(static_cast<std::size_t>(std::clamp(row, 0, RowCount())));
}

int64_t TRowOffsets::OffsetOf(int row, int byte) const noexcept {
    return RowStart(row) + std::clamp(byte, 0, RowLength(row));
}

// RowAtOffset answers the last row starting at or before the offset; the min keeps the text end,
// which lies past the last row's start, on the last row.
int TRowOffsets::RowOf(int64_t offset) const noexcept {
    const int n = RowCount();
    if (n == 0) return 0;
    return std::min(static_cast<int>(rows_.Rows().RowAtOffset(offset)), n - 1);
}

TRowByte TRowOffsets::Locate(int64_t offset) const noexcept {
    const int n = RowCount();
    const int64_t total = TextLength();
    offset = std::clamp<int64_t>(offset, 0, total);
    // When the last row is not rowEof, the end of the text belongs to the caret row below it, so
    // this answers {n, 0} and not the last row's end.
    if (n > 0 && offset == total && (rows_.Rows().Attr(static_cast<std::size_t>(n - 1)) & 3u) != rowEof)
        return {n, 0};
    const int row = RowOf(offset);
    // An offset inside a row's CR LF clamps to the row's end: a row starting at 10 with 3 bytes
    // and offset 14 gives byte 3.
    const int64_t rest = offset - RowStart(row);
    return {row, static_cast<int>(std::min<int64_t>(rest, RowLength(row)))};
}

}  // namespace tazel
