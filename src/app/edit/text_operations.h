// Text operations that macros and menu commands share: line splitting and
// joining as a string list does it, sorting lines, replacing a pattern with
// the usual replace-all and ignore-case choices, expanding tabs line by line,
// repeating a byte, and sorting the selection (or the document) in the editor.
// All text is code page 932; double-byte characters are never split.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tazel {

class TEditor;

// Each line followed by CR LF.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

// The lines of `text` sorted without regard to case (the order is stable for
// lines equal but for case), CR LF after each.
std::string SortTextLines(std::string_view text);

// Replaces `oldPattern` in `s` by `newPattern`: every occurrence or only the
// first, with or without regard to case. Matches start on character
// boundaries only. An empty pattern leaves `s` as it is.
std::string ReplaceText(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                        bool replaceAll, bool ignoreCase);

// Each line of `text` with its tabs expanded to the editor's tab stops, CR LF
// after each line.
std::string ExpandTabLines(const TEditor& editor, std::string_view text);

// The first byte of `s` repeated `count` times; empty when `s` is empty or
// count is not positive. Throws std::length_error beyond `limit` bytes.
std::string RepeatFirstByte(std::string_view s, std::int64_t count, std::size_t limit);

// Replaces the editor's selection by `text`: as a box in box selection mode,
// else as a stream (inserted at the caret when nothing is selected).
void SetSelTextByMode(TEditor& editor, std::string_view text);

// Sorts the selected lines, or every line of the document when nothing is
// selected, and puts them back in place of what was taken.
void SortEditorLines(TEditor& editor);

}  // namespace tazel
