// What a user feels on a huge document: Ctrl+End then one key, and a jump to
// the middle then one key, each followed by the repaint of a 120 x 50 view
// with HTML colouring, timed from the key to the end of the repaint. Every
// repetition starts from a freshly opened state (colouring states known only
// for the first screens). The colouring states the view still lacks are
// settled afterwards in the steps the window runs between events: their
// number (up to 20 at 30 million rows) and the longest step are reported too.
// And the keys that open a comment near the top of a fully coloured document.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_input.h"
#include "fountain/editor_view_info.h"
#include "bench_helpers.h"
#include "paint_html.h"

namespace {

using namespace tazel;
using namespace tazel::bench;

struct Document {
    TEditorFountain fountain;
    TViewEditor ed;
    TEditorInput input{ed.View()};
    NullCanvas canvas;
    explicit Document(int rows) {
        bench::SetUpHtmlColours(fountain);
        ed.SetParserFactory(std::make_shared<TFountainEditorParserFactory>(fountain));
        TEditorView& v = ed.View();
        v.SetPaintSource(std::make_shared<TFountainPaintSource>(fountain, &fountain.Colors()));
        v.Leftbar.SetVisible(true);
        v.SetTextMetrics({16, 0, 8});
        v.SetClientSize(0, 0);
        v.SetClientSize(v.TextLeft() + 120 * 8 + 4, v.TextTop() + 50 * 16 + 5);
        ed.Lines().SetText(HugeText(rows));
        Paint();
    }
    void Paint() {
        TEditorView& v = ed.View();
        v.Paint(canvas, {0, 0, v.ClientWidth(), v.ClientHeight()});
    }
    // Back to the state right after opening.
    void Reset() {
        ed.Undo();
        ed.CleanSelection();
        ed.SetTopRow(0);
        ed.SetRowCol(0, 0);
        ed.Document().InitStates();
        Paint();
        ed.SetModified(false);
    }
};

Document& Shared(int rows) {
    static std::unique_ptr<Document> doc;
    static int made = 0;
    if (made != rows) {
        doc.reset();
        doc = std::make_unique<Document>(rows);
        made = rows;
    }
    return *doc;
}

struct Samples {
    std::vector<double> move, key, cpu;
    double longestStep = 0;
    int steps = 0;
    void Report(benchmark::State& state) {
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        state.counters["move_ms"] = median(move);
        state.counters["key_ms"] = median(key);
        std::vector<double> total(move.size());
        for (std::size_t i = 0; i < move.size(); ++i) total[i] = move[i] + key[i];
        state.counters["move_and_key_ms"] = median(total);
        state.counters["move_and_key_cpu_ms"] = median(cpu);
        // The first repetition is the only one on a document as opened
        // (later ones find room its undone key left): the slowest shows it.
        state.counters["move_and_key_max_ms"] = *std::max_element(total.begin(), total.end());
        state.counters["move_and_key_cpu_max_ms"] = *std::max_element(cpu.begin(), cpu.end());
        state.counters["settle_steps"] = steps;
        state.counters["longest_step_ms"] = longestStep;
    }
};

template <class Move>
void Run(benchmark::State& state, Move&& move) {
    const int rows = static_cast<int>(state.range(0));
    Document& d = Shared(rows);
    Samples s;
    for (auto _ : state) {
        for (int rep = 0; rep < 5; ++rep) {
            const double c0 = CpuMs();
            const auto t0 = Clock::now();
            move(d, rows);
            d.Paint();
            const auto t1 = Clock::now();
            d.input.CharMessage('a');
            d.Paint();
            const auto t2 = Clock::now();
            s.cpu.push_back(CpuMs() - c0);
            s.move.push_back(Ms(t1 - t0));
            s.key.push_back(Ms(t2 - t1));
            // The idle steps, each with the repaint it asks for; at the
            // largest size only the first ones (settling 30 million rows
            // takes as long as scanning them).
            for (int step = 0; step < (rows > 1000000 ? 20 : 1000000); ++step) {
                const auto s0 = Clock::now();
                const bool more = d.ed.View().SettleStates();
                if (!more) d.Paint();
                s.longestStep = std::max(s.longestStep, Ms(Clock::now() - s0));
                if (rep == 0) ++s.steps;
                if (!more) break;
            }
            d.Reset();
        }
    }
    s.Report(state);
}

void BM_CtrlEndThenKey(benchmark::State& state) {
    Run(state, [](Document& d, int) { d.input.KeyDown(TEditorKey::End, {false, true, false}); });
}
BENCHMARK(BM_CtrlEndThenKey)->Arg(10000)->Arg(1000000)->Arg(30000000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_JumpToMiddleThenKey(benchmark::State& state) {
    Run(state, [](Document& d, int rows) {
        d.ed.SetTopRow(rows / 2 - 10);
        d.ed.SetRowCol(rows / 2, 4);
    });
}
BENCHMARK(BM_JumpToMiddleThenKey)->Arg(10000)->Arg(1000000)->Arg(30000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A comment opened near the top of a document whose colouring states are
// all known (the idle steps have settled them to the end): each of the four
// keys of "<!--" changes the state of every later row. Timed per key, with
// the repaint; the states below are left for the painter's and the idle
// steps' scans.
void BM_CommentOpenedAtTop(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Document& d = Shared(rows);
    std::vector<double> key, cpu;
    auto settleAll = [&] {
        int budget = rows;
        d.ed.Document().ScanStatesToward(rows - 1, budget);
    };
    for (auto _ : state) {
        for (int rep = 0; rep < 3; ++rep) {
            settleAll();
            d.ed.SetRowCol(3, 0);
            for (char ch : std::string("<!--")) {
                const double c0 = CpuMs();
                const auto t0 = Clock::now();
                d.input.CharMessage(static_cast<unsigned char>(ch));
                d.Paint();
                key.push_back(Ms(Clock::now() - t0));
                cpu.push_back(CpuMs() - c0);
            }
            while (d.ed.Document().UndoObj().CanUndo()) d.ed.Undo();
            d.Reset();
        }
    }
    std::sort(key.begin(), key.end());
    std::sort(cpu.begin(), cpu.end());
    state.counters["key_ms"] = key[key.size() / 2];
    state.counters["key_cpu_ms"] = cpu[cpu.size() / 2];
    state.counters["key_max_ms"] = key.back();
    state.counters["key_cpu_max_ms"] = cpu.back();
}
BENCHMARK(BM_CommentOpenedAtTop)->Arg(10000)->Arg(1000000)->Arg(30000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
