// Code page 932 <-> Unicode: the bytes iconv refuses, replacement counts and
// agreement with iconv on ordinary text.
#include <gtest/gtest.h>

#include <iconv.h>

#include "platform/cp932.h"

namespace {

using namespace std::string_literals;

std::string Iconv(const std::string& in, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    std::string out(in.size() * 4 + 16, '\0');
    char* ip = const_cast<char*>(in.data());
    char* op = out.data();
    std::size_t il = in.size(), ol = out.size();
    std::size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    EXPECT_NE(r, static_cast<std::size_t>(-1)) << "iconv refused the test text";
    out.resize(out.size() - ol);
    return out;
}

TEST(Cp932, DecodesBytesIconvRefusesWithoutLosingTheRest) {
    struct Case {
        std::string sjis;
        std::u16string utf16;
        std::size_t replaced;
    } cases[] = {
        // Windows maps these single bytes; they come back unchanged.
        {"a\x80z"s, u"a\u0080z", 0},
        {"a\xA0z"s, u"a\uF8F0z", 0},
        {"\xFD\xFE\xFF"s, u"\uF8F1\uF8F2\uF8F3", 0},
        // A lead byte at the very end.
        {"ab\x82"s, u"ab\uFFFD", 1},
        // A lead byte before a byte that cannot be a trail byte: the line end survives.
        {"\x82\nb"s, u"\uFFFD\nb", 1},
        {"\x82\x7F"s, u"\uFFFD\u007F", 1},
        // A well-formed but unassigned pair is one character.
        {"\x85\x40x"s, u"\uFFFDx", 1},
        // 0x5C and 0x7E stay ASCII in code page 932.
        {"\\~"s, u"\\~", 0},
        {"\x82\xA0\xB1"s, u"\u3042\uFF71", 0},
    };
    for (const Case& c : cases) {
        std::size_t replaced = 99;
        EXPECT_EQ(tazel::Cp932ToUtf16(c.sjis, &replaced), c.utf16) << c.sjis;
        EXPECT_EQ(replaced, c.replaced) << c.sjis;
    }
}

TEST(Cp932, RefusedSingleBytesSurviveATripThroughUnicode) {
    const std::string sjis = "\x80\xA0\xFD\xFE\xFF"s;
    EXPECT_EQ(tazel::Utf16ToCp932(tazel::Cp932ToUtf16(sjis)), sjis);
    EXPECT_EQ(tazel::Utf8ToCp932(tazel::Cp932ToUtf8(sjis)), sjis);
}

TEST(Cp932, CharactersWithoutAFormComeBackAsThemselves) {
    tazel::ClearExtensionCharsForTesting();
    // é, 😀 (a surrogate pair is one character), a lone surrogate, the yen
    // sign (which iconv writes as 0x5C, read back as a backslash), U+FFFD.
    for (const std::u16string& text : {u"a\u00E9b"s, u"\U0001F600"s, u"x\xD800y"s, u"\u3042\u00A5"s, u"\uFFFD"s}) {
        std::size_t replaced = 99;
        const std::string sjis = tazel::Utf16ToCp932(text, &replaced);
        EXPECT_EQ(replaced, 0u);
        EXPECT_EQ(tazel::Cp932ToUtf16(sjis), text);
    }
}

TEST(Cp932, LenientUtf8KeepsEachBadByte) {
    tazel::ClearExtensionCharsForTesting();
    std::size_t replaced = 99;
    const std::string utf8 = "a\xC3(\xE3\x81\x82\xF0\x9F\x98\x80\xC0\xBC\xED\xA0\x80\xE3\x81"s;
    const std::string sjis = tazel::Utf8ToCp932(utf8, &replaced);
    EXPECT_EQ(replaced, 0u);
    EXPECT_EQ(tazel::Cp932ToUtf8(sjis), utf8);
    // Each bad byte is one double-byte character; the overlong < is no <.
    EXPECT_EQ(sjis.find('<'), std::string::npos);
    EXPECT_EQ(sjis.size(), 1u + 2 + 1 + 2 + 2 + 2 * 2 + 3 * 2 + 2 * 2);
    // In UTF-16 a malformed byte has no form.
    EXPECT_EQ(tazel::Cp932ToUtf16(sjis, &replaced).substr(0, 2), u"a\uFFFD");
    EXPECT_EQ(replaced, 8u);
}

TEST(Cp932, Utf16LittleEndianBytesWithOddLength) {
    EXPECT_EQ(tazel::Utf16LeToCp932("\x42\x30\x41"s), "\x82\xA0" "A"s);
}

TEST(Cp932, AgreesWithIconvOnMixedText) {
    // Japanese, half-width kana, NEC and IBM extensions, and ASCII.
    const std::string utf8 = "<p>漢字かなカナ｢ｶﾀｶﾅ｣ ①Ⅹ㈱髙﨑 ~\\ end</p>\r\n";
    const std::string sjis = Iconv(utf8, "CP932", "UTF-8");
    EXPECT_EQ(tazel::Utf8ToCp932(utf8), sjis);
    EXPECT_EQ(tazel::Cp932ToUtf8(sjis), Iconv(sjis, "UTF-8", "CP932"));
    EXPECT_EQ(tazel::Utf16ToCp932(tazel::Cp932ToUtf16(sjis)), sjis);
    std::string le;
    tazel::AppendCp932AsUtf16Le(le, sjis);
    EXPECT_EQ(le, Iconv(sjis, "UTF-16LE", "CP932"));
}

TEST(Cp932, CharAtGivesLengthAndNeverReadsPastTheEnd) {
    std::size_t length = 0;
    EXPECT_EQ(tazel::Cp932CharAt("\x82\xA0"s, 0, &length), U'\u3042');
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(tazel::Cp932CharAt("\x82"s, 0, &length), U'\uFFFD');
    EXPECT_EQ(length, 1u);
}

}  // namespace
