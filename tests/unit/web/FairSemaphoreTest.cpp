#include "web/FairSemaphore.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace zorv::web {
namespace {

TEST(FairSemaphoreTest, PermitsGoToTheWaitersInTheOrderTheyCame)
{
    FairSemaphore permits(1);
    permits.acquire();
    std::mutex mutex;
    std::vector<int> served;
    std::vector<std::thread> waiters;
    for (int id = 1; id <= 3; ++id) {
        waiters.emplace_back([&, id] {
            permits.acquire();
            {
                std::lock_guard lock(mutex);
                served.push_back(id);
            }
            permits.release();
        });
        // The next one starts only once this one queues.
        while (permits.waiting() != static_cast<std::size_t>(id))
            std::this_thread::yield();
    }
    // A newcomer does not overtake the queue even when a permit is free for a moment.
    permits.release();
    permits.acquire();
    served.push_back(4);
    permits.release();
    for (std::thread& t : waiters)
        t.join();
    EXPECT_EQ(served, (std::vector<int>{1, 2, 3, 4}));
}

} // namespace
} // namespace zorv::web
