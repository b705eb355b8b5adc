// A canvas that records what the editor paints, and an editor with its view
// laid out on a fixed-size client area with a simple font, for the display
// and input tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editor/editor_input.h"
#include "editor/editor_view.h"
#include "editor_test_util.h"

namespace tazel::test {

struct PaintOp {
    enum Kind { Fill, Text, Line, Image } K;
    TRect R;  // fill rectangle, text clip
    int X = 0, Y = 0;
    std::string Str;
    TColor Color = 0, Bk = 0;
    TFontStyles Style;
    std::vector<TPoint> Points;
};

class RecordingCanvas : public Canvas {
public:
    void FillRect(const TRect& r, TColor color) override { Ops.push_back({PaintOp::Fill, r, 0, 0, {}, color, 0, {}, {}}); }
    void TextOut(int x, int y, std::string_view bytes, int, TColor color, TColor bk, TFontStyles style,
                 const TRect& clip) override {
        Ops.push_back({PaintOp::Text, clip, x, y, std::string(bytes), color, bk, style, {}});
    }
    void Polyline(const std::vector<TPoint>& pts, TColor color, int) override {
        Ops.push_back({PaintOp::Line, {}, pts.empty() ? 0 : pts[0].X, pts.empty() ? 0 : pts[0].Y, {}, color, 0, {}, pts});
    }
    void DrawImage(int x, int y, const TMonoImage& img, TColor ink, TColor) override {
        Ops.push_back({PaintOp::Image, {x, y, x + img.Width, y + img.Height}, x, y, {}, ink, 0, {}, {}});
    }
    // The recorded operations that satisfy `keep`, in painting order.
    template <class Pred>
    std::vector<PaintOp> Select(Pred keep) const {
        std::vector<PaintOp> out;
        for (const PaintOp& o : Ops)
            if (keep(o)) out.push_back(o);
        return out;
    }
    std::vector<PaintOp> Texts(int y) const {
        std::vector<PaintOp> out;
        for (const PaintOp& o : Ops)
            if (o.K == PaintOp::Text && o.Y == y) out.push_back(o);
        return out;
    }
    bool HasText(const std::string& s) const {
        for (const PaintOp& o : Ops)
            if (o.K == PaintOp::Text && o.Str == s) return true;
        return false;
    }
    // The colour last filled over the point.
    TColor ColorAt(int x, int y) const {
        TColor c = 0xFFFFFFFF;
        for (const PaintOp& o : Ops)
            if (o.K == PaintOp::Fill && o.R.Contains(x, y)) c = o.Color;
        return c;
    }
    std::vector<PaintOp> Ops;
};

// An editor 640 x 400 with 8 x 16 cells and no bars, so that the text area
// starts at (Margin.Left, Margin.Top) = (19, 2).
class DisplayFixture : public ::testing::Test {
protected:
    DisplayFixture() : view(ed.View()), input(ed.View()) {
        view.Imagebar.SetVisible(false);
        view.SetTextMetrics({16, 0, 8});
        view.SetClientSize(640, 400);
        view.OnInvalidate = [this](const TRect& r) { invalid.push_back(r); };
    }
    void Set(std::string text) {
        ed.Lines().SetText(std::move(text));
        ed.SetModified(false);
        ed.CleanSelection();
        ed.SetRowCol(0, 0);
        view.UpdateLayout();
        view.Sync();
        invalid.clear();
    }
    std::string Text() { return ed.Lines().Text(); }
    RecordingCanvas PaintAll() {
        RecordingCanvas c;
        view.Paint(c, {0, 0, view.ClientWidth(), view.ClientHeight()});
        return c;
    }
    int RowTop(int row) const { return view.TextTop() + (row - const_cast<TViewEditor&>(ed).TopRow()) * view.RowHeight(); }
    int ColX(int col) const { return view.TextLeft() + (col - const_cast<TViewEditor&>(ed).TopCol()) * view.CharWidth(); }

    TViewEditor ed;
    TEditorView& view;
    TEditorInput input;
    std::vector<TRect> invalid;
};

}  // namespace tazel::test
