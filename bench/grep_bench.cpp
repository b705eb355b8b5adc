// Grep benchmark: a tree of 1000 Shift_JIS files (100 MB in all) searched
// for a Japanese word, a number pattern and a five-character katakana word
// with the fuzzy dictionary, by TGrep and, in the same run, by
// `LC_ALL=C grep -rn` and `rg -n -E shift_jis` as subprocesses whose output
// is read through a pipe; and the same files in UTF-8 by TGrep, GNU grep and
// ripgrep. The text is generated, or with TAZEL_BENCH_FILE the real text of
// bench/real_corpus.sh (a Shift_JIS file) cut at line ends into the 1000
// files. With --compare the outputs are compared line for line first
// (sorted, since grep and rg list files in their own order).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "search/file_list_up.h"
#include "search/grep.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using tazel::Utf8ToCp932;

// One hundred MiB over 1000 files gives 104,857 bytes per generated file. The byte rates report
// this nominal total, not the sizes actually written.
constexpr int kFiles = 1000;
constexpr std::size_t kTotalBytes = 100u << 20;

// The process id in the name keeps two runs on one machine apart. The UTF-8 tree is a sibling, not
// a subdirectory, so walking g_root never reaches it.
fs::path g_root;
fs::path g_rootUtf8;  // the same files in UTF-8

// One query spelled three ways. `ours` is the Shift_JIS pattern for TGrep, grepPat is the same
// bytes for byte-wise grep, and rgPat is the UTF-8 form for rg.
struct Search {
    const char* name;
    std::string ours;      // pattern, Shift_JIS
    bool fuzzy;
    std::string grepPat;   // for LC_ALL=C grep -E, Shift_JIS bytes
    std::string rgPat;     // for rg, UTF-8
};
// Filled by Generate and indexed by the `which` argument of every benchmark.
std::vector<Search> g_searches;

// The real text cut into the files of the tree, at line ends.
void CutRealText(const std::string& text) {
    // Each cut runs on to the first newline at or after pos + per, so each file holds whole lines.
    // For a 10,000,000-byte text, per is 10,000, and the first file ends just after the first
    // newline at or past byte 10,000. The last file takes whatever remains.
    const std::size_t per = text.size() / kFiles;
    std::size_t pos = 0;
    for (int i = 0; i < kFiles; ++i) {
        std::size_t end = text.size();
        if (i + 1 < kFiles) {
            end = text.find('\n', std::min(text.size(), pos + per));
            // With no newline left, the part runs to the end of the text, and later files get
            // empty parts.
            end = end == std::string::npos ? text.size() : end + 1;
        }
        const fs::path rel = fs::path("d" + std::to_string(i % 10)) / ("f" + std::to_string(i) + ".txt");
        fs::create_directories((g_root / rel).parent_path());
        fs::create_directories((g_rootUtf8 / rel).parent_path());
        const std::string part = text.substr(pos, end - pos);
        std::ofstream(g_root / rel, std::ios::binary) << part;
        // The UTF-8 copy is converted from the same Shift_JIS part, so both trees hold the same
        // lines under the same relative paths.
        std::ofstream(g_rootUtf8 / rel, std::ios::binary) << tazel::Cp932ToUtf8(part);
        pos = end;
    }
}

