// Grep: the reader's character stream, the block scanners against the
// one-character-at-a-time search, anchors at file ends, line ends, zero
// bytes, Shift_JIS trail bytes, cancel, unreadable files and the extension
// filter.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <fstream>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../platform/temp_dir.h"
#include "jcode/file_text.h"
#include "jcode/kanji_code.h"
#include "platform/cp932.h"
#include "search/grep.h"
#include "search/txt_file.h"
#include "sjis_text.h"

namespace tazel {
namespace {

using test::Sjis;
using test::TempDir;
using Rows = std::vector<std::pair<int, std::string>>;

enum class Mode { Fast, Slow };

Rows GrepFile(TGrep& g, const std::string& path, Mode mode = Mode::Fast) {
    Rows rows;
    g.OnMatch = [&rows](TGrep&, RE_LineInfo_t& info) { rows.emplace_back(info.LineNo, info.Line); };
    if (mode == Mode::Fast)
        g.Grep(path);
    else if (g.UsesString())
        g.GrepByStringSlow(path);
    else
        g.GrepByDFASlow(path);
    return rows;
}

struct Case {
    const char* name;
    std::string text;
    std::string pattern;
    bool fuzzy;
    Rows expected;
};

class GrepCases : public ::testing::TestWithParam<Case> {};

// Every case is run by the block scanner and by the character-stream
// search, with blocks of many sizes so that lines, CR LF pairs and
// double-byte characters fall across block ends.
TEST_P(GrepCases, ReportsTheLinesWhereAMatchStarts) {
    const Case& c = GetParam();
    TempDir dir;
    auto path = dir.Write("f.txt", c.text).string();
    TGrep g;
    g.SetUseFuzzyCharDic(c.fuzzy);
    g.SetRegExp(c.pattern);
    for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, TTxtFile::kBlockSize}) {
        g.BlockSize = block;
        EXPECT_EQ(GrepFile(g, path, Mode::Fast), c.expected) << "block " << block;
        EXPECT_EQ(GrepFile(g, path, Mode::Slow), c.expected) << "slow, block " << block;
    }
}

const std::string kTrailA = "\x83\x61";     // a katakana whose trail byte is 'a'
const std::string kTrailYen = "\x83\x5c";   // ソ: trail byte is the backslash

