// Recording a row's drawing calls: see canvas_recording.h.
#include "editor/canvas_recording.h"

#include <cstring>

#include "platform/extension_chars.h"
#include "platform/sjis.h"

namespace tazel {

namespace {

// Each recorded call starts with one of these tags in key_; Replay switches on it and stops at any
// other byte.
enum : char { kFill = 'F', kText = 'T', kLine = 'L', kImage = 'I' };

// Reads back what the recording wrote, in the same order.
class Reader {
public:
    // The string must hold a whole recording: every read takes a fixed size from the current
    // place, in the order the recording wrote the fields.
    explicit Reader(std::string_view s) : s_(s) {}
    bool More() const noexcept { return p_ < s_.size(); }
    char Tag() { return s_[p_++]; }
    // memcpy, because bytes inside a string give no alignment for an int32_t.
    int32_t Int() {
        int32_t v;
        std::memcpy(&v, s_.data() + p_, sizeof v);
        p_ += sizeof v;
        return v;
    }
    // Stored rectangles are relative to the recorded area's top-left; dx and dy move them to the
    // replay's place, e.g. {2, 0, 10, 16} with dx 100, dy 32 gives {102, 32, 110, 48}.
    TRect Rect(int dx, int dy) {
        const int l = Int(), t = Int(), r = Int(), b = Int();
        return {l + dx, t + dy, r + dx, b + dy};
    }
    // The view points into the recording, so it lasts only as long as that string.
    std::string_view Bytes(std::size_t n) {
        const std::string_view v = s_.substr(p_, n);
        p_ += n;
        return v;
    }
    void Skip(std::size_t n) { p_ += n; }

private:
    std::string_view s_;
    std::size_t p_ = 0;
};

}  // namespace

// The key starts with the area's size but not its place, so two rows of equal size drawn with the
// same relative calls give equal keys; Replay skips these two ints.
void TCanvasRecording::Start(const TRect& area) {
    area_ = area;
    key_.clear();
    calls_ = 0;
    covers_ = false;
    Put(area.Width());
    Put(area.Height());
}

// E.g. with the area at (0, 48), the rectangle {4, 50, 12, 66} is stored as 4, 2, 12, 18.
void TCanvasRecording::PutRect(const TRect& r) {
    Put(r.Left - area_.Left);
    Put(r.Top - area_.Top);
    Put(r.Right - area_.Left);
    Put(r.Bottom - area_.Top);
}

void TCanvasRecording::FillRect(const TRect& r, TColor color) {
    // covers_ is set only by the row's first call: a fill containing the whole area. A fill after
    // any other call leaves it false.
    if (calls_++ == 0) covers_ = r.Intersect(area_) == area_;
    key_ += kFill;
    PutRect(r);
    Put(static_cast<int32_t>(color));
}

// Layout: tag, position, cell width, colours, style bits, clip, byte count, bytes, meaning count,
// then one meaning per user-defined character.
void TCanvasRecording::TextOut(int x, int y, std::string_view bytes, int cellWidth, TColor color, TColor bk,
                               TFontStyles style, const TRect& clip) {
    ++calls_;
    key_ += kText;
    Put(x - area_.Left);
    Put(y - area_.Top);
    Put(cellWidth);
    Put(static_cast<int32_t>(color));
    Put(static_cast<int32_t>(bk));
    Put(style.Bits());
    PutRect(clip);
    Put(static_cast<int32_t>(bytes.size()));
    key_.append(bytes);
    // What a user-defined code stands for is part of what is drawn.
    int32_t meanings = 0;
    const std::size_t countAt = key_.size();
    // A zero placeholder for the meaning count, which is known only after the loop.
    Put(0);
    // Steps by whole characters so a trail byte is never read as the start of a code.
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t len = CharLengthAt(bytes, i);
        if (len == 2) {
            const int index = UserDefinedIndex(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1]));
            if (index >= 0) {
                Put(static_cast<int32_t>(UserDefinedCodeMeaning(index)));
                ++meanings;
            }
        }
        i += len;
    }
    // Writes the count over the placeholder; with it ahead of the meanings, Replay can skip them.
    std::memcpy(key_.data() + countAt, &meanings, sizeof meanings);
}

