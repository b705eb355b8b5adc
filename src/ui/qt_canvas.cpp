// QPainter drawing of the editor: see qt_canvas.h.
#include "ui/qt_canvas.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QtMath>

#include <algorithm>
#include <QString>

#include "platform/cp932.h"
#include "platform/sjis.h"

namespace tazel {

QtCanvasFonts::QtCanvasFonts(const QFont& font) : base_(font) { ascent_ = QFontMetrics(font).ascent(); }

const QFont& QtCanvasFonts::Font(TFontStyles style) {
    // The style's bits are masked to their low four, giving sixteen cache slots; a slot's font is
    // made from the base font on first request and reused afterwards, so the base font cannot
    // change for the life of this object.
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

// Only a single character beyond the BMP, written as one surrogate pair, can count; any one-unit
// string, or longer text, is never reported as emoji.
bool QtCanvasFonts::IsEmoji(const QString& text) {
    if (text.size() != 2 || !text[0].isHighSurrogate()) return false;
    const char32_t c = QChar::surrogateToUcs4(text[0], text[1]);
    // Mahjong tiles to the symbols and pictographs extended-A block.
    return c >= 0x1F000 && c <= 0x1FAFF;
}

const QFont& QtCanvasFonts::FallbackFont(TFontStyles style, bool emoji) {
    // Bit 16 marks the emoji variant, so there are 32 slots: a style whose masked bits are 1,
    // asked for with emoji true, lands in slot 17.
    const unsigned i = (style.Bits() & 15u) | (emoji ? 16u : 0u);
    if (!fallbackMade_[i]) {
        QFont f = Font(style);
        // Families are tried in order for each character; the system's
        // fallback comes only after them. "Droid Sans Fallback" has the
        // ideographs beyond the BMP that the editor's font lacks.
        if (emoji)
            f.setFamilies({QStringLiteral("Noto Color Emoji"), f.family(), QStringLiteral("Droid Sans Fallback")});
        else
            f.setFamilies({f.family(), QStringLiteral("Noto Color Emoji"), QStringLiteral("Droid Sans Fallback")});
        fallbackFonts_[i] = f;
        fallbackMade_[i] = true;
    }
    return fallbackFonts_[i];
}

// Glyph indexes handed out by Glyph belong to this raw font, so a glyph run must be given the raw
// font of the same style it was looked up in.
const QRawFont& QtCanvasFonts::RawFont(TFontStyles style) {
    const unsigned i = style.Bits() & 15u;
    if (!rawMade_[i]) {
        raw_[i] = QRawFont::fromFont(Font(style));
        rawMade_[i] = true;
    }
    return raw_[i];
}

bool QtCanvasFonts::SyntheticBold(TFontStyles style) {
    // Bold asked for but a raw weight below DemiBold means no real bold face was found;
    // DrawTextNow then draws the run a second time one pixel to the right.
    return style.Contains(fsBold) && RawFont(style).weight() < QFont::DemiBold;
}

const QtCanvasFonts::TGlyph& QtCanvasFonts::Glyph(TFontStyles style, unsigned code, int cells, int cellWidth) {
    // Offsets depend on the cell width, so a new width clears the tables of every style; they
    // refill lazily, one code at a time.
    if (cellWidth != glyphWidth_) {
        for (auto& g : glyphs_) g.clear();
        glyphWidth_ = cellWidth;
    }
    std::vector<TGlyph>& table = glyphs_[style.Bits() & 15u];
    // One entry per 16-bit code, allocated on a style's first use; the code is masked to 16 bits
    // to index it.
    if (table.empty()) table.resize(0x10000);
    TGlyph& g = table[code & 0xFFFF];
    if (!g.Known) {
        const Cp932Map& map = Cp932Tables();
        char16_t u = code < 0x100 ? map.single[code]
                                  : map.pair[Cp932Map::PairIndex(static_cast<unsigned char>(code >> 8),
                                                                  static_cast<unsigned char>(code & 0xFF))];
        // Control bytes, unassigned codes and lone lead bytes get a stand-in.
        if (u < 0x20 || u == kUnicodeReplacement || (code < 0x100 && IsDBCSLeadByte(static_cast<unsigned char>(code))))
            u = cells == 2 ? u'\u30FB' : u'?';
        const QRawFont& raw = RawFont(style);
        const QList<quint32> idx = raw.glyphIndexesForString(QString(QChar(u)));
        // A character the raw font lacks keeps the entry's default index and offset, but is still
        // marked known so the lookup is not repeated.
        if (!idx.isEmpty()) {
            g.Index = idx.front();
            const QList<QPointF> adv = raw.advancesForGlyphIndexes(idx);
            const double a = adv.isEmpty() ? cells * cellWidth : adv.front().x();
            // The advance is centred in the cells: two cells of width 8 and an advance of 12 give
            // (16 - 12) / 2 = 2; a glyph wider than its cells gets a negative offset.
            g.Offset = static_cast<float>((cells * cellWidth - a) / 2);
        }
        g.Known = true;
    }
    return g;
}

const QImage& QtCanvasFonts::Image(const TMonoImage& image, TColor ink, TColor paper) {
    // The key holds the colours and every row's bytes, so equal images in equal colours share one
    // QImage; this method only ever adds entries.
    QString key = QString::number(ink) + QLatin1Char('/') + QString::number(paper);
    for (const std::string& row : image.Rows) key += QLatin1Char('/') + QString::fromLatin1(row.data(), static_cast<int>(row.size()));
    auto it = images_.find(key);
    if (it != images_.end()) return *it;
    QImage img(image.Width, image.Height, QImage::Format_ARGB32_Premultiplied);
    // With no paper the background stays transparent, so only inked pixels cover what lies under
    // the image.
    img.fill(paper == clNone ? QColor(0, 0, 0, 0) : ToQColor(paper));
    const QRgb inkRgb = ToQColor(ink).rgba();
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            if (image.Ink(x, y)) img.setPixel(x, y, inkRgb);
    return *images_.insert(key, img);
}

const QPainterPath& QtCanvasFonts::DigitPath(const std::string& digits) {
    const QString key = QString::fromStdString(digits);
    auto it = digitPaths_.find(key);
    if (it != digitPaths_.end()) return *it;
    QFont f = base_;
    // The outline is made once per digit string at a fixed size; DrawDigits scales it to its box,
    // so this size only sets the outline's precision.
    f.setPixelSize(100);
    QPainterPath path;
    path.addText(0, 0, f, key);
    return *digitPaths_.insert(key, path);
}

QtCanvas::~QtCanvas() {
    // Room for a few screens of the largest paint seen: scrolling back and
    // forth, and the rows around an edit, find their pictures again.
    TRowPictureCache<QImage>& cache = fonts_.RowCache();
    // The budget only grows: it becomes four times the bytes this canvas drew from the cache if
    // that is larger, then the cache is trimmed to it.
    cache.SetBudget(std::max(cache.Budget(), 4 * frameBytes_));
    cache.Trim();
}

void QtCanvas::BeginRow(const TRect& area) {
    // A BeginRow while a row is already recording is ignored, so its calls join the outer row.
    if (!caching_ || recording_) return;
    recording_ = true;
    rowCalls_.Start(area);
}

void QtCanvas::EndRow() {
    if (!recording_) return;
    // Recording ends before any replay, so the replayed calls below paint instead of being
    // recorded again.
    recording_ = false;
    const TCanvasRecording& rec = rowCalls_;
    const TRect& area = rec.Area();
    if (rec.Empty()) return;
    // A row that does not paint all of its area lets what lies under it
    // show: drawn as it comes.
    if (!rec.CoversArea() || area.Empty()) {
        // An uncovering row cannot go through an opaque RGB32 picture, so its calls are replayed
        // straight onto this painter at the area's origin.
        rec.Replay(*this, area.Left, area.Top);
        return;
    }
    const qreal dpr = p_.device() ? p_.device()->devicePixelRatio() : 1.0;
    key_ = rec.Key();
    // The device pixel ratio joins the key, so the same row at another scale gets a picture of its
    // own.
    key_.append(reinterpret_cast<const char*>(&dpr), sizeof dpr);
    TRowPictureCache<QImage>& cache = fonts_.RowCache();
    const QImage* picture = cache.Find(key_);
    if (!picture) {
        // Sized in device pixels, rounded up, and without alpha, which is why only rows covering
        // their whole area reach here.
        QImage image(QSize(qCeil(area.Width() * dpr), qCeil(area.Height() * dpr)), QImage::Format_RGB32);
        image.setDevicePixelRatio(dpr);
        {
            QPainter painter(&image);
            // A nested canvas with caching off replays the calls directly into the image; its
            // painter ends with the block, before the image is stored.
            QtCanvas drawn(painter, fonts_);
            drawn.SetRowCaching(false);
            rec.Replay(drawn, 0, 0);
        }
        const auto bytes = static_cast<std::size_t>(image.sizeInBytes());
        picture = &cache.Put(key_, std::move(image), bytes);
    }
    // Hits and new pictures both count toward the frame size that the destructor turns into the
    // cache budget.
    frameBytes_ += static_cast<std::size_t>(picture->sizeInBytes());
    p_.drawImage(QPoint(area.Left, area.Top), *picture);
}

void QtCanvas::FillRect(const TRect& r, TColor color) {
    if (recording_) {
        rowCalls_.FillRect(r, color);
        return;
    }
    if (r.Empty()) return;
    p_.fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), ToQColor(color));
}

