// Extension characters: codes of the user-defined area given out to Unicode
// characters that code page 932 has no form of its own for, a text's own
// user-defined characters, and the full table.
#include <gtest/gtest.h>

#include <iconv.h>

#include <random>
#include <set>

#include "platform/cp932.h"
#include "platform/extension_chars.h"
#include "platform/sjis.h"

namespace {

using namespace std::string_literals;
using namespace tazel;

class ExtensionChars : public ::testing::Test {
protected:
    void SetUp() override { ClearExtensionCharsForTesting(); }
    void TearDown() override { ClearExtensionCharsForTesting(); }
};

std::string Code(int index) {
    const std::uint16_t code = UserDefinedCode(index);
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

TEST_F(ExtensionChars, UserDefinedCodesAreTheAreaIconvMapsToU_E000) {
    std::set<std::uint16_t> codes;
    for (int i = 0; i < kUserDefinedCodeCount; ++i) {
        const std::string sjis = Code(i);
        ASSERT_EQ(UserDefinedIndex(static_cast<unsigned char>(sjis[0]), static_cast<unsigned char>(sjis[1])), i);
        ASSERT_EQ(Cp932ToUtf16(sjis), std::u16string(1, static_cast<char16_t>(0xE000 + i))) << i;
        codes.insert(UserDefinedCode(i));
    }
    EXPECT_EQ(codes.size(), 1880u);
    EXPECT_EQ(UserDefinedCode(0), 0xF040);
    EXPECT_EQ(UserDefinedCode(1879), 0xF9FC);
    EXPECT_EQ(UserDefinedIndex(0xF0, 0x7F), -1);
    EXPECT_EQ(UserDefinedIndex(0xFA, 0x40), -1);
}

TEST_F(ExtensionChars, ACodeIsGivenOutOnceAndKeptEverywhere) {
    const std::string a = Utf8ToCp932("😀 —"), b = Utf16ToCp932(u"—x😀");
    EXPECT_EQ(a, Code(0) + " " + Code(1));
    EXPECT_EQ(b, Code(1) + "x" + Code(0));
    EXPECT_EQ(Cp932ToUtf8(a), "😀 —");
    EXPECT_EQ(Cp932ToUtf16(b), u"—x😀");
    EXPECT_EQ(ExtensionCharCount(), 2);
    std::string le;
    AppendCp932AsUtf16Le(le, Code(0));
    EXPECT_EQ(le, "\x3D\xD8\x00\xDE"s);
}

// Every character that iconv writes in code page 932 but reads back as
// another: found by walking iconv both ways, each must come back as itself,
// and a file in a Japanese code gets iconv's form for it.
TEST_F(ExtensionChars, OneWayCharactersComeBackAsThemselves) {
    iconv_t to = iconv_open("CP932", "UTF-16LE"), from = iconv_open("UTF-16LE", "CP932");
    ASSERT_NE(to, reinterpret_cast<iconv_t>(-1));
    auto convert = [](iconv_t cd, std::string in) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char out[8];
        char* ip = in.data();
        char* op = out;
        std::size_t il = in.size(), ol = sizeof out;
        if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0) return std::string();
        return std::string(out, sizeof out - ol);
    };
    int oneWay = 0;
    for (char32_t u = 0x80; u < 0x10000; ++u) {
        if ((u >= 0xD800 && u <= 0xDFFF) || (u >= 0xE000 && u <= 0xE757)) continue;
        std::string unit{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
        const std::string form = convert(to, unit);
        if (form.empty() || convert(from, form) == unit) continue;
        ++oneWay;
        const std::u16string text(1, static_cast<char16_t>(u));
        const std::string sjis = Utf16ToCp932(text);
        EXPECT_NE(sjis, form) << std::hex << static_cast<unsigned>(u);
        EXPECT_EQ(Cp932ToUtf16(sjis), text) << std::hex << static_cast<unsigned>(u);
        EXPECT_EQ(ResolveExtensionChars(sjis, true), form) << std::hex << static_cast<unsigned>(u);
    }
    iconv_close(to);
    iconv_close(from);
    // U+00A2 U+00A3 U+00A5 U+00AC U+2014 U+2016 U+203E U+2212 U+301C at least.
    EXPECT_GE(oneWay, 9);
    for (const char* c : {"〜", "—", "‖", "−", "¢", "£", "¬"})
        EXPECT_EQ(Cp932ToUtf8(Utf8ToCp932(c)), c) << c;
    // Their two-way partners keep their own forms.
    EXPECT_EQ(Utf8ToCp932("～―∥－￠￡￢"), "\x81\x60\x81\x5C\x81\x61\x81\x7C\x81\x91\x81\x92\x81\xCA"s);
}

TEST_F(ExtensionChars, ATextsOwnUserDefinedCharactersKeepTheirCodes) {
    // A Shift_JIS text uses F040 and F041; a Unicode text uses U+E002 (F042).
    std::string loaded = "a" + Code(0) + Code(1);
    EXPECT_EQ(AdoptUserDefinedChars(loaded), 0u);
    EXPECT_EQ(loaded, "a" + Code(0) + Code(1));
    EXPECT_EQ(Utf8ToCp932("\xEE\x80\x82"), Code(2));
    // Codes given out later go round them.
    EXPECT_EQ(Utf8ToCp932("😀"), Code(3));
    EXPECT_EQ(Cp932ToUtf8(loaded + Code(2) + Code(3)), "a\xEE\x80\x80\xEE\x80\x81\xEE\x80\x82😀");
    EXPECT_FALSE(IsExtensionCode(0));
    EXPECT_TRUE(IsExtensionCode(3));
    // A Japanese file gets the user-defined characters back as they were.
    EXPECT_EQ(ResolveExtensionChars(loaded, false), loaded);
}

TEST_F(ExtensionChars, ALaterFileUsingAGivenOutCodeGetsAFreshCodeForItsCharacter) {
    EXPECT_EQ(Utf8ToCp932("😀"), Code(0));
    // A Shift_JIS file holding F040, its own U+E000, is read after that.
    std::string loaded = "x" + Code(0) + "y";
    EXPECT_EQ(AdoptUserDefinedChars(loaded), 0u);
    EXPECT_EQ(loaded, "x" + Code(1) + "y");
    EXPECT_EQ(Cp932ToUtf8(loaded), "x\xEE\x80\x80y");
    // Saved in Shift_JIS it is F040 again; U+E000 from Unicode meets the same code.
    EXPECT_EQ(ResolveExtensionChars(loaded, false), "x" + Code(0) + "y");
    EXPECT_EQ(Utf8ToCp932("\xEE\x80\x80"), Code(1));
    // The emoji keeps its code.
    EXPECT_EQ(Cp932ToUtf8(Code(0)), "😀");
}

// A user-defined pair found by walking the characters one by one.
bool WalkedUserDefined(std::string_view t) {
    for (std::size_t i = 0; i < t.size(); i += CharLengthAt(t, i))
        if (CharLengthAt(t, i) == 2 && IsUserDefinedLead(static_cast<unsigned char>(t[i]))) return true;
    return false;
}

TEST(UserDefinedScan, FindsOnlyPairsThatStartACharacter) {
    const std::string a63(63, 'a');
    struct Case {
        std::string text;
        bool found;
    } cases[] = {
        {"", false},
        {"\xF0", false},                          // a lone last byte is no pair
        {"\xF0\x40", true},
        {"\x82\xF0\x82\xF1", false},             // ゑ, ん: F0 and F1 as second bytes
        {std::string(64, 'a') + "\xF9", false},   // the lone last byte just after a block
        {std::string(127, 'a') + "\xF9", false},
        {a63 + "\x82\xF0" + std::string(64, 'a'), false},  // a second byte opening a block
        {std::string(62, 'a') + "\x81\x81\xF0\x40" + a63, true},  // a lead byte opening one
        {"a" + std::string(64, '\xE0') + "\xF0\x40" + a63, true},  // after an even run across blocks
        {"a" + std::string(65, '\xE0') + "\xF0" + a63, false},      // after an odd one
        {std::string(200, 'a') + "\xF5\x9E", true},  // in the bytes after the last whole block
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HasUserDefinedChars(c.text), c.found) << testing::PrintToString(c.text);
        EXPECT_EQ(WalkedUserDefined(c.text), c.found) << testing::PrintToString(c.text);
    }
    // Random texts of every length near the block size, mostly bytes that
    // can lead a pair, so that F0-F9 fall on both sides of a character.
    const unsigned char alphabet[] = {'a', '\n', 0x40, 0x82, 0x9F, 0xA0, 0xE0, 0xEF, 0xF0, 0xF9, 0xFA, 0xFC};
    std::mt19937 rng(11);
    for (int round = 0; round < 3000; ++round) {
        std::string t(rng() % 300, ' ');
        for (char& ch : t) ch = static_cast<char>(alphabet[rng() % std::size(alphabet)]);
        // Most such texts hold a pair near the start; ending half of them
        // on the first pair's lead byte, which is then no pair, makes the
        // scan go through the whole text.
        if (round % 2 == 0) {
            std::size_t i = 0;
            while (i < t.size() && !(CharLengthAt(t, i) == 2 && IsUserDefinedLead(static_cast<unsigned char>(t[i]))))
                i += CharLengthAt(t, i);
            t.resize(std::min(t.size(), i + 1));
        }
        ASSERT_EQ(HasUserDefinedChars(t), WalkedUserDefined(t)) << testing::PrintToString(t);
    }
}

