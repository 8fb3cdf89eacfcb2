#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

namespace zorv::web {

/// A counting semaphore that hands its permits out in the order they were
/// asked for. Under a steady overload an unfair semaphore lets some waiters
/// overtake others again and again, and the unlucky requests wait seconds.
class FairSemaphore {
public:
    explicit FairSemaphore(std::ptrdiff_t permits) : available_(permits) {}
    FairSemaphore(const FairSemaphore&) = delete;
    FairSemaphore& operator=(const FairSemaphore&) = delete;

    void acquire()
    {
        std::unique_lock lock(mutex_);
        if (available_ > 0 && waiting_.empty()) {
            --available_;
            return;
        }
        auto self = std::make_shared<Waiter>();
        waiting_.push_back(self);
        self->wake.wait(lock, [&] { return self->granted; });
    }

    /// Passes the permit straight to the longest waiter, if any. The waiter is
    /// woken after the lock is let go, so that it does not wake only to wait
    /// for the lock; the shared waiter outlives a waiter that saw its grant first.
    void release()
    {
        std::shared_ptr<Waiter> next;
        {
            std::lock_guard lock(mutex_);
            if (waiting_.empty()) {
                ++available_;
                return;
            }
            next = std::move(waiting_.front());
            waiting_.pop_front();
            next->granted = true;
        }
        next->wake.notify_one();
    }

    /// How many callers wait in acquire() now.
    std::size_t waiting()
    {
        std::lock_guard lock(mutex_);
        return waiting_.size();
    }

private:
    struct Waiter {
        std::condition_variable wake;
        bool granted = false;
    };

    std::mutex mutex_;
    std::ptrdiff_t available_;
    std::deque<std::shared_ptr<Waiter>> waiting_;
};

} // namespace zorv::web
