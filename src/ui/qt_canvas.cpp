// QPainter drawing of the editor: see qt_canvas.h.
#include "ui/qt_canvas.h"

#include <QString>

#include "platform/cp932.h"
#include "platform/sjis.h"

namespace tazel {

QtCanvasFonts::QtCanvasFonts(const QFont& font) : base_(font), fits_(0x10000, -1) {
    ascent_ = QFontMetrics(font).ascent();
}

const QFont& QtCanvasFonts::Font(TFontStyles style) {
    const unsigned i = style.Bits() & 15u;
    if (!made_[i]) {
        QFont f = base_;
        if (style.Contains(fsBold)) f.setBold(true);
        if (style.Contains(fsItalic)) f.setItalic(true);
        if (style.Contains(fsStrikeOut)) f.setStrikeOut(true);
        fonts_[i] = f;
        made_[i] = true;
    }
    return fonts_[i];
}

bool QtCanvasFonts::Fits(unsigned code, int cells, int cellWidth) {
    if (cellWidth != fitsWidth_) {
        std::fill(fits_.begin(), fits_.end(), static_cast<signed char>(-1));
        fitsWidth_ = cellWidth;
    }
    signed char& f = fits_[code & 0xFFFF];
    if (f < 0) {
        const Cp932Map& map = Cp932Tables();
        const char16_t u = code < 0x100 ? map.single[code]
                                        : map.pair[Cp932Map::PairIndex(static_cast<unsigned char>(code >> 8),
                                                                        static_cast<unsigned char>(code & 0xFF))];
        f = u != 0 && u != kUnicodeReplacement && u >= 0x20 &&
                    QFontMetrics(base_).horizontalAdvance(QChar(u)) == cells * cellWidth
                ? 1
                : 0;
    }
    return f == 1;
}

void QtCanvas::FillRect(const TRect& r, TColor color) {
    if (r.Empty()) return;
    p_.fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), ToQColor(color));
}

void QtCanvas::TextOut(int x, int y, std::string_view bytes, int cellWidth, TColor color, TColor bk,
                       TFontStyles style, const TRect& clip) {
    if (bytes.empty() || clip.Empty()) return;
    // Only the cells that meet the clip.
    std::size_t first = 0;
    int cx = x;
    while (first < bytes.size()) {
        const std::size_t len = CharLengthAt(bytes, first);
        if (cx + static_cast<int>(len) * cellWidth > clip.Left) break;
        cx += static_cast<int>(len) * cellWidth;
        first += len;
    }
    if (first >= bytes.size() || cx >= clip.Right) return;
    const TRect extent{cx, y, std::min(clip.Right, x + static_cast<int>(bytes.size()) * cellWidth), clip.Bottom};
    const QRect qclip(clip.Left, clip.Top, clip.Width(), clip.Height());
    if (bk != clNone) p_.fillRect(qclip.intersected(QRect(extent.Left, y, extent.Width(), clip.Bottom - y)), ToQColor(bk));
    p_.save();
    p_.setClipRect(qclip);
    p_.setFont(fonts_.Font(style));
    p_.setPen(ToQColor(color));
    const Cp932Map& map = Cp932Tables();
    const int baseline = y + fonts_.Ascent();
    QString run;
    int runX = cx;
    auto flush = [&] {
        if (!run.isEmpty()) p_.drawText(runX, baseline, run);
        run.clear();
    };
    // A character whose glyph does not advance exactly its cells ends the
    // run and is drawn alone, centred in its cells.
    for (std::size_t i = first; i < bytes.size() && cx < clip.Right;) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const std::size_t len = CharLengthAt(bytes, i);
        unsigned code = c;
        char16_t u;
        if (len == 2) {
            const auto t = static_cast<unsigned char>(bytes[i + 1]);
            code = (c << 8) | t;
            u = map.pair[Cp932Map::PairIndex(c, t)];
        } else {
            u = map.single[c];
        }
        if (u < 0x20 || u == kUnicodeReplacement || (len == 1 && IsDBCSLeadByte(c))) u = len == 2 ? u'\u30FB' : u'?';
        if (u == ' ' && len == 1) {
            run += QChar(u);
        } else if (fonts_.Fits(code, static_cast<int>(len), cellWidth)) {
            run += QChar(u);
        } else {
            flush();
            const int w = static_cast<int>(len) * cellWidth;
            const int adv = QFontMetrics(p_.font()).horizontalAdvance(QChar(u));
            p_.drawText(cx + (w - adv) / 2, baseline, QString(QChar(u)));
            runX = cx + w;
        }
        cx += static_cast<int>(len) * cellWidth;
        i += len;
        if (run.isEmpty()) runX = cx;
    }
    flush();
    p_.restore();
}

void QtCanvas::Polyline(const std::vector<TPoint>& points, TColor color, int penWidth) {
    if (points.size() < 2) return;
    p_.save();
    p_.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(ToQColor(color));
    pen.setWidth(penWidth);
    p_.setPen(pen);
    std::vector<QPoint> q;
    q.reserve(points.size());
    for (const TPoint& pt : points) q.emplace_back(pt.X, pt.Y);
    p_.drawPolyline(q.data(), static_cast<int>(q.size()));
    p_.restore();
}

void QtCanvas::DrawImage(int x, int y, const TMonoImage& image, TColor ink, TColor paper) {
    const QColor inkColor = ToQColor(ink);
    if (paper != clNone) p_.fillRect(QRect(x, y, image.Width, image.Height), ToQColor(paper));
    for (int iy = 0; iy < image.Height; ++iy)
        for (int ix = 0; ix < image.Width; ++ix)
            if (image.Ink(ix, iy)) p_.fillRect(QRect(x + ix, y + iy, 1, 1), inkColor);
}

}  // namespace tazel