void Generate() {
    g_root = fs::temp_directory_path() / ("tazel-grep-bench-" + std::to_string(getpid()));
    fs::create_directories(g_root);
    g_rootUtf8 = g_root.string() + "-utf8";
    if (const char* real = std::getenv("TAZEL_BENCH_FILE"); real && *real) {
        std::ifstream in(real, std::ios::binary);
        if (!in) throw std::runtime_error(std::string("cannot read ") + real);
        CutRealText(std::string(std::istreambuf_iterator<char>(in), {}));
        // Patterns are turned into Shift_JIS because that is the encoding the files in g_root are
        // written in.
        const std::string word = Utf8ToCp932("ファイル"), kata = Utf8ToCp932("プログラム");
        // The preprocessor expands the katakana word with the fuzzy character dictionary into a
        // plain pattern that grep and rg can run, since they have no such dictionary.
        tazel::TREPreProcessor pre;
        pre.FuzzyCharDicList().push_back(&tazel::FuzzyCharDic());
        pre.UseFuzzyCharDic = true;
        pre.SetTargetRegExpStr(kata);
        pre.Run();
        const std::string alt = pre.ProcessedRegExpStr();
        g_searches = {
            {"literal", word, false, word, tazel::Cp932ToUtf8(word)},
            {"number", "[0-9]+\\.[0-9]+", false, "[0-9]+\\.[0-9]+", "[0-9]+\\.[0-9]+"},
            {"fuzzy", kata, true, alt, tazel::Cp932ToUtf8(alt)},
        };
        return;
    }
    // The vocabulary, converted to Shift_JIS below. " " appears twice, so a space is drawn twice
    // as often as any other word.
    const char* wordsUtf8[] = {"今日", "は", "晴れ", "です", "。", "明日", "の", "天気", "予報", "によると", "雨", "が",
                               "降る", "でしょう", "、", "東京", "大阪", "会議", "資料", "を", "作成", "しました",
                               "テキスト", "エディタ", "ファイル", "ウィンドウ", "メニュー", "設定", "表示",
                               "漢字", "変換", "文字", "コード", "html", "body", "<p>", "</p>", "the", "value",
                               " ", " ", "ソース", "能力", "表", "構造"};
    std::vector<std::string> words;
    for (const char* w : wordsUtf8) words.push_back(Utf8ToCp932(w));
    const std::string target = Utf8ToCp932("検索");
    const std::string kata[] = {Utf8ToCp932("プログラム"), Utf8ToCp932("ぷろぐらむ"), Utf8ToCp932("ﾌﾟﾛｸﾞﾗﾑ")};
    // A fixed seed gives the same tree, and so the same match counts, on every run.
    std::mt19937 rng(2026);
    const std::size_t perFile = kTotalBytes / kFiles;
    for (int i = 0; i < kFiles; ++i) {
        fs::path dir = g_root / ("d" + std::to_string(i % 10)) / ("e" + std::to_string(i % 7));
        fs::create_directories(dir);
        std::string text;
        text.reserve(perFile + 200);
        // Lines of 8 to 37 words are added until the file reaches perFile. The last line can run
        // past it, so every file is slightly over 104,857 bytes.
        while (text.size() < perFile) {
            std::size_t n = 8 + rng() % 30;
            for (std::size_t k = 0; k < n; ++k) {
                // Each draw of r in 0..999 picks what comes next. r below 4 (0.4%) adds the
                // literal word. 4 or 5 (0.2%) adds one of the three spellings of the katakana
                // word. 6 to 11 adds a decimal such as "417.38", which the number search matches.
                // 12 to 19 adds an integer alone, and the rest add a vocabulary word.
                unsigned r = rng() % 1000;
                if (r < 4) text += target;
                else if (r < 6) text += kata[rng() % 3];
                else if (r < 20) text += std::to_string(rng() % 1000) + (r < 12 ? "." + std::to_string(rng() % 100) : "");
                else text += words[rng() % words.size()];
            }
            text += '\n';
        }
        std::ofstream(dir / ("f" + std::to_string(i) + ".txt"), std::ios::binary) << text;
        // The UTF-8 file goes to the same relative place under g_rootUtf8, e.g. d3/e2/f3.txt in
        // both trees.
        fs::path udir = g_rootUtf8 / dir.lexically_relative(g_root);
        fs::create_directories(udir);
        std::ofstream(udir / ("f" + std::to_string(i) + ".txt"), std::ios::binary) << tazel::Cp932ToUtf8(text);
    }

    // The peers get the fuzzy word as the alternation our dictionary makes of it.
    tazel::TREPreProcessor pre;
    pre.FuzzyCharDicList().push_back(&tazel::FuzzyCharDic());
    pre.UseFuzzyCharDic = true;
    // The alternation is built from kata[0] only, the spelling that TGrep is given.
    pre.SetTargetRegExpStr(kata[0]);
    pre.Run();
    const std::string alt = pre.ProcessedRegExpStr();
    g_searches = {
        {"literal", target, false, target, tazel::Cp932ToUtf8(target)},
        {"number", "[0-9]+\\.[0-9]+", false, "[0-9]+\\.[0-9]+", "[0-9]+\\.[0-9]+"},
        {"fuzzy", kata[0], true, alt, tazel::Cp932ToUtf8(alt)},
    };
}

// The error_code overload keeps a failed removal from throwing. The empty checks keep a run that
// never created the trees from removing anything.
void Cleanup() {
    std::error_code ec;
    if (!g_root.empty()) fs::remove_all(g_root, ec);
    if (!g_rootUtf8.empty()) fs::remove_all(g_rootUtf8, ec);
}

