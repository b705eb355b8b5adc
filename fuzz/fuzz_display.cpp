// Fuzz target for drawing: an HTML-coloured document of arbitrary bytes mixed
// with extension characters (emoji, characters beyond the BMP, one-way and
// user-defined ones), painted onto a recording canvas while the script
// edits, scrolls, selects, resizes and switches word wrap and the marks.
// Checked after every step:
// - every text call draws whole characters inside its clip's rows, and in a
//   row's own area;
// - the calls of a row recorded and replayed are the calls drawn directly
//   (what the widget's row pictures are made from);
// - the colouring states known after lazy scans are those of a full scan of
//   the same text, and states never known for a row that was not scanned;
// - a wrapped document's text is the unwrapped one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editor/canvas_recording.h"
#include "editor/editor_input.h"
#include "fountain/editor_view_info.h"
#include "fuzz_input.h"
#include "platform/cp932.h"
#include "platform/extension_chars.h"
#include "platform/sjis.h"

namespace {

using namespace tazel;

void Check(bool ok) {
    if (!ok) std::abort();
}

// Every call, as comparable text.
class LogCanvas final : public Canvas {
public:
    void FillRect(const TRect& r, TColor c) override {
        InsideRow(r);
        Add('F', r, 0, 0, c, 0, 0, {});
    }
    void TextOut(int x, int y, std::string_view b, int cell, TColor c, TColor bk, TFontStyles s,
                 const TRect& clip) override {
        InsideRow(clip);
        Add('T', clip, x, y, c, bk, s.Bits() * 1000 + cell, b);
        texts.push_back({x, y, std::string(b), clip});
    }
    void Polyline(const std::vector<TPoint>& p, TColor c, int pen) override {
        std::string pts;
        for (const TPoint& q : p) pts += std::to_string(q.X) + ',' + std::to_string(q.Y) + ';';
        Add('L', {}, 0, 0, c, 0, pen, pts);
    }
    void DrawImage(int x, int y, const TMonoImage& img, TColor ink, TColor paper) override {
        std::string rows;
        for (const std::string& r : img.Rows) rows += r + '/';
        Add('I', {}, x, y, ink, paper, img.Width * 1000 + img.Height, rows);
    }
    void BeginRow(const TRect& area) override {
        Check(!inRow);
        inRow = true;
        rowArea = area;
        log += "B" + std::to_string(area.Left) + ',' + std::to_string(area.Top) + ',' + std::to_string(area.Right) + ',' +
               std::to_string(area.Bottom) + '\n';
    }
    void EndRow() override {
        Check(inRow);
        inRow = false;
        log += "E\n";
    }
    struct Text {
        int x, y;
        std::string bytes;
        TRect clip;
    };
    std::vector<Text> texts;
    std::string log;
    bool inRow = false;
    TRect rowArea;

private:
    // What a row draws stays in its area: a row's picture is its area.
    void InsideRow(const TRect& r) const {
        if (inRow && !r.Empty()) Check(r.Intersect(rowArea) == r);
    }
    void Add(char k, const TRect& r, int x, int y, TColor c, TColor bk, int n, std::string_view s) {
        log += k;
        for (int v : {r.Left, r.Top, r.Right, r.Bottom, x, y, static_cast<int>(c), static_cast<int>(bk), n})
            log += std::to_string(v) + ',';
        log.append(s);
        log += '\n';
    }
};

// Records each row and replays it onto the log, as a caching canvas does.
class ReplayCanvas final : public Canvas {
public:
    explicit ReplayCanvas(LogCanvas& out) : out_(out) {}
    void FillRect(const TRect& r, TColor c) override { Target().FillRect(r, c); }
    void TextOut(int x, int y, std::string_view b, int cell, TColor c, TColor bk, TFontStyles s,
                 const TRect& clip) override {
        Target().TextOut(x, y, b, cell, c, bk, s, clip);
    }
    void Polyline(const std::vector<TPoint>& p, TColor c, int pen) override { Target().Polyline(p, c, pen); }
    void DrawImage(int x, int y, const TMonoImage& img, TColor ink, TColor paper) override {
        Target().DrawImage(x, y, img, ink, paper);
    }
    void BeginRow(const TRect& area) override {
        out_.BeginRow(area);
        rec_.Start(area);
        inRow_ = true;
    }
    void EndRow() override {
        inRow_ = false;
        // The same key again gives the same calls: a second recording of the
        // replay must match the first.
        TCanvasRecording again;
        again.Start(rec_.Area());
        rec_.Replay(again, rec_.Area().Left, rec_.Area().Top);
        Check(again.Key() == rec_.Key());
        rec_.Replay(out_, rec_.Area().Left, rec_.Area().Top);
        out_.EndRow();
    }

private:
    Canvas& Target() { return inRow_ ? static_cast<Canvas&>(rec_) : out_; }
    LogCanvas& out_;
    TCanvasRecording rec_;
    bool inRow_ = false;
};

// Up to eight characters of the kinds that become extension characters,
// with kana and ASCII between, in code page 932.
std::string ExtensionMix(TFuzzInput& in) {
    std::u16string utf16;
    for (int k = in.Byte() % 9; k > 0; --k) {
        const unsigned v = in.Byte();
        static const char32_t base[] = {0x1F600, 0x20000, 0x301C, 0x00C0, 0xE000, 0x3041, 0x3C, 0x2D};
        const char32_t c = base[v % 8] + (v % 8 >= 6 ? 0 : v / 8);
        if (c >= 0x10000) {
            utf16 += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            utf16 += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            utf16 += static_cast<char16_t>(c);
        }
    }
    return Utf16ToCp932(utf16);
}

std::string SomeText(TFuzzInput& in) {
    std::string t;
    for (int parts = in.Byte() % 6; parts > 0; --parts) {
        switch (in.Byte() % 4) {
        case 0: t += ExtensionMix(in); break;
        case 1: t += in.Text(40); break;
        case 2: t += "<!-- "; break;
        default: t += "\r\n"; break;
        }
    }
    return t;
}

void SetUpHtml(TEditorFountain& f) {
    struct Pair {
        const char *l, *r;
        TColor color;
    };
    for (const Pair& p : {Pair{">", "<", clNone}, Pair{"!--", "--", clGreen}, Pair{"\"", "\"", clMaroon}}) {
        TFountainBracketItem& item = f.Brackets().Add();
        item.SetLeftBracket(p.l);
        item.SetRightBracket(p.r);
        item.ItemColor().SetColor(p.color);
    }
    for (const char* w : {"a", "p", "href", "div"}) f.ReserveWordList().Add(w);
    f.Reserve().SetColor(clBlue);
    f.Reserve().SetStyle({fsBold});
    f.Colors().Url().SetColor(clBlue);
    f.Colors().Url().SetStyle({fsUnderline});
    f.Colors().Int().SetColor(clPurple);
}

std::vector<TRowAttributeData> States(const TEditorScreenStrings& doc) {
    std::vector<TRowAttributeData> out;
    for (int i = 0; i < doc.Count(); ++i) out.push_back(doc.RowData(i));
    return out;
}

void CheckPaint(TViewEditor& ed, const TRect& invalid) {
    TEditorView& v = ed.View();
    LogCanvas direct;
    v.Paint(direct, invalid);
    Check(!direct.inRow);
    for (const LogCanvas::Text& t : direct.texts) {
        // Whole characters only: a double-byte character is never cut.
        std::size_t p = 0;
        while (p < t.bytes.size()) p += CharLengthAt(t.bytes, p);
        Check(p == t.bytes.size());
        Check(!t.clip.Empty());
    }
    LogCanvas replayed;
    ReplayCanvas replay(replayed);
    v.Paint(replay, invalid);
    Check(replayed.log == direct.log);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TFuzzInput in(data, size);
    ClearExtensionCharsForTesting();
    TEditorFountain fountain;
    SetUpHtml(fountain);
    TViewEditor ed;
    ed.SetParserFactory(std::make_shared<TFountainEditorParserFactory>(fountain));
    TEditorView& v = ed.View();
    v.SetPaintSource(std::make_shared<TFountainPaintSource>(fountain, &fountain.Colors()));
    TEditorInput input(v);
    const uint8_t flags = in.Byte();
    v.Leftbar.SetVisible(flags & 1);
    v.Ruler.SetVisible(flags & 2);
    v.Marks.RetMark.SetVisible(flags & 4);
    v.Marks.WrapMark.SetVisible(flags & 8);
    v.Marks.EofMark.SetVisible(flags & 16);
    v.ExMarks.SpaceMark.SetVisible(flags & 32);
    v.ExMarks.DBSpaceMark.SetVisible(flags & 64);
    v.ExMarks.TabMark.SetVisible(flags & 128);
    v.SetTextMetrics({16, 0, 8});
    v.SetClientSize(40 + in.Int(600), 30 + in.Int(300));
    ed.Caret().SetTabSpaceCount(1 + in.Byte() % 8);
    ed.Document().WrapOption().SetWrapByte(20 + in.Byte() % 60);
    ed.Lines().SetText(SomeText(in) + SomeText(in));

    for (int steps = 0; !in.empty() && steps < 60; ++steps) {
        const int n = ed.RowCount();
        switch (in.Byte() % 14) {
        case 0: ed.MoveCaret(in.Int(n + 2), in.Int(200), false); break;
        case 1: ed.MoveCaret(in.Int(n + 2), in.Int(200), true); break;
        case 2: ed.SetSelTextBuf(SomeText(in)); break;
        case 3: input.TypeText(ExtensionMix(in)); break;
        case 4: input.CharMessage(static_cast<uint8_t>("<!->\"a \t"[in.Byte() % 8])); break;
        case 5: ed.Undo(); break;
        case 6: ed.Document().SetWordWrap(!ed.Document().WordWrap()); break;
        case 7: ed.SetTopRow(in.Int(n + 2)); break;
        case 8: ed.SetTopCol(in.Int(120)); break;
        case 9: v.SetClientSize(in.Int(700), in.Int(400)); break;
        case 10: v.ExMarks.FindMark.SetVisible(in.Byte() & 1); ed.SetFindString(in.Text(4)); break;
        case 11: {
            // The idle steps, as the window runs them.
            for (int i = 0; i < 4 && v.SettleStates(); ++i) {
            }
            break;
        }
        case 12: ed.SetSelectionMode(in.Byte() & 1); break;
        case 13: v.ExMarks.CurrentLine.SetVisible(in.Byte() & 1); break;
        }
        const int x1 = in.Int(v.ClientWidth() + 1), y1 = in.Int(v.ClientHeight() + 1);
        CheckPaint(ed, {0, 0, v.ClientWidth(), v.ClientHeight()});
        CheckPaint(ed, {x1, y1, x1 + 1 + in.Int(300), y1 + 1 + in.Int(200)});
    }

    // Every state the edits and lazy scans left known is the state a full
    // scan of the same rows in a fresh document gives; scanning the rest
    // gives those too.
    TEditorScreenStrings& doc = ed.Document();
    const std::string text = ed.Lines().Text();
    TViewEditor fresh;
    fresh.SetParserFactory(std::make_shared<TFountainEditorParserFactory>(fountain));
    fresh.Caret().SetTabSpaceCount(ed.Caret().TabSpaceCount());
    fresh.Document().WrapOption().SetWrapByte(doc.WrapOption().WrapByte());
    fresh.Document().SetWordWrap(doc.WordWrap());
    fresh.Lines().SetText(text);
    const int n = doc.Count();
    Check(fresh.Document().Count() == n);
    int budget = n + 1;
    Check(n == 0 || fresh.Document().ScanStatesToward(n - 1, budget));
    const std::vector<TRowAttributeData> full = States(fresh.Document());
    const std::vector<TRowAttributeData> lazy = States(doc);
    for (int i = 0; i < n; ++i)
        if (lazy[static_cast<std::size_t>(i)].BracketIndex != -2)
            Check(lazy[static_cast<std::size_t>(i)] == full[static_cast<std::size_t>(i)]);
    budget = n + 1;
    Check(n == 0 || doc.ScanStatesToward(n - 1, budget));
    Check(States(doc) == full);
    if (doc.WordWrap()) {
        doc.SetWordWrap(false);
        Check(ed.Lines().Text() == text);
    }
    return 0;
}
