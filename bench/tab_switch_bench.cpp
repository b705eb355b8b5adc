// Switching tabs: two documents of N coloured HTML rows open in the main
// window's logic, each scrolled to its middle with its colouring settled
// there; a switch (TTazelMain::SwitchTo: the caret parked, the other
// document's rows and fountain handed to the control, the title and status
// bar refreshed) followed by the repaint of a 120 x 50 view is timed, wall
// and processor time, median of 50. The peer is the repaint alone of the
// same view without a switch: what is left is the switch's own cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/editor_ex_main.h"
#include "app/scripted_host.h"
#include "app/tazel_main.h"
#include "fountain/editor_view_info.h"
#include "bench_helpers.h"
#include "paint_html.h"

namespace {

using namespace tazel;
using namespace tazel::bench;
struct Window {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "tazel-bench-tabs";
    TScriptedHost host;
    std::unique_ptr<TTazelMain> main;
    NullCanvas canvas;
    explicit Window(int rows) {
        std::filesystem::create_directories(folder);
        main = std::make_unique<TTazelMain>(host, folder.string() + "/");
        main->FormCreate();
        main->Settings().TabOpen = true;
        TEditorView& v = main->Editor1().View();
        // As the window's widget does: the view paints with the fountain of
        // the document shown.
        auto attach = [&v](TEditorFountain& f) { v.SetPaintSource(std::make_shared<TFountainPaintSource>(f, &f.Colors())); };
        main->Editor1().OnFountainChange = attach;
        v.Leftbar.SetVisible(true);
        v.SetTextMetrics({16, 0, 8});
        v.SetClientSize(0, 0);
        v.SetClientSize(v.TextLeft() + 120 * 8 + 4, v.TextTop() + 50 * 16 + 5);
        const std::string text = HugeText(rows);
        for (int d = 0; d < 2; ++d) {
            if (d == 1) main->NewDocument();
            bench::SetUpHtmlColours(main->Editor1().Fountain());
            if (d == 0) attach(main->Editor1().Fountain());
            main->Editor1().Control().Lines().SetText(text);
            main->Editor1().SetTopRow(rows / 2 - 10);
            main->Editor1().SetRowCol(rows / 2, 4);
            Paint();
            while (v.SettleStates()) {
            }
            Paint();
        }
        canvas.bytes = 0;
        paints = 0;
    }
    ~Window() {
        main.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::size_t paints = 0;
    void Paint() {
        ++paints;
        TEditorView& v = main->Editor1().View();
        v.Paint(canvas, {0, 0, v.ClientWidth(), v.ClientHeight()});
    }
};

void Report(benchmark::State& state, std::vector<double> wall, std::vector<double> cpu, const Window& w) {
    // What one paint drew (the text bytes of the rows shown): a check that
    // the view was really painted.
    state.counters["bytes_per_paint"] = static_cast<double>(w.canvas.bytes) / static_cast<double>(w.paints);
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["median_ms"] = median(wall);
    state.counters["max_ms"] = wall.back();
    state.counters["median_cpu_ms"] = median(cpu);
}

void BM_SwitchTabThenPaint(benchmark::State& state) {
    Window w(static_cast<int>(state.range(0)));
    std::vector<double> wall, cpu;
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i) {
            TDocument& other = w.main->Documents().At(1 - w.main->Documents().CurrentIndex());
            const double c0 = CpuMs();
            const auto t0 = Clock::now();
            w.main->RunCommand([&] { w.main->SwitchTo(other); });
            w.Paint();
            wall.push_back(Ms(Clock::now() - t0));
            cpu.push_back(CpuMs() - c0);
        }
    }
    Report(state, wall, cpu, w);
}
BENCHMARK(BM_SwitchTabThenPaint)->Arg(10000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The peer: the same repaint of the whole view without a switch.
void BM_RepaintOnly(benchmark::State& state) {
    Window w(static_cast<int>(state.range(0)));
    std::vector<double> wall, cpu;
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i) {
            const double c0 = CpuMs();
            const auto t0 = Clock::now();
            w.main->Editor1().View().InvalidateAll();
            w.Paint();
            wall.push_back(Ms(Clock::now() - t0));
            cpu.push_back(CpuMs() - c0);
        }
    }
    Report(state, wall, cpu, w);
}
BENCHMARK(BM_RepaintOnly)->Arg(10000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Resident memory in megabytes, from the kernel's own count.
double RssMb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %lf kB", &kb) == 1) break;
    std::fclose(f);
    return kb / 1024;
}

// N documents of a 100 MB HTML file (hard links of one file, so each is a
// file of its own) opened through the File menu's path, in tabs: the growth
// of resident memory over the window with its empty document. Run with N = 1
// and N = 10 in separate processes (--benchmark_filter) and compare
// ten documents with ten times one.
void BM_OpenDocumentsMemory(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const auto folder = std::filesystem::temp_directory_path() / "tazel-bench-memory";
    std::filesystem::create_directories(folder);
    const auto first = folder / "page0.html";
    if (!std::filesystem::exists(first) || std::filesystem::file_size(first) < (std::uintmax_t{100} << 20)) {
        std::string text = bench::GenerateHtml(1000, 60);
        std::string big;
        big.reserve((std::size_t{100} << 20) + text.size());
        while (big.size() < (std::size_t{100} << 20)) big += text;
        FILE* f = std::fopen(first.c_str(), "wb");
        std::fwrite(big.data(), 1, big.size(), f);
        std::fclose(f);
    }
    for (int i = 1; i < count; ++i) {
        const auto link = folder / ("page" + std::to_string(i) + ".html");
        std::error_code ec;
        if (!std::filesystem::exists(link)) std::filesystem::create_hard_link(first, link, ec);
    }
    for (auto _ : state) {
        TScriptedHost host;
        TTazelMain main(host, folder.string() + "/");
        main.FormCreate();
        main.Settings().TabOpen = true;
        const double before = RssMb();
        for (int i = 0; i < count; ++i)
            main.RunCommand([&] { main.FileCommands().OpenFile((folder / ("page" + std::to_string(i) + ".html")).string(), 0); });
        const double after = RssMb();
        state.counters["documents"] = static_cast<double>(main.Documents().Count());
        state.counters["rss_growth_mb"] = after - before;
        state.counters["per_document_mb"] = (after - before) / count;
    }
}
BENCHMARK(BM_OpenDocumentsMemory)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
