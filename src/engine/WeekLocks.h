#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace zorv::engine {

/// Serialises the week work (creation and recalculation) of one employee in
/// this process: one mutex per employee database and upper-cased staff
/// number. A held lock keeps its mutex alive; mutexes nobody holds or waits
/// for are dropped.
class WeekLock {
public:
    WeekLock(const std::string& employeeDatabase, const std::string& staffNo);
    ~WeekLock();
    WeekLock(const WeekLock&) = delete;
    WeekLock& operator=(const WeekLock&) = delete;

private:
    std::string key_;
    std::shared_ptr<std::mutex> mutex_;
    std::unique_lock<std::mutex> lock_;
};

} // namespace zorv::engine
