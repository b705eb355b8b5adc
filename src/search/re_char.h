// The character model of the regular-expression engine: 16-bit character
// codes read from Shift_JIS strings, the parse error, and the small helpers
// (reading, stepping back, code to text, quoting) shared by the scanner, the
// preprocessor, the matchers and grep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tazel {

// Codes the engine reserves. 0xFCFC is the highest ordinary character.
constexpr std::uint16_t RE_MaxCharCode = 0xFCFC;
constexpr std::uint16_t RE_LineHeadCode = 0xFFFD;
constexpr std::uint16_t RE_LineTailCode = 0xFFFE;
constexpr std::uint16_t RE_EmptyCode = 0xFFFF;

// A malformed pattern. `ErrorPos` is the scanner's 1-based byte position at
// the moment the fault was found. The message is UTF-8 (it is shown to the
// user, never put into a document).
class ERegExpParser : public std::runtime_error {
public:
    ERegExpParser(const std::string& message, std::size_t pos)
        : std::runtime_error(message),
          ErrorPos(static_cast<std::uint16_t>(pos > 0xFFFF ? 0xFFFF : pos)) {}
    std::uint16_t ErrorPos;
};

// Error texts of the pattern reader.
namespace re_msg {
inline constexpr const char* BadDBCS = "不正な２バイト文字コードです。";
inline constexpr const char* NeedCharAfterBackslash = "\"\\\"の次には文字が必要です。";
inline constexpr const char* BadHex = "不正な１６進数コード表記です。";
inline constexpr const char* BadOctal = "不正な８進数コード表記です。";
inline constexpr const char* NeedRBracket = "右ブラケット\"]\"が必要です";
inline constexpr const char* BadRange = "不正なキャラクタ範囲です";
inline constexpr const char* ExtensionRange = "Shift_JISにない文字（拡張文字）は範囲の端に使えません";
inline constexpr const char* BadClass = "不正なキャラクタクラス指定です。";
inline constexpr const char* NeedRPar = "右(閉じ)括弧が必要です";
inline constexpr const char* NeedPrimary = "普通の文字、または左括弧\"(\"が必要です";
inline constexpr const char* ExtraChars = "正規表現に余分な文字があります";
inline constexpr const char* TooDeep = "正規表現の括弧の入れ子が深すぎます";
}  // namespace re_msg

// Sentinel returned by RE_GetChar past the end of the string. A zero byte
// inside the string is an ordinary code 0, so the end needs its own value.
constexpr int RE_EndOfText = -1;

// Reads the character at the 1-based position `pos` and advances past it.
// Past the end: RE_EndOfText, `pos` unchanged. A lead byte that is the last
// byte raises "不正な２バイト文字コードです。" at `pos`.
int RE_GetChar(std::string_view s, std::size_t& pos);

// Undoes the last RE_GetChar (double-byte aware); nothing at position 1.
void RE_UnGetChar(std::string_view s, std::size_t& pos);

// A 16-bit code as text: two bytes when the high byte is a lead byte, else
// the low byte alone.
std::string RE_CodeToStr(std::uint16_t code);

// A pattern that matches exactly `s`: a backslash before each of
// ^ ( | ) + * ? . [ ] $ \ ; double-byte characters are copied whole.
std::string QuoteRegExpMetaChar(std::string_view s);

// Decodes the escape whose backslash has just been read (`pos` is the
// 1-based position after it); advances past the escape and returns its code.
std::uint16_t RE_ReadEscape(std::string_view s, std::size_t& pos);

}  // namespace tazel
