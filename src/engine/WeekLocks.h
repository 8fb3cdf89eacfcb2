#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace zorv::engine {

/// Serialises the week work (creation and recalculation) of one employee in
/// this process: one mutex per employee database and upper-cased staff
/// number. A held lock keeps its mutex alive; mutexes nobody holds or waits
/// for are dropped. Re-entrant within a thread: work that already holds an
/// employee's lock (a row save) may call code that takes it again (creating
/// the week) without deadlock; the lock is released when the outermost holder
/// ends.
class WeekLock {
public:
    WeekLock(const std::string& employeeDatabase, const std::string& staffNo);
    ~WeekLock();
    WeekLock(const WeekLock&) = delete;
    WeekLock& operator=(const WeekLock&) = delete;

private:
    std::string key_;
    std::shared_ptr<std::recursive_mutex> mutex_;
    std::unique_lock<std::recursive_mutex> lock_;
};

} // namespace zorv::engine
