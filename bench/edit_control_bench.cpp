// Cost per call of the edit-control answers that convert between byte
// offsets and rows, as the document grows. Each sample times a batch of calls
// at random places after an edit in the middle of the document (so the row
// index has a pending shift, as it has while someone types); the median per
// call is reported. The peer finds the same answers by summing the lengths of
// the rows before the place, as a plain row list must.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "editor/editor_input.h"
#include "editor/editor_view.h"
#include "editor_text.h"

namespace {

using Clock = std::chrono::steady_clock;

using tazel::bench::MakeEditorText;

struct Editor {
    tazel::TViewEditor ed;
    tazel::TEditorInput input{ed.View()};
    explicit Editor(int rows) {
        ed.Lines().SetText(MakeEditorText(rows));
        ed.View().SetClientSize(640, 400);
        ed.SetRowCol(rows / 2, 3);
        ed.InsertText("a");  // leaves a pending shift in the middle
        ed.SetRowCol(rows / 3, 2);
    }
};

constexpr int kBatch = 64;

template <class Call>
void Measure(benchmark::State& state, int samples, Call&& call) {
    std::vector<double> ns;
    for (auto _ : state) {
        for (int s = 0; s < samples; ++s) {
            const auto t0 = Clock::now();
            for (int k = 0; k < kBatch; ++k) call();
            ns.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / kBatch);
        }
    }
    std::sort(ns.begin(), ns.end());
    state.counters["median_ns_per_call"] = ns[ns.size() / 2];
    state.counters["p99_ns_per_call"] = ns[ns.size() * 99 / 100];
}

void BM_LineIndex(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Editor e(rows);
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> row(0, rows - 1);
    Measure(state, 2000, [&] { benchmark::DoNotOptimize(e.input.LineIndex(row(rng))); });
}
BENCHMARK(BM_LineIndex)->Arg(10000)->Arg(1000000)->Iterations(1);

void BM_LineFromChar(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Editor e(rows);
    std::mt19937 rng(2);
    std::uniform_int_distribution<int64_t> offset(0, e.ed.GetTextLen());
    Measure(state, 2000, [&] { benchmark::DoNotOptimize(e.input.LineFromChar(offset(rng))); });
}
BENCHMARK(BM_LineFromChar)->Arg(10000)->Arg(1000000)->Iterations(1);

void BM_OffsetAt(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Editor e(rows);
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> row(0, rows - 1), col(0, 30);
    Measure(state, 2000, [&] { benchmark::DoNotOptimize(e.input.OffsetAt(row(rng), col(rng))); });
}
BENCHMARK(BM_OffsetAt)->Arg(10000)->Arg(1000000)->Iterations(1);

void BM_PosFromChar(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Editor e(rows);
    std::mt19937 rng(4);
    std::uniform_int_distribution<int64_t> offset(0, e.ed.GetTextLen());
    Measure(state, 2000, [&] { benchmark::DoNotOptimize(e.input.PosFromChar(offset(rng))); });
}
BENCHMARK(BM_PosFromChar)->Arg(10000)->Arg(1000000)->Iterations(1);

// The peer: the start of a random row by summing the rows before it.
void BM_PeerLineIndexBySumming(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Editor e(rows);
    const auto& doc = e.ed.Document();
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> row(0, rows - 1);
    Measure(state, rows > 100000 ? 3 : 200, [&] {
        const int target = row(rng);
        int64_t off = 0;
        for (int r = 0; r < target; ++r)
            off += static_cast<int64_t>(doc.RowText(r).size()) + (doc.RowAttribute(r) == tazel::rowBreak ? 2 : 0);
        benchmark::DoNotOptimize(off);
    });
}
BENCHMARK(BM_PeerLineIndexBySumming)->Arg(10000)->Arg(1000000)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
