// Recognition of the Japanese character code and line end of a byte string,
// and the conversions between Shift_JIS (the editor's own code) and JIS,
// EUC-JP and UTF-8. All are plain functions over byte strings.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tazel {

enum TKanjiCode {
    kcAscii = 0,      // nothing but 7-bit text (and no JIS designation)
    kcBinary = 1,     // a byte below 0x08 or 0xFF
    kcJis = 2,        // ESC $ B
    kcJisOld = 3,     // ESC $ @
    kcEuc = 4,        // EUC-JP decided
    kcSjis = 5,       // Shift_JIS decided
    kcEucOrSjis = 6,  // 8-bit text that fits both so far
};

enum TReturnCode {
    rcNone = 0,  // no CR or LF
    rcCrLf = 1,
    rcCr = 2,
    rcLf = 3,
};

// Decides the code from the first decisive byte (and binary content from the
// first 512 bytes). The last byte of the string is never the start of a test.
TKanjiCode DetectKanjiCode(std::string_view text);

// JIS X 0208 (row, cell) <-> Shift_JIS pair; the ranges are not checked.
std::pair<unsigned char, unsigned char> JisPairToSjis(unsigned char j1, unsigned char j2);
std::pair<unsigned char, unsigned char> SjisPairToJis(unsigned char s1, unsigned char s2);

// The JIS X 0208 pair of the half-width katakana at `pos` in `sjis`, merged
// with a following voiced or semi-voiced mark where one exists; `pos` is
// advanced past what was consumed. Raises std::out_of_range or
// std::invalid_argument when there is no half-width katakana at `pos`.
std::pair<unsigned char, unsigned char> HalfKanaToJis(std::string_view sjis, std::size_t& pos);

// 7-bit JIS -> Shift_JIS. An escape sequence cut short at the end of the text,
// and a lone byte left in two-byte mode, are kept as they are.
std::string JisToSjis(std::string_view jis);
// EUC-JP -> Shift_JIS. A lead byte (or SS2) at the very end is kept as it is.
std::string EucToSjis(std::string_view euc);
// Shift_JIS -> 7-bit JIS; half-width katakana become full-width. Two-byte
// mode is closed with ESC ( J before line ends, single-byte characters and
// the end of the text. A lone lead byte at the very end is dropped.
std::string SjisToJis(std::string_view sjis);
// Shift_JIS -> EUC-JP. A lone lead byte at the very end is kept as it is.
std::string SjisToEuc(std::string_view sjis);

// Shift_JIS -> UTF-8 without a mark. `replaced` receives the number of byte
// sequences that have no Unicode form (they become U+FFFD). Extension
// characters become the characters (or malformed bytes) they stand for.
std::string SjisToUtf8(std::string_view sjis, std::size_t* replaced = nullptr);
// UTF-8 -> Shift_JIS. Nothing when the text is malformed: a continuation
// byte out of place, a byte that cannot start a sequence, an overlong form,
// a surrogate, a value beyond U+10FFFF, or the text ending inside a
// sequence. Characters with no Shift_JIS form of their own become extension
// characters; only when their table is full do they become the default
// character, and `replaced` receives their number.
std::optional<std::string> Utf8ToSjis(std::string_view utf8, std::size_t* replaced = nullptr);

// UTF-8 that may hold malformed bytes: each is kept as an extension
// character that encoding in UTF-8 writes back as the same byte.
struct TUtf8Decoded {
    std::string Text;
    std::size_t Replaced = 0;        // characters that became "?" (the table was full)
    std::size_t Malformed = 0;       // malformed bytes
    std::size_t FirstMalformed = 0;  // offset of the first one
    std::size_t MultiByte = 0;       // well-formed sequences of two to four bytes
    std::size_t Extension = 0;       // characters that became user-defined codes (or "?")
};
TUtf8Decoded Utf8ToSjisKeepingBadBytes(std::string_view utf8);
// A piece of a longer UTF-8 text, for converting it a piece at a time: the
// text of `utf8` is appended to `out` and the counts are added to `counts`
// (its Text is not used; FirstMalformed is `offset` plus the byte's place in
// the piece). Without `keepBadBytes`, false at the first malformed byte,
// with part of the piece appended. A piece must end where a character ends.
bool AppendUtf8PieceAsSjis(std::string& out, std::string_view utf8, bool keepBadBytes, TUtf8Decoded& counts,
                           std::size_t offset);

// True when the text holds at least one well-formed multi-byte UTF-8
// sequence (two to four bytes) and nothing malformed. The last byte is never
// the start of a test.
bool IsUtf8Text(std::string_view text);

// True when the text is UTF-8 but for a few malformed bytes: at least one
// well-formed multi-byte sequence and at most one malformed byte for every
// four of them (Shift_JIS and EUC-JP text gives far more malformed bytes
// than sequences), never more than 1,000 malformed bytes ahead of that.
bool IsMostlyUtf8Text(std::string_view text);

// The code an HTML or XML file names for itself in its first 1,024 bytes:
// the XML declaration's encoding, <meta charset>, or the charset of an
// http-equiv content.
enum TDeclaredCode { dcNone, dcSjis, dcJis, dcEuc, dcUtf8 };
TDeclaredCode DeclaredCodeOf(std::string_view text);
// The same declaration with where its value stands, so that it can be
// rewritten: the first declaration in the first 1,024 bytes with a value
// (a value running over that limit is taken whole). `Code` is dcNone for a
// name this program does not know; `Found` is false when there is none.
struct TCodeDeclaration {
    bool Found = false;
    std::size_t Offset = 0;  // of the value in the text
    std::size_t Length = 0;
    TDeclaredCode Code = dcNone;
};
TCodeDeclaration FindCodeDeclaration(std::string_view text);
// True when every byte of the text is part of a well-formed character of
// the code (Shift_JIS as code page 932 assigns it).
bool DecodesWithoutError(std::string_view text, TDeclaredCode code);

// IsUtf8Text and Utf8ToSjis in one pass: the decoded text when the text is
// UTF-8 by IsUtf8Text and decodes, else nothing.
std::optional<std::string> Utf8TextToSjis(std::string_view utf8, std::size_t* replaced = nullptr);

// The kind of the first line end.
TReturnCode DetectReturnCode(std::string_view text);
// Replaces every occurrence of the first-found kind of line end by `target`
// (rcCrLf, rcCr or rcLf); other kinds in a mixed text stay.
std::string ConvertReturnCode(std::string text, TReturnCode target);

// Half-width katakana -> full-width, merging voiced and semi-voiced marks.
std::string HanKanaToZen(std::string_view sjis);

}  // namespace tazel
