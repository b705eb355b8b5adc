// The compact layout of the row store: row bytes packed in one word (short
// rows inline, long ones through a record), the start offsets kept in four
// bytes until the text passes 4 GiB, and the rarely used fields (free
// integer, state text, second packed word) in side arrays that must follow
// every insertion, removal and swap of rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/row_store.h"

namespace tazel {
namespace {

using detail::RowStore;
using detail::ShiftedIndex;

std::string Filled(std::size_t n, char c) {
    std::string s(n, c);
    if (n > 0) s.back() = 'z';  // the last byte shows a cut-short view
    return s;
}

// The lines of `text` found one byte at a time.
std::vector<std::string> LinesByBytes(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

TEST(RowLayout, LineScannerSplitsAtEveryKindOfBreakWhereverTheBlocksEnd) {
    // Breaks around the 64-byte blocks the scanner looks at, runs of empty
    // lines (many breaks in one block, more than it lists at a time), and
    // texts with and without a final break.
    std::vector<std::string> texts = {"", "a", "\n", "\r", "\r\n", "\n\r", "a\r\rb", "a\r\n\r\nb\n",
                                      std::string(63, 'x') + "\r\nyy", std::string(63, 'x') + "\rz",
                                      std::string(64, 'x') + "\n", std::string(127, 'x') + "\r\n",
                                      std::string(1000, '\n'), std::string(1000, '\r'), std::string(500, 'q')};
    std::string crlf;
    for (int i = 0; i < 700; ++i) crlf += std::string(static_cast<std::size_t>(i % 7), 'k') + "\r\n";
    texts.push_back(crlf);
    std::string mixed;
    for (int i = 0; i < 3000; ++i) mixed += std::string(static_cast<std::size_t>(i * 37 % 90), 'm') + "\n\r\r\n"[i % 3 + (i % 5 == 0)];
    texts.push_back(mixed);
    for (const bool baseline : {false, true})
    for (const std::string& text : texts) {
        detail::LineScanner::UseBaselineOnly(baseline);
        std::vector<std::string> lines;
        detail::LineScanner scanner(text);
        std::string_view line;
        while (scanner.Next(line)) {
            lines.emplace_back(line);
            // A line lies in the text, and the walk is past it and its break.
            ASSERT_GE(line.data(), text.data());
            ASSERT_LE(static_cast<std::size_t>(line.data() - text.data()) + line.size(), scanner.Position());
        }
        EXPECT_EQ(scanner.Position(), text.size());
        EXPECT_EQ(lines, LinesByBytes(text)) << "text of " << text.size() << " bytes, baseline " << baseline;
    }
    detail::LineScanner::UseBaselineOnly(false);
}

TEST(RowLayout, RowsOfEveryLengthKeepTheirBytesWhetherBorrowedOrOwned) {
    // Around the largest length kept inline, and far above it.
    const std::vector<std::size_t> lengths = {0, 1, 16383, 16384, 70000};
    for (std::size_t n : lengths) {
        SCOPED_TRACE(n);
        const std::string row = Filled(n, 'a');
        RowStore s;
        s.Build(std::make_unique<std::string>(row + "\nnext\n"));
        ASSERT_EQ(s.size(), 2u);
        EXPECT_EQ(s.Text(0), row);
        EXPECT_FALSE(s[0].OwnsText());
        EXPECT_EQ(s.Text(1), "next");
        EXPECT_EQ(s.RowStart(1), static_cast<int64_t>(n + 2));

        // Owned text of the same length, then back to a short row: the
        // totals follow, and the long record goes with the row.
        const std::string owned = Filled(n, 'b');
        s.SetText(0, owned);
        EXPECT_EQ(s.Text(0), owned);
        EXPECT_EQ(s[0].OwnsText(), n > 0);
        EXPECT_EQ(s.TextBytes(), n + 4);
        s.SetText(1, s.Text(0));  // a copy of another row's own bytes
        EXPECT_EQ(s.Text(1), owned);
        s.SetText(0, "x");
        EXPECT_EQ(s.Text(0), "x");
        EXPECT_EQ(s.TextBytes(), n + 1);
        EXPECT_EQ(s.RowStart(1), 3);

        // Moving rows about moves the bytes, not copies of them.
        s.Insert(0, 1);
        s.Swap(0, 2);
        EXPECT_EQ(s.Text(0), owned);
        EXPECT_EQ(s.Text(2), "");
        s.Erase(0, 1);
        EXPECT_EQ(s.Text(0), "x");
    }
}

TEST(RowLayout, StartOffsetsStayExactAcrossFourGibibytes) {
    constexpr int64_t k4G = int64_t{1} << 32;
    ShiftedIndex idx;
    idx.InsertRun(0, 0, 6, 1000);  // 0, 1000, ..., 5000
    EXPECT_EQ(idx.EntryBytes(), 4u);
    // A pending shift below 4 GiB keeps four-byte entries, even where the
    // stored value wraps around.
    idx.ShiftFrom(3, k4G - 6000);
    EXPECT_EQ(idx.EntryBytes(), 4u);
    EXPECT_EQ(idx.Value(5), k4G - 1000);
    idx.ShiftFrom(1, 10);  // moves the pending step over entries 1 and 2
    EXPECT_EQ(idx.Value(1), 1010);
    EXPECT_EQ(idx.Value(3), k4G - 2990);

    // Past 4 GiB every entry becomes eight bytes, with its value.
    idx.ShiftFrom(4, 5000);
    EXPECT_EQ(idx.EntryBytes(), 8u);
    const std::vector<int64_t> want = {0, 1010, 2010, k4G - 2990, k4G + 3010, k4G + 4010};
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(idx.Value(i), want[i]) << i;
    EXPECT_EQ(idx.LowerBound(k4G), 4u);
    idx.InsertRun(6, k4G + 9000, 2, 2);
    EXPECT_EQ(idx.Value(7), k4G + 9002);
    idx.Erase(1, 2);
    idx.ShiftFrom(1, 5000 - k4G);
    EXPECT_EQ(idx.Value(1), 2010);
    EXPECT_EQ(idx.Value(2), 8010);
    EXPECT_EQ(idx.Value(5), 14002);
}

TEST(RowLayout, SideFieldsFollowTheirRows) {
    RowStore s;
    s.Build(std::make_unique<std::string>("r0\nr1\nr2\nr3\n"));
    EXPECT_EQ(s.Extra(1), 0u);
    EXPECT_EQ(s.Data(1), 0);
    s.SetExtra(1, 0x70000u);
    s.SetData(2, -5);
    s.SetStateText(3, "<<EOT");

    s.Insert(0, 2);  // new rows start with nothing
    EXPECT_EQ(s.Extra(0), 0u);
    EXPECT_EQ(s.Data(1), 0);
    EXPECT_EQ(s.StateText(0), "");
    EXPECT_EQ(s.Extra(3), 0x70000u);
    EXPECT_EQ(s.Data(4), -5);
    EXPECT_EQ(s.StateText(5), "<<EOT");

    s.Swap(3, 5);
    EXPECT_EQ(s.Text(3), "r3");
    EXPECT_EQ(s.StateText(3), "<<EOT");
    EXPECT_EQ(s.Extra(5), 0x70000u);
    EXPECT_EQ(s[5].extra, 0x70000u);

    s.Erase(0, 4);  // r0, r3 and two empty rows go
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s.Text(0), "r2");
    EXPECT_EQ(s.Data(0), -5);
    EXPECT_EQ(s.Text(1), "r1");
    EXPECT_EQ(s.Extra(1), 0x70000u);
    EXPECT_EQ(s.StateText(1), "");

    // Copying a row copies its side fields too.
    s.CopyItem(1, s[0]);
    EXPECT_EQ(s.Data(1), -5);
    EXPECT_EQ(s.Extra(1), 0u);
}

}  // namespace
}  // namespace tazel
