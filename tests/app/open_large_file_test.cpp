// Opening large files of short lines: the progress shown while the file is
// read, decoded and split into rows, Escape stopping any of them with the
// document left as it was, and
// the memory an open of a 100 MB file takes at its peak.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "main_fixture.h"

namespace tazel {
namespace {

// Shift_JIS text of short lines (kana, kanji and ASCII, 10 to 40 bytes, LF
// ends), `bytes` long at least, written to `path`.
std::size_t WriteShortLines(const std::string& path, std::size_t bytes) {
    static const char* const words[] = {"\x93\xfa\x96\x7b\x8c\xea" /* 日本語 */, "\x82\xa9\x82\xc8" /* かな */,
                                        "text", "\x83\x65\x83\x4c\x83\x58\x83\x67" /* テキスト */, " ", "<b>"};
    std::string chunk;
    for (int i = 0; chunk.size() < (1u << 20); ++i) {
        std::string line = std::to_string(i) + ":";
        for (int w = 0; w < 2 + i % 7; ++w) line += words[(i + w) % 6];
        chunk += line + "\n";
    }
    std::ofstream out(path, std::ios::binary);
    std::size_t written = 0;
    while (written < bytes) {
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        written += chunk.size();
    }
    return written;
}

class OpenLargeFileTest : public test::MainWindowTest {};

TEST_F(OpenLargeFileTest, ShowsProgressAndEscapeStopsTheReadingLeavingTheDocument) {
    const std::string small = docs.path().string() + "/small.txt";
    const std::string big = docs.path().string() + "/big.txt";
    {
        std::ofstream(small, std::ios::binary) << "keep me\r\n";
    }
    WriteShortLines(big, 3 * TFileCommands::kLoadProgressFrom);
    Start();
    Open(small);
    E().Lines().SetText("keep me\r\nedited\r\n");
    M().FileCommands().SetModified(true);
    M().RefreshStatus();
    const std::string title = host.title;

    std::vector<std::string> shown;
    host.onProcessMessages = [&] {
        shown.push_back(host.panels[0]);
        // Commands that come in meanwhile keep out of the document.
        M().RunCommand([&] { E().Lines().SetText("lost"); });
        M().Editor1KeyDown(true);
    };
    Open(big);
    host.onProcessMessages = nullptr;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "読み込み中 0% (Escで中止)");
    EXPECT_EQ(host.panels[0], "読み込みを中止しました。");
    EXPECT_EQ(Text(), "keep me\r\nedited\r\n");
    EXPECT_EQ(M().FileCommands().CurrentPath(), small);
    EXPECT_TRUE(M().FileCommands().Modified());
    EXPECT_EQ(host.title, title);
    EXPECT_FALSE(E().Searching());

    // Without Escape the file opens, the progress reaching 100%, and the
    // panel shows what it showed before.
    shown.clear();
    M().FileCommands().SetModified(false);
    M().SetPanel(0, "hint");
    host.onProcessMessages = [&] { shown.push_back(host.panels[0]); };
    Open(big);
    host.onProcessMessages = nullptr;
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "読み込み中 100% (Escで中止)");
    EXPECT_EQ(M().FileCommands().CurrentPath(), big);
    EXPECT_EQ(host.panels[0], "hint");
    EXPECT_EQ(Text().substr(0, 16), "0:\x93\xfa\x96\x7b\x8c\xea\x82\xa9\x82\xc8\r\n1:");
}

// The percentage shown, from "読み込み中 N% (Escで中止)"; -1 for another text.
int ShownPercent(const std::string& panel) {
    const std::string head = "読み込み中 ";
    if (panel.rfind(head, 0) != 0) return -1;
    return std::stoi(panel.substr(head.size()));
}