INSTANTIATE_TEST_SUITE_P(
    Grep, GrepCases,
    ::testing::Values(
        Case{"HeadAnchorOnFirstLine", "abcd\nxabc\nabc", "^abc", false, {{1, "abcd"}, {3, "abc"}}},
        Case{"TailAnchorOnLastLineWithoutBreak", "abc\nabcx\nzabc", "abc$", false, {{1, "abc"}, {3, "zabc"}}},
        Case{"TailAnchorWithDfa", "abc\nabcx\nzabc", "[a]bc$", false, {{1, "abc"}, {3, "zabc"}}},
        Case{"DollarAloneEveryLineButNoneAfterTheLast", "a\n\nb", "$", false, {{1, "a"}, {2, ""}, {3, "b"}}},
        Case{"CrOnlyLineNumbers", "a\rb\rcab\r", "b", false, {{2, "b"}, {3, "cab"}}},
        Case{"CrLfWithoutCr", "x\r\nab\r\n\r\nzab", "ab", false, {{2, "ab"}, {4, "zab"}}},
        Case{"MixedLineEnds", "a\r\r\nb\n\rb", "b", false, {{3, "b"}, {5, "b"}}},
        Case{"ZeroBytesAsBlanks", std::string("a\0b\nab\0", 7), "a b", false, {{1, "a b"}}},
        Case{"ZeroByteLineEnd", std::string("ab\0", 3), "b $", false, {{1, "ab "}}},
        Case{"StarNeverCountsTheEmptyMatch", "xyz\nbab\n\nc a", "a*", false, {{2, "bab"}, {4, "c a"}}},
        Case{"EmptyPatternNothing", "abc\n\n", "", false, {}},
        Case{"EachLineOnce", "aaa aaa\na", "a", false, {{1, "aaa aaa"}, {2, "a"}}},
        Case{"TrailByteNotReportedString", kTrailA + "\nba\n" + kTrailA + "a", "a", false, {{2, "ba"}, {3, kTrailA + "a"}}},
        Case{"TrailByteNotReportedDfa", kTrailA + "1\nba1\n", "a[0-9]", false, {{2, "ba1"}}},
        Case{"TrailBackslash", kTrailYen + "n\n\\n", "\\\\n", false, {{2, "\\n"}}},
        Case{"DoubleByteAfterLeadRun", "\x83\x83\x83\x61" "a\n", "a", false, {{1, "\x83\x83\x83\x61" "a"}}},
        Case{"LoneLeadKeepsTheLineBreak", "\x83\nab\n", "ab", false, {{2, "ab"}}},
        Case{"MatchAcrossLinesBelongsToItsStart", "xab\ncd\nb\nc", "b\\nc", false, {{1, "xab"}, {3, "b"}}},
        Case{"NeedleLongerThanTheDataReadSoFar", "Abc\nxabc\r\r", "bc\\nxab", false, {{1, "Abc"}}},
        Case{"MatchStartingWithLfBelongsToTheNextLine", "ab\ncd\nx\n", "\\nc", false, {{2, "cd"}}},
        Case{"FuzzyFindsBothWidthsAndCases", "ABC\n" + Sjis("ＡＢＣ") + "\nabd\n", "abc", true,
             {{1, "ABC"}, {2, Sjis("ＡＢＣ")}}},
        Case{"CaseSensitiveWithoutFuzzy", "ABC\n" + Sjis("ＡＢＣ") + "\nabc\n", "abc", false, {{3, "abc"}}},
        Case{"JapaneseWord", Sjis("今日は晴れ\n明日は雨\n晴れのち雨"), Sjis("晴れ"), false,
             {{1, Sjis("今日は晴れ")}, {3, Sjis("晴れのち雨")}}},
        Case{"NumberPattern", "v1.2\n3.\n.4\nx 10.25 y", "[0-9]+\\.[0-9]+", false, {{1, "v1.2"}, {4, "x 10.25 y"}}},
        // Patterns looked for by a literal every match holds: on a trail
        // byte it is no hit; anchors take the LFs around the line; fuzzy
        // patterns and those without a literal are searched whole.
        Case{"LiteralOnATrailByte", kTrailA + "1\nxa1\n" + kTrailA + "a1", "a+[0-9]", false,
             {{2, "xa1"}, {3, kTrailA + "a1"}}},
        Case{"LiteralAcrossATrailByte", kTrailYen + kTrailYen + "n\nx\\n", "[nx]\\\\n", false, {{2, "x\\n"}}},
        Case{"LiteralWithAnchors", "1.5\nx1.5\n1.5x\n2.0", "^[0-9]\\.[0-9]$", false, {{1, "1.5"}, {4, "2.0"}}},
        Case{"LiteralAtTheStartAndEndOfTheText", ".5 1.\nx\n9.9", "[0-9]\\.[0-9]", false, {{3, "9.9"}}},
        Case{"FuzzyNumberStandsAside", Sjis("1．５\n1.5\n1.x"), "[0-9]+\\.5", true, {{1, Sjis("1．５")}, {2, "1.5"}}},
        Case{"NoRequiredLiteral", "ab\n12\n", "[0-9]+", false, {{2, "12"}}},
        Case{"FuzzyKatakana", Sjis("テキスト\nﾃｷｽﾄ\nてきすと\nテクスト"), Sjis("テキスト"), true,
             {{1, Sjis("テキスト")}, {2, Sjis("ﾃｷｽﾄ")}, {3, Sjis("てきすと")}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Random texts over bytes that stress the stream rules (CR, LF, zero, lead
// bytes, trail values equal to pattern characters): the block scanners must
// report exactly what the character-stream search reports.
TEST(Grep, BlockScannerAgreesWithCharacterStream) {
    const std::string alphabet = std::string("ab1.\r\n\n \0", 9) + "\x83\x61\x5c\x82\xa0\xe0";
    const char* patterns[] = {"a", "ab", "^a", "a$", "b\\na", "[0-9]+\\.[0-9]*", "a*b", "(a|\\x83\\x61)b?", "^$",
                              "\\x83a", "\\x82\\xa0", ".a", "[^a]b"};
    std::mt19937 rng(12345);
    TempDir dir;
    for (int round = 0; round < 300; ++round) {
        std::string text;
        std::size_t n = rng() % 60;
        for (std::size_t i = 0; i < n; ++i) text += alphabet[rng() % alphabet.size()];
        auto path = dir.Write("r.txt", text).string();
        TGrep g;
        g.SetUseFuzzyCharDic(false);
        for (const char* p : patterns) {
            g.SetRegExp(p);
            g.BlockSize = 1 + rng() % 8;
            Rows slow = GrepFile(g, path, Mode::Slow);
            EXPECT_EQ(GrepFile(g, path, Mode::Fast), slow) << "pattern " << p << " block " << g.BlockSize << " text " << ::testing::PrintToString(text);
        }
    }
}

TEST(Grep, LinesLongerThanABlockAreReportedWhole) {
    TempDir dir;
    const std::string longLine = std::string(250000, 'x') + "needle" + std::string(100000, 'y');
    auto path = dir.Write("long.txt", "first\n" + longLine + "\nneedle at " + std::string(102390, 'z') + "needle\nlast").string();
    for (const char* pattern : {"needle", "ne+dle"}) {
        TGrep g;
        g.SetRegExp(pattern);
        Rows rows = GrepFile(g, path);
        ASSERT_EQ(rows.size(), 2u) << pattern;
        EXPECT_EQ(rows[0].first, 2);
        EXPECT_EQ(rows[0].second, longLine);
        EXPECT_EQ(rows[1].first, 3);
        EXPECT_EQ(rows[1].second.size(), 10u + 102390u + 6u);
    }
}

TEST(Grep, CharacterStreamOfTheReader) {
    TempDir dir;
    auto path = dir.Write("s.txt", std::string("a\r\n\x82\xa0\rb\0", 8)).string();
    bool cancel = false;
    TTxtFile f(path, cancel, {}, 2);
    EXPECT_EQ(f.ReadChar(), '\n');  // the artificial first LF
    EXPECT_EQ(f.LineCount(), 1);
    EXPECT_EQ(f.PeekChar(), 'a');
    EXPECT_EQ(f.PeekChar(), '\n');
    EXPECT_EQ(f.PeekChar(), 0x82a0);
    EXPECT_EQ(f.ReadChar(), 'a');  // the look-ahead starts again here
    EXPECT_EQ(f.PeekChar(), '\n');
    EXPECT_EQ(f.ReadChar(), '\n');
    EXPECT_EQ(f.ReadChar(), 0x82a0);
    RE_LineInfo_t info;
    f.GetThisLine(info);
    EXPECT_EQ(info.Line, "\x82\xa0");
    EXPECT_EQ(info.LineNo, 2);
    EXPECT_EQ(f.ReadChar(), '\n');
    EXPECT_EQ(f.ReadChar(), 'b');
    EXPECT_EQ(f.ReadChar(), ' ');
    EXPECT_EQ(f.ReadChar(), '\n');  // added at the end
    EXPECT_EQ(f.PeekChar(), 0);
    EXPECT_THROW(f.ReadChar(), EEndOfFile);
}

TEST(Grep, ReaderErrors) {
    TempDir dir;
    bool cancel = false;
    EXPECT_THROW(TTxtFile((dir / "missing").string(), cancel), EFileNotFound);
    EXPECT_THROW(TTxtFile(dir.Write("empty", "").string(), cancel), EEndOfFile);
    EXPECT_THROW(TTxtFile(dir.path().string(), cancel), EFileNotFound);  // a folder cannot be read
    cancel = true;
    EXPECT_THROW(TTxtFile(dir.Write("one", "x").string(), cancel), EGrepCancel);
}

TEST(Grep, EmptyFileAndNoHandlerReportNothing) {
    TempDir dir;
    TGrep g;
    g.SetRegExp("$");
    EXPECT_TRUE(GrepFile(g, dir.Write("empty", "").string()).empty());
    g.OnMatch = nullptr;
    EXPECT_NO_THROW(g.Grep(dir.Write("x", "x").string()));
}

TEST(Grep, CancelKeepsTheRowsFound) {
    TempDir dir;
    std::vector<std::string> files = {dir.Write("a.txt", "hit\nhit\nhit\nhit\n").string(),
                                      dir.Write("b.txt", "hit\n").string()};
    TGrep g;
    g.SetRegExp("hit");
    Rows rows;
    int messages = 0;
    g.ProcessMessages = [&messages] { ++messages; };
    g.OnMatch = [&rows](TGrep& sender, RE_LineInfo_t& info) {
        rows.emplace_back(info.LineNo, info.Line);
        if (rows.size() == 2) sender.Cancel = true;  // as the Stop button would
    };
    std::vector<std::string> unreadable;
    EXPECT_THROW(GrepFiles(g, files, unreadable), EGrepCancel);
    EXPECT_EQ(rows, (Rows{{1, "hit"}, {2, "hit"}}));
    EXPECT_GT(messages, 2);

    // A cancel asked for at the last line of a file is not lost at the next file.
    rows.clear();
    g.OnMatch = [&rows](TGrep& sender, RE_LineInfo_t& info) {
        rows.emplace_back(info.LineNo, info.Line);
        if (rows.size() == 4) sender.Cancel = true;
    };
    EXPECT_THROW(GrepFiles(g, files, unreadable), EGrepCancel);
    EXPECT_EQ(rows.size(), 4u);
}

TEST(Grep, UnreadableFilesDoNotStopTheSearch) {
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    std::vector<std::string> files = {dir.Write("a.txt", "hit\n").string(), (dir / "gone.txt").string(),
                                      (dir / "sub").string(), dir.Write("b.txt", "x\nhit").string()};
    TGrep g;
    g.SetRegExp("hit");
    Rows rows;
    std::vector<std::size_t> order;
    g.OnMatch = [&rows](TGrep&, RE_LineInfo_t& info) { rows.emplace_back(info.LineNo, info.Line); };
    std::vector<std::string> unreadable;
    GrepFiles(g, files, unreadable, [&order](std::size_t i) { order.push_back(i); });
    EXPECT_EQ(rows, (Rows{{1, "hit"}, {2, "hit"}}));
    EXPECT_EQ(unreadable, (std::vector<std::string>{files[1], files[2]}));
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3}));
}

// A name listed as a regular file and then replaced by a pipe must not hang
// the search at its open or its first read: it joins the unreadable files.
TEST(Grep, FileReplacedByAPipeAfterListingDoesNotBlock) {
    TempDir dir;
    std::vector<std::string> files = {dir.Write("a.txt", "hit\n").string(), dir.Write("b.txt", "hit\n").string(),
                                      dir.Write("c.txt", "x\nhit\n").string()};
    std::filesystem::remove(files[1]);
    ASSERT_EQ(mkfifo(files[1].c_str(), 0600), 0);
    TGrep g;
    g.SetRegExp("hit");
    Rows rows;
    g.OnMatch = [&rows](TGrep&, RE_LineInfo_t& info) { rows.emplace_back(info.LineNo, info.Line); };
    std::vector<std::string> unreadable;
    auto run = std::async(std::launch::async, [&] { GrepFiles(g, files, unreadable); });
    if (run.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Blocked: open the other end so that the search can end, then fail.
        int w = open(files[1].c_str(), O_WRONLY);
        if (w >= 0) close(w);
        run.wait();
        FAIL() << "grep blocked on a pipe";
    }
    run.get();
    EXPECT_EQ(rows, (Rows{{1, "hit"}, {2, "hit"}}));
    EXPECT_EQ(unreadable, (std::vector<std::string>{files[1]}));
}

// Stop must work inside one long line: the reader lets events through and
// reads the cancel flag after every block, also while no line has ended.
TEST(Grep, CancelInsideALongLine) {
    TempDir dir;
    const std::string path = dir.Write("long.txt", std::string(1 << 20, 'a') + "b\n").string();
    for (const char* pattern : {"ab", "a[b]", "b.*c"}) {
        TGrep g;
        g.BlockSize = 4096;
        g.SetRegExp(pattern);
        int calls = 0;
        g.ProcessMessages = [&] {
            if (++calls == 20) g.Cancel = true;
        };
        Rows rows = {};
        g.OnMatch = [&rows](TGrep&, RE_LineInfo_t& info) { rows.emplace_back(info.LineNo, info.Line); };
        EXPECT_THROW(g.Grep(path), EGrepCancel) << pattern;
        EXPECT_TRUE(rows.empty()) << pattern;
    }
}

// Each file is read in the code opening it would choose; hits are reported
// with the file's own line numbers, the line as program text and, when
// asked for, as the file's bytes.
TEST(Grep, FilesInEveryCode) {
    TempDir dir;
    // "うん" decides EUC-JP early in that file, as recognition needs.
    const std::string u8 = "うん一行目\r\nパッケージの説明\r\n三行目 パッケージ\r\n";
    const std::string sjis = Sjis(u8);
    struct File {
        const char* name;
        std::string bytes;
        const char* label;
    } files[] = {
        {"sjis.txt", sjis, "SJIS"},
        {"utf8.txt", u8, "UTF-8N"},
        {"utf8bom.txt", "\xEF\xBB\xBF" + u8, "UTF-8"},
        {"euc.txt", SjisToEuc(sjis), "EUC"},
        {"jis.txt", SjisToJis(sjis), "JIS"},
        {"utf16.txt", SjisToUtf16FileBytes(sjis), "Unicode"},
    };
    const std::string word = Sjis("パッケージ");
    for (const char* pattern : {"パッケージ", "パッケ[ー]ジ"}) {
        for (const File& f : files) {
            TGrep g;
            g.SetRegExp(Sjis(pattern));
            g.WantFileBytes = true;
            Rows rows;
            std::vector<std::string> raw;
            g.OnMatch = [&](TGrep&, RE_LineInfo_t& info) {
                rows.emplace_back(info.LineNo, info.Line);
                raw.push_back(info.FileBytes);
            };
            g.Grep(dir.Write(f.name, f.bytes).string());
            EXPECT_EQ(g.FileCodeLabel(), f.label) << f.name;
            EXPECT_EQ(rows, (Rows{{2, Sjis("パッケージの説明")}, {3, Sjis("三行目 パッケージ")}})) << f.name << " " << pattern;
            // The file's own bytes of those lines.
            const std::string& b = f.bytes;
            std::vector<std::string> want;
            if (std::string(f.label) == "Unicode") {
                const std::string second = SjisToUtf16FileBytes(Sjis("パッケージの説明")).substr(2);
                const std::string third = SjisToUtf16FileBytes(Sjis("三行目 パッケージ")).substr(2);
                want = {second, third};
            } else {
                std::vector<std::string> lines;
                std::size_t from = std::string(f.label) == "UTF-8" ? 3 : 0;
                for (std::size_t at; (at = b.find("\r\n", from)) != std::string::npos; from = at + 2)
                    lines.push_back(b.substr(from, at - from));
                want = {lines[1], lines[2]};
            }
            EXPECT_EQ(raw, want) << f.name;
        }
    }
    // Taken as Shift_JIS, the UTF-8 file has no hit.
    TGrep g;
    g.SetRegExp(word);
    g.RecogniseCodes = false;
    EXPECT_TRUE(GrepFile(g, (dir / "utf8.txt").string()).empty());
}

// A plain string in a UTF-8 file is looked for in the file's own bytes and
// only the lines holding it are decoded: the lines, their numbers and their
// file bytes are what decoding the whole file gives, whatever the line
// breaks (LF, CR LF, lone CR), zero bytes, extension characters, and where
// the hits fall (first and last line, several in a line, none).
TEST(Grep, PlainStringsInUtf8FilesFindWhatTheDecodedTextGives) {
    using namespace std::string_literals;
    const std::string pieces[] = {"a", " ", "パ", "ッケージ", "パッケージ", "\n", "\r\n", "\r", "\0"s,
                                  "😀", "〜", "—", "\u00A0", "é", "x y"};
    const std::string needles[] = {"パッケージ", "a", "x y", "ー", "😀", "〜a", "END"};
    std::mt19937 rng(2468);
    TempDir dir;
    for (int round = 0; round < 420; ++round) {
        std::string text;
        // The last rounds have long stretches without a hit (the break
        // counters run over thousands of blocks).
        const std::size_t n = round < 400 ? rng() % 40 : 20000 + rng() % 20000;
        for (std::size_t i = 0; i < n; ++i) text += pieces[rng() % std::size(pieces)];
        if (round >= 400) text += "\nEND";  // one hit, after the long stretch
        if (rng() % 2) text = "\xE3\x81\x82" + text;  // at least one character past ASCII
        const std::string path = dir.Write("u.txt", text).string();
        for (const std::string& needle : needles) {
            auto run = [&](bool sparse) {
                TGrep g;
                g.SetUseFuzzyCharDic(false);
                // Through the extension table, for the characters without a
                // code page 932 form of their own.
                g.SetRegExp(Utf8ToCp932(needle));
                g.SparseUtf8 = sparse;
                g.WantFileBytes = true;
                g.BlockSize = 1 + rng() % 16;
                std::vector<std::tuple<int, std::string, std::string>> rows;
                g.OnMatch = [&](TGrep&, RE_LineInfo_t& info) { rows.emplace_back(info.LineNo, info.Line, info.FileBytes); };
                g.Grep(path);
                return std::pair(rows, g.FileCodeLabel());
            };
            const auto whole = run(false), sparse = run(true);
            ASSERT_EQ(sparse, whole) << needle << " in " << ::testing::PrintToString(text);
        }
    }
}

// Patterns whose every match holds ASCII bytes read only the lines of a
// UTF-8 file that hold them: the hits are those of the whole text.
TEST(Grep, PatternsInUtf8FilesFindWhatTheDecodedTextGives) {
    using namespace std::string_literals;
    const std::string pieces[] = {"1", "2.", ".", "a", " ", "パ", "ッケージ", "\n", "\r\n", "\r", "\0"s, "😀",
                                  "〜", "é", "x y", "１", "．"};
    const char* patterns[] = {"[0-9]+\\.[0-9]+", "^[0-9]\\.", "a[0-9]$", "x y+", "ッ?ケ[^a]*a", "[0-9]+"};
    std::mt19937 rng(1357);
    TempDir dir;
    for (int round = 0; round < 300; ++round) {
        std::string text = "\xE3\x81\x82";
        const std::size_t n = rng() % 40;
        for (std::size_t i = 0; i < n; ++i) text += pieces[rng() % std::size(pieces)];
        const std::string path = dir.Write("p.txt", text).string();
        for (const char* pattern : patterns) {
            for (bool fuzzy : {false, true}) {
                auto run = [&](bool sparse) {
                    TGrep g;
                    g.SetUseFuzzyCharDic(fuzzy);
                    g.SetRegExp(Utf8ToCp932(pattern));
                    g.SparseUtf8 = sparse;
                    g.WantFileBytes = true;
                    g.BlockSize = 1 + rng() % 16;
                    std::vector<std::tuple<int, std::string, std::string>> rows;
                    g.OnMatch = [&](TGrep&, RE_LineInfo_t& info) { rows.emplace_back(info.LineNo, info.Line, info.FileBytes); };
                    g.Grep(path);
                    return rows;
                };
                ASSERT_EQ(run(true), run(false)) << pattern << (fuzzy ? " fuzzy" : "") << " in " << ::testing::PrintToString(text);
            }
        }
    }
}

// The sparse read looks for the string 64 KB at a time: a hit across the
// edge of such a stretch, just before or just after it, is found once, with
// its own line number; so are hits in the stretches after.
TEST(Grep, SparseReadFindsHitsAtTheEdgesOfItsStretches) {
    TempDir dir;
    const std::string needle = "パッケージ";
    for (std::size_t k = 0; k <= needle.size() + 1; ++k) {
        std::string text = "\xE3\x81\x82\n";
        text += std::string(65536 - text.size() - k, 'a');
        text += needle + "\n" + std::string(70000, 'b') + "\n" + needle + "x\n";
        const std::string path = dir.Write("edge.txt", text).string();
        TGrep g;
        g.SetRegExp(Utf8ToCp932(needle));
        g.WantFileBytes = true;
        g.BlockSize = 4096;  // under the stretch, which is then 64 KB
        std::vector<std::pair<int, std::string>> rows;
        g.OnMatch = [&](TGrep&, RE_LineInfo_t& info) { rows.emplace_back(info.LineNo, info.FileBytes); };
        g.Grep(path);
        ASSERT_EQ(rows.size(), 2u) << k;
        EXPECT_EQ(rows[0], std::pair(2, std::string(65536 - 4 - k, 'a') + needle)) << k;
        EXPECT_EQ(rows[1], std::pair(4, needle + "x")) << k;
    }
}

TEST(Grep, UnreadableMessageListsTenNamesThenTheCount) {
    std::vector<std::string> names;
    for (int i = 1; i <= 12; ++i) names.push_back("/d/f" + std::to_string(i));
    std::string m = grep_msg::Unreadable(names);
    EXPECT_NE(m.find("12 件"), std::string::npos);
    EXPECT_NE(m.find("/d/f10\n"), std::string::npos);
    EXPECT_EQ(m.find("/d/f11"), std::string::npos);
    EXPECT_NE(m.find("ほか 2 件"), std::string::npos);
    std::string two = grep_msg::Unreadable({"/a", "/b"});
    EXPECT_NE(two.find("\n/a\n/b"), std::string::npos);
    EXPECT_EQ(two.find("ほか"), std::string::npos);
    EXPECT_EQ(grep_msg::FolderNotFound("/x"), "ディレクトリ \"/x\" が見つかりません。");
}

TEST(Grep, ExtensionFilter) {
    const std::vector<std::string> files = {"/d/a.txt", "/d/b.HTM", "/d/c.html", "/d/d.TXT", "/d/noext",
                                            "/d.x/e", "/d/f.css"};
    struct {
        const char* ext;
        std::vector<std::string> expected;
    } cases[] = {
        {"", files},
        {"txt;TXT", {"/d/a.txt", "/d/d.TXT", "/d/a.txt", "/d/d.TXT"}},  // each named twice
        {"html;htm", {"/d/c.html", "/d/b.HTM"}},                          // grouped by the box's order
        {"htm;html;css;txt;", {"/d/b.HTM", "/d/c.html", "/d/f.css", "/d/a.txt", "/d/d.TXT"}},
        {"ht", {}},
        {"x", {}},  // a dot in a folder name is no extension
    };
    for (const auto& c : cases) EXPECT_EQ(SelectGrepFiles(files, c.ext), c.expected) << c.ext;
}

}  // namespace
}  // namespace tazel
