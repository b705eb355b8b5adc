// Word wrap on a generated 100 MB Shift_JIS text (set TAZEL_BENCH_MB for
// another size): the whole-document WrapAll at width 80 with Leading and
// FollowPunctuation, the same with word break added, UnwrapAll, and GNU
// `fold -w 80` over the same bytes in a file as the peer (it cuts bytes
// without any Japanese rule, so it marks the floor of the work). The two
// WrapAll cases again on real Japanese text: the manual pages of
// manpages-ja in Shift_JIS, repeated to 100 MB (bench/real_corpus.sh builds
// it at benchmark time; TAZEL_BENCH_FILE names another file), with fold on
// that file too.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// The real text, built once by bench/real_corpus.sh in a temporary folder
// (empty when that fails: no manpages-ja and no way to install it).
class RealText {
public:
    RealText() {
        fs::path file;
        if (const char* given = std::getenv("TAZEL_BENCH_FILE")) {
            file = given;
        } else {
            dir_ = fs::temp_directory_path() / ("tazel-bench-wrap-real-" + std::to_string(::getpid()));
            const std::string command = "sh '" TAZEL_REAL_CORPUS_SCRIPT "' '" + dir_.string() + "' 100 >/dev/null";
            if (std::system(command.c_str()) != 0) return;
            file = dir_ / "sjis.txt";
        }
        std::ifstream in(file, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        path_ = file;
    }
    ~RealText() {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    const std::string& Bytes() const { return bytes_; }
    const fs::path& Path() const { return path_; }

private:
    fs::path dir_, path_;
    std::string bytes_;
};

const RealText& Real() {
    static const RealText text;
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

void WrapAllBench(benchmark::State& state, bool word, const std::string& text = Text()) {
    if (text.empty()) {
        state.SkipWithError("no real text: apt-get install manpages-ja");
        return;
    }
    BenchDoc doc;
    Configure(doc.WrapOption(), word);
    doc.SetTextRows(text);
    doc.SetWordWrap(true);  // wraps once; the timed passes start unwrapped
    for (auto _ : state) {
        state.PauseTiming();
        doc.UnwrapAll();
        state.ResumeTiming();
        doc.WrapAll();
    }
    state.counters["rows"] = doc.Count();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_WrapAll_Leading_Punctuation(benchmark::State& state) { WrapAllBench(state, false); }
void BM_WrapAll_AllRules(benchmark::State& state) { WrapAllBench(state, true); }
void BM_WrapAll_Real_Leading_Punctuation(benchmark::State& state) { WrapAllBench(state, false, Real().Bytes()); }
void BM_WrapAll_Real_AllRules(benchmark::State& state) { WrapAllBench(state, true, Real().Bytes()); }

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

void BM_Peer_GnuFold80_Real(benchmark::State& state) {
    if (Real().Bytes().empty()) {
        state.SkipWithError("no real text: apt-get install manpages-ja");
        return;
    }
    const std::string command = "fold -w 80 '" + Real().Path().string() + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("fold failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Real().Bytes().size()));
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
BENCHMARK(BM_WrapAll_Real_Leading_Punctuation)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_WrapAll_Real_AllRules)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_Peer_GnuFold80_Real)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

BENCHMARK_MAIN();