// The decoding and the split into rows go in steps too: the percentage keeps
// rising through them, and Escape in any of them leaves the document.
TEST_F(OpenLargeFileTest, EscapeWhileDecodingOrSplittingLeavesTheDocument) {
    const std::string small = docs.path().string() + "/small.txt";
    const std::string big = docs.path().string() + "/big.txt";
    {
        std::ofstream(small, std::ios::binary) << "keep me\r\n";
    }
    WriteShortLines(big, 3 * TFileCommands::kLoadProgressFrom);
    Start();

    std::vector<int> percents;
    host.onProcessMessages = [&] { percents.push_back(ShownPercent(host.panels[0])); };
    Open(big);
    ASSERT_FALSE(percents.empty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100);
    auto stepsBetween = [&](double from, double to) {
        return std::count_if(percents.begin(), percents.end(),
                             [&](int p) { return p > 100 * from && p < 100 * to; });
    };
    EXPECT_GT(stepsBetween(TFileCommands::kReadShare, TFileCommands::kDecodeShare), 1);
    EXPECT_GT(stepsBetween(TFileCommands::kDecodeShare, 1.0), 1);

    for (double at : {TFileCommands::kReadShare, TFileCommands::kDecodeShare, 0.9}) {
        SCOPED_TRACE(at);
        Open(small);
        E().Lines().SetText("keep me\r\nedited\r\n");
        M().FileCommands().SetModified(true);
        M().RefreshStatus();
        bool pressed = false;
        host.onProcessMessages = [&] {
            if (!pressed && ShownPercent(host.panels[0]) > 100 * at) {
                pressed = true;
                M().Editor1KeyDown(true);
            }
        };
        Open(big);
        host.onProcessMessages = nullptr;
        EXPECT_TRUE(pressed);
        EXPECT_EQ(host.panels[0], "読み込みを中止しました。");
        EXPECT_EQ(Text(), "keep me\r\nedited\r\n");
        EXPECT_EQ(M().FileCommands().CurrentPath(), small);
        EXPECT_TRUE(M().FileCommands().Modified());
        EXPECT_FALSE(E().Searching());
        M().FileCommands().SetModified(false);
    }
}

TEST_F(OpenLargeFileTest, SmallFilesOpenWithoutLettingEventsThrough) {
    const std::string path = docs.path().string() + "/a.txt";
    WriteShortLines(path, TFileCommands::kLoadProgressFrom / 4);
    Start();
    int pumped = 0;
    host.onProcessMessages = [&] { ++pumped; };
    Open(path);
    EXPECT_EQ(pumped, 0);
    EXPECT_EQ(M().FileCommands().CurrentPath(), path);
}

// N of "折り返し中 N% (Escで中止)"; -1 for another text.
int WrapPercent(const std::string& panel) {
    const std::string head = "折り返し中 ", tail = "% (Escで中止)";
    if (panel.rfind(head, 0) != 0 || panel.size() < head.size() + tail.size() + 1 ||
        panel.compare(panel.size() - tail.size(), tail.size(), tail) != 0)
        return -1;
    return std::stoi(panel.substr(head.size(), panel.size() - head.size() - tail.size()));
}

