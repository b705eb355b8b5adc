// The steps of opening a ~100 MB Shift_JIS file of short lines in the window,
// each timed alone on the same real text the start-up benchmark uses (the
// Japanese manual pages of manpages-ja in Shift_JIS, repeated; bench/
// startup.sh ... man): reading the file, recognising and decoding it (which
// includes looking for user-defined characters), that look alone, the NUL
// check, splitting the text into rows without word wrap, and with word wrap
// at width 80 as the window opens it; then all of them in a row. Peers in
// the same run: cat, wc -l and iconv on the file, and a memchr count of its
// line feeds.
//
//   bench_open_steps                      builds the text in a temporary folder
//   TAZEL_BENCH_FILE=PATH bench_open_steps   uses that file
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "editor/row_store.h"
#include "editor/screen_strings.h"
#include "jcode/file_text.h"
#include "platform/extension_chars.h"
#include "platform/file_util.h"

namespace {

namespace fs = std::filesystem;

class Corpus {
public:
    Corpus() {
        if (const char* given = std::getenv("TAZEL_BENCH_FILE")) {
            path_ = given;
            return;
        }
        dir_ = fs::temp_directory_path() / ("tazel-bench-open-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        path_ = dir_ / "big.html";
        // As bench/startup.sh builds its "man" file: every page as installed,
        // in Shift_JIS, repeated to 100 MB.
        const std::string block = (dir_ / "block").string(), big = path_.string();
        const std::string command =
            "pages=$(find /usr/share/man/ja -name '*.gz' | sort); [ -n \"$pages\" ] || exit 1; "
            "zcat $pages | iconv -c -f UTF-8 -t CP932 > '" + block + "' && : > '" + big + "' && "
            "while [ $(stat -c %s '" + big + "') -lt 100000000 ]; do cat '" + block + "' >> '" + big + "'; done";
        if (std::system(command.c_str()) != 0) path_.clear();
    }
    ~Corpus() {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    const fs::path& Path() const { return path_; }
    const std::string& Bytes() {
        if (bytes_.empty() && !path_.empty()) bytes_ = tazel::ReadFileBytes(path_);
        return bytes_;
    }

private:
    fs::path dir_, path_;
    std::string bytes_;
};

Corpus& TheCorpus() {
    static Corpus corpus;
    return corpus;
}

bool Ready(benchmark::State& state) {
    if (TheCorpus().Path().empty()) {
        state.SkipWithError("no corpus: apt-get install manpages-ja");
        return false;
    }
    return true;
}

void Processed(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(TheCorpus().Bytes().size()));
}

void Wrap80(tazel::TEditorScreenStrings& doc) {
    tazel::TEditorWrapOption& o = doc.WrapOption();
    o.BeginUpdate();
    o.SetWrapByte(80);
    o.EndUpdate();
    doc.SetWordWrap(true);
}

void BM_Read(benchmark::State& state) {
    if (!Ready(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(tazel::ReadFileBytes(TheCorpus().Path()).size());
    Processed(state);
}

void BM_Decode(benchmark::State& state) {
    if (!Ready(state)) return;
    for (auto _ : state) {
        state.PauseTiming();
        std::string bytes = TheCorpus().Bytes();
        state.ResumeTiming();
        benchmark::DoNotOptimize(tazel::DecodeFileText(std::move(bytes), tazel::ocAuto).Text.size());
    }
    Processed(state);
}

void BM_UserDefinedScan(benchmark::State& state) {
    if (!Ready(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(tazel::HasUserDefinedChars(TheCorpus().Bytes()));
    Processed(state);
}

void BM_NulScan(benchmark::State& state) {
    if (!Ready(state)) return;
    const std::string& bytes = TheCorpus().Bytes();
    for (auto _ : state) benchmark::DoNotOptimize(std::memchr(bytes.data(), '\0', bytes.size()));
    Processed(state);
}

// Lines counted by `count(text)`, reported with the time.
template <class Count>
void CountLines(benchmark::State& state, Count&& count) {
    if (!Ready(state)) return;
    std::size_t lines = 0;
    for (auto _ : state) benchmark::DoNotOptimize(lines = count(TheCorpus().Bytes()));
    state.counters["lines"] = static_cast<double>(lines);
    Processed(state);
}

// The line split alone: the walk over the lines that making rows does twice.
void BM_LineScan(benchmark::State& state) {
    CountLines(state, [](std::string_view bytes) {
        std::size_t lines = 0;
        tazel::detail::ForEachBlockLine(bytes, [&](std::string_view) { ++lines; });
        return lines;
    });
}

// Rows made from the text, without and with word wrap.
void Rows(benchmark::State& state, bool wrap) {
    if (!Ready(state)) return;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<tazel::TEditorScreenStrings>();
        if (wrap) Wrap80(*doc);
        std::string text = TheCorpus().Bytes();
        state.ResumeTiming();
        doc->SetTextRows(std::move(text));
        state.PauseTiming();
        rows = doc->Count();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    Processed(state);
}
void BM_Split(benchmark::State& state) { Rows(state, false); }
void BM_SplitWrap80(benchmark::State& state) { Rows(state, true); }

// Everything the window does to the file before it draws: read, decode,
// NUL check, rows wrapped at 80.
void BM_AllSteps(benchmark::State& state) {
    if (!Ready(state)) return;
    for (auto _ : state) {
        auto doc = std::make_unique<tazel::TEditorScreenStrings>();
        Wrap80(*doc);
        tazel::TDecodedText decoded = tazel::DecodeFileText(tazel::ReadFileBytes(TheCorpus().Path()), tazel::ocAuto);
        benchmark::DoNotOptimize(std::memchr(decoded.Text.data(), '\0', decoded.Text.size()));
        doc->SetTextRows(std::move(decoded.Text));
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    Processed(state);
}

void BM_Peer_MemchrLineFeeds(benchmark::State& state) {
    CountLines(state, [](std::string_view bytes) {
        std::size_t lines = 0;
        const char* p = bytes.data();
        const char* const end = p + bytes.size();
        for (; (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))); ++p) ++lines;
        return lines;
    });
}

void Command(benchmark::State& state, const std::string& command) {
    if (!Ready(state)) return;
    const std::string line = command + " '" + TheCorpus().Path().string() + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(line.c_str()) != 0) {
            state.SkipWithError(("failed: " + line).c_str());
            break;
        }
    }
    Processed(state);
}
void BM_Peer_Cat(benchmark::State& state) { Command(state, "cat"); }
void BM_Peer_WcLines(benchmark::State& state) { Command(state, "wc -l"); }
void BM_Peer_IconvToUtf8(benchmark::State& state) { Command(state, "iconv -f CP932 -t UTF-8"); }

void Options(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
}

}  // namespace

BENCHMARK(BM_Read)->Apply(Options);
BENCHMARK(BM_Decode)->Apply(Options);
BENCHMARK(BM_UserDefinedScan)->Apply(Options);
BENCHMARK(BM_NulScan)->Apply(Options);
BENCHMARK(BM_LineScan)->Apply(Options);
BENCHMARK(BM_Split)->Apply(Options);
BENCHMARK(BM_SplitWrap80)->Apply(Options);
BENCHMARK(BM_AllSteps)->Apply(Options);
BENCHMARK(BM_Peer_MemchrLineFeeds)->Apply(Options);
BENCHMARK(BM_Peer_Cat)->Apply(Options);
BENCHMARK(BM_Peer_WcLines)->Apply(Options);
BENCHMARK(BM_Peer_IconvToUtf8)->Apply(Options);

BENCHMARK_MAIN();
