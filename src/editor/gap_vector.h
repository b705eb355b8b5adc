// A vector with a movable gap: insertions and deletions near the last edit
// point move only the elements between the old and the new edit point, not
// the whole array. Used for the rows of a document and for its line index.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace tazel::detail {

// T must be default-constructible and move-assignable; a default T is the
// "empty" value kept in the gap, and every element of the gap is one, so
// that an insertion hands out default elements.
template <class T>
class GapVector {
public:
    GapVector() = default;
    GapVector(const GapVector&) = delete;
    GapVector& operator=(const GapVector&) = delete;
    GapVector(GapVector&&) noexcept = default;
    GapVector& operator=(GapVector&&) noexcept = default;

    std::size_t size() const noexcept { return cap_ - gapLen_; }
    bool empty() const noexcept { return size() == 0; }
    std::size_t capacity() const noexcept { return cap_; }

    T& operator[](std::size_t i) noexcept { return buf_[i < gapStart_ ? i : i + gapLen_]; }
    const T& operator[](std::size_t i) const noexcept { return buf_[i < gapStart_ ? i : i + gapLen_]; }

    // Changes the capacity to exactly `n` (never below size()).
    void Reallocate(std::size_t n) {
        n = std::max(n, size());
        if (n == cap_) return;
        // Value-initialised: the gap holds default elements, also of plain numbers.
        std::unique_ptr<T[]> fresh(n ? new T[n]() : nullptr);
        const std::size_t count = size();
        std::move(buf_.get(), buf_.get() + gapStart_, fresh.get());
        std::move(buf_.get() + gapStart_ + gapLen_, buf_.get() + cap_, fresh.get() + gapStart_);
        buf_ = std::move(fresh);
        cap_ = n;
        gapStart_ = count;
        gapLen_ = n - count;
    }

    // Inserts `n` default elements before index `pos`. `grow` computes the new
    // capacity from the current one when the gap is too small; the result is
    // raised to what the insertion needs.
    template <class Grow>
    void InsertDefault(std::size_t pos, std::size_t n, Grow grow) {
        if (n == 0) return;
        if (gapLen_ < n) Reallocate(std::max(grow(cap_), size() + n));
        MoveGap(pos);
        gapStart_ += n;
        gapLen_ -= n;
    }

    // Appends `value` when the gap is at the end and not empty (true), else
    // changes nothing (false).
    bool PushBackIfRoom(T value) noexcept(std::is_nothrow_move_assignable_v<T>) {
        if (gapLen_ == 0 || gapStart_ + gapLen_ != cap_) return false;
        buf_[gapStart_++] = std::move(value);
        --gapLen_;
        return true;
    }

    // Removes `n` elements from index `pos`, releasing what they hold.
    void Erase(std::size_t pos, std::size_t n) {
        if (n == 0) return;
        MoveGap(pos);
        for (std::size_t k = 0; k < n; ++k) buf_[gapStart_ + gapLen_ + k] = T{};
        gapLen_ += n;
    }

    void Clear() noexcept {
        buf_.reset();
        cap_ = gapStart_ = gapLen_ = 0;
    }

private:
    void Reset(std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) buf_[k] = T{};
    }
    // The elements moved across leave their old places inside the new gap,
    // which is reset to default elements: a moved-from number keeps its value
    // and would come back as the content of the next inserted element.
    void MoveGap(std::size_t pos) {
        if (pos < gapStart_) {
            std::move_backward(buf_.get() + pos, buf_.get() + gapStart_, buf_.get() + gapStart_ + gapLen_);
            Reset(pos, std::min(gapStart_, pos + gapLen_));
        } else if (pos > gapStart_) {
            std::move(buf_.get() + gapStart_ + gapLen_, buf_.get() + pos + gapLen_, buf_.get() + gapStart_);
            Reset(std::max(pos, gapStart_ + gapLen_), pos + gapLen_);
        }
        gapStart_ = pos;
    }

    std::unique_ptr<T[]> buf_;
    std::size_t cap_ = 0;
    std::size_t gapStart_ = 0;
    std::size_t gapLen_ = 0;
};

}  // namespace tazel::detail
