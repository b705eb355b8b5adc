// How a file's bytes become editor text on opening (DecodeFileText) and how
// editor text becomes file bytes on saving (EncodeFileText), with the code
// and line-end labels that record the document's code, and the UTF-16 files.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tazel {

// Code labels.
inline constexpr std::string_view kLabelSjis = "SJIS";
inline constexpr std::string_view kLabelJis = "JIS";
inline constexpr std::string_view kLabelEuc = "EUC";
inline constexpr std::string_view kLabelUtf8 = "UTF-8";    // with the mark EF BB BF
inline constexpr std::string_view kLabelUtf8N = "UTF-8N";  // without mark
inline constexpr std::string_view kLabelUnicode = "Unicode";  // UTF-16 LE with the mark FF FE
// Line-end labels.
inline constexpr std::string_view kLabelCrLf = "CRLF";
inline constexpr std::string_view kLabelCr = "CR";
inline constexpr std::string_view kLabelLf = "LF";

// Open choices (CCindex of the open dialog).
enum TOpenCodeChoice {
    ocAuto = 0, ocSjis = 1, ocJis = 2, ocEuc = 3, ocUtf8 = 4, ocUtf8N = 5, ocUnicode = 6,
};
// Save choices (CCindex and RCindex of the save dialog).
// UTF-8 with its mark comes last, so that the older indexes keep their meaning.
enum TSaveCodeChoice { scSjis = 0, scJis = 1, scEuc = 2, scUtf8N = 3, scUnicode = 4, scUtf8 = 5 };
enum TSaveReturnChoice { srCrLf = 0, srCr = 1, srLf = 2 };

// What the user is told when text cannot be read as the UTF-8 they chose.
inline constexpr std::string_view kUtf8DecodeError = "UTF-8として読み込めませんでした。";
// Raised when a UTF-16 file cannot be read once it is open.
inline constexpr std::string_view kUtf16LoadError = "メモリを確保出来ませんでした.";

class EUtf16LoadError : public std::runtime_error {
public:
    EUtf16LoadError() : std::runtime_error(std::string(kUtf16LoadError)) {}
};

struct TDecodedText {
    std::string Text;        // Shift_JIS
    std::string CodeLabel;
    std::string ReturnLabel;
    // Characters that became the default character because the table of
    // extension characters was full: saving over the file would lose them.
    std::size_t Replaced = 0;
    // Malformed bytes of a file read as UTF-8 (each kept as an extension
    // character that saving in UTF-8 writes back), and the line of the
    // first, counted from 1.
    std::size_t Malformed = 0;
    std::size_t MalformedLine = 0;
    // Empty on success; else the message to show, and the caller keeps its
    // document as it was (Text is empty then).
    std::string Error;
};

struct TEncodedText {
    std::string Bytes;  // the whole file, marks included
    std::string CodeLabel;
    std::string ReturnLabel;
    // Byte sequences of the text that have no Unicode form (they became
    // U+FFFD in a UTF-8 or UTF-16 file).
    std::size_t Replaced = 0;
    // Characters that a file in a Japanese code (Shift_JIS, JIS, EUC-JP) has
    // no form for and that became "?".
    std::size_t Unwritable = 0;
};

// What opening a text in the editor does to its line ends: CR LF, CR and LF
// all become CR LF.
std::string EditorLineBreaks(std::string text);

// The line (counted from 1) of the byte at `offset`, CR LF, CR and LF each
// ending a line.
std::size_t LineNumberAt(std::string_view bytes, std::size_t offset);

// The line-end label of a file, from its raw bytes.
std::string ReturnLabelOf(std::string_view bytes);

// Turns a file's bytes into editor text under the open choice. A caller that
// is done with the bytes can hand them over, which saves a copy when they
// are taken as they are.
TDecodedText DecodeFileText(std::string_view bytes, int openChoice);
TDecodedText DecodeFileText(std::string&& bytes, int openChoice);
// The automatic choice for a reader that searches the bytes where it can
// (grep): a file taken as Shift_JIS as it is gets its code label and an
// empty Text, without the copy and without taking its user-defined
// characters into the extension table; any other code is decoded as opening
// does. The line-end label is left empty.
TDecodedText DecodeFileTextUnlessSjis(std::string_view bytes);
// The same in steps: `step(done, total)` is called before the work, about
// every kDecodeStepBytes of the bytes and after it (done up to total, the
// size of the bytes), and may raise to stop. Shift_JIS and UTF-8 text is
// decoded in steps; JIS, EUC-JP and UTF-16 text, rare and never large in
// practice, in one.
using TDecodeStep = std::function<void(std::size_t done, std::size_t total)>;
inline constexpr std::size_t kDecodeStepBytes = std::size_t{4} << 20;
TDecodedText DecodeFileText(std::string&& bytes, int openChoice, const TDecodeStep& step);

// Where the piece of `bytes` that starts at `pos` ends: about `blockSize`
// bytes on, just after a line feed (a longer line is one piece), which ends
// a character in Shift_JIS and in UTF-8.
std::size_t PieceEnd(std::string_view bytes, std::size_t pos, std::size_t blockSize);

// Turns the editor's text into the bytes of a file under the save choices.
// A choice out of range is taken as 0. In a Japanese code an extension
// character takes its conventional code page 932 form where it has one,
// else a hexadecimal character reference (`&#x1F600;`) when `references`
// is set, else "?".
TEncodedText EncodeFileText(std::string text, int codeChoice, int returnChoice, bool references = false);

// The code and line-end labels a save under these choices gives the
// document (a choice out of range as 0).
std::string_view SavedCodeLabel(int codeChoice);
std::string_view SavedReturnLabel(int returnChoice);

// True for a save choice in a Japanese code (Shift_JIS, JIS, EUC-JP).
constexpr bool IsJapaneseCodeChoice(int codeChoice) {
    return codeChoice == scSjis || codeChoice == scJis || codeChoice == scEuc || codeChoice < 0 || codeChoice > scUtf8;
}

// The save choices that a plain save uses for a document with these labels.
int CodeChoiceFromLabel(std::string_view codeLabel);
int ReturnChoiceFromLabel(std::string_view returnLabel);

// UTF-16 little-endian text with a mark: everything after the first two bytes.
std::string Utf16FileBytesToSjis(std::string_view bytes, std::size_t* replaced = nullptr);
// The mark FF FE and the text as UTF-16 little-endian.
std::string SjisToUtf16FileBytes(std::string_view sjis, std::size_t* replaced = nullptr);

// Reads a UTF-16 file. A file that cannot be opened raises EFOpenError; a
// failure after that raises EUtf16LoadError.
std::string LoadUtf16File(const std::filesystem::path& fileName);
// Writes (atomically) the mark and the text as UTF-16 little-endian.
void SaveUtf16File(const std::filesystem::path& fileName, std::string_view sjis);

}  // namespace tazel
