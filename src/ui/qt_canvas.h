// The editor's Canvas drawn with QPainter: each byte in its fixed cell (a
// double-byte character in two), code page 932 turned into Unicode per
// character.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QRawFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QList>
#include <QPointF>
#include <array>
#include <vector>

#include "editor/canvas.h"
#include "editor/canvas_recording.h"
#include <QString>

namespace tazel {

inline QColor ToQColor(TColor c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// Fonts and per-character facts shared by every paint of one widget.
class QtCanvasFonts {
public:
    explicit QtCanvasFonts(const QFont& font);
    const QFont& Font(TFontStyles style);
    // The glyph of a character (code page 932 code, one or two bytes) in a
    // style's font, and how far right of its cell's left edge it is drawn so
    // that it stands centred in its cells.
    struct TGlyph {
        quint32 Index = 0;
        float Offset = 0;
        bool Known = false;
    };
    const TGlyph& Glyph(TFontStyles style, unsigned code, int cells, int cellWidth);
    const QRawFont& RawFont(TFontStyles style);
    // The style asks for bold that the font cannot show by itself.
    bool SyntheticBold(TFontStyles style);
    int Ascent() const { return ascent_; }
    // A small picture drawn in its colours, made once.
    const QImage& Image(const TMonoImage& image, TColor ink, TColor paper);
    // The outline of digits in the editor's font, made once; its bounding
    // rectangle is the glyphs' own.
    const QPainterPath& DigitPath(const std::string& digits);
    // Pictures of the screen rows drawn lately, under what drew them: a row
    // that comes again unchanged is put back in one copy instead of being
    // drawn glyph by glyph.
    TRowPictureCache<QImage>& RowCache() { return rowCache_; }
    // The font the characters of the user-defined area are drawn with:
    // the editor's font first, then a colour emoji font before the
    // system's own fallback (which would draw emoji in black and white).
    // With `emoji` the colour emoji font comes first: an editor font such as
    // VL Gothic has outline pictographs of its own.
    const QFont& FallbackFont(TFontStyles style, bool emoji = false);
    // Whether a character beyond U+FFFF is a pictograph or other emoji.
    static bool IsEmoji(const QString& text);

private:
    std::array<QFont, 16> fonts_;
    std::array<bool, 16> made_{};
    QFont base_;
    int ascent_ = 0;
    int glyphWidth_ = -1;
    std::array<QRawFont, 16> raw_;
    std::array<bool, 16> rawMade_{};
    std::array<std::vector<TGlyph>, 16> glyphs_;  // indexed by code
    QHash<QString, QImage> images_;
    QHash<QString, QPainterPath> digitPaths_;
    TRowPictureCache<QImage> rowCache_;
    std::array<QFont, 32> fallbackFonts_;
    std::array<bool, 32> fallbackMade_{};
};

class QtCanvas final : public Canvas {
public:
    QtCanvas(QPainter& painter, QtCanvasFonts& fonts) : p_(painter), fonts_(fonts) {}
    ~QtCanvas() override;
    QtCanvas(const QtCanvas&) = delete;
    QtCanvas& operator=(const QtCanvas&) = delete;
    void FillRect(const TRect& r, TColor color) override;
    void TextOut(int x, int y, std::string_view bytes, int cellWidth, TColor color, TColor bk, TFontStyles style,
                 const TRect& clip) override;
    void Polyline(const std::vector<TPoint>& points, TColor color, int penWidth) override;
    void DrawImage(int x, int y, const TMonoImage& image, TColor ink, TColor paper) override;
    // A row's calls are recorded; its picture comes from the fonts' row
    // cache, or is drawn once into a new picture that the cache keeps.
    void BeginRow(const TRect& area) override;
    void EndRow() override;
    // Off: every call draws at once (the pictures a cache keeps are drawn so).
    void SetRowCaching(bool on) { caching_ = on; }

private:
    // A picture of a number at a device resolution finer than its dots.
    void DrawDigits(int x, int y, const TMonoImage& image, TColor ink, TColor paper);
    void DrawTextNow(int x, int y, std::string_view bytes, int cellWidth, TColor color, TColor bk, TFontStyles style,
                     const TRect& clip);

    QPainter& p_;
    QtCanvasFonts& fonts_;
    bool caching_ = true;
    bool recording_ = false;
    TCanvasRecording rowCalls_;
    std::string key_;
    std::size_t frameBytes_ = 0;
    QList<quint32> glyphs_;
    QList<QPointF> positions_;
    // Characters of the user-defined area (extension characters among them),
    // drawn through QPainter's font fallback: the editor's font rarely has
    // emoji or characters beyond the BMP.
    struct TFallback {
        int x;
        QString text;
        bool emoji;
    };
    std::vector<TFallback> fallbacks_;
};

}  // namespace tazel
