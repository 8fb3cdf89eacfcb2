#pragma once

#include "pagekit/EmployeeSet.h"
#include "web/controls/Region.h"

#include <functional>
#include <string>
#include <vector>

namespace zorv::pagekit {

class EmployeePicker;

/// The search box beside the employee line: "Find an employee [____] [Find]"
/// and, below it, the employees of the picker's set that the text finds, as
/// buttons "Surname, Forenames (staff no.)".
///
/// Control ids: edtFind, cmdFind and lstFound (one search per page). Find
/// searches (EmployeePicker::search); the script of the page clicks it while
/// the user types and redraws lstFound alone. The results are kept here: a
/// choice posts only its position in them, and the staff number at that
/// position goes to EmployeePicker::choose(), which moves the page as a step
/// does. A choice that has left the set since the search (or a forged one) is
/// refused with a message, and the results are made again.
class EmployeeSearch : public web::Region {
public:
    EmployeeSearch(std::string id, EmployeePicker& picker);
    ~EmployeeSearch() override;

    /// Asked before a choice moves the picker; false refuses it (the page
    /// tells the user why). Unset: every choice of the set is taken.
    std::function<bool()> mayChoose;

    /// The text of the last search, trimmed, and what it found.
    const std::string& searched() const;
    const std::vector<EmployeeSet::Match>& found() const;
    /// Empties the box and the results.
    void clear();

private:
    class FindBox;
    class FoundList;

    void find();
    void choose(int index);

    EmployeePicker& picker_;
    FindBox* edtFind_;
    FoundList* lstFound_;
};

} // namespace zorv::pagekit
