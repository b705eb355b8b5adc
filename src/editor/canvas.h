// What the editor's painter draws on: a small drawing surface (fill, text in
// fixed cells, lines, tiny monochrome images) and the font measures the
// layout is computed from. The Qt widget implements it with QPainter; tests
// implement it with a recorder.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/color.h"

namespace tazel {

struct TPoint {
    int X = 0, Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const noexcept { return Right - Left; }
    int Height() const noexcept { return Bottom - Top; }
    bool Empty() const noexcept { return Right <= Left || Bottom <= Top; }
    bool Contains(int x, int y) const noexcept { return x >= Left && x < Right && y >= Top && y < Bottom; }
    TRect Intersect(const TRect& o) const noexcept {
        return {std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right), std::min(Bottom, o.Bottom)};
    }
    bool Intersects(const TRect& o) const noexcept { return !Intersect(o).Empty(); }
    TRect Union(const TRect& o) const noexcept {
        if (Empty()) return o;
        if (o.Empty()) return *this;
        return {std::min(Left, o.Left), std::min(Top, o.Top), std::max(Right, o.Right), std::max(Bottom, o.Bottom)};
    }
    bool operator==(const TRect&) const = default;
};

// The font's measures, as the platform reports them.
struct TextMetrics {
    int Height = 16;           // ascent + descent
    int ExternalLeading = 0;
    int AveCharWidth = 8;
};

// A tiny two-colour picture: '#' is ink, anything else paper.
struct TMonoImage {
    int Width = 0, Height = 0;
    std::vector<std::string> Rows;
    // A picture of a number says which: a canvas with more device pixels
    // than dots (a scaled screen) draws these digits in the picture's box
    // with an outline font instead of blowing the dots up, inside a frame of
    // one dot when `Framed`.
    std::string Digits{};
    bool Framed = false;
    bool Ink(int x, int y) const noexcept {
        return y >= 0 && y < static_cast<int>(Rows.size()) && x >= 0 &&
               x < static_cast<int>(Rows[static_cast<std::size_t>(y)].size()) &&
               Rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#';
    }
};

class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void FillRect(const TRect& r, TColor color) = 0;
    // Code page 932 bytes, each in one cell of `cellWidth` (a double-byte
    // character in two), top-left at (x, y); `bk` clNone draws transparent.
    // Nothing is drawn outside `clip`. The style never asks for the font's
    // underline: the painter draws its own.
    virtual void TextOut(int x, int y, std::string_view bytes, int cellWidth, TColor color, TColor bk,
                         TFontStyles style, const TRect& clip) = 0;
    virtual void Polyline(const std::vector<TPoint>& points, TColor color, int penWidth) = 0;
    // `paper` clNone leaves the background as it is.
    virtual void DrawImage(int x, int y, const TMonoImage& image, TColor ink, TColor paper) = 0;
    // The calls between BeginRow and EndRow draw one screen row inside
    // `area` (and nothing outside it). A canvas may keep what a row made of
    // them and put it back when the same calls come again.
    virtual void BeginRow(const TRect& area) { (void)area; }
    virtual void EndRow() {}
};

}  // namespace tazel