void QtCanvas::TextOut(int x, int y, std::string_view bytes, int cellWidth, TColor color, TColor bk,
                       TFontStyles style, const TRect& clip) {
    if (recording_) {
        if (!bytes.empty() && !clip.Empty()) rowCalls_.TextOut(x, y, bytes, cellWidth, color, bk, style, clip);
        return;
    }
    DrawTextNow(x, y, bytes, cellWidth, color, bk, style, clip);
}

void QtCanvas::DrawTextNow(int x, int y, std::string_view bytes, int cellWidth, TColor color, TColor bk,
                           TFontStyles style, const TRect& clip) {
    if (bytes.empty() || clip.Empty()) return;
    // Only the cells that meet the clip.
    std::size_t first = 0;
    int cx = x;
    // Whole characters lying left of the clip are skipped: with x 0, cell width 8, clip left 20
    // and one-byte characters, those ending at 8 and 16 are skipped and drawing starts at cx 16.
    while (first < bytes.size()) {
        const std::size_t len = CharLengthAt(bytes, first);
        if (cx + static_cast<int>(len) * cellWidth > clip.Left) break;
        cx += static_cast<int>(len) * cellWidth;
        first += len;
    }
    // Nothing to draw when every character lies left of the clip or the first one left starts at
    // or past its right edge.
    if (first >= bytes.size() || cx >= clip.Right) return;
    // The text's right end counts one cell per byte, bounded by the clip.
    const int right = std::min(clip.Right, x + static_cast<int>(bytes.size()) * cellWidth);
    const QRect qclip(clip.Left, clip.Top, clip.Width(), clip.Height());
    if (bk != clNone) p_.fillRect(qclip.intersected(QRect(cx, y, right - cx, clip.Bottom - y)), ToQColor(bk));
    // Every glyph is placed in its own cells, whatever its advance.
    glyphs_.clear();
    positions_.clear();
    fallbacks_.clear();
    const float baseline = static_cast<float>(y + fonts_.Ascent());
    for (std::size_t i = first; i < bytes.size() && cx < clip.Right;) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const std::size_t len = CharLengthAt(bytes, i);
        // A two-byte code keeps its lead byte high and its trail byte low, the form the glyph
        // tables use.
        const unsigned code = len == 2 ? (c << 8) | static_cast<unsigned char>(bytes[i + 1]) : c;
        if (len == 2 && IsUserDefinedLead(c)) {
            // What the code stands for can change while the program runs (a
            // free code is given out), so it is looked up each time.
            QString text = QString::fromStdU16String(Cp932ToUtf16(bytes.substr(i, 2)));
            // A lone surrogate cannot be drawn, so it is shown as the replacement character.
            if (text.size() == 1 && text[0].isSurrogate()) text = QString(QChar(0xFFFD));
            const bool emoji = QtCanvasFonts::IsEmoji(text);
            fallbacks_.push_back({cx, std::move(text), emoji});
        } else if (code != ' ') {
            const QtCanvasFonts::TGlyph& g = fonts_.Glyph(style, code, static_cast<int>(len), cellWidth);
            glyphs_.push_back(g.Index);
            positions_.emplace_back(cx + g.Offset, baseline);
        }
        // Spaces add no glyph but still advance by their cells.
        cx += static_cast<int>(len) * cellWidth;
        i += len;
    }
    // The painter is clipped only when the text may spill out: starting left of or above the clip,
    // running past its right, or reaching within three pixels of its bottom.
    const bool clipped = x < clip.Left || y < clip.Top || cx > clip.Right || y + fonts_.Ascent() + 3 > clip.Bottom;
    if (clipped) {
        p_.save();
        p_.setClipRect(qclip);
    }
    const QColor qcolor = ToQColor(color);
    if (!glyphs_.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(fonts_.RawFont(style));
        run.setGlyphIndexes(glyphs_);
        run.setPositions(positions_);
        p_.setPen(qcolor);
        p_.drawGlyphRun(QPointF(0, 0), run);
        if (fonts_.SyntheticBold(style)) p_.drawGlyphRun(QPointF(1, 0), run);
    }
    if (!fallbacks_.empty()) {
        p_.save();
        p_.setPen(qcolor);
        for (const TFallback& f : fallbacks_) {
            const QFont& font = fonts_.FallbackFont(style, f.emoji);
            p_.setFont(font);
            // Centred in its two cells and kept inside them.
            const double advance = QFontMetricsF(font).horizontalAdvance(f.text);
            // Each fallback character is kept inside its two cells and the clip; the max below
            // makes a glyph wider than its cells start at the left cell edge rather than left of
            // it.
            const QRect cells = QRect(f.x, y, 2 * cellWidth, std::max(1, clip.Bottom - y)).intersected(qclip);
            p_.setClipRect(cells);
            p_.drawText(QPointF(f.x + std::max(0.0, (2 * cellWidth - advance) / 2), baseline), f.text);
        }
        p_.restore();
    }
    if (style.Contains(fsStrikeOut)) {
        // The strike-out is a one-pixel line at two thirds of the ascent, from the later of x and
        // the clip's left to the text's right end.
        const int sy = y + fonts_.Ascent() * 2 / 3;
        p_.fillRect(QRect(std::max(x, clip.Left), sy, right - std::max(x, clip.Left), 1), qcolor);
    }
    if (clipped) p_.restore();
}

