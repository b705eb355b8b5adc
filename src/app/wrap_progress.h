// What the window shows while the whole document is rewrapped (word wrap
// switched on, or its width changed, for a large file): after a quarter
// second "折り返し中 N% (Escで中止)" in the first status panel, the window's
// events let through at each step, and Escape stopping the rewrap with the
// document as it was.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace tazel {

// Raised from the progress hook to stop a rewrap; whoever changed the wrap
// mode or its options catches it (nothing has changed then).
struct EWrapStopped {};

class TWrapProgress {
public:
    using Clock = std::chrono::steady_clock;

    std::function<std::string()> GetPanel;
    std::function<void(const std::string&)> SetPanel;
    std::function<void()> ProcessMessages;
    // Runs while events are let through: input must keep out of the rows.
    std::function<void(const std::function<void()>&)> WhileBusy;
    // A rewrap quicker than this shows nothing and lets no events through.
    Clock::duration ShowAfter = std::chrono::milliseconds(250);

    void Stop() noexcept { stop_ = true; }
    // The document's OnWrapProgress.
    void operator()(uint64_t done, uint64_t total);

private:
    Clock::time_point start_{};
    bool shown_ = false;
    bool stop_ = false;
    std::string panel_;
};

}  // namespace tazel
