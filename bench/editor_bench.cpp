// Cost of editing operations of the editor control as the document grows:
// each key press is timed on its own and the median reported, so that one
// slow key (a gap move, a reallocation) shows in the tail, not the median.
// The peer is the straightforward editor: lines in a vector of strings, the
// caret's byte offset found by summing the lines before it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor_text.h"

namespace {

using Clock = std::chrono::steady_clock;

using tazel::bench::MakeEditorText;

struct Times {
    std::vector<double> us;
    void Add(Clock::duration d) { us.push_back(std::chrono::duration<double, std::micro>(d).count()); }
    void Report(benchmark::State& state) {
        std::sort(us.begin(), us.end());
        state.counters["median_us"] = us[us.size() / 2];
        state.counters["p99_us"] = us[us.size() * 99 / 100];
        state.counters["max_us"] = us.back();
    }
};

void BM_EditorTypeMiddle(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    tazel::TEditor ed;
    ed.Lines().SetText(MakeEditorText(rows));
    ed.SetVisibleRows(40);
    Times t;
    for (auto _ : state) {
        ed.SetRowCol(rows / 2, 5);
        for (int k = 0; k < 1000; ++k) {
            const char* key = k % 10 == 9 ? "\x82\xa4" /* う */ : "a";
            const auto t0 = Clock::now();
            ed.InsertText(key);
            // What the status bar asks after every key.
            benchmark::DoNotOptimize(ed.SelStart());
            benchmark::DoNotOptimize(ed.RowToLine(ed.Row()));
            benchmark::DoNotOptimize(ed.GetTextLen());
            t.Add(Clock::now() - t0);
        }
    }
    t.Report(state);
}
BENCHMARK(BM_EditorTypeMiddle)->Arg(10000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_EditorSelStartAtEnd(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    tazel::TEditor ed;
    ed.Lines().SetText(MakeEditorText(rows));
    Times t;
    for (auto _ : state) {
        for (int k = 0; k < 1000; ++k) {
            // An edit in the middle, then the caret to the end.
            ed.SetRowCol(rows / 2, 3);
            ed.InsertText("a");
            ed.SetRowCol(rows, 0);
            const auto t0 = Clock::now();
            benchmark::DoNotOptimize(ed.SelStart());
            t.Add(Clock::now() - t0);
        }
    }
    t.Report(state);
}
BENCHMARK(BM_EditorSelStartAtEnd)->Arg(10000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_EditorUndo(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    tazel::TEditor ed;
    ed.Lines().SetText(MakeEditorText(rows));
    ed.SetUndoListMax(2000);
    Times t;
    for (auto _ : state) {
        ed.SetRowCol(rows / 2, 5);
        for (int k = 0; k < 1000; ++k) ed.InsertText("a");
        for (int k = 0; k < 1000; ++k) {
            const auto t0 = Clock::now();
            ed.Undo();
            benchmark::DoNotOptimize(ed.SelStart());
            t.Add(Clock::now() - t0);
        }
    }
    t.Report(state);
}
BENCHMARK(BM_EditorUndo)->Arg(10000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The peer: a key press inserts into the line's string and sums the line
// lengths before the caret for its offset; the undo record is the old line.
void BM_PeerVectorTypeMiddle(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    std::vector<std::string> lines;
    const std::string text = MakeEditorText(rows);
    for (std::size_t p = 0; p < text.size();) {
        const std::size_t e = text.find("\r\n", p);
        lines.push_back(text.substr(p, e - p));
        p = e + 2;
    }
    std::vector<std::pair<int, std::string>> undo;
    Times t;
    for (auto _ : state) {
        const int row = rows / 2;
        std::size_t col = 5;
        for (int k = 0; k < 1000; ++k) {
            const auto t0 = Clock::now();
            undo.emplace_back(row, lines[static_cast<std::size_t>(row)]);
            lines[static_cast<std::size_t>(row)].insert(col, 1, 'a');
            ++col;
            std::size_t offset = 0;
            for (int r = 0; r < row; ++r) offset += lines[static_cast<std::size_t>(r)].size() + 2;
            benchmark::DoNotOptimize(offset + col);
            t.Add(Clock::now() - t0);
        }
    }
    t.Report(state);
}
BENCHMARK(BM_PeerVectorTypeMiddle)->Arg(10000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
