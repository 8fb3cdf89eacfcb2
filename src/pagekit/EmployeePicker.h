#pragma once

#include "pagekit/EmployeeSet.h"
#include "web/controls/Region.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::data {
class Dataset;
class TdmMain;
} // namespace zorv::data
namespace zorv::web {
class Button;
class ComboBox;
class Label;
} // namespace zorv::web

namespace zorv::pagekit {

/// The employee line of a page: "<  1002  -  Mary Byrne  >", stepping through
/// the employees the user may see (EmployeeSet) in the [master] sort order,
/// and in the list form a drop-down of them as well.
///
/// Control ids: cmdPrev, lblStaffno, lblDash, lblName, cmdNext and, in the
/// list form, cboEmployee. The page opens its employee dataset through the
/// picker (open()), which then shows that employee; a step or a choice runs
/// onChange with the new staff number, and the page opens that one. A staff
/// number is only ever taken from the set: a choice outside it (a stale or
/// forged post) is refused with a message and changes nothing.
class EmployeePicker : public web::Region {
public:
    enum class Form {
        Buttons, ///< < and > only: the set is never read as a whole
        List,    ///< also a drop-down of the whole set (for small sets)
    };
    /// The session's main data module at the moment of a call.
    using DataModule = std::function<data::TdmMain&()>;

    EmployeePicker(std::string id, DataModule dataModule, Form form = Form::Buttons);
    ~EmployeePicker() override;

    /// Opens employees on staffNo when the user may see that employee, else
    /// on the first one (see EmployeeSet::open), and shows it. Returns the
    /// staff number shown; empty when the user may see nobody.
    std::string open(data::Dataset& employees, const std::string& select, const std::string& staffNo);
    /// Shows the current row of employees (staff number, forenames and
    /// surname; a column the select left out shows empty). A closed or
    /// empty set shows nobody.
    void show(const data::Dataset& employees);
    /// Moves to staffNo when the user may see that employee and runs
    /// onChange; false (and nothing changes) otherwise.
    bool choose(const std::string& staffNo);
    /// The employees of the set that text finds (EmployeeSet::search), in
    /// the set's order; nobody before the first open().
    std::vector<EmployeeSet::Match> search(std::string_view text);
    /// The staff number shown; empty when nobody is.
    const std::string& staffNo() const { return staffNo_; }

    /// Runs after the user moved to another employee of the set (a step or
    /// a choice in the list), with the new staff number. Not run at either
    /// end of the set, where a step stays.
    std::function<void(const std::string& staffNo)> onChange;

    /// Forgets the kept statements (the rights, the sort order or the data
    /// module changed).
    void reset() { set_.reset(); }

private:
    void step(int direction);
    void listChanged();
    void fillList();
    void moveTo(const std::string& staffNo);

    DataModule dataModule_;
    Form form_;
    EmployeeSet set_;
    std::string staffNo_; // shown
    std::string alias_;   // the database of the last open()
    web::Button* cmdPrev_;
    web::Label* lblStaffno_;
    web::Label* lblDash_;
    web::Label* lblName_;
    web::Button* cmdNext_;
    web::ComboBox* cboEmployee_ = nullptr;
};

} // namespace zorv::pagekit
