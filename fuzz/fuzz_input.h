// The fuzz input read as a script: bytes, small numbers and short texts,
// with zeros and empty texts once the input is used up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tazel {

class TFuzzInput {
public:
    TFuzzInput(const uint8_t* d, std::size_t n) : d_(d), n_(n) {}
    bool empty() const { return p_ >= n_; }
    uint8_t Byte() { return p_ < n_ ? d_[p_++] : 0; }
    // 0 .. range - 1, from two bytes.
    int Int(int range) { return static_cast<int>((Byte() | (Byte() << 8)) % range); }
    // At most `max` bytes taken as they stand.
    std::string Text(std::size_t max) {
        const std::size_t len = Byte() % (max + 1);
        std::string s;
        for (std::size_t i = 0; i < len && p_ < n_; ++i) s += static_cast<char>(d_[p_++]);
        return s;
    }

private:
    const uint8_t* d_;
    std::size_t n_;
    std::size_t p_ = 0;
};

}  // namespace tazel
