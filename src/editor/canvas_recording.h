// What the painter draws for one screen row, kept as a compact byte string:
// every call with its coordinates taken from the row's top-left corner, so
// that the same row drawn again (after a scroll, an expose, a repaint of the
// rows around an edit) gives the same string wherever it stands. A canvas
// that turns calls into pixels slowly keeps the pixels of a row under that
// string and puts them back when it comes again (TRowPictureCache): the
// string holds everything that decides the pixels, so it needs no other
// invalidation.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "editor/canvas.h"

namespace tazel {

class TCanvasRecording final : public Canvas {
public:
    // Starts a recording of the calls that draw into `area`.
    void Start(const TRect& area);
    const TRect& Area() const noexcept { return area_; }
    // The calls as a byte string (their order, kinds, relative coordinates,
    // colours, styles and bytes; for a code of the user-defined area also the
    // character it stands for now, since that can be given out later).
    const std::string& Key() const noexcept { return key_; }
    bool Empty() const noexcept { return calls_ == 0; }
    // True when the first call fills the whole area: then nothing under the
    // row shows through, and its pixels alone make the row.
    bool CoversArea() const noexcept { return covers_; }
    // Makes the same calls on `target`, each moved by (dx, dy) from the
    // area's top-left corner.
    void Replay(Canvas& target, int dx, int dy) const;

    void FillRect(const TRect& r, TColor color) override;
    void TextOut(int x, int y, std::string_view bytes, int cellWidth, TColor color, TColor bk, TFontStyles style,
                 const TRect& clip) override;
    void Polyline(const std::vector<TPoint>& points, TColor color, int penWidth) override;
    void DrawImage(int x, int y, const TMonoImage& image, TColor ink, TColor paper) override;

private:
    void Put(int32_t v) { key_.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void PutRect(const TRect& r);

    TRect area_;
    std::string key_;
    int calls_ = 0;
    bool covers_ = false;
};

// Pictures of rows under their recordings' keys, the least recently used let
// go once they hold more than a budget of bytes. `Picture` is whatever the
// canvas draws with (an image); the cache only counts its bytes.
template <class Picture>
class TRowPictureCache {
public:
    explicit TRowPictureCache(std::size_t budgetBytes = 32u << 20) : budget_(budgetBytes) {}

    // The picture kept under `key`, or null.
    const Picture* Find(const std::string& key) {
        auto it = map_.find(key);
        if (it == map_.end()) return nullptr;
        it->second.used = ++clock_;
        return &it->second.picture;
    }
    const Picture& Put(const std::string& key, Picture picture, std::size_t bytes) {
        auto [it, added] = map_.try_emplace(key);
        if (!added) bytes_ -= it->second.bytes;
        it->second = {std::move(picture), bytes, ++clock_};
        bytes_ += bytes;
        return it->second.picture;
    }
    // Lets the least recently used pictures go until the cache fits its
    // budget, and leaves room (a quarter of it) for the next ones.
    void Trim() {
        if (bytes_ <= budget_) return;
        std::vector<std::pair<uint64_t, const std::string*>> order;
        order.reserve(map_.size());
        for (const auto& [key, e] : map_) order.emplace_back(e.used, &key);
        std::sort(order.begin(), order.end());
        std::vector<std::string> gone;
        std::size_t bytes = bytes_;
        for (const auto& [used, key] : order) {
            if (bytes <= budget_ - budget_ / 4) break;
            bytes -= map_.at(*key).bytes;
            gone.push_back(*key);
        }
        for (const std::string& key : gone) map_.erase(key);
        bytes_ = bytes;
    }
    // The budget grows to hold a few screens of the largest size drawn.
    void SetBudget(std::size_t bytes) { budget_ = bytes; }
    std::size_t Budget() const noexcept { return budget_; }
    std::size_t Bytes() const noexcept { return bytes_; }
    std::size_t Size() const noexcept { return map_.size(); }
    void Clear() {
        map_.clear();
        bytes_ = 0;
    }

private:
    struct Entry {
        Picture picture;
        std::size_t bytes = 0;
        uint64_t used = 0;
    };
    std::unordered_map<std::string, Entry> map_;
    std::size_t budget_;
    std::size_t bytes_ = 0;
    uint64_t clock_ = 0;
};

}  // namespace tazel
