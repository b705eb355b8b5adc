// A limit on the size of files this process writes, for as long as the
// object lives: writes beyond it fail (EFBIG) instead of raising SIGXFSZ, so
// that a write can be made to fail part-way.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace tazel::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old_;
        small.rlim_cur = bytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Active() const { return active_; }

private:
    struct rlimit old_ {};
    void (*oldHandler_)(int) = nullptr;
    bool active_ = false;
};

}  // namespace tazel::test
