// The editor's Canvas drawn with QPainter: each byte in its fixed cell (a
// double-byte character in two), code page 932 turned into Unicode per
// character.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <array>
#include <vector>

#include "editor/canvas.h"

namespace tazel {

inline QColor ToQColor(TColor c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// Fonts and per-character facts shared by every paint of one widget.
class QtCanvasFonts {
public:
    explicit QtCanvasFonts(const QFont& font);
    const QFont& Font(TFontStyles style);
    // Whether a character (code page 932 code, one or two bytes) advances
    // exactly its cells in the normal font, so runs of such characters can
    // be drawn in one call.
    bool Fits(unsigned code, int cells, int cellWidth);
    int Ascent() const { return ascent_; }

private:
    std::array<QFont, 16> fonts_;
    std::array<bool, 16> made_{};
    QFont base_;
    int ascent_ = 0;
    int fitsWidth_ = -1;
    std::vector<signed char> fits_;  // -1 unknown, 0 no, 1 yes; indexed by code
};

class QtCanvas final : public Canvas {
public:
    QtCanvas(QPainter& painter, QtCanvasFonts& fonts) : p_(painter), fonts_(fonts) {}
    void FillRect(const TRect& r, TColor color) override;
    void TextOut(int x, int y, std::string_view bytes, int cellWidth, TColor color, TColor bk, TFontStyles style,
                 const TRect& clip) override;
    void Polyline(const std::vector<TPoint>& points, TColor color, int penWidth) override;
    void DrawImage(int x, int y, const TMonoImage& image, TColor ink, TColor paper) override;

private:
    QPainter& p_;
    QtCanvasFonts& fonts_;
};

}  // namespace tazel
