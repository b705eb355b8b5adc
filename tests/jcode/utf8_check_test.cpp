// The 16-byte UTF-8 check against the one-sequence-at-a-time check: every
// pair of bytes at every place of a block, the edges of the three- and
// four-byte forms, and random texts built from the bytes that matter.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "jcode/utf8_check.h"

namespace tazel {
namespace {

// Every kernel this processor has answers as the plain check does.
void ExpectSame(const std::string& s) {
    const TUtf8Facts plain = CheckUtf8Plain(s);
    for (TUtf8Kernel kernel : {TUtf8Kernel::Ssse3, TUtf8Kernel::Avx2}) {
        if (!Utf8KernelAvailable(kernel)) continue;
        const TUtf8Facts fast = CheckUtf8With(kernel, s);
        const auto where = testing::PrintToString(s) + " kernel " + std::to_string(static_cast<int>(kernel));
        ASSERT_EQ(fast.wellFormed, plain.wellFormed) << where;
        if (!plain.wellFormed) continue;
        ASSERT_EQ(fast.multiByte, plain.multiByte) << where;
        ASSERT_EQ(fast.hasCr, plain.hasCr) << where;
        ASSERT_EQ(fast.hasZero, plain.hasZero) << where;
    }
}

TEST(CheckUtf8, KnownTexts) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        bool wellFormed;
    } cases[] = {
        {"", true},
        {"plain ASCII text that is longer than one block\r\n", true},
        {"\xE3\x83\x91\xE3\x83\x83\xE3\x82\xB1", true},  // パッケ
        {"\xF0\x9F\x98\x80", true},                      // an emoji
        {"\xF4\x8F\xBF\xBF", true},                      // U+10FFFF
        {"\xF4\x90\x80\x80", false},                     // past U+10FFFF
        {"\xED\xA0\x80", false},                         // a surrogate
        {"\xC0\xBC", false},                             // an overlong <
        {"\xE0\x80\xBC", false},
        {"\xF0\x80\x80\xBC", false},
        {"abc\xE3\x83", false},                          // cut at the end
        {"caf\xE9 au lait", false},                      // a stray Latin-1 byte
        {"a\0b"s, true},
    };
    for (const Case& c : cases) {
        // At every offset in a block, so that the pairs cross block edges.
        for (std::size_t pad = 0; pad < 40; ++pad) {
            const std::string s = std::string(pad, 'x') + c.text;
            EXPECT_EQ(CheckUtf8(s).wellFormed, c.wellFormed) << testing::PrintToString(c.text) << " at " << pad;
            ExpectSame(s);
        }
    }
    EXPECT_TRUE(CheckUtf8("a\0b"s).hasZero);
    EXPECT_FALSE(CheckUtf8("ab").hasZero);
    EXPECT_TRUE(CheckUtf8(std::string(40, 'a') + "\r").hasCr);
}

TEST(CheckUtf8, EveryPairAtTheBlockEdges) {
    for (int a = 0x80; a < 0x100; ++a) {
        for (int b = 0; b < 0x100; ++b) {
            for (std::size_t pad : {13u, 14u, 15u, 29u, 30u, 31u, 45u, 62u}) {
                std::string s(pad, 'x');
                s += static_cast<char>(a);
                s += static_cast<char>(b);
                ExpectSame(s);
                ExpectSame(s + "\x80\x80\x80");
                ExpectSame(s + "\x80\x80");
                ExpectSame(s + "\x80" + std::string(20, 'y'));
            }
        }
    }
}

// The fast checks stop at the first fault they see at a 4 KB step: a fault
// anywhere in a long text, before or after such a step, is still found.
TEST(CheckUtf8, FaultsInLongTexts) {
    std::string good;
    while (good.size() < 10000) good += "ab\xE3\x83\x91\xF0\x9F\x98\x80 ";
    ExpectSame(good);
    EXPECT_TRUE(CheckUtf8(good).wellFormed);
    for (std::size_t at : {std::size_t{0}, std::size_t{100}, std::size_t{4095}, std::size_t{4096}, std::size_t{4097},
                           std::size_t{8200}, good.size() - 1}) {
        std::string s = good;
        s[at] = '\xFF';
        EXPECT_FALSE(CheckUtf8(s).wellFormed) << at;
        ExpectSame(s);
    }
}

TEST(CheckUtf8, RandomTexts) {
    std::mt19937 rng(12345);
    const unsigned char pick[] = {0x00, 0x0A, 0x0D, 'a', 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1,
                                  0xC2, 0xDF, 0xE0, 0xE3, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF3, 0xF4, 0xF5, 0xFF};
    const std::string good[] = {"\xE3\x81\x82", "\xC3\xA9", "\xF0\x9F\x98\x80", "ab", "\xEF\xBD\x9E", "\xED\x9F\xBF"};
    for (int round = 0; round < 20000; ++round) {
        std::string s;
        const int n = static_cast<int>(rng() % 120);
        const bool mostlyGood = rng() % 2;
        for (int i = 0; i < n; ++i) {
            if (mostlyGood && rng() % 16 != 0) s += good[rng() % std::size(good)];
            else s += static_cast<char>(pick[rng() % std::size(pick)]);
        }
        ExpectSame(s);
    }
}

}  // namespace
}  // namespace tazel
