// Word wrap on a generated 100 MB Shift_JIS text (set TAZEL_BENCH_MB for
// another size): the whole-document WrapAll at width 80 with Leading and
// FollowPunctuation, the same with word break added, UnwrapAll, and GNU
// `fold -w 80` over the same bytes in a file as the peer (it cuts bytes
// without any Japanese rule, so it marks the floor of the work).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "editor/screen_strings.h"

namespace {

namespace fs = std::filesystem;

class BenchDoc : public tazel::TEditorScreenStrings {
public:
    using TEditorScreenStrings::UnwrapAll;
    using TEditorScreenStrings::WrapAll;
};

std::size_t TargetBytes() {
    const char* mb = std::getenv("TAZEL_BENCH_MB");
    const long n = mb ? std::atol(mb) : 100;
    return static_cast<std::size_t>(n > 0 ? n : 100) << 20;
}

// Lines of 0 to 300 bytes: kana and kanji runs, ASCII words, full-width and
// half-width punctuation, brackets and now and then a TAB.
const std::string& Text() {
    static const std::string text = [] {
        const std::string pieces[] = {
            "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8",  // あいうえお
            "\x8a\xbf\x8e\x9a",                          // 漢字
            "\x83\x4a\x83\x5e\x83\x4a\x83\x69",          // カタカナ
            "\x81\x41", "\x81\x42",                      // 、。
            "\x81\x75", "\x81\x76",                      // 「」
            "word ", "HTML ", "<p>", "</p>", "(x) ", ", ", ". ", "\t", "\xb1\xb2\xb3",
        };
        std::mt19937 rng(80);
        std::string t;
        const std::size_t target = TargetBytes();
        t.reserve(target + 512);
        while (t.size() < target) {
            const std::size_t len = rng() % 300;
            const std::size_t start = t.size();
            while (t.size() - start < len) t += pieces[rng() % std::size(pieces)];
            t += "\r\n";
        }
        return t;
    }();
    return text;
}

void Configure(tazel::TEditorWrapOption& o, bool word) {
    o.BeginUpdate();
    o.SetWrapByte(80);
    o.SetLeading(true);
    o.SetFollowPunctuation(true);
    o.SetWordBreak(word);
    o.EndUpdate();
}

void WrapAllBench(benchmark::State& state, bool word) {
    BenchDoc doc;
    Configure(doc.WrapOption(), word);
    doc.SetTextRows(Text());
    doc.SetWordWrap(true);  // wraps once; the timed passes start unwrapped
    for (auto _ : state) {
        state.PauseTiming();
        doc.UnwrapAll();
        state.ResumeTiming();
        doc.WrapAll();
    }
    state.counters["rows"] = doc.Count();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Text().size()));
}

void BM_WrapAll_Leading_Punctuation(benchmark::State& state) { WrapAllBench(state, false); }
void BM_WrapAll_AllRules(benchmark::State& state) { WrapAllBench(state, true); }

void BM_UnwrapAll(benchmark::State& state) {
    BenchDoc doc;
    Configure(doc.WrapOption(), false);
    doc.SetTextRows(Text());
    doc.SetWordWrap(true);
    for (auto _ : state) {
        doc.UnwrapAll();
        state.PauseTiming();
        doc.WrapAll();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Text().size()));
}

void BM_Peer_GnuFold80(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("tazel-bench-wrap-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "text.txt";
    std::ofstream(file, std::ios::binary) << Text();
    const std::string command = "fold -w 80 '" + file.string() + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("fold failed");
            break;
        }
    }
    fs::remove_all(dir);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Text().size()));
}

}  // namespace

BENCHMARK(BM_WrapAll_Leading_Punctuation)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_WrapAll_AllRules)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_UnwrapAll)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_Peer_GnuFold80)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

BENCHMARK_MAIN();
