/*
 * Binds pagekit::EmployeeSet to the data module given at construction; open passes the employees
 * dataset on, neighbour only its database name.
 */
#include "records/VisibleEmployees.h"

#include "data/Dataset.h"

namespace zorv::records {

std::string VisibleEmployees::open(data::Dataset& employees, const std::string& select, const std::string& staffNo)
{
    return set_.open(dmMain_, employees, select, staffNo);
}

std::string VisibleEmployees::neighbour(data::Dataset& employees, const std::string& /*select*/,
                                        const std::string& staffNo, int direction)
{
    return set_.neighbour(dmMain_, employees.databaseName(), staffNo, direction);
}

} // namespace zorv::records
