// Typing into a 1 MB HTML page in the middle, with the typing helps on and
// off: "<p class=x>text</" typed key by key, each key timed from the key to
// the end of the repaint of a 120 x 50 view. With the helps on, every key
// that may open the completion list (and every key while it is open) also
// asks for the list, as the editor widget does; ">" writes the end tag and
// "</" completes it. The medians and the slowest key are reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/editor_ex_main.h"
#include "app/html/html_completion.h"
#include "app/main_settings.h"
#include "editor/editor_input.h"
#include "fountain/editor_view_info.h"
#include "bench_helpers.h"
#include "paint_html.h"

namespace {

using namespace tazel;
using namespace tazel::bench;

struct Page {
    TEditorExMain main;
    TEditorInput input{main.View()};
    NullCanvas canvas;
    std::string text;
    int rows = 0;
    Page() {
        bench::SetUpHtmlColours(main.Fountain());
        TEditorView& v = main.View();
        v.SetPaintSource(std::make_shared<TFountainPaintSource>(main.Fountain(), &main.Fountain().Colors()));
        v.Leftbar.SetVisible(true);
        v.SetTextMetrics({16, 0, 8});
        v.SetClientSize(0, 0);
        v.SetClientSize(v.TextLeft() + 120 * 8 + 4, v.TextTop() + 50 * 16 + 5);
        // About 1 MB: rows of about 80 bytes.
        rows = 1024 * 1024 / 82;
        text = bench::GenerateHtml(rows, 80);
    }
    void Paint() {
        TEditorView& v = main.View();
        v.Paint(canvas, {0, 0, v.ClientWidth(), v.ClientHeight()});
    }
    void Reset(bool helps) {
        TMainSettings s;
        s.WordWrap = false;
        s.EndTagOnClose = helps;
        s.EndTagOnSlash = helps;
        main.ApplySettings(s);
        main.SetText(text);
        main.SetTopRow(rows / 2 - 10);
        main.SetRowCol(rows / 2, 0);
        Paint();
    }
};

void Typing(benchmark::State& state, bool helps) {
    static Page page;
    std::vector<double> keys;
    for (auto _ : state) {
        for (int rep = 0; rep < 10; ++rep) {
            page.Reset(helps);
            bool listShown = false;
            for (char ch : std::string("<p class=x>text</")) {
                const auto t0 = Clock::now();
                page.input.CharMessage(static_cast<unsigned char>(ch));
                if (helps && (listShown || OpensCompletion(ch)))
                    listShown = page.main.CompletionAtCaret(TCompletionSyntax::Html).has_value();
                page.Paint();
                keys.push_back(Ms(Clock::now() - t0));
            }
        }
    }
    std::vector<double> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    state.counters["key_median_ms"] = sorted[sorted.size() / 2];
    state.counters["key_p90_ms"] = sorted[sorted.size() * 9 / 10];
    state.counters["key_max_ms"] = sorted.back();
    state.counters["text_kb"] = static_cast<double>(page.text.size()) / 1024;
}

void BM_TypingHelpsOff(benchmark::State& state) { Typing(state, false); }
BENCHMARK(BM_TypingHelpsOff)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TypingHelpsOn(benchmark::State& state) { Typing(state, true); }
BENCHMARK(BM_TypingHelpsOn)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
