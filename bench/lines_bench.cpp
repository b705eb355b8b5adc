// Benchmarks of the document's line store on a generated 100 MB Shift_JIS
// text of about two million lines, with a std::vector<std::string> of lines
// (the straightforward store) measured the same way as the peer.
//
// Single edits are timed one by one; the counters "median_us" and "p99_us"
// give the distribution. "peak_x" is the growth of the process's peak resident
// size from just before the value to set is made until the text is set,
// divided by the text size: the value itself plus the document built from it
// (the benchmark's own reference copy of the text is not counted).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "editor/editor_strings.h"
#include "editor/screen_strings.h"

namespace {

using tazel::TEditorScreenStrings;
using tazel::TEditorStrings;

constexpr std::size_t kTextBytes = 100u << 20;

// Lines of 10 to 80 bytes: ASCII words, hiragana and kanji, some tags.
std::string MakeText(std::size_t bytes) {
    std::mt19937 rng(12);
    static const char* const words[] = {"<p>", "</p>", "tazel", "editor", " ", "\x82\xa0\x82\xa2" /* あい */,
                                         "\x8a\xbf\x8e\x9a" /* 漢字 */, "\x83\x5e" /* タ */, "\t", "123"};
    std::string s;
    s.reserve(bytes + 100);
    while (s.size() < bytes) {
        const std::size_t len = 10 + rng() % 71;
        const std::size_t start = s.size();
        while (s.size() - start < len) s += words[rng() % 10];
        s += "\r\n";
    }
    return s;
}

const std::string& Text() {
    static const std::string text = MakeText(kTextBytes);
    return text;
}

long ReadStatusKb(const char* key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
    return 0;
}

void ResetPeak() {
    // Writing 5 to clear_refs resets the peak resident size (VmHWM).
    std::ofstream("/proc/self/clear_refs") << "5";
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
double P99(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, v.size() * 99 / 100)];
}