// Switching word wrap on for a large file: progress in the first panel while
// the lines are cut, events let through with input kept out, and Escape
// leaving rows, text, undo and the wrap mode as they were.
TEST_F(OpenLargeFileTest, WrappingALargeFileShowsProgressAndEscapeLeavesItAsItWas) {
    const std::string big = docs.path().string() + "/long.txt";
    {
        // Lines of about 200 bytes: each becomes three rows at width 80.
        std::string line;
        while (line.size() < 200) line += "\x93\xfa\x96\x7b\x8c\xea\x82\xcc text ";
        std::ofstream out(big, std::ios::binary);
        for (std::size_t written = 0; written < (4u << 20); written += line.size() + 2) out << line << "\r\n";
    }
    Start();
    TMainSettings s = M().Settings();
    s.WordWrap = false;
    M().Editor1().ApplySettings(s);
    Open(big);
    M().Editor1().SetSelTextBuf("x");
    const int rows = E().Document().Count();
    const std::string text = Text();
    ASSERT_TRUE(E().CanUndo());
    M().WrapProgress().ShowAfter = std::chrono::seconds(0);
    M().SetPanel(0, "hint");

    std::vector<std::string> shown;
    host.onProcessMessages = [&] {
        shown.push_back(host.panels[0]);
        EXPECT_TRUE(E().Searching());
        M().RunCommand([&] { E().Lines().SetText("lost"); });
        if (shown.size() == 2) M().Editor1KeyDown(true);
    };
    s.WordWrap = true;
    M().Editor1().ApplySettings(s);
    host.onProcessMessages = nullptr;
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(WrapPercent(shown[0]), 25);
    EXPECT_EQ(host.panels[0], "折り返しを中止しました。");
    EXPECT_FALSE(E().Document().WordWrap());
    EXPECT_EQ(E().Document().Count(), rows);
    EXPECT_EQ(Text(), text);
    EXPECT_TRUE(E().CanUndo());
    EXPECT_FALSE(E().Searching());

    // Without Escape the rows are cut, the progress rises, and the panel
    // shows what it showed before.
    shown.clear();
    M().SetPanel(0, "hint");
    host.onProcessMessages = [&] { shown.push_back(host.panels[0]); };
    M().Editor1().ApplySettings(s);
    host.onProcessMessages = nullptr;
    ASSERT_GE(shown.size(), 4u);
    for (std::size_t k = 1; k < shown.size(); ++k) EXPECT_GT(WrapPercent(shown[k]), WrapPercent(shown[k - 1]));
    EXPECT_EQ(shown.back(), "折り返し中 100% (Escで中止)");
    EXPECT_EQ(host.panels[0], "hint");
    EXPECT_TRUE(E().Document().WordWrap());
    EXPECT_GT(E().Document().Count(), 2 * rows);
    EXPECT_EQ(Text(), text);

    // A rewrap quicker than the delay shows nothing and lets nothing through.
    M().WrapProgress().ShowAfter = std::chrono::hours(1);
    int pumped = 0;
    host.onProcessMessages = [&] { ++pumped; };
    s.WrapByte = 60;
    M().Editor1().ApplySettings(s);
    host.onProcessMessages = nullptr;
    EXPECT_EQ(pumped, 0);
    EXPECT_EQ(host.panels[0], "hint");
    EXPECT_GT(E().Document().Count(), 3 * rows);  // 210-byte lines: four rows each at width 60

    // Several wrap options changed at once rewrap the document once: the
    // progress rises to 100% a single time.
    M().WrapProgress().ShowAfter = std::chrono::seconds(0);
    shown.clear();
    host.onProcessMessages = [&] { shown.push_back(host.panels[0]); };
    s.WrapByte = 70;
    s.LeadOn = !s.LeadOn;
    s.WBreakOn = !s.WBreakOn;
    s.FPuncOn = !s.FPuncOn;
    M().Editor1().ApplySettings(s);
    host.onProcessMessages = nullptr;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "折り返し中 100% (Escで中止)"), 1) << shown.size();
    EXPECT_EQ(E().Document().WrapOption().WrapByte(), 70);
    EXPECT_EQ(E().Document().WrapOption().WordBreak(), s.WBreakOn);

    // Switching wrap off with other options changed cuts nothing on the way.
    shown.clear();
    host.onProcessMessages = [&] { shown.push_back(host.panels[0]); };
    s.WordWrap = false;
    s.WrapByte = 90;
    M().Editor1().ApplySettings(s);
    host.onProcessMessages = nullptr;
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(E().Document().WordWrap());
    EXPECT_EQ(E().Document().Count(), rows);
    EXPECT_EQ(Text(), text);
}

// Kilobytes of a "Vm..." line of /proc/self/status; -1 when missing.
long StatusKb(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
    return -1;
}

TEST_F(OpenLargeFileTest, AHundredMegabyteFilePeaksUnderTwiceItsSize) {
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed blocks back in its quarantine (256 MB),
    // so the stepped load's freed pieces are not reused there: the figure
    // means something only in the ordinary build, where this test runs too.
    GTEST_SKIP() << "memory figures are not those of the program under AddressSanitizer";
#endif
    const std::string path = docs.path().string() + "/big.txt";
    const std::size_t size = WriteShortLines(path, 100u << 20);
    Start();
    const long before = StatusKb("VmRSS");
    if (before < 0) GTEST_SKIP() << "no /proc/self/status";
    // Lowers the recorded peak to the present size (Linux 4.0 on); where
    // that is refused, the peak of this fresh process is still near it.
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";
    }
    Open(path);
    ASSERT_EQ(M().FileCommands().CurrentPath(), path);
    const long peak = StatusKb("VmHWM");
    const double grown = static_cast<double>(peak - before) * 1024;
    // The window itself takes about 40 MB before any file (bench/startup.sh
    // measures it); what the open adds must leave the whole under twice the
    // file.
    const double allowed = 2.0 * static_cast<double>(size) - 40e6;
    std::printf("open of %zu bytes: %.1f MB above the %.1f MB before (%.2f x the file; allowed %.1f MB)\n", size,
                grown / 1e6, before * 1024 / 1e6, grown / static_cast<double>(size), allowed / 1e6);
    EXPECT_LT(grown, allowed);
}

}  // namespace
}  // namespace tazel
