// Caps the size of the files this process writes for one test, as a disk that fills up would:
// a write past the cap fails (the signal it would raise is ignored meanwhile). The limit and the
// signal's handling are put back as they were.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace marlo::test {

class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        if (getrlimit(RLIMIT_FSIZE, &old_) != 0)
            return;
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old_;
        small.rlim_cur = bytes;
        holds_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~ScopedFileSizeLimit()
    {
        if (holds_)
            (void)setrlimit(RLIMIT_FSIZE, &old_);
        if (oldHandler_ != SIG_ERR)
            std::signal(SIGXFSZ, oldHandler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

    /// Whether the cap is in force.
    bool Holds() const { return holds_; }

private:
    struct rlimit old_ { };
    void (*oldHandler_)(int) = SIG_ERR;
    bool holds_ = false;
};

}  // namespace marlo::test
