// Key press to painted row in the main window, with the live preview pane
// hidden and then shown, on a page of about 1 MB (HTML lines with Japanese
// text; TAZEL_BENCH_PAGE_MB sets another size). The keys come as a typist's do: a burst of keys 60 ms apart, then a
// pause long enough for the pane to update (it converts the text and hands it
// to the engine, whose processes render it meanwhile), then the next burst.
// Each key is posted to the editor and timed until the event loop has painted
// the editor's rows; the median and the 90th percentile per key are reported.
// Runs in a real window: bench/preview_typing.sh starts a private X server.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/edit/preview_commands.h"
#include "app/file/file_commands.h"
#include "platform/cp932.h"
#include "ui/editor_widget.h"
#include "ui/main_window.h"
#include "ui/preview_pane.h"

namespace {

using namespace tazel;

// Notes the editor's paints.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted = true;
        return false;
    }
};

struct Window {
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    PaintWatch watch;
    Window() {
        const std::string page = dir.path().toStdString() + "/page.html";
        std::string line = Utf8ToCp932(
            "<tr><td class=\"n\">日本語のテキストと半角ｶﾀｶﾅ</td><td>ASCII text &amp; more</td></tr>\r\n");
        std::string text = "<!DOCTYPE html>\r\n<html><head><meta charset=\"Shift_JIS\"></head><body><table>\r\n";
        // TAZEL_BENCH_PAGE_MB: another size (a 10 MB page: does rendering
        // it hold typing up?).
        const char* mb = std::getenv("TAZEL_BENCH_PAGE_MB");
        const std::size_t bytes = static_cast<std::size_t>(mb ? std::max(1, std::atoi(mb)) : 1) * 1000 * 1000;
        while (text.size() < bytes) text += line;
        text += "</table></body></html>\r\n";
        std::ofstream(page, std::ios::binary) << text;
        window = std::make_unique<MainWindow>(dir.path().toStdString() + "/");
        window->Start();
        window->resize(1200, 800);
        window->show();
        window->ShowDocument({page});
        // Typing in the middle of the page.
        window->Main().RunCommand([&] { window->Main().Editor1().SetRowCol(6000, 10); });
        window->EditorWidget()->setFocus();
        window->EditorWidget()->viewport()->installEventFilter(&watch);
        Settle(500);
    }
    static void Settle(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
    }
    // One key, posted as the window system would, until its row is painted.
    double KeyToPaintMs() {
        watch.painted = false;
        const auto t0 = std::chrono::steady_clock::now();
        QWidget* target = window->EditorWidget();
        QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
        QApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
        while (!watch.painted) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The paint itself runs inside the call that saw it start.
        QApplication::processEvents();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
};

Window& Shared() {
    static Window w;
    return w;
}

void Measure(benchmark::State& state, bool shown) {
    Window& w = Shared();
    TLivePreview& live = w.window->Main().PreviewCommands().LivePreview();
    if (live.Visible() != shown) w.window->Main().MenuClick(w.window->Main().MenuItem("LivePreview1"));
    if (shown) {
        // The engine starts and renders the page first.
        QElapsedTimer t;
        t.start();
        while (w.window->Preview()->LoadsFinished() < 1 && t.elapsed() < 60000) Window::Settle(50);
        Window::Settle(1000);
    }
    std::vector<double> ms;
    for (auto _ : state) {
        for (int burst = 0; burst < 10; ++burst) {
            for (int k = 0; k < 20; ++k) {
                ms.push_back(w.KeyToPaintMs());
                Window::Settle(60);
            }
            Window::Settle(kPreviewDelayMs + 400);
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    state.counters["max_ms"] = ms.back();
    state.counters["updates"] = live.Updates();
    state.counters["keys"] = static_cast<double>(ms.size());
}

void BM_KeyToPaint_PaneHidden(benchmark::State& state) { Measure(state, false); }
BENCHMARK(BM_KeyToPaint_PaneHidden)->Iterations(1)->Unit(benchmark::kMillisecond);
void BM_KeyToPaint_PaneShown(benchmark::State& state) { Measure(state, true); }
BENCHMARK(BM_KeyToPaint_PaneShown)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Shared().window->close();
    Shared().window.reset();
    benchmark::Shutdown();
    return 0;
}
