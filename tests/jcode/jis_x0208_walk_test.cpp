// Walks every code page 932 double-byte character in the JIS X 0208 lead
// ranges: the JIS and EUC-JP conversions must give back the same bytes, and
// the UTF-8 conversions must agree with iconv "CP932".
#include <gtest/gtest.h>

#include <iconv.h>

#include <optional>

#include "jcode/kanji_code.h"
#include "platform/sjis.h"

namespace {

// iconv's answer for one string, or nothing when it refuses it.
std::optional<std::string> Iconv(iconv_t cd, const std::string& in) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out(16, '\0');
    char* ip = const_cast<char*>(in.data());
    char* op = out.data();
    std::size_t il = in.size(), ol = out.size();
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0) return std::nullopt;
    out.resize(out.size() - ol);
    return out;
}

TEST(JisX0208Walk, EveryCharacterRoundTrips) {
    iconv_t toUtf8 = iconv_open("UTF-8", "CP932");
    iconv_t fromUtf8 = iconv_open("CP932", "UTF-8");
    ASSERT_NE(toUtf8, reinterpret_cast<iconv_t>(-1));
    ASSERT_NE(fromUtf8, reinterpret_cast<iconv_t>(-1));
    int walked = 0;
    std::string all, allUtf8;
    for (int lead = 0x81; lead <= 0xEF; ++lead) {
        if (!tazel::IsDBCSLeadByte(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            const std::string sjis{static_cast<char>(lead), static_cast<char>(trail)};
            auto utf8 = Iconv(toUtf8, sjis);
            if (!utf8) continue;  // not a character of code page 932
            ++walked;
            SCOPED_TRACE(testing::Message() << std::hex << lead << ' ' << trail);

            const std::string euc = tazel::SjisToEuc(sjis);
            ASSERT_EQ(euc.size(), 2u);
            EXPECT_GE(static_cast<unsigned char>(euc[0]), 0xA1);
            EXPECT_GE(static_cast<unsigned char>(euc[1]), 0xA1);
            EXPECT_EQ(tazel::EucToSjis(euc), sjis);

            const std::string jis = tazel::SjisToJis(sjis);
            ASSERT_EQ(jis.size(), 8u);  // ESC $ B, the pair, ESC ( J
            EXPECT_EQ(jis.substr(0, 3), "\x1b$B");
            EXPECT_EQ(jis.substr(5), "\x1b(J");
            for (char c : jis.substr(3, 2)) EXPECT_TRUE(c >= 0x21 && c <= 0x7E);
            EXPECT_EQ(tazel::JisToSjis(jis), sjis);

            EXPECT_EQ(tazel::SjisToUtf8(sjis), *utf8);
            EXPECT_EQ(tazel::Utf8ToSjis(*utf8), Iconv(fromUtf8, *utf8));
            all += sjis;
            allUtf8 += *utf8;
        }
    }
    iconv_close(toUtf8);
    iconv_close(fromUtf8);
    // JIS X 0208 alone has 6879 characters; the NEC and IBM extensions add more.
    EXPECT_GE(walked, 6879);
    // The whole walk as one text, as a file would hold it.
    EXPECT_EQ(tazel::SjisToUtf8(all), allUtf8);
    EXPECT_EQ(tazel::EucToSjis(tazel::SjisToEuc(all)), all);
    EXPECT_EQ(tazel::JisToSjis(tazel::SjisToJis(all)), all);
}

}  // namespace
