/*
 * Checks that alternation takes the longest branch: "ab|abcd" in "xabcde" matches four bytes from
 * offset 1.
 */
#include <gtest/gtest.h>
#include "search/awk_str.h"
TEST(Smoke, Basic) {
    tazel::TAWKStr a;
    a.SetRegExp("ab|abcd");
    const char* s; const char* e;
    const char* t = "xabcde";
    a.Match(t, s, e);
    ASSERT_TRUE(s);
    EXPECT_EQ(s - t, 1);
    EXPECT_EQ(e - s, 4);
}
