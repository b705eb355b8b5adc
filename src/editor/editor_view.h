// The editor control on screen, without a toolkit: the layout computed from
// the font's measures and the option groups, painting of the corner, ruler,
// left bar, image bar and rows (token colours, selection, hit, end marks and
// the extended marks) onto a Canvas, the caret's shape and place, the scroll
// ranges, and which parts to repaint after a change, a scroll or a caret move.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "editor/canvas.h"
#include "editor/composition.h"
#include "editor/editor_ex.h"
#include "editor/editor_options.h"

namespace tazel {

// The active fountain as the painter uses it: a tokenizer that gives each
// token's colour, and the editor's own selection and hit colours.
class TEditorPaintTokenizer {
public:
    virtual ~TEditorPaintTokenizer() = default;
    // `appended`: the next row's text when the row is wrapped.
    virtual void StartRow(std::string_view text, std::string_view appended, const TRowAttributeData& state) = 0;
    // The next token's kind; 0 ends the row.
    virtual uint8_t ScanToken() = 0;
    virtual int TokenOffset() const = 0;
    virtual int TokenLength() const = 0;
    // The token's colours, or nothing for the editor's defaults.
    virtual std::optional<TPaintColor> TokenColor() = 0;
};

class TEditorPaintSource {
public:
    virtual ~TEditorPaintSource() = default;
    virtual std::unique_ptr<TEditorPaintTokenizer> CreatePaintTokenizer() = 0;
    virtual bool HasItalic() { return false; }
    virtual TPaintColor SelectColor() { return {clNavy, clWhite, {}}; }
    virtual TPaintColor HitColor() { return {clYellow, clBlack, {fsBold}}; }
};

struct TScrollInfo {
    int Min = 0, Max = 0, Page = 0, Pos = 0;
    bool operator==(const TScrollInfo&) const = default;
};

struct TCaretShape {
    TRect Rect;
    bool Visible = false;
};

class TEditorView : public TEditorExDisplay {
public:
    explicit TEditorView(TEditor& editor);
    ~TEditorView();
    TEditorView(const TEditorView&) = delete;
    TEditorView& operator=(const TEditorView&) = delete;

    TEditor& Editor() noexcept { return ed_; }

    // ---- options ----
    TEditorMargin Margin;
    TEditorMarks Marks;
    TEditorRuler Ruler;
    TEditorLeftbar Leftbar;
    TEditorImagebar Imagebar;
    TEditorSpeed Speed;
    TEditorExMarks ExMarks;
    TVerticalLines VerticalLines;

    // The editor's background and font colours (clNone: white and black).
    TColor Color() const noexcept { return color_ == clNone ? clWhite : color_; }
    void SetColor(TColor c);
    TColor FontColor() const noexcept { return fontColor_ == clNone ? clBlack : fontColor_; }
    void SetFontColor(TColor c);
    TFontStyles FontStyle() const noexcept { return fontStyle_; }
    void SetFontStyle(TFontStyles s);
    void SetPaintSource(std::shared_ptr<TEditorPaintSource> source);
    TEditorPaintSource* PaintSource() const noexcept { return source_.get(); }
    TEditorHitStyle HitStyle() const noexcept { return hitStyle_; }
    void SetHitStyle(TEditorHitStyle s);
    // Selects a hit of `n` bytes at the caret as HitStyle says.
    void SelectHit(int n);
    int HitLength() const noexcept { return hitLength_; }

    // ---- what the control's search asks ----
    TEditorHitStyle DisplayHitStyle() const override { return hitStyle_; }
    // SelectHit, then the caret brought into view.
    void DisplayHit(int n) override;
    // Repaints everything while the find mark is shown.
    void FindMarksChanged() override;

    // ---- layout ----
    void SetTextMetrics(const TextMetrics& m);
    // The client area (without scroll bars) and the bars' sizes.
    void SetClientSize(int width, int height, int hScrollHeight = 0, int vScrollWidth = 0);
    int ClientWidth() const noexcept { return width_; }
    int ClientHeight() const noexcept { return height_; }
    int FontHeight() const noexcept { return fontHeight_; }
    int CharWidth() const noexcept { return charWidth_; }
    int RowHeight() const noexcept { return rowHeight_; }
    int ImagebarWidth() const noexcept { return imagebarWidth_; }
    int LeftbarDigits() const noexcept { return leftbarDigits_; }
    int LeftbarWidth() const noexcept { return leftbarWidth_; }
    int RulerHeight() const noexcept { return rulerHeight_; }
    int TextLeft() const noexcept { return textLeft_; }
    int TextTop() const noexcept { return textTop_; }
    int VisibleRows() const noexcept { return visibleRows_; }
    int VisibleCols() const noexcept { return visibleCols_; }
    // The number the left bar must be able to show.
    int64_t LeftbarHighestNumber() const;
    // Recomputes the layout; true when anything moved.
    bool UpdateLayout();

