// Editor search benchmark. A generated Shift_JIS document of one million
// lines (about 60 MB, Japanese prose mixed with HTML) is held by a TEditorEx
// with word wrap off. Each find benchmark puts the caret at the top and runs
// one FindNext to the only hit, on the last line; the replace benchmark runs
// ReplaceAll over 100 000 hits (one every tenth line) on a fresh copy of the
// document. As peers, GNU grep (LC_ALL=C, so bytes) searches the same text
// saved to a file for the same pattern, and sed replaces in it, as
// subprocesses with output to /dev/null, timed the same way (wall clock).
// Report medians with --benchmark_repetitions (default 5 here).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/editor_ex.h"
#include "platform/cp932.h"
#include "platform/sjis.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using tazel::Utf8ToCp932;

constexpr int kLines = 1000000;

std::string g_text;         // the document, CR LF between lines
std::string g_replaceText;  // the same with "replme" once in every tenth line
fs::path g_dir;

struct Kind {
    const char* name;
    std::string pattern;  // Shift_JIS
    tazel::TExSearchOptions options;
    std::vector<std::string> grepArgs;  // empty: no peer
};
std::vector<Kind> g_kinds;

void Generate() {
    const char* wordsUtf8[] = {"今日", "は", "晴れ", "です", "。", "明日", "の", "天気", "予報", "によると", "雨", "が",
                               "降る", "でしょう", "、", "東京", "大阪", "会議", "資料", "を", "作成", "しました",
                               "テキスト", "エディタ", "ファイル", "ウィンドウ", "メニュー", "設定", "表示", "漢字",
                               "変換", "文字", "コード", "html", "body", "<p>", "</p>", "the", "value", " ", " ",
                               "Needles", "needled", "class=\"x\"", "ﾃｷｽﾄ", "プロ", "グラフ", "Program"};
    std::vector<std::string> words;
    for (const char* w : wordsUtf8) words.push_back(Utf8ToCp932(w));
    std::mt19937 rng(12345);
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    std::string text, repl;
    text.reserve(64u << 20);
    repl.reserve(64u << 20);
    // Last line: the only hit of every kind.
    const std::string last = "<p>" + Utf8ToCp932("見つけた文字列") + " needle 77 needle42 " + Utf8ToCp932("ﾌﾟﾛｸﾞﾗﾑ") + "</p>";
    for (int i = 0; i < kLines; ++i) {
        std::string line;
        if (i == kLines - 1) {
            line = last;
        } else {
            while (line.size() < 55) line += words[pick(rng)];
        }
        text += line;
        if (i % 10 == 5) {
            // Into the middle of the line, at a character's start.
            std::size_t at = 0;
            while (at < 20) at += tazel::CharLengthAt(line, at);
            repl += line.substr(0, at);
            repl += "replme";
            repl += line.substr(at);
        } else {
            repl += line;
        }
        if (i + 1 < kLines) {
            text += "\r\n";
            repl += "\r\n";
        }
    }
    g_text = std::move(text);
    g_replaceText = std::move(repl);

    g_dir = fs::temp_directory_path() / ("tazel-search-bench-" + std::to_string(getpid()));
    fs::create_directories(g_dir);
    std::ofstream(g_dir / "doc.txt", std::ios::binary) << g_text;
    std::ofstream(g_dir / "repl.txt", std::ios::binary) << g_replaceText;
    const std::string doc = (g_dir / "doc.txt").string();
    g_kinds = {
        {"Plain", Utf8ToCp932("見つけた文字列"), 0, {"grep", "-n", "-i", "-F", Utf8ToCp932("見つけた文字列"), doc}},
        {"PlainMatchCase", Utf8ToCp932("見つけた文字列"), tazel::soMatchCase,
         {"grep", "-n", "-F", Utf8ToCp932("見つけた文字列"), doc}},
        {"WholeWord", "needle", tazel::soWholeWord, {"grep", "-n", "-i", "-w", "needle", doc}},
        {"RegExp", "needle[0-9]+ ", tazel::soRegexp, {"grep", "-n", "-i", "-E", "needle[0-9]+ ", doc}},
        // The fuzzy pattern (full-width katakana) finds the half-width form.
        {"Fuzzy", Utf8ToCp932("プログラム"), tazel::soRegexp | tazel::soFuzzy, {}},
    };
}

void RunQuiet(std::vector<std::string> args, const std::string& input = {}) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    if (!input.empty()) posix_spawn_file_actions_addopen(&fa, 0, input.c_str(), O_RDONLY, 0);
    std::vector<std::string> env = {"LC_ALL=C"};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) throw std::runtime_error("spawn");
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    waitpid(pid, &status, 0);
}

tazel::TEditorEx& Editor() {
    static tazel::TEditorEx* ed = [] {
        auto* e = new tazel::TEditorEx;
        e->Lines().SetText(g_text);
        return e;
    }();
    return *ed;
}

void BM_FindNext(benchmark::State& state, const Kind* kind) {
    tazel::TEditorEx& ed = Editor();
    ed.SetExSearchOptions(kind->options);
    ed.SetFindString(kind->pattern);
    for (auto _ : state) {
        ed.CleanSelection();
        ed.SetRowCol(0, 0);
        if (!ed.FindNext() || ed.Row() != kLines - 1) state.SkipWithError("hit not found on the last line");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(g_text.size()));
}

void BM_GrepPeer(benchmark::State& state, const Kind* kind) {
    for (auto _ : state) RunQuiet(kind->grepArgs);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(g_text.size()));
}

void BM_ReplaceAll(benchmark::State& state) {
    tazel::TEditorEx ed;
    ed.SetFindString("replme");
    for (auto _ : state) {
        state.PauseTiming();
        ed.Lines().SetText(g_replaceText);
        state.ResumeTiming();
        const int n = ed.ReplaceAll("REPLACED");
        if (n != kLines / 10) state.SkipWithError("wrong replacement count");
    }
}

void BM_SedPeer(benchmark::State& state) {
    const std::string file = (g_dir / "repl.txt").string();
    for (auto _ : state) RunQuiet({"sed", "-e", "s/replme/REPLACED/g", file});
}

void Register() {
    for (const Kind& k : g_kinds) {
        benchmark::RegisterBenchmark((std::string("FindNext/") + k.name).c_str(), BM_FindNext, &k)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(5);
        if (!k.grepArgs.empty())
            benchmark::RegisterBenchmark((std::string("Peer_grep/") + k.name).c_str(), BM_GrepPeer, &k)
                ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(5);
    }
    benchmark::RegisterBenchmark("ReplaceAll/100000", BM_ReplaceAll)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
    benchmark::RegisterBenchmark("Peer_sed/100000", BM_SedPeer)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
}

}  // namespace

int main(int argc, char** argv) {
    Generate();
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(g_dir, ec);
    return 0;
}
