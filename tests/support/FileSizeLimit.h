#pragma once

#include <QtGlobal>

#include <csignal>
#include <sys/resource.h>

namespace kawero::test {

// While it lives, no file of this process may grow beyond limit bytes (a write past it fails, as
// on a full disk).
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 limit)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lowered{rlim_t(limit), old_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

} // namespace kawero::test