// Runs argv with stdout to a pipe; returns the output (or only counts lines).
std::size_t RunPeer(const std::vector<std::string>& argv, std::string* output) {
    // The child's stdout is the pipe's write end. The child closes both original descriptors after
    // dup2, and the parent closes its write end right after spawning. With both writers closed,
    // read returns 0 as soon as the child exits, which ends the loop.
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addclose(&fa, fds[1]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The child's environment is only these two variables. LC_ALL=C makes grep match bytes, so
    // Shift_JIS patterns compare against Shift_JIS bytes unchanged.
    std::vector<std::string> env = {"LC_ALL=C", "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), envp.data()) != 0) throw std::runtime_error("spawn");
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    std::size_t lines = 0;
    static char buf[1 << 16];
    // Lines are counted by newlines in each chunk of up to 64 KiB. The output is kept only for
    // Compare, which passes a string.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) {
        lines += static_cast<std::size_t>(std::count(buf, buf + n, '\n'));
        if (output) output->append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status;
    // Reaps the child. The status is read and not used, so the result is the line count alone.
    waitpid(pid, &status, 0);
    return lines;
}

std::vector<std::string> GrepArgs(const Search& s) {
    // -r walks the tree, -n adds line numbers, and -E selects extended syntax. -e lets a pattern
    // that begins with '-' be taken as a pattern.
    return {"grep", "-rn", "-E", "-e", s.grepPat, g_root.string()};
}
std::vector<std::string> RgArgs(const Search& s) {
    // --no-config ignores any user configuration. -E shift_jis makes rg decode the files as
    // Shift_JIS, so the pattern and the printed lines are UTF-8.
    return {"rg", "--no-config", "-n", "-E", "shift_jis", "-e", s.rgPat, g_root.string()};
}

// Our search as tazel-cli grep does it, printing into a string.
std::size_t RunOurs(const Search& s, std::string* output, bool utf8 = false, const fs::path* root = nullptr) {
    tazel::TGrep grep;
    grep.SetUseFuzzyCharDic(s.fuzzy);
    grep.SetRegExp(s.ours);
    std::vector<std::string> listed;
    // true makes the listing recurse through the subdirectories.
    tazel::FileListUp((root ? *root : g_root).string(), listed, true);
    std::string out;
    out.reserve(1 << 20);
    const std::string* current = nullptr;
    std::size_t lines = 0;
    grep.OnMatch = [&](tazel::TGrep&, tazel::RE_LineInfo_t& info) {
        out += *current;
        out += ':';
        out += std::to_string(info.LineNo);
        out += ':';
        out += utf8 ? tazel::Cp932ToUtf8(info.Line) : info.Line;
        out += '\n';
        ++lines;
        // When no output is wanted, the string is cleared past 1 MiB, so memory stays bounded
        // while the cost of formatting each match is still paid.
        if (!output && out.size() > (1 << 20)) out.clear();
    };
    std::vector<std::string> unreadable;
    // The callback runs per file before that file's matches and points current into listed. The
    // pointer stays valid because listed is not changed during the search.
    tazel::GrepFiles(grep, listed, unreadable, [&](std::size_t i) { current = &listed[i]; });
    if (output) *output = std::move(out);
    // Keeps the formatting work from being removed when output is null and out is never read.
    benchmark::DoNotOptimize(out.data());
    return lines;
}

void BM_Ours(benchmark::State& state, std::size_t which) {
    std::size_t lines = 0;
    for (auto _ : state) lines = RunOurs(g_searches[which], nullptr);
    // The count from the last iteration. Every iteration searches the same tree, so each count is
    // the same.
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotalBytes));
}
void BM_OursUtf8(benchmark::State& state, std::size_t which) {
    std::size_t lines = 0;
    // The byte rate is still given against the Shift_JIS total, though the UTF-8 files are larger.
    for (auto _ : state) lines = RunOurs(g_searches[which], nullptr, false, &g_rootUtf8);
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotalBytes));
}
void BM_Grep(benchmark::State& state, std::size_t which) {
    std::size_t lines = 0;
    for (auto _ : state) lines = RunPeer(GrepArgs(g_searches[which]), nullptr);
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotalBytes));
}
// The peers on the UTF-8 tree, with the pattern in UTF-8.
std::vector<std::string> GrepUtf8Args(const Search& s) {
    // grep still runs with LC_ALL=C, so here the UTF-8 pattern is matched byte for byte against
    // UTF-8 files.
    return {"grep", "-rn", "-E", "-e", s.rgPat, g_rootUtf8.string()};
}
std::vector<std::string> RgUtf8Args(const Search& s) {
    return {"rg", "--no-config", "-n", "-e", s.rgPat, g_rootUtf8.string()};
}
void BM_GrepUtf8(benchmark::State& state, std::size_t which) {
    std::size_t lines = 0;
    for (auto _ : state) lines = RunPeer(GrepUtf8Args(g_searches[which]), nullptr);
    // Neither UTF-8 peer sets a byte rate, so only their times and line counts are reported.
    state.counters["lines"] = static_cast<double>(lines);
}
void BM_RgUtf8(benchmark::State& state, std::size_t which) {
    std::size_t lines = 0;
    for (auto _ : state) lines = RunPeer(RgUtf8Args(g_searches[which]), nullptr);
    state.counters["lines"] = static_cast<double>(lines);
}