    // ---- painting ----
    void Paint(Canvas& canvas, const TRect& invalid);
    // The text a left-bar row shows ("" for none).
    std::string LeftbarText(int row) const;
    // The text the left bar shows on a row of the screen (the composition
    // may have moved the document rows down).
    std::string LeftbarScreenText(int screenRow) const;
    // A row number in the left bar's digits.
    std::string RenumberedLeftbarText(int number) const;
    // Raised for each row drawn normally (text, x0, top, row, row rectangle, selected).
    std::function<void(const std::string& text, int x, int y, int row, const TRect& rect, bool selected)> OnDrawLine;
    // Asks the window to repaint a rectangle later.
    std::function<void(const TRect&)> OnInvalidate;
    // The scroll bars or the caret should be refreshed.
    std::function<void()> OnScrollInfoChange;

    // Colouring states the last paint could not wait for: painting scans at
    // most kPaintScanRows rows toward the rows it shows and draws the others
    // plain. SettleStates runs one more step of at most kSettleScanRows rows
    // (the window calls it while idle) and, once the rows shown have their
    // states, repaints them; it answers whether more steps are needed.
    static constexpr int kPaintScanRows = 10000;
    static constexpr int kSettleScanRows = 10000;
    bool StatesPending() const noexcept { return statesPending_; }
    bool SettleStates();

    void Invalidate(const TRect& r);
    void InvalidateAll();
    void InvalidateRows(int first, int last);  // text, left bar and image bar

    // ---- the input method's composition ----
    // Shown in the caret's line until it is committed or cancelled (an empty
    // composition); the document does not change meanwhile.
    void SetComposition(TComposition composition);
    const TComposition& Composition() const noexcept { return composition_; }
    bool Composing() const noexcept { return !composition_.Empty(); }
    // The caret's line with the composition in it.
    const TCompositionLayout& CompositionLayout() const;
    // Brings the composition, and its cursor above all, into view.
    void ScrollComposition();

    // ---- dragging text over the window ----
    // Where the dragged text would go: the caret is drawn there until the
    // drag leaves or drops (the caret itself stays where it is).
    void ShowDropCaret(int row, int col);
    void HideDropCaret();
    bool DropCaretShown() const noexcept { return dropRow_ >= 0; }

    // ---- caret and scrolling ----
    // While composing: the composition's cursor (hidden when the input
    // method hides it; the rectangle still tells where it is).
    TCaretShape CaretShape() const;
    TRect RowRect(int row) const;  // the text area's rectangle of a row
    TScrollInfo VerticalScroll() const;
    TScrollInfo HorizontalScroll() const;
    // Wrapped rows never reach past the right edge: while word wrap is on
    // only the vertical scroll bar is shown, both otherwise.
    bool ShowsHorizontalScrollBar() const;
    int MaxTopRow() const;
    int MaxTopCol() const;
    void SetTopRow(int row);
    void SetTopCol(int col);
    // Scroll bar actions.
    enum class TScrollCode { LineUp, LineDown, PageUp, PageDown, Top, Bottom, Thumb };
    void VerticalScrollAction(TScrollCode code, int thumb = 0);
    void HorizontalScrollAction(TScrollCode code, int thumb = 0);
    // Brings the caret into view.
    void ScrollCaret();

    // Text positions from client points (row, column; the column rounded to
    // the nearest boundary with `nearest`).
    void PointToRowCol(int x, int y, bool nearest, int& row, int& col) const;

    // The token under a client point: the pointer shape over addresses and
    // double clicks ask for it. Points outside the text give no token.
    TEditorTokenInfo TokenAtPos(int x, int y, bool plain = false);
    uint8_t TokenKindAtPos(int x, int y, bool plain = false) { return TokenAtPos(x, y, plain).Kind; }
    void SelectTokenAtPos(int x, int y, bool plain = false);

    // ---- keeping the screen current ----
    // The document's change record; the editor subclass below calls this.
    void LinesChanged(const TEditorScreenStrings& doc, int oldRowCount);
    // Compares the caret, selection and scroll positions with those last
    // shown and asks for the repaints they need; the widget calls it after
    // every event it passes on.
    void Sync();
    // The editor shows another document: layout, scroll ranges and every
    // row are taken anew from it.
    void DocumentShown();