void QtCanvas::Polyline(const std::vector<TPoint>& points, TColor color, int penWidth) {
    if (recording_) {
        if (points.size() >= 2) rowCalls_.Polyline(points, color, penWidth);
        return;
    }
    if (points.size() < 2) return;
    QPen pen(ToQColor(color));
    pen.setWidth(penWidth);
    p_.setPen(pen);
    std::vector<QPoint> q;
    q.reserve(points.size());
    for (const TPoint& pt : points) q.emplace_back(pt.X, pt.Y);
    p_.drawPolyline(q.data(), static_cast<int>(q.size()));
}

void QtCanvas::DrawImage(int x, int y, const TMonoImage& image, TColor ink, TColor paper) {
    if (recording_) {
        rowCalls_.DrawImage(x, y, image, ink, paper);
        return;
    }
    const qreal dpr = p_.device() ? p_.device()->devicePixelRatioF() : 1.0;
    // At a pixel ratio other than 1, an image with digits is redrawn as a scaled outline rather
    // than stretched dots.
    if (dpr != 1.0 && !image.Digits.empty()) {
        DrawDigits(x, y, image, ink, paper);
        return;
    }
    p_.drawImage(x, y, fonts_.Image(image, ink, paper));
}

void QtCanvas::DrawDigits(int x, int y, const TMonoImage& image, TColor ink, TColor paper) {
    QRectF box(x, y, image.Width, image.Height);
    if (paper != clNone) p_.fillRect(box, ToQColor(paper));
    const QColor color = ToQColor(ink);
    if (image.Framed) {
        p_.fillRect(QRectF(x, y, image.Width, 1), color);
        p_.fillRect(QRectF(x, y + image.Height - 1, image.Width, 1), color);
        p_.fillRect(QRectF(x, y, 1, image.Height), color);
        p_.fillRect(QRectF(x + image.Width - 1, y, 1, image.Height), color);
        // The frame takes one pixel on each side, and the digits fit inside it.
        box.adjust(1, 1, -1, -1);
    }
    const QPainterPath& path = fonts_.DigitPath(image.Digits);
    const QRectF glyphs = path.boundingRect();
    if (glyphs.isEmpty()) return;
    // As tall as the dots were, centred across where they stood.
    const qreal scale = box.height() / glyphs.height();
    p_.save();
    p_.setRenderHint(QPainter::Antialiasing);
    // Read from the last step back: the glyphs' centre goes to the origin, is scaled, then moved
    // to the box's centre.
    p_.translate(box.center());
    p_.scale(scale, scale);
    p_.translate(-glyphs.center());
    p_.fillPath(path, color);
    p_.restore();
}

}  // namespace tazel
