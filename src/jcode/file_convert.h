// Converting a whole file from one code to another, exactly as opening it in
// the editor and saving it under other choices would, but a block at a time:
// the output goes out in pieces as it is made, so that a big file never sits
// in memory as input, editor text and output at once.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "jcode/kanji_code.h"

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

// Turns editor text (Shift_JIS, CR LF line ends), given a piece at a time,
// into the bytes of a file under the save choices, handing them to `write`
// as they are made: the pieces of a document give, in all, the bytes and
// counts (Unwritable, and Unencodable for EncodeFileText's Replaced) that
// EncodeFileText gives for the whole text. A mark is written at once.
class TFileEncoder {
public:
    TFileEncoder(int codeChoice, int returnChoice, bool references, TFileConversion& counts, const TByteSink& write);
    TFileEncoder(const TFileEncoder&) = delete;
    TFileEncoder& operator=(const TFileEncoder&) = delete;

    // The next piece; it must end just after a line feed unless it is the
    // last. `userDefined` false promises that it holds no user-defined pair;
    // `adopt` that it is a Shift_JIS file's bytes whose user-defined
    // characters are still to be adopted (AdoptUserDefinedChars).
    void Add(std::string_view text, bool userDefined = true, bool adopt = false);

private:
    std::string_view LineEnds(std::string_view text);
    std::string_view Resolved(std::string_view text);
    std::string ReturnsAfter(std::string text);

    const int code_;
    const int returnChoice_;
    const bool references_;
    TFileConversion& counts_;
    const TByteSink& write_;
    bool japaneseAfter_ = false;
    std::string_view eol_;
    bool afterCr_ = false;
    bool userDefined_ = true;
    TReturnCode found_ = rcNone;
    std::string lines_, converted_, resolved_, adopted_;
};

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