void TCanvasRecording::Polyline(const std::vector<TPoint>& points, TColor color, int penWidth) {
    ++calls_;
    key_ += kLine;
    Put(static_cast<int32_t>(color));
    Put(penWidth);
    Put(static_cast<int32_t>(points.size()));
    for (const TPoint& p : points) {
        Put(p.X - area_.Left);
        Put(p.Y - area_.Top);
    }
}

void TCanvasRecording::DrawImage(int x, int y, const TMonoImage& image, TColor ink, TColor paper) {
    ++calls_;
    key_ += kImage;
    Put(x - area_.Left);
    Put(y - area_.Top);
    Put(static_cast<int32_t>(ink));
    Put(static_cast<int32_t>(paper));
    Put(image.Width);
    Put(image.Height);
    Put(static_cast<int32_t>(image.Rows.size()));
    for (const std::string& row : image.Rows) {
        Put(static_cast<int32_t>(row.size()));
        key_.append(row);
    }
    // Framed and Digits change how a scaled canvas draws the picture, so they belong in the key.
    Put(image.Framed ? 1 : 0);
    Put(static_cast<int32_t>(image.Digits.size()));
    key_.append(image.Digits);
}

// Draws the recorded calls again on `target`, each moved by (dx, dy).
void TCanvasRecording::Replay(Canvas& target, int dx, int dy) const {
    Reader in(key_);
    in.Skip(2 * sizeof(int32_t));
    while (in.More()) {
        switch (in.Tag()) {
        case kFill: {
            const TRect r = in.Rect(dx, dy);
            target.FillRect(r, static_cast<TColor>(in.Int()));
            break;
        }
        case kText: {
            const int x = in.Int() + dx, y = in.Int() + dy, cell = in.Int();
            const auto color = static_cast<TColor>(in.Int()), bk = static_cast<TColor>(in.Int());
            // Rebuilds the styles one at a time from the stored bits, keeping each style whose bit
            // is set.
            const auto bits = static_cast<uint8_t>(in.Int());
            TFontStyles style;
            for (TFontStyle s : {TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline, TFontStyle::fsStrikeOut})
                if (bits & TFontStyles{s}.Bits()) style.Include(s);
            const TRect clip = in.Rect(dx, dy);
            const std::string_view bytes = in.Bytes(static_cast<std::size_t>(in.Int()));
            // The meanings only make keys differ; TextOut takes just the bytes.
            in.Skip(static_cast<std::size_t>(in.Int()) * sizeof(int32_t));
            target.TextOut(x, y, bytes, cell, color, bk, style, clip);
            break;
        }
        case kLine: {
            const auto color = static_cast<TColor>(in.Int());
            const int pen = in.Int();
            std::vector<TPoint> points(static_cast<std::size_t>(in.Int()));
            for (TPoint& p : points) {
                p.X = in.Int() + dx;
                p.Y = in.Int() + dy;
            }
            target.Polyline(points, color, pen);
            break;
        }
        case kImage: {
            const int x = in.Int() + dx, y = in.Int() + dy;
            const auto ink = static_cast<TColor>(in.Int()), paper = static_cast<TColor>(in.Int());
            TMonoImage image;
            image.Width = in.Int();
            image.Height = in.Int();
            image.Rows.resize(static_cast<std::size_t>(in.Int()));
            for (std::string& row : image.Rows) row = std::string(in.Bytes(static_cast<std::size_t>(in.Int())));
            image.Framed = in.Int() != 0;
            image.Digits = std::string(in.Bytes(static_cast<std::size_t>(in.Int())));
            target.DrawImage(x, y, image, ink, paper);
            break;
        }
        default: return;
        }
    }
}

}  // namespace tazel
