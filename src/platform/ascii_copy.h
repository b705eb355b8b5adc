#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tazel {

// Copies the ASCII byte s[i] to p[o], or the next eight bytes at once when
// `avail` (bytes left to read from i) allows and all eight are ASCII, and
// moves i and o past what was copied. The converters' inner loops call it on
// an ASCII byte: runs of markup and Latin text then cost one test per eight
// bytes. The caller keeps eight bytes of room at p + o.
inline void CopyAscii(const unsigned char* s, std::size_t& i, std::size_t avail, char* p, std::size_t& o) {
    if (avail >= 8) {
        std::uint64_t word;
        std::memcpy(&word, s + i, 8);
        if ((word & 0x8080808080808080ull) == 0) {
            std::memcpy(p + o, &word, 8);
            o += 8;
            i += 8;
            return;
        }
    }
    p[o++] = static_cast<char>(s[i++]);
}

}  // namespace tazel
