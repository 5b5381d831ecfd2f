#pragma once

#include <memory>

namespace kawero {

// Counts the pieces of work a controller has under way (loads, refreshes), so that the tour and
// the tests can wait until they have ended. A piece counts for as long as its Working lives, which
// may be longer than the controller: the count is shared.
class PendingWork {
public:
    class Working {
    public:
        explicit Working(std::shared_ptr<int> count)
            : count_(std::move(count))
        {
            ++*count_;
        }
        ~Working() { --*count_; }
        Working(const Working &) = delete;
        Working &operator=(const Working &) = delete;

    private:
        std::shared_ptr<int> count_;
    };

    Working start() const { return Working(count_); }
    int count() const { return *count_; }

private:
    std::shared_ptr<int> count_ = std::make_shared<int>(0);
};

} // namespace kawero