    // ---- matching brackets ----
    // Rows scanned at most in either direction before giving up: keeps the
    // caret responsive in very large documents.
    static constexpr int kBracketScanRows = 20000;
    bool BracketPair(int& row1, int& byte1, int& row2, int& byte2) const;
    void UpdateBrackets();

private:
    struct TRowPart {
        int FromCol, ToCol;  // columns, ToCol exclusive (-1: to the right edge)
        bool Selected;
    };
    void PaintCorner(Canvas& c, const TRect& invalid);
    void PaintRuler(Canvas& c, const TRect& invalid);
    void PaintLeftbar(Canvas& c, const TRect& invalid, int firstRow, int lastRow);
    void PaintImagebar(Canvas& c, const TRect& invalid, int firstRow, int lastRow);
    // A row of the screen: a document row, or while composing a row of the
    // composed line or a document row moved down below it.
    void PaintScreenRow(Canvas& c, TEditorPaintTokenizer* tok, int screenRow, const TRect& clip);
    void PaintCompositionRow(Canvas& c, const TCompositionLayout& layout, int index, int screenRow, const TRect& clip);
    // The document row a screen row shows and the rows it moved down by;
    // -1 for a row of the composed line (`index` receives its index).
    int ScreenRowToRow(int screenRow, int& shift, int& index) const;
    void PaintRow(Canvas& c, TEditorPaintTokenizer* tok, int row, const TRect& clip);
    // Whether the colouring state of a row is known, scanning toward it
    // within the budget of the paint under way.
    bool RowStateKnown(int row);
    void PaintRowNormal(Canvas& c, TEditorPaintTokenizer* tok, int row, const std::string& text, const TRect& clip,
                        bool allowBackground);
    void PaintRowSelected(Canvas& c, int row, const std::string& text, const TRect& clip, bool hit);
    void PaintEndMark(Canvas& c, int row, const std::string& text, int x0, int y, TColor colorOverride,
                      const TRect& clip);
    // The mark after a row `columns` wide whose attribute is `attr`;
    // `lastRow`: the document's last row.
    void PaintEndMarkOf(Canvas& c, uint8_t attr, bool lastRow, bool hidden, int columns, int x0, int y,
                        TColor colorOverride, const TRect& clip);
    void PaintExMarks(Canvas& c, TEditorPaintTokenizer* tok, int row, const std::string& text, const TRect& clip,
                      bool selectedRow);
    // FindMark: every hit of the row's document line that overlaps the row,
    // redrawn in the Hit colours (not on a selected row) and underlined.
    void PaintFindMarks(Canvas& c, int row, const std::string& text, const TRect& area, bool selectedRow);
    void PaintVerticalLines(Canvas& c, const TRect& clip);
    void PaintUnderline(Canvas& c);
    void DrawText(Canvas& c, int x, int y, std::string_view bytes, TColor color, TColor bk, TFontStyles style,
                  const TRect& clip);
    void DrawEofMark(Canvas& c, int x, int y, TColor color, const TRect& clip);
    // The row's text with TABs expanded to blanks, as many columns as shown.
    std::string DisplayText(int row) const;
    std::unique_ptr<TEditorPaintTokenizer> MakeTokenizer() const;
    TColor Or(TColor c, TColor dflt) const noexcept { return c == clNone ? dflt : c; }
    TRect TextArea() const;

    TEditor& ed_;
    // The control's search, when the control is a TEditorEx.
    TEditorEx* ex_ = nullptr;
    std::shared_ptr<TEditorPaintSource> source_;
    TColor color_ = clWhite, fontColor_ = clBlack;
    TFontStyles fontStyle_;
    TEditorHitStyle hitStyle_ = TEditorHitStyle::hsSelect;
    int hitLength_ = 0;

    TextMetrics metrics_;
    int width_ = 0, height_ = 0, hScroll_ = 0, vScroll_ = 0;
    int fontHeight_ = 16, charWidth_ = 8, rowHeight_ = 16;
    int imagebarWidth_ = 0, leftbarDigits_ = 4, leftbarWidth_ = 0, rulerHeight_ = 0;
    int textLeft_ = 0, textTop_ = 0, visibleRows_ = 1, visibleCols_ = 0;

    // What the screen shows, for Sync.
    int shownRow_ = 0, shownCol_ = 0, shownTopRow_ = 0, shownTopCol_ = 0;
    TSelectionState shownSelState_ = TSelectionState::sstNone;
    TSelRange shownSel_;
    bool shownBox_ = false;
    int shownRowCount_ = 0;
    TComposition composition_;
    int dropRow_ = -1, dropCol_ = 0;
    mutable std::optional<TCompositionLayout> layout_;
    mutable int layoutRow_ = 0, layoutCol_ = 0;
    // Rows added to RowRect while painting document rows that a composition
    // moved down.
    int rowShift_ = 0;
    // Bracket pair being shown: rows and byte offsets, row -1 for none.
    int scanBudget_ = 0;       // rows the paint under way may still scan
    bool statesPending_ = false;
    int pendingRow_ = -1;      // the lowest row painted without its state
    int bracketRow1_ = -1, bracketByte1_ = 0, bracketRow2_ = -1, bracketByte2_ = 0;
    // The hits of the document line whose rows are being painted, worked out
    // once per line and paint (a long wrapped line has thousands of rows),
    // and the byte offset of a row of it, carried on from row to row.
    struct TFindLine {
        bool valid = false;
        int firstRow = 0;
        TSearchInfoList hits;
        int offsetRow = 0, offset = 0;
    } findLine_;
};

// A TEditorEx that tells its view about each change of its document before
// handling it: the view needs the change record, which the document clears
// after the broadcast.
class TViewEditor : public TEditorEx {
public:
    TViewEditor();
    TEditorView& View() noexcept { return *view_; }
    void LinesChanged(TEditorScreenStrings& doc) override;

protected:
    void DocumentSwitched() override;

private:
    std::unique_ptr<TEditorView> view_;
    int rowCount_ = 1;
};

}  // namespace tazel