void BM_Rg(benchmark::State& state, std::size_t which) {
    std::size_t lines = 0;
    for (auto _ : state) lines = RunPeer(RgArgs(g_searches[which]), nullptr);
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotalBytes));
}

std::vector<std::string> SortedLines(const std::string& text) {
    std::vector<std::string> v;
    // Splits on '\n'. A final newline adds no empty entry, because the loop stops once p reaches
    // the end.
    for (std::size_t p = 0; p < text.size();) {
        std::size_t e = text.find('\n', p);
        if (e == std::string::npos) e = text.size();
        v.push_back(text.substr(p, e - p));
        p = e + 1;
    }
    std::sort(v.begin(), v.end());
    return v;
}

// Our Shift_JIS lines are compared with grep's. Our lines converted to UTF-8 are compared with
// rg's, since rg prints decoded text with the same g_root paths.
void Compare() {
    for (const Search& s : g_searches) {
        std::string ours, oursUtf8, grepOut, rgOut;
        RunOurs(s, &ours);
        RunOurs(s, &oursUtf8, true);
        std::string fromUtf8Tree;
        RunOurs(s, &fromUtf8Tree, false, &g_rootUtf8);
        RunPeer(GrepArgs(s), &grepOut);
        RunPeer(RgArgs(s), &rgOut);
        auto o = SortedLines(ours), ou = SortedLines(oursUtf8), g = SortedLines(grepOut), r = SortedLines(rgOut);
        std::cout << "compare " << s.name << ": tazel " << o.size() << " lines; grep " << g.size()
                  << (o == g ? " (same lines)" : " (DIFFERENT)") << "; rg " << r.size()
                  << (ou == r ? " (same lines, in UTF-8)" : " (DIFFERENT)") << '\n';
        std::string same = fromUtf8Tree;
        // Rewrites the UTF-8 tree's paths to g_root so they can line up with our Shift_JIS
        // listing. The scan ends because each replacement removes the "-utf8" suffix that made the
        // match.
        for (std::size_t at; (at = same.find(g_rootUtf8.string())) != std::string::npos;)
            same.replace(at, g_rootUtf8.string().size(), g_root.string());
        std::cout << "  UTF-8 tree: " << SortedLines(same).size()
                  << (SortedLines(same) == o ? " lines (same lines)" : " lines (DIFFERENT)") << '\n';
        if (s.fuzzy) std::cout << "  peers' alternation: " << tazel::Cp932ToUtf8(s.grepPat) << '\n';
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool compare = false;
    std::vector<char*> args;
    // --compare is taken out before benchmark::Initialize, so the library never sees it. The rest
    // are passed on, and n is their count.
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--compare") == 0) compare = true;
        else args.push_back(argv[i]);
    }
    int n = static_cast<int>(args.size());
    // The trees and g_searches must exist before registration, since the loop below names one set
    // of benchmarks per search.
    Generate();
    try {
        if (compare) Compare();
        for (std::size_t i = 0; i < g_searches.size(); ++i) {
            std::string name = g_searches[i].name;
            // Real time is used because the peers' work happens in child processes, which this
            // process's CPU time would not include. This way all six are timed the same way.
            benchmark::RegisterBenchmark(("tazel/" + name).c_str(), BM_Ours, i)->Unit(benchmark::kMillisecond)->UseRealTime();
            benchmark::RegisterBenchmark(("tazel_utf8/" + name).c_str(), BM_OursUtf8, i)->Unit(benchmark::kMillisecond)->UseRealTime();
            benchmark::RegisterBenchmark(("grep/" + name).c_str(), BM_Grep, i)->Unit(benchmark::kMillisecond)->UseRealTime();
            benchmark::RegisterBenchmark(("rg/" + name).c_str(), BM_Rg, i)->Unit(benchmark::kMillisecond)->UseRealTime();
            benchmark::RegisterBenchmark(("grep_utf8/" + name).c_str(), BM_GrepUtf8, i)->Unit(benchmark::kMillisecond)->UseRealTime();
            benchmark::RegisterBenchmark(("rg_utf8/" + name).c_str(), BM_RgUtf8, i)->Unit(benchmark::kMillisecond)->UseRealTime();
        }
        benchmark::Initialize(&n, args.data());
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } catch (const std::exception& e) {
        std::cerr << "bench_grep: " << e.what() << '\n';
        // The temporary trees are removed on the error path as well as after a normal run.
        Cleanup();
        return 1;
    }
    Cleanup();
    return 0;
}
