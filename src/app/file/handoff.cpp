// The request a start of the program sends to a running window.
#include "app/file/handoff.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace tazel {

namespace {

// Decoding compares received bytes against this header, including its version number and line
// feed, before anything else is read.
constexpr std::string_view kHeader = "TAZEL-OPEN 1\n";

// FNV-1a, 64 bits: a name that tells folders apart, not a secret.
std::uint64_t Hash(std::string_view a, std::string_view b) {
    // Standard FNV-1a offset basis and prime; each byte is XORed in and then multiplied, so the
    // order of the bytes changes the result.
    std::uint64_t h = 14695981039346656037ull;
    auto add = [&h](std::string_view s) {
        for (unsigned char c : s) {
            h ^= c;
            h *= 1099511628211ull;
        }
    };
    add(a);
    // A NUL byte between the two strings keeps ("ab", "c") and ("a", "bc") from hashing alike.
    add(std::string_view("\0", 1));
    add(b);
    return h;
}

}  // namespace

// The name is "tazel-", the uid, "-", the hash in lower-case hex and ".sock". With a ten-digit uid
// and sixteen hex digits it is at most 38 bytes, so the /tmp path is at most 43 bytes.
std::string HandoffSocketPath(const std::string& runtimeDir, unsigned uid, std::string_view display,
                              std::string_view programFolder) {
    char hex[17];
    // A 64-bit value has at most 16 hex digits, so `hex` always has room and the error code can be
    // dropped. std::to_chars writes no leading zeros, so the part may be shorter.
    auto [end, ec] = std::to_chars(hex, hex + 16, Hash(display, programFolder), 16);
    (void)ec;
    const std::string name = "tazel-" + std::to_string(uid) + "-" + std::string(hex, end) + ".sock";
    // A relative or empty runtime folder is not used. The check counts a joining '/' even when the
    // folder already ends in one. A folder long enough to pass 107 bytes falls back to /tmp.
    if (!runtimeDir.empty() && runtimeDir.front() == '/' && runtimeDir.size() + 1 + name.size() <= 107)
        return runtimeDir + (runtimeDir.back() == '/' ? "" : "/") + name;
    return "/tmp/" + name;
}

// Example: folder "/h", files {"a.txt"}, deadline 1500 gives the header, "1500\n2\n2\n/ha.txt"
// with "5\n" before "a.txt". The folder is always the first field.
std::string EncodeHandoff(const THandoffRequest& request) {
    std::string out(kHeader);
    // A negative deadline goes out as 0, because the decoder reads only unsigned digits.
    out += std::to_string(std::max<std::int64_t>(request.deadlineMs, 0));
    out += '\n';
    auto field = [&out](std::string_view s) {
        out += std::to_string(s.size());
        out += '\n';
        out += s;
    };
    // One more than the file count, for the folder field that comes first.
    out += std::to_string(request.files.size() + 1);
    out += '\n';
    field(request.folder);
    for (const std::string& f : request.files) field(f);
    return out;
}

// Three outcomes: a request, nullopt with `bad` false (wait for more bytes), or nullopt with `bad`
// true (drop the connection's data). Meant to be called again on the whole buffer each time bytes
// arrive.
std::optional<THandoffRequest> DecodeHandoff(std::string_view bytes, bool& bad) {
    bad = false;
    // The size is checked first, so a sender can never grow the buffer past kMaxHandoffBytes while
    // staying "incomplete".
    if (bytes.size() > kMaxHandoffBytes) {
        bad = true;
        return std::nullopt;
    }
    // Only the bytes present so far are compared. "TAZEL" alone matches and waits for more; any
    // differing byte is bad at once.
    const std::size_t have = std::min(bytes.size(), kHeader.size());
    if (bytes.substr(0, have) != kHeader.substr(0, have)) {
        bad = true;
        return std::nullopt;
    }
    if (bytes.size() < kHeader.size()) return std::nullopt;
    std::size_t pos = kHeader.size();
    // A decimal number ending in a line feed; false when the bytes end first.
    auto number = [&](std::size_t& value, std::size_t max) {
        // `pos` is shared with the loop below. Each successful number moves it past its line feed.
        const std::size_t eol = bytes.find('\n', pos);
        if (eol == std::string_view::npos) {
            // No line feed yet. More than 20 pending bytes is bad, since 20 digits already cover
            // the largest 64-bit value; fewer means wait.
            if (bytes.size() - pos > 20) bad = true;
            return false;
        }
        const char* first = bytes.data() + pos;
        const char* last = bytes.data() + eol;
        auto [p, ec] = std::from_chars(first, last, value);
        // This rejects empty lines, signs, any trailing non-digit and values above `max`.
        // from_chars also fails on overflow.
        if (ec != std::errc() || p != last || first == last || value > max) {
            bad = true;
            return false;
        }
        pos = eol + 1;
        return true;
    };
    std::size_t deadline = 0;
    if (!number(deadline, ~std::size_t{0} >> 2)) return std::nullopt;
    std::size_t fields = 0;
    // The field count is bounded by the byte limit. Each field also needs at least "0\n", so the
    // input bounds the loop anyway.
    if (!number(fields, kMaxHandoffBytes)) return std::nullopt;
    // Zero fields would leave no folder, which every request carries.
    if (fields == 0) {
        bad = true;
        return std::nullopt;
    }
    THandoffRequest request;
    request.deadlineMs = static_cast<std::int64_t>(deadline);
    for (std::size_t i = 0; i < fields; ++i) {
        std::size_t length = 0;
        if (!number(length, kMaxHandoffBytes)) return std::nullopt;
        // The field's bytes have not all arrived yet, so this is not an error. Subtracting first
        // avoids overflow in pos + length.
        if (bytes.size() - pos < length) return std::nullopt;
        std::string value(bytes.substr(pos, length));
        // A NUL could not be part of a path, so a field holding one makes the whole request bad.
        if (value.find('\0') != std::string::npos) {
            bad = true;
            return std::nullopt;
        }
        pos += length;
        if (i == 0)
            request.folder = std::move(value);
        else
            request.files.push_back(std::move(value));
    }
    // Bytes after the last field mean the sender sent something else or two requests, and both are
    // refused.
    if (pos != bytes.size()) {
        bad = true;
        return std::nullopt;
    }
    return request;
}

}  // namespace tazel
