// Opening and saving: the decode by open choice, the encode by save choices,
// the labels, and the UTF-16 files.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "jcode/file_text.h"
#include "jcode/kanji_code.h"
#include "platform/cp932.h"
#include "platform/file_util.h"
#include "../platform/temp_dir.h"

namespace {

using namespace std::string_literals;
using namespace tazel;

// Shift_JIS is the form DecodeFileText returns and EncodeFileText takes, so cases that decode from
// UTF-8, EUC-JP, JIS or UTF-16 expect this pair, and cases that save start from it.
const std::string kA = "\x82\xA0"s;  // あ in Shift_JIS

// Under ocAuto, bytes that recognition does not settle open unconverted with the label SJIS: a
// lone 0xFF, a cut-short UTF-8 sequence and a broken mark are examples. The old JIS designation
// ESC $ @ is converted only when ocJis is chosen. A forced choice skips a mark that is present and
// otherwise decodes from the first byte.
TEST(DecodeFileText, ByOpenChoice) {
    struct Case {
        const char* what;
        std::string bytes;
        int choice;
        // A text with no line end, such as "one byte", still reports CRLF, and so does the last
        // case, whose lone CR and lone LF stay in the text as they are.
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
        {"UTF-8 that recognition leaves undecided", "\xEF\xBD\xA1"s, ocAuto, "\xA1"s, "UTF-8N", "CRLF"},
        {"UTF-8 cut short at the end opens undecoded", "\xE3\x81\x82\xC3"s, ocAuto, "\xE3\x81\x82\xC3"s, "SJIS", "CRLF"},
        {"broken mark EF BB 41", "\xEF\xBB\x41\xE3\x81\x82"s, ocAuto, "\xEF\xBB\x41\xE3\x81\x82"s, "SJIS", "CRLF"},
        {"mark EF BB alone", "\xEF\xBB"s, ocAuto, "\xEF\xBB"s, "SJIS", "CRLF"},
        {"UTF-8 with mark", "\xEF\xBB\xBF\xE3\x81\x82\r\n"s, ocAuto, kA + "\r\n", "UTF-8", "CRLF"},
        {"UTF-8 with mark keeps text after a zero byte", "\xEF\xBB\xBF" "a\0b"s, ocAuto, "a\0b"s, "UTF-8", "CRLF"},
        {"UTF-16 by its mark", "\xFF\xFE\x42\x30\n\0"s, ocAuto, kA + "\n", "Unicode", "LF"},
        {"UTF-16 CR LF units", "\xFF\xFE" "a\0\r\0\n\0"s, ocAuto, "a\r\n", "Unicode", "CRLF"},
        {"forced Shift_JIS", "\xE3\x81\x82"s, ocSjis, "\xE3\x81\x82"s, "SJIS", "CRLF"},
        {"forced EUC", "\xA4\xA2"s, ocEuc, kA, "EUC", "CRLF"},
        {"forced UTF-8 skips a mark that is there", "\xEF\xBB\xBFxyz"s, ocUtf8, "xyz", "UTF-8", "CRLF"},
        {"forced UTF-8 without a mark keeps the first bytes", "<html>\xE3\x81\x82"s, ocUtf8, "<html>" + kA, "UTF-8N", "CRLF"},
        {"forced UTF-8N", "\xE3\x81\x82"s, ocUtf8N, kA, "UTF-8N", "CRLF"},
        {"forced Unicode skips a mark that is there", "\xFF\xFE\x42\x30"s, ocUnicode, kA, "Unicode", "CRLF"},
        {"forced Unicode without a mark keeps the first bytes", "<\0h\0"s, ocUnicode, "<h", "Unicode", "CRLF"},
        {"lone CR and LF both", "a\rb\nc", ocSjis, "a\rb\nc", "SJIS", "CRLF"},
    };
    for (const Case& c : cases) {
        TDecodedText d = DecodeFileText(c.bytes, c.choice);
        EXPECT_EQ(d.Text, c.text) << c.what;
        EXPECT_EQ(d.CodeLabel, c.code) << c.what;
        EXPECT_EQ(d.ReturnLabel, c.eol) << c.what;
        // Error stays empty and Replaced stays 0 in each case, the undecided and mismatched forced
        // ones included, so unsuitable bytes are kept rather than reported as a failure.
        EXPECT_TRUE(d.Error.empty()) << c.what;
        EXPECT_EQ(d.Replaced, 0u) << c.what;
    }
}

// Runs ClearExtensionCharsForTesting before and after each test, so the extension-character table
// filled during one test does not carry into the next.
class FileTextWithTable : public ::testing::Test {
protected:
    void SetUp() override { ClearExtensionCharsForTesting(); }
    void TearDown() override { ClearExtensionCharsForTesting(); }
};

// Under a forced UTF-8 choice a malformed byte is kept and reported with
// its line, and saving in UTF-8 writes it back.
TEST_F(FileTextWithTable, MalformedUtf8UnderAForcedChoiceIsKept) {
    // Under ocUtf8N the leading mark is read as a character rather than skipped, and the save
    // writes it back, so the round trip holds for both choices.
    for (int choice : {ocUtf8, ocUtf8N}) {
        // The malformed bytes are 0xE3, whose next byte 'A' is no continuation byte, and the
        // overlong pair 0xC0 0xBC on the third line. MalformedLine 2 is the line of the first of
        // them, counted from 1.
        const std::string bytes = "\xEF\xBB\xBF" "a\r\nb\xE3\x41\r\n\xC0\xBC"s;
        TDecodedText d = DecodeFileText(bytes, choice);
        EXPECT_TRUE(d.Error.empty());
        EXPECT_EQ(d.Malformed, 3u);
        EXPECT_EQ(d.MalformedLine, 2u);
        EXPECT_EQ(d.Text.find('<'), std::string::npos) << "an overlong form is no <";
        // CodeChoiceFromLabel turns the reported label back into a save choice, and the kept bytes
        // are written out unchanged, so the saved bytes equal the input.
        EXPECT_EQ(EncodeFileText(d.Text, CodeChoiceFromLabel(d.CodeLabel), srCrLf).Bytes, bytes);
    }
}

// Characters without a Shift_JIS form of their own come back byte for byte.
TEST_F(FileTextWithTable, CharactersWithoutAShiftJisFormSurvive) {
    // Each case opens with one choice and saves with another. The bytes hold characters with no
    // Shift_JIS pair, a mark read as a character, or a lone surrogate.
    struct Case {
        std::string bytes;
        int open, save;
    } cases[] = {
        {"\xE3\x81\x82\xF0\x9F\x98\x80\xC3\xA9"s, ocUtf8N, scUtf8N},
        {"\xEF\xBB\xBF\xC3\xA9\xE3\x80\x9C"s, ocAuto, scUtf8},
        {"\xEF\xBB\xBF" "a"s, ocUtf8N, scUtf8N},  // the mark read as a character
        {"\xFF\xFE\x3D\xD8\x00\xDE\x42\x30\x1C\x30"s, ocAuto, scUnicode},  // 😀あ〜
        {"\xFF\xFE\x00\xD8" "a\0"s, ocAuto, scUnicode},  // a lone surrogate
    };
    for (const Case& c : cases) {
        TDecodedText d = DecodeFileText(c.bytes, c.open);
        EXPECT_EQ(d.Replaced, 0u);
        EXPECT_EQ(EncodeFileText(d.Text, c.save, srCrLf).Bytes, c.bytes);
    }
}

// EncodeFileText rewrites CRLF line ends to the chosen kind, converts to the chosen code and
// reports both labels. JIS output returns to ESC ( J before a line end. EUC-JP puts 0x8E before a
// half-width kana byte. UTF-16 output opens with FF FE, which is all an empty text gives.
TEST(EncodeFileText, BySaveChoices) {
    struct Case {
        const char* what;
        std::string text;
        // The choices are plain ints, so the last case can pass 9 and -1. Both fall back to 0,
        // which yields Shift_JIS and CRLF.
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

// An unassigned pair (0x85 0x40) counts once in Replaced. So does a lead byte 0x82 with no trail
// byte. The bytes 0x80 and 0xA0 count nothing.
TEST(EncodeFileText, CountsBytesWithoutAUnicodeForm) {
    EXPECT_EQ(EncodeFileText("\x85\x40" "a"s, scUtf8N, srCrLf).Replaced, 1u);
    EXPECT_EQ(EncodeFileText("\x82"s, scUnicode, srCrLf).Replaced, 1u);
    EXPECT_EQ(EncodeFileText("\x80\xA0"s, scUtf8N, srCrLf).Replaced, 0u);
}

// Unknown labels give the defaults. "lf" yields srCrLf, not srLf, so case matters. The empty label
// yields scSjis.
TEST(SaveChoice, FromLabels) {
    struct Case {
        std::string label;
        int choice;
    } codes[] = {{"SJIS", scSjis}, {"JIS", scJis}, {"EUC", scEuc}, {"UTF-8", scUtf8},
                 {"UTF-8N", scUtf8N}, {"Unicode", scUnicode}, {"sjis", scSjis}, {"", scSjis}},
      eols[] = {{"CRLF", srCrLf}, {"CR", srCr}, {"LF", srLf}, {"lf", srCrLf}};
    for (const Case& c : codes) EXPECT_EQ(CodeChoiceFromLabel(c.label), c.choice) << c.label;
    for (const Case& c : eols) EXPECT_EQ(ReturnChoiceFromLabel(c.label), c.choice) << c.label;
}

// The same character is decoded with and without a UTF-8 mark. Saving under the decoded labels
// puts the mark back only where it was.
TEST(SaveChoice, ADocumentReadWithTheMarkIsWrittenBackWithIt) {
    for (const std::string& bytes : {"\xEF\xBB\xBF\xE3\x81\x82\r\n"s, "\xE3\x81\x82\r\n"s}) {
        TDecodedText d = DecodeFileText(bytes, ocAuto);
        TEncodedText e = EncodeFileText(d.Text, CodeChoiceFromLabel(d.CodeLabel), ReturnChoiceFromLabel(d.ReturnLabel));
        EXPECT_EQ(e.Bytes, bytes);
        EXPECT_EQ(e.CodeLabel, d.CodeLabel);
    }
}

// SaveUtf16File writes FF FE and then one 16-bit unit per character, low byte first. LoadUtf16File
// reads such a file back into Shift_JIS text and throws EFOpenError for a file that does not
// exist.
TEST(Utf16File, SaveAndLoad) {
    test::TempDir dir;
    SaveUtf16File(dir / "empty.txt", "");
    EXPECT_EQ(dir.Read("empty.txt"), "\xFF\xFE"s);
    SaveUtf16File(dir / "a.txt", kA + "\r\nz");
    // あ is U+3042, written 0x42 0x30. CR, LF and z each take their byte followed by a zero byte.
    EXPECT_EQ(dir.Read("a.txt"), "\xFF\xFE\x42\x30\r\0\n\0z\0"s);
    EXPECT_EQ(LoadUtf16File(dir / "a.txt"), kA + "\r\nz");
    // An odd last byte is a unit of its own; text after a zero unit is kept.
    dir.Write("odd.txt", "\xFF\xFE" "a\0\0\0b"s);
    // After the mark come "a" with a zero byte, a zero unit, and a lone "b". They give "a", a zero
    // character and "b".
    EXPECT_EQ(LoadUtf16File(dir / "odd.txt"), "a\0b"s);
    EXPECT_THROW(LoadUtf16File(dir / "missing.txt"), EFOpenError);
}

// Recognition under the automatic choice.
TEST_F(FileTextWithTable, RecognisesDeclaredCodesFourByteUtf8AndStrayBytes) {
    // The same word in three codes. Decoding eucTest or utf8Test is expected to yield sjisTest.
    const std::string eucTest = "\xA5\xC6\xA5\xB9\xA5\xC8"s;  // テスト
    const std::string sjisTest = "\x83\x65\x83\x58\x83\x67"s;
    const std::string utf8Test = "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88"s;
    // The malformed field is the expected count of stray bytes kept in text recognised as UTF-8.
    // The cases show a declaration being followed only when the bytes decode under it. In the
    // many-strays case, 0xE9, 0xE8 and 0xFC count as three.
    struct Case {
        const char* what;
        std::string bytes;
        std::string code;
        std::string text;  // empty: not checked
        std::size_t malformed;
    } cases[] = {
        {"a short EUC-JP page is taken for Shift_JIS without a declaration", "<p>" + eucTest, "SJIS", "", 0},
        {"<meta charset>", "<meta charset=\"euc-jp\"><p>" + eucTest, "EUC", "<meta charset=\"euc-jp\"><p>" + sjisTest, 0},
        {"http-equiv", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\">" + eucTest, "EUC", "", 0},
        {"XML declaration", "<?xml version=\"1.0\" encoding=\"euc-jp\"?>\n" + eucTest, "EUC", "", 0},
        {"a declaration that lies is not followed", "<meta charset=\"euc-jp\">" + sjisTest + "\x82\xA0", "SJIS", "", 0},
        {"UTF-8 declared Shift_JIS is UTF-8", "<meta charset=\"shift_jis\">" + utf8Test, "UTF-8N", "<meta charset=\"shift_jis\">" + sjisTest, 0},
        {"emoji first", "\xF0\x9F\x98\x80" + utf8Test, "UTF-8N", "", 0},
        {"emoji after a mark", "\xEF\xBB\xBF\xF0\x9F\x98\x80" + utf8Test, "UTF-8", "", 0},
        {"one stray Latin-1 byte", "<p>\n" + utf8Test + "\ncaf\xE9\n" + utf8Test, "UTF-8N", "", 1},
        {"many stray bytes", utf8Test + utf8Test + utf8Test + "\xE9\xE8\n" + utf8Test + "\xFC", "UTF-8N", "", 3},
        {"an overlong < stays no <", "\xC0\xBCscript\xC0\xBE"s, "SJIS", "", 0},
    };
    for (const Case& c : cases) {
        TDecodedText d = DecodeFileText(c.bytes, ocAuto);
        EXPECT_EQ(d.CodeLabel, c.code) << c.what;
        if (!c.text.empty()) {
            EXPECT_EQ(d.Text, c.text) << c.what;
        }
        EXPECT_EQ(d.Malformed, c.malformed) << c.what;
        EXPECT_EQ(d.Text.find("<script"), std::string::npos) << c.what;
        // Saved as it was read, every byte comes back.
        EXPECT_EQ(EncodeFileText(d.Text, CodeChoiceFromLabel(d.CodeLabel), srCrLf).Bytes, c.bytes) << c.what;
        // Grep's variant makes the same choice, and leaves Shift_JIS undecoded.
        const TDecodedText g = DecodeFileTextUnlessSjis(c.bytes);
        EXPECT_EQ(g.CodeLabel, d.CodeLabel) << c.what;
        // DecodeFileTextUnlessSjis returns empty Text when the choice is SJIS, and otherwise the
        // same text as DecodeFileText.
        EXPECT_EQ(g.Text, d.CodeLabel == "SJIS" ? std::string() : d.Text) << c.what;
    }
    // The stray 0xE9 sits in "caf" on the third line, after "<p>" and the first utf8Test line.
    EXPECT_EQ(DecodeFileText("<p>\n" + utf8Test + "\ncaf\xE9\n" + utf8Test, ocAuto).MalformedLine, 3u);
    // Overlong forms are malformed under every choice.
    for (int choice : {ocAuto, ocSjis, ocUtf8, ocUtf8N})
        EXPECT_EQ(DecodeFileText("\xC0\xBCscript\xC0\xBE"s, choice).Text.find('<'), std::string::npos) << choice;
}

// Saving in Shift_JIS, EUC-JP and JIS: conventional forms, references, "?".
TEST_F(FileTextWithTable, SavesExtensionCharactersInJapaneseCodes) {
    // 〜 — ‖ − ¢ £ ¬ ¥ and 😀, read from UTF-8.
    const std::string text = *Utf8ToSjis("\xE3\x80\x9C\xE2\x80\x94\xE2\x80\x96\xE2\x88\x92\xC2\xA2\xC2\xA3\xC2\xAC\xC2\xA5\xF0\x9F\x98\x80");
    // These are the expected bytes for the first eight characters, and ¥ comes out as the single
    // byte 0x5C. Only 😀 is left without a form.
    const std::string sjis = "\x81\x60\x81\x5C\x81\x61\x81\x7C\x81\x91\x81\x92\x81\xCA\\"s;
    // With references on, 😀 is written as &#x1F600; and is not counted. With references off it
    // becomes "?" and Unwritable counts 1. The JIS case writes 0x5C after ESC ( J, back in
    // one-byte mode.
    struct Case {
        int code;
        bool references;
        std::string bytes;
        std::size_t unwritable;
    } cases[] = {
        {scSjis, true, sjis + "&#x1F600;", 0},
        {scSjis, false, sjis + "?", 1},
        {scEuc, true, "\xA1\xC1\xA1\xBD\xA1\xC2\xA1\xDD\xA1\xF1\xA1\xF2\xA2\xCC\\&#x1F600;"s, 0},
        {scJis, false, "\x1b$B!A!=!B!]!q!r\"L\x1b(J\\?"s, 1},
    };
    for (const Case& c : cases) {
        TEncodedText e = EncodeFileText(text, c.code, srCrLf, c.references);
        EXPECT_EQ(e.Bytes, c.bytes) << c.code;
        EXPECT_EQ(e.Unwritable, c.unwritable) << c.code;
    }
    // A malformed byte kept from a UTF-8 file has no reference.
    const std::string stray = Utf8ToSjisKeepingBadBytes("a\xE9").Text;
    EXPECT_EQ(EncodeFileText(stray, scSjis, srCrLf, true).Bytes, "a?");
}

// Every scalar value of the BMP but the surrogates, and samples of the other
// planes, through UTF-8, UTF-8N and UTF-16 open and save, byte for byte, in
// chunks that fit the table.
TEST_F(FileTextWithTable, EveryCharacterComesBackByteForByte) {
    // Encodes UTF-8 by hand, apart from the code under test. U+3042 is below 0x10000, so it takes
    // three bytes: 0xE0|3, 0x80|(0xC1&0x3F) and 0x80|2, which gives E3 81 82.
    auto utf8Of = [](char32_t c) {
        std::string s;
        if (c < 0x80) {
            s += static_cast<char>(c);
        } else if (c < 0x800) {
            s += static_cast<char>(0xC0 | (c >> 6));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (c >> 18));
            s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
        return s;
    };
    // Encodes little-endian UTF-16, with a surrogate pair above the BMP. For U+1F600, subtracting
    // 0x10000 gives 0xF600, which makes 0xD83D and 0xDE00, written 3D D8 00 DE.
    auto utf16Of = [](char32_t c) {
        std::string s;
        auto unit = [&](char32_t u) {
            s += static_cast<char>(u & 0xFF);
            s += static_cast<char>(u >> 8);
        };
        if (c < 0x10000) {
            unit(c);
        } else {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        return s;
    };
    std::vector<char32_t> all;
    // CR and LF are left out: line ends are the line-end choice's business.
    for (char32_t c = 1; c < 0x10000; ++c)
        if (!(c >= 0xD800 && c <= 0xDFFF) && c != '\r' && c != '\n') all.push_back(c);
    // Steps of 0x1F3 sample about 2,100 values across the supplementary planes. The next line
    // makes sure 0x1F600, 0x20BB7 and U+10FFFF are included.
    for (char32_t c = 0x10000; c <= 0x10FFFF; c += 0x1F3) all.push_back(c);
    for (char32_t c : {0x1F600, 0x20BB7, 0x10FFFF}) all.push_back(c);
    // The loop stops after five failing trips, so a broken conversion reports a few chunks rather
    // than every one.
    std::size_t failures = 0;
    for (std::size_t from = 0; from < all.size() && failures < 5;) {
        // The table is cleared for each chunk, so each chunk starts with the whole table free.
        ClearExtensionCharsForTesting();
        // A chunk stops before it could need more codes than the table has.
        std::string utf8, utf16;
        std::size_t to = from, extension = 0;
        const Cp932Map& map = Cp932Tables();
        while (to < all.size() && extension < 1800) {
            const char32_t c = all[to++];
            // A value needs a table code when it is non-ASCII and either lies above the BMP or has
            // no entry in map.reverse. The 0x10000 test comes first, so reverse is indexed only by
            // BMP values.
            if (c >= 0x80 && (c >= 0x10000 || map.reverse[c] == 0)) ++extension;
            utf8 += utf8Of(c);
            utf16 += utf16Of(c);
        }
        struct Trip {
            std::string bytes;
            int open, save;
        } trips[] = {
            {"\xEF\xBB\xBF" + utf8, ocAuto, scUtf8},
            {utf8, ocUtf8N, scUtf8N},
            {"\xFF\xFE" + utf16, ocAuto, scUnicode},
        };
        for (const Trip& t : trips) {
            TDecodedText d = DecodeFileText(t.bytes, t.open);
            TEncodedText e = EncodeFileText(d.Text, t.save, srCrLf);
            // A trip fails when decoding replaced anything or the save does not give back the
            // opened bytes.
            if (d.Replaced != 0 || e.Bytes != t.bytes) {
                ++failures;
                ADD_FAILURE() << "chunk from U+" << std::hex << static_cast<unsigned>(all[from]) << " open " << t.open;
            }
        }
        from = to;
    }
}

// A large file is decoded in steps that may stop the load: the result must be
// what the decode in one go gives, the steps must rise to the end, and a stop
// must end the decode.
TEST_F(FileTextWithTable, DecodingInStepsGivesWhatDecodingInOneGoGives) {
    // Pieces of a few megabytes: texts of about 9 MB, with what matters
    // near their ends (the first user-defined character, a malformed byte).
    auto repeated = [](const std::string& line, const std::string& tail) {
        // The line repeats until the text passes 2 * kDecodeStepBytes + 1000 bytes. The text then
        // spans more than two steps, with the tail at its very end.
        std::string s;
        while (s.size() < 2 * kDecodeStepBytes + 1000) s += line;
        return s + tail;
    };
    const std::string sjisLine = "\x93\xfa\x96\x7b\x8c\xea\x82\xa9\x82\xc8 text\r\n"s;
    const std::string utf8Line = "日本語とかな text\n"s;
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"Shift_JIS", repeated(sjisLine, "end")},
        {"Shift_JIS with a user-defined character at the end", repeated(sjisLine, "\xF0\x40\r\n"s)},
        {"UTF-8", repeated(utf8Line, "😀\n")},
        {"UTF-8 with a mark", "\xEF\xBB\xBF"s + repeated(utf8Line, "")},
        {"UTF-8 with a malformed byte at the end", repeated(utf8Line, "\xE9\n"s)},
        {"EUC-JP", repeated("\xA4\xA2\xB0\xF0\n"s, "")},
        {"small", "abc\n"s},
        {"empty", ""s},
    };
    for (const Case& c : cases) {
        // Opens each case under every choice, taking ocAuto through ocUnicode to be consecutive
        // ints.
        for (int open = ocAuto; open <= ocUnicode; ++open) {
            SCOPED_TRACE(std::string(c.what) + " open " + std::to_string(open));
            // Clearing before each of the two decodes lets both start from the same table, which
            // matters for the user-defined character case.
            ClearExtensionCharsForTesting();
            const TDecodedText want = DecodeFileText(std::string_view(c.bytes), open);
            ClearExtensionCharsForTesting();
            std::vector<std::size_t> done;
            std::size_t total = 0;
            // This overload takes an owned string and a step callback, which records each count of
            // bytes done and the total. The want result came from the string_view overload with no
            // callback.
            const TDecodedText got = DecodeFileText(std::string(c.bytes), open, [&](std::size_t d, std::size_t t) {
                done.push_back(d);
                total = t;
            });
            // ASSERT_TRUE on == keeps a failure from printing two multi-megabyte texts, and it
            // ends the case before the later checks.
            ASSERT_TRUE(got.Text == want.Text);
            EXPECT_EQ(got.CodeLabel, want.CodeLabel);
            EXPECT_EQ(got.ReturnLabel, want.ReturnLabel);
            EXPECT_EQ(got.Replaced, want.Replaced);
            EXPECT_EQ(got.Malformed, want.Malformed);
            EXPECT_EQ(got.MalformedLine, want.MalformedLine);
            EXPECT_EQ(got.Error, want.Error);
            // The callback must report the input size as the total, start at 0, end at the total
            // and never go down. Even empty input gets a report.
            EXPECT_EQ(total, c.bytes.size());
            ASSERT_FALSE(done.empty());
            EXPECT_EQ(done.front(), 0u);
            EXPECT_EQ(done.back(), total);
            EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
            // Shift_JIS and UTF-8 text of several pieces is decoded in steps.
            const bool sjisOrUtf8 = std::string_view(c.what).starts_with("Shift_JIS") || std::string_view(c.what).starts_with("UTF-8");
            // Past one step, forced Shift_JIS or UTF-8N decoding must report more than three
            // times.
            if (sjisOrUtf8 && c.bytes.size() > kDecodeStepBytes && (open == ocSjis || open == ocUtf8N)) {
                EXPECT_GT(done.size(), 3u);
            }
        }
    }
    // A step that raises stops the decode.
    const std::string big = repeated(utf8Line, "");
    int calls = 0;
    // The third call throws. The exception leaves DecodeFileText, and no fourth call follows.
    EXPECT_THROW(DecodeFileText(std::string(big), ocAuto, [&](std::size_t, std::size_t) {
        if (++calls == 3) throw std::runtime_error("stop");
    }), std::runtime_error);
    EXPECT_EQ(calls, 3);
}

}  // namespace
