#pragma once

#include "pagekit/EmployeeSet.h"

#include <string>

namespace zorv::data {
class Dataset;
class TdmMain;
} // namespace zorv::data

namespace zorv::records {

/// The employees a user may see on the main page: pagekit::EmployeeSet bound
/// to the session's main data module of the moment the page made it.
class VisibleEmployees {
public:
    explicit VisibleEmployees(data::TdmMain& dmMain) : dmMain_(dmMain) {}

    /// See pagekit::EmployeeSet::open.
    std::string open(data::Dataset& employees, const std::string& select, const std::string& staffNo);
    /// See pagekit::EmployeeSet::neighbour; the database is the one employees reads.
    std::string neighbour(data::Dataset& employees, const std::string& select, const std::string& staffNo,
                          int direction);

private:
    data::TdmMain& dmMain_;
    pagekit::EmployeeSet set_;
};

} // namespace zorv::records