TEST_F(ExtensionChars, AFullTableGivesQuestionMarksAndCountsThem) {
    // Fill the table with characters beyond the BMP.
    std::u32string many;
    for (char32_t c = 0x20000; c < 0x20000 + kUserDefinedCodeCount; ++c) many.push_back(c);
    std::u16string utf16;
    for (char32_t c : many) {
        utf16.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        utf16.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
    std::size_t replaced = 99;
    const std::string all = Utf16ToCp932(utf16, &replaced);
    EXPECT_EQ(replaced, 0u);
    EXPECT_EQ(ExtensionCharCount(), kUserDefinedCodeCount);
    EXPECT_EQ(Cp932ToUtf16(all), utf16);
    // Nothing left: new characters become "?" and are counted, known ones still convert.
    EXPECT_EQ(Utf8ToCp932("😀a—\xE0", &replaced), "?a??");
    EXPECT_EQ(replaced, 3u);
    EXPECT_EQ(Utf16ToCp932(utf16.substr(0, 2), &replaced), all.substr(0, 2));
    EXPECT_EQ(replaced, 0u);
    // A loaded text's user-defined character whose code is given out is lost too.
    std::string loaded = "a" + Code(5) + "b";
    EXPECT_EQ(AdoptUserDefinedChars(loaded), 1u);
    EXPECT_EQ(loaded, "a?b");
}

}  // namespace