void BM_LinesTextSet(benchmark::State& state) {
    const std::string& text = Text();
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<TEditorScreenStrings>();
        TEditorStrings lines(*doc);
        ResetPeak();
        const long before = ReadStatusKb("VmRSS:");
        std::string value = text;  // handed over as a decoded file text is
        state.ResumeTiming();
        lines.SetText(std::move(value));
        state.PauseTiming();
        peak = static_cast<double>(ReadStatusKb("VmHWM:") - before) * 1024 / static_cast<double>(text.size());
        benchmark::DoNotOptimize(doc->Count());
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["peak_x"] = peak;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LinesTextSet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PeerVectorSet(benchmark::State& state) {
    const std::string& text = Text();
    for (auto _ : state) {
        std::vector<std::string> rows;
        std::size_t p = 0;
        while (p < text.size()) {
            std::size_t e = text.find_first_of("\r\n", p);
            if (e == std::string::npos) e = text.size();
            rows.emplace_back(text, p, e - p);
            p = e + (e + 1 < text.size() && text[e] == '\r' && text[e + 1] == '\n' ? 2 : 1);
        }
        benchmark::DoNotOptimize(rows.data());
        state.PauseTiming();
        rows = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PeerVectorSet)->Unit(benchmark::kMillisecond)->Iterations(3);

struct Loaded {
    TEditorScreenStrings doc;
    TEditorStrings lines{doc};
    Loaded() {
        lines.SetText(Text());
        // The first edit computes the states down to it; later edits (within
        // 2000 rows of the middle) find them computed.
        doc.ReplaceRows(doc.Count() / 2 + 2100, 1, "warm\r\n");
    }
};
Loaded& Doc() {
    static Loaded loaded;
    return loaded;
}

void BM_LinesTextGet(benchmark::State& state) {
    Loaded& d = Doc();
    for (auto _ : state) {
        std::string t = d.lines.Text();
        benchmark::DoNotOptimize(t.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_LinesTextGet)->Unit(benchmark::kMillisecond);

void BM_PeerVectorGet(benchmark::State& state) {
    static std::vector<std::string> rows = [] {
        std::vector<std::string> r;
        for (int i = 0; i < Doc().doc.Count(); ++i) r.push_back(Doc().doc.Get(i));
        return r;
    }();
    for (auto _ : state) {
        std::string t;
        t.reserve(Text().size());
        for (const std::string& r : rows) {
            t += r;
            t += "\r\n";
        }
        benchmark::DoNotOptimize(t.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_PeerVectorGet)->Unit(benchmark::kMillisecond);

// One ReplaceRows of one row near the middle (rows vary within a few
// thousand, so the gap moves a little between edits).
void BM_LinesReplaceMiddleRow(benchmark::State& state) {
    Loaded& d = Doc();
    const int mid = d.doc.Count() / 2;
    std::mt19937 rng(5);
    std::vector<double> us;
    for (auto _ : state) {
        const int row = mid + static_cast<int>(rng() % 4000) - 2000;
        const auto t0 = std::chrono::steady_clock::now();
        d.doc.ReplaceRows(row, 1, "<p>\x82\xa0 edited line</p>\r\n");
        const auto t1 = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        us.push_back(s * 1e6);
    }
    state.counters["median_us"] = Median(us);
    state.counters["p99_us"] = P99(us);
}
BENCHMARK(BM_LinesReplaceMiddleRow)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);

// Enter in the middle and its removal: the row count changes each time.
void BM_LinesSplitAndJoinMiddleRow(benchmark::State& state) {
    Loaded& d = Doc();
    const int mid = d.doc.Count() / 2;
    std::mt19937 rng(6);
    std::vector<double> us;
    for (auto _ : state) {
        const int row = mid + static_cast<int>(rng() % 4000) - 2000;
        const auto t0 = std::chrono::steady_clock::now();
        d.doc.ReplaceRows(row, 1, "split\r\nrow\r\n");
        d.doc.ReplaceRows(row, 2, "joined\r\n");
        const auto t1 = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count() / 2;
        state.SetIterationTime(s);
        us.push_back(s * 1e6);
    }
    state.counters["median_us"] = Median(us);
    state.counters["p99_us"] = P99(us);
}
BENCHMARK(BM_LinesSplitAndJoinMiddleRow)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);

void BM_PeerVectorInsertMiddleRow(benchmark::State& state) {
    std::vector<std::string> rows(static_cast<std::size_t>(Doc().doc.Count()), std::string(40, 'x'));
    const std::size_t mid = rows.size() / 2;
    std::mt19937 rng(6);
    std::vector<double> us;
    for (auto _ : state) {
        const std::size_t row = mid + rng() % 4000 - 2000;
        const auto t0 = std::chrono::steady_clock::now();
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(row), "split");
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
        const auto t1 = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count() / 2;
        state.SetIterationTime(s);
        us.push_back(s * 1e6);
    }
    state.counters["median_us"] = Median(us);
}
BENCHMARK(BM_PeerVectorInsertMiddleRow)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

// GetTextLen on 1 000 rows and on the two million: the same cost.
void BM_LinesGetTextLen(benchmark::State& state) {
    static TEditorScreenStrings small;
    static bool filled = false;
    if (!filled) {
        TEditorStrings(small).SetText(Text().substr(0, 50000));
        filled = true;
    }
    TEditorScreenStrings& doc = state.range(0) ? Doc().doc : small;
    for (auto _ : state) benchmark::DoNotOptimize(doc.GetTextLen());
    state.counters["rows"] = doc.Count();
}
BENCHMARK(BM_LinesGetTextLen)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

// Line and row conversion on a wrapped document of two million rows (every
// third row continues on the next): a binary search, not a walk.
void BM_LinesWrappedLineMapping(benchmark::State& state) {
    static TEditorScreenStrings doc;
    static bool filled = false;
    if (!filled) {
        TEditorStrings(doc).SetText(Text());
        doc.SetWordWrap(true);
        for (int r = 0; r + 1 < doc.Count(); r += 3) doc.SetRowAttribute(r, tazel::rowWrapped);
        filled = true;
    }
    std::mt19937 rng(9);
    const int rows = doc.Count();
    const int lines = doc.LineCount();
    for (auto _ : state) {
        const int r = static_cast<int>(rng() % static_cast<unsigned>(rows));
        benchmark::DoNotOptimize(doc.LineToRow(doc.RowToLine(r)));
        benchmark::DoNotOptimize(doc.LineCount());
    }
    state.counters["rows"] = rows;
    state.counters["lines"] = lines;
}
BENCHMARK(BM_LinesWrappedLineMapping)->Unit(benchmark::kNanosecond);

void BM_LinesLoadFromFile(benchmark::State& state) {
    const std::string path = "/tmp/tazel_bench_lines.txt";
    {
        std::ofstream(path, std::ios::binary) << Text();
    }
    for (auto _ : state) {
        TEditorScreenStrings doc;
        TEditorStrings lines(doc);
        lines.LoadFromFile(path);
        benchmark::DoNotOptimize(doc.Count());
        state.PauseTiming();
        doc.Clear();
        state.ResumeTiming();
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_LinesLoadFromFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
