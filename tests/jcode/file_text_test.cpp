// Opening and saving: the decode by open choice, the encode by save choices,
// the labels, and the UTF-16 files.
#include <gtest/gtest.h>

#include "jcode/file_text.h"
#include "platform/file_util.h"
#include "../platform/temp_dir.h"

namespace {

using namespace std::string_literals;
using namespace tazel;

const std::string kA = "\x82\xA0"s;  // あ in Shift_JIS

TEST(DecodeFileText, ByOpenChoice) {
    struct Case {
        const char* what;
        std::string bytes;
        int choice;
        std::string text, code, eol;
    } cases[] = {
        {"41 FF is text", "A\xFF"s, ocAuto, "A\xFF"s, "SJIS", "CRLF"},
        {"one byte", "\xE3"s, ocAuto, "\xE3"s, "SJIS", "CRLF"},
        {"ESC ( B only", "\x1b(Ba\n", ocAuto, "\x1b(Ba\n", "SJIS", "LF"},
        {"old JIS stays unconverted", "\x1b$@$\"\x1b(J", ocAuto, "\x1b$@$\"\x1b(J", "SJIS", "CRLF"},
        {"old JIS converted when chosen", "\x1b$@$\"\x1b(J", ocJis, kA, "JIS", "CRLF"},
        {"JIS", "\x1b$B$\"\x1b(J\r\n", ocAuto, kA + "\r\n", "JIS", "CRLF"},
        {"EUC", "\xA4\xA2\xB0\xF0\r", ocAuto, kA + "\x88\xEE\r"s, "EUC", "CR"},
        {"Shift_JIS", kA + "\r\n", ocAuto, kA + "\r\n", "SJIS", "CRLF"},
        {"UTF-8 without mark", "\xE3\x81\x82\n"s, ocAuto, kA + "\n", "UTF-8N", "LF"},
        {"UTF-8 that stays undecided opens undecoded", "\xEF\xBD\xA1"s, ocAuto, "\xEF\xBD\xA1"s, "SJIS", "CRLF"},
        {"UTF-8 cut short at the end opens undecoded", "\xE3\x81\x82\xC3"s, ocAuto, "\xE3\x81\x82\xC3"s, "SJIS", "CRLF"},
        {"broken mark EF BB 41", "\xEF\xBB\x41\xE3\x81\x82"s, ocAuto, "\xEF\xBB\x41\xE3\x81\x82"s, "SJIS", "CRLF"},
        {"mark EF BB alone", "\xEF\xBB"s, ocAuto, "\xEF\xBB"s, "SJIS", "CRLF"},
        {"UTF-8 with mark", "\xEF\xBB\xBF\xE3\x81\x82\r\n"s, ocAuto, kA + "\r\n", "UTF-8", "CRLF"},
        {"UTF-8 with mark keeps text after a zero byte", "\xEF\xBB\xBF" "a\0b"s, ocAuto, "a\0b"s, "UTF-8", "CRLF"},
        {"UTF-16 by its mark", "\xFF\xFE\x42\x30\n\0"s, ocAuto, kA + "\n", "Unicode", "LF"},
        {"UTF-16 CR LF units", "\xFF\xFE" "a\0\r\0\n\0"s, ocAuto, "a\r\n", "Unicode", "CRLF"},
        {"forced Shift_JIS", "\xE3\x81\x82"s, ocSjis, "\xE3\x81\x82"s, "SJIS", "CRLF"},
        {"forced EUC", "\xA4\xA2"s, ocEuc, kA, "EUC", "CRLF"},
        {"forced UTF-8 skips three bytes whatever they are", "xyz\xE3\x81\x82"s, ocUtf8, kA, "UTF-8", "CRLF"},
        {"forced UTF-8N", "\xE3\x81\x82"s, ocUtf8N, kA, "UTF-8N", "CRLF"},
        {"forced Unicode skips two bytes", "xx\x42\x30"s, ocUnicode, kA, "Unicode", "CRLF"},
        {"lone CR and LF both", "a\rb\nc", ocSjis, "a\rb\nc", "SJIS", "CRLF"},
    };
    for (const Case& c : cases) {
        TDecodedText d = DecodeFileText(c.bytes, c.choice);
        EXPECT_EQ(d.Text, c.text) << c.what;
        EXPECT_EQ(d.CodeLabel, c.code) << c.what;
        EXPECT_EQ(d.ReturnLabel, c.eol) << c.what;
        EXPECT_TRUE(d.Error.empty()) << c.what;
        EXPECT_EQ(d.Replaced, 0u) << c.what;
    }
}

TEST(DecodeFileText, MalformedUtf8UnderAForcedChoiceIsAnError) {
    for (int choice : {ocUtf8, ocUtf8N}) {
        TDecodedText d = DecodeFileText("\xEF\xBB\xBF" "ab\xE3\x41"s, choice);
        EXPECT_EQ(d.Error, kUtf8DecodeError);
        EXPECT_TRUE(d.Text.empty());
    }
}

TEST(DecodeFileText, CountsCharactersWithoutAShiftJisForm) {
    struct Case {
        std::string bytes;
        int choice;
        std::string text;
        std::size_t replaced;
    } cases[] = {
        {"\xE3\x81\x82\xF0\x9F\x98\x80\xC3\xA9"s, ocUtf8N, kA + "??", 2},
        {"\xEF\xBB\xBF\xC3\xA9"s, ocAuto, "?", 1},
        {"\xEF\xBB\xBF" "a"s, ocUtf8N, "?a", 1},  // the mark itself has no Shift_JIS form
        {"\xFF\xFE\x3D\xD8\x00\xDE\x42\x30"s, ocAuto, "?" + kA, 1},  // 😀あ
    };
    for (const Case& c : cases) {
        TDecodedText d = DecodeFileText(c.bytes, c.choice);
        EXPECT_EQ(d.Text, c.text);
        EXPECT_EQ(d.Replaced, c.replaced);
    }
}

TEST(EncodeFileText, BySaveChoices) {
    struct Case {
        const char* what;
        std::string text;
        int code, eol;
        std::string bytes, codeLabel, eolLabel;
    } cases[] = {
        {"as is", "a\r\nb", scSjis, srCrLf, "a\r\nb", "SJIS", "CRLF"},
        {"LF", "a\r\nb\r\n", scSjis, srLf, "a\nb\n", "SJIS", "LF"},
        {"CR", "a\r\nb\r\n", scSjis, srCr, "a\rb\r", "SJIS", "CR"},
        {"JIS closes before the line end", "\xB6\xDE\r\n"s, scJis, srCrLf, "\x1b$B%,\x1b(J\r\n", "JIS", "CRLF"},
        {"JIS with LF", "\x82\xA0\r\n"s, scJis, srLf, "\x1b$B$\"\x1b(J\n", "JIS", "LF"},
        {"EUC", kA + "\xB1"s, scEuc, srCrLf, "\xA4\xA2\x8E\xB1"s, "EUC", "CRLF"},
        {"UTF-8 has no mark", kA + "\r\n", scUtf8N, srLf, "\xE3\x81\x82\n"s, "UTF-8N", "LF"},
        {"empty Unicode is the mark alone", "", scUnicode, srCrLf, "\xFF\xFE"s, "Unicode", "CRLF"},
        {"Unicode with CR", kA + "\r\n", scUnicode, srCr, "\xFF\xFE\x42\x30\r\0"s, "Unicode", "CR"},
        {"choices out of range are 0", "a\r\n", 9, -1, "a\r\n", "SJIS", "CRLF"},
    };
    for (const Case& c : cases) {
        TEncodedText e = EncodeFileText(c.text, c.code, c.eol);
        EXPECT_EQ(e.Bytes, c.bytes) << c.what;
        EXPECT_EQ(e.CodeLabel, c.codeLabel) << c.what;
        EXPECT_EQ(e.ReturnLabel, c.eolLabel) << c.what;
    }
}

TEST(EncodeFileText, CountsBytesWithoutAUnicodeForm) {
    EXPECT_EQ(EncodeFileText("\x85\x40" "a"s, scUtf8N, srCrLf).Replaced, 1u);
    EXPECT_EQ(EncodeFileText("\x82"s, scUnicode, srCrLf).Replaced, 1u);
    EXPECT_EQ(EncodeFileText("\x80\xA0"s, scUtf8N, srCrLf).Replaced, 0u);
}

TEST(SaveChoice, FromLabels) {
    struct Case {
        std::string label;
        int choice;
    } codes[] = {{"SJIS", scSjis}, {"JIS", scJis}, {"EUC", scEuc}, {"UTF-8", scUtf8N},
                 {"UTF-8N", scUtf8N}, {"Unicode", scUnicode}, {"sjis", scSjis}, {"", scSjis}},
      eols[] = {{"CRLF", srCrLf}, {"CR", srCr}, {"LF", srLf}, {"lf", srCrLf}};
    for (const Case& c : codes) EXPECT_EQ(CodeChoiceFromLabel(c.label), c.choice) << c.label;
    for (const Case& c : eols) EXPECT_EQ(ReturnChoiceFromLabel(c.label), c.choice) << c.label;
}

TEST(SaveChoice, ADocumentReadWithTheMarkIsWrittenBackWithoutIt) {
    TDecodedText d = DecodeFileText("\xEF\xBB\xBF\xE3\x81\x82\r\n"s, ocAuto);
    TEncodedText e = EncodeFileText(d.Text, CodeChoiceFromLabel(d.CodeLabel), ReturnChoiceFromLabel(d.ReturnLabel));
    EXPECT_EQ(e.Bytes, "\xE3\x81\x82\r\n"s);
    EXPECT_EQ(e.CodeLabel, "UTF-8N");
}

TEST(Utf16File, SaveAndLoad) {
    test::TempDir dir;
    SaveUtf16File(dir / "empty.txt", "");
    EXPECT_EQ(dir.Read("empty.txt"), "\xFF\xFE"s);
    SaveUtf16File(dir / "a.txt", kA + "\r\nz");
    EXPECT_EQ(dir.Read("a.txt"), "\xFF\xFE\x42\x30\r\0\n\0z\0"s);
    EXPECT_EQ(LoadUtf16File(dir / "a.txt"), kA + "\r\nz");
    // An odd last byte is a unit of its own; text after a zero unit is kept.
    dir.Write("odd.txt", "\xFF\xFE" "a\0\0\0b"s);
    EXPECT_EQ(LoadUtf16File(dir / "odd.txt"), "a\0b"s);
    EXPECT_THROW(LoadUtf16File(dir / "missing.txt"), EFOpenError);
}

}  // namespace
