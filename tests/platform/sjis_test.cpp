// Lead-byte and character-boundary rules of Shift_JIS text.
#include <gtest/gtest.h>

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

}  // namespace
