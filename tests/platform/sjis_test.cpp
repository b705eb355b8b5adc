// Lead-byte and character-boundary rules of Shift_JIS text.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/sjis.h"

namespace {

TEST(Sjis, LeadByteRanges) {
    struct Case { unsigned char c; bool lead; } cases[] = {
        {0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false}, {0xA1, false},
        {0xDF, false}, {0xE0, true}, {0xFC, true}, {0xFD, false}, {0x5C, false},
    };
    for (auto [c, lead] : cases) EXPECT_EQ(tazel::IsDBCSLeadByte(c), lead) << int(c);
}

TEST(Sjis, TrailByteIsJudgedFromTheStart) {
    // "a" + 0x83 0x81 (a kanji whose trail byte is itself a lead byte) + 0x81 0x40
    const std::string_view text("a\x83\x81\x81\x40", 5);
    EXPECT_FALSE(tazel::IsTrailByteAt(text, 1));
    EXPECT_TRUE(tazel::IsTrailByteAt(text, 2));
    EXPECT_FALSE(tazel::IsTrailByteAt(text, 3));
    EXPECT_TRUE(tazel::IsTrailByteAt(text, 4));
    // A lone lead byte at the end is one character of its own.
    EXPECT_EQ(tazel::CharLengthAt(std::string_view("\x83", 1), 0), 1u);
}

// The trail bytes of a whole text as SjisTrailMask finds them, 64 bytes at
// a time with the carry passed on, against IsTrailByteAt.
void ExpectTrailsAsWalked(const std::string& text) {
    ASSERT_EQ(text.size() % tazel::kMaskBlock, 0u);
    uint64_t carry = 0;
    for (std::size_t block = 0; block < text.size(); block += tazel::kMaskBlock) {
        const uint64_t trails = tazel::SjisTrailMask(tazel::SjisLeadsOf(text.data() + block).leads, carry);
        for (std::size_t k = 0; k < tazel::kMaskBlock; ++k) {
            // The last byte is never a lead byte's partner in IsTrailByteAt's
            // walk only because nothing follows it; the mask does not know
            // where the text ends, so it is judged with a byte after it.
            const bool walked = tazel::IsTrailByteAt(text + "a", block + k);
            ASSERT_EQ((trails >> k & 1) != 0, walked) << "byte " << block + k;
        }
    }
    // The carry out says whether a byte after the text would be a trail byte.
    EXPECT_EQ(carry != 0, tazel::IsTrailByteAt(text + "a", text.size()));
}

TEST(Sjis, TrailMasksFollowCharactersAcrossBlocks) {
    // Runs of possible lead bytes decide everything: long runs crossing
    // blocks with either parity, and bytes that can only be trail bytes
    // (0x40, 0xA0) or nothing special.
    const std::string runs[] = {
        std::string(192, '\x81'),
        "a" + std::string(191, '\xE0'),
        std::string(63, 'a') + std::string(65, '\xF0'),
        std::string(62, 'a') + std::string(65, '\x9F') + std::string(1, '\x40') + std::string(64, '\xFC'),
    };
    for (const std::string& t : runs) {
        SCOPED_TRACE(t.size());
        ExpectTrailsAsWalked(t);
    }
    // Random text over the bytes that matter, mostly possible lead bytes.
    const unsigned char alphabet[] = {0x41, 0x0A, 0x40, 0x80, 0x81, 0x9F, 0xA0, 0xDF, 0xE0, 0xF0, 0xF9, 0xFC, 0xFD};
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        std::string t(tazel::kMaskBlock * (1 + rng() % 4), ' ');
        for (char& c : t) c = static_cast<char>(alphabet[rng() % std::size(alphabet)]);
        ExpectTrailsAsWalked(t);
    }
}

}  // namespace
