// A full repaint of a 200-column by 60-row view of coloured HTML: onto a
// canvas that only records the calls (the painter's own cost) and onto a
// QImage through QPainter (what the widget does for a full-screen repaint).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <memory>
#include <vector>

#include "fountain/editor_view_info.h"
#include "paint_html.h"
#include "ui/qt_canvas.h"

namespace {

using namespace tazel;

class RecordingCanvas final : public Canvas {
public:
    struct Op {
        int kind, x, y;
        TColor color;
        std::size_t bytes;
    };
    void FillRect(const TRect& r, TColor c) override { ops.push_back({0, r.Left, r.Top, c, 0}); }
    void TextOut(int x, int y, std::string_view b, int, TColor c, TColor, TFontStyles, const TRect&) override {
        ops.push_back({1, x, y, c, b.size()});
    }
    void Polyline(const std::vector<TPoint>& p, TColor c, int) override { ops.push_back({2, p[0].X, p[0].Y, c, 0}); }
    void DrawImage(int x, int y, const TMonoImage&, TColor c, TColor) override { ops.push_back({3, x, y, c, 0}); }
    std::vector<Op> ops;
};

struct Setup {
    Setup() {
        bench::SetUpHtmlColours(fountain);
        editor.SetParserFactory(std::make_shared<TFountainEditorParserFactory>(fountain));
        editor.Lines().SetText(bench::GenerateHtml(2000, 200));
        TEditorView& v = editor.View();
        v.SetPaintSource(std::make_shared<TFountainPaintSource>(fountain, &fountain.Colors()));
        v.Leftbar.SetVisible(true);
        v.Ruler.SetVisible(true);
        v.Marks.RetMark.SetVisible(true);
        v.SetTextMetrics({16, 0, 8});
        // 200 columns and 60 rows of text.
        v.SetClientSize(0, 0);
        const int w = v.TextLeft() + 200 * 8 + 4;
        const int h = v.TextTop() + 60 * 16 + 5;
        v.SetClientSize(w, h);
        editor.SetTopRow(500);
        editor.SetRowCol(520, 10);
        editor.SetSelection(520, 10, 523, 40);
    }
    TEditorFountain fountain;
    TViewEditor editor;
};

Setup& Shared() {
    static Setup s;
    return s;
}

void BM_PaintRecording(benchmark::State& state) {
    Setup& s = Shared();
    TEditorView& v = s.editor.View();
    RecordingCanvas c;
    c.ops.reserve(100000);
    for (auto _ : state) {
        c.ops.clear();
        v.Paint(c, {0, 0, v.ClientWidth(), v.ClientHeight()});
        benchmark::DoNotOptimize(c.ops.data());
    }
    state.counters["ops"] = static_cast<double>(c.ops.size());
    state.counters["cols"] = v.VisibleCols();
    state.counters["rows"] = v.VisibleRows();
}
BENCHMARK(BM_PaintRecording)->Unit(benchmark::kMillisecond);

// The view laid out for a 14-pixel "VL Gothic", 200 x 60 cells.
QFont UseQtFont(TEditorView& v) {
    QFont font(QStringLiteral("VL Gothic"));
    font.setPixelSize(14);
    font.setFixedPitch(true);
    const QFontMetrics fm(font);
    v.SetTextMetrics({fm.ascent() + fm.descent(), fm.leading(), fm.horizontalAdvance(QLatin1Char('x'))});
    v.SetClientSize(0, 0);
    v.SetClientSize(v.TextLeft() + 200 * v.CharWidth() + v.CharWidth() / 2 + 1, v.TextTop() + 60 * v.RowHeight() + 5);
    return font;
}

// `cold`: the row pictures are thrown away before each repaint, so every row
// is drawn glyph by glyph as after an edit of every row; otherwise the rows
// come back from the pictures the first repaint left (an expose, a scroll
// back, the rows around an edit). `direct`: no row pictures at all, every
// call drawn at once (how the widget drew before it kept them).
void PaintQImage(benchmark::State& state, bool cold, bool direct) {
    Setup& s = Shared();
    TEditorView& v = s.editor.View();
    const QFont font = UseQtFont(v);
    QtCanvasFonts fonts(font);
    QImage image(v.ClientWidth(), v.ClientHeight(), QImage::Format_RGB32);
    for (auto _ : state) {
        if (cold) fonts.RowCache().Clear();
        QPainter p(&image);
        QtCanvas c(p, fonts);
        c.SetRowCaching(!direct);
        v.Paint(c, {0, 0, v.ClientWidth(), v.ClientHeight()});
    }
    state.counters["cols"] = v.VisibleCols();
    state.counters["rows"] = v.VisibleRows();
    v.SetTextMetrics({16, 0, 8});
}
void BM_PaintQImage(benchmark::State& state) { PaintQImage(state, false, false); }
void BM_PaintQImage_Cold(benchmark::State& state) { PaintQImage(state, true, false); }
void BM_PaintQImage_Direct(benchmark::State& state) { PaintQImage(state, false, true); }
BENCHMARK(BM_PaintQImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintQImage_Cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintQImage_Direct)->Unit(benchmark::kMillisecond);

// Scrolling down one row a repaint through the document: one new row to
// draw, the others from their pictures.
void BM_PaintQImage_ScrollByRow(benchmark::State& state) {
    Setup& s = Shared();
    TEditorView& v = s.editor.View();
    const QFont font = UseQtFont(v);
    QtCanvasFonts fonts(font);
    QImage image(v.ClientWidth(), v.ClientHeight(), QImage::Format_RGB32);
    int step = 0;
    for (auto _ : state) {
        s.editor.SetTopRow(step++ % 1900);
        QPainter p(&image);
        QtCanvas c(p, fonts);
        v.Paint(c, {0, 0, v.ClientWidth(), v.ClientHeight()});
    }
    s.editor.SetTopRow(500);
    v.SetTextMetrics({16, 0, 8});
}
BENCHMARK(BM_PaintQImage_ScrollByRow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
