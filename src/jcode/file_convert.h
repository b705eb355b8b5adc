// Converting a whole file from one code to another, exactly as opening it in
// the editor and saving it under other choices would, but a block at a time:
// the output goes out in pieces as it is made, so that a big file never sits
// in memory as input, editor text and output at once.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tazel {

// What the conversion met: the counts of DecodeFileText (Replaced,
// Malformed, MalformedLine) and of EncodeFileText (Unwritable, and
// Unencodable for its Replaced).
struct TFileConversion {
    std::string CodeLabel;  // the code the file was read in
    std::string ReturnLabel;
    std::size_t Replaced = 0;
    std::size_t Malformed = 0;
    std::size_t MalformedLine = 0;
    std::size_t Unwritable = 0;
    std::size_t Unencodable = 0;
};

using TByteSink = std::function<void(std::string_view)>;

inline constexpr std::size_t kConvertBlockSize = std::size_t{1} << 20;

// Gives `write` the bytes of
//   EncodeFileText(EditorLineBreaks(DecodeFileText(bytes, openChoice).Text),
//                  codeChoice, returnChoice, references).Bytes
// in pieces, with the same counts. Shift_JIS and UTF-8 files are converted
// about `blockSize` bytes at a time, cut after a line feed; the automatic
// choice may have to hold the output of a UTF-8 file until the last byte
// has shown it is well formed. JIS, EUC-JP and UTF-16 files are converted
// whole. What `write` raises stops the conversion.
TFileConversion ConvertFileText(std::string_view bytes, int openChoice, int codeChoice, int returnChoice,
                                bool references, const TByteSink& write, std::size_t blockSize = kConvertBlockSize);

}  // namespace tazel
