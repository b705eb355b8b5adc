// Handing files to a window already running: where the window listens and
// what the starting program sends it. A start of "tazel FILE..." looks for a
// window of the same user, display and program folder at HandoffSocketPath;
// when one answers it sends its folder and the files, waits for the
// window's acknowledgement and ends. The window opens them in tabs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tazel {

// The whole exchange, connection included, never takes longer than this: a
// window that does not answer in time (hung, stopped, busy in a long load)
// is left alone and the new start opens its own window.
inline constexpr int kHandoffTimeoutMs = 1000;
// What the window answers once it has the whole request.
inline constexpr std::string_view kHandoffAck = "OK\n";

struct THandoffRequest {
    std::string folder;  // the starting program's working folder
    std::vector<std::string> files;
    // When the sender stops waiting (milliseconds of the system clock): a
    // window that reads the request later (it was stopped or hung) drops
    // it, for the sender has opened the files in a window of its own.
    std::int64_t deadlineMs = 0;
};

// The socket's path: in the user's runtime folder when there is one (private
// to the user), else in /tmp with the user's id in the name; the display and
// the program folder (hashed) in the name, so that a window on another
// display or with other settings (TAZEL_HOME) is never handed files.
// Unix socket paths are short, so the name is kept within 107 bytes.
std::string HandoffSocketPath(const std::string& runtimeDir, unsigned uid, std::string_view display,
                              std::string_view programFolder);

// The request as bytes: a header line, the deadline and the number of fields
// in decimal lines, then each field as its length in decimal, a line feed
// and the bytes (a path may hold any byte but NUL).
std::string EncodeHandoff(const THandoffRequest& request);
// Reads a request from the bytes received so far. Nothing while more bytes
// are needed; `bad` set when the bytes are no request at all (or claim more
// than kMaxHandoffBytes).
std::optional<THandoffRequest> DecodeHandoff(std::string_view bytes, bool& bad);
inline constexpr std::size_t kMaxHandoffBytes = std::size_t{1} << 20;

}  // namespace tazel
