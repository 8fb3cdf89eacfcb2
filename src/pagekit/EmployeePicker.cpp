/*
 * Builds and drives a page's employee line: previous and next buttons, labels for the staff number
 * and name, and, in the List form only, a drop-down. open() has the EmployeeSet open the page's
 * dataset and records that dataset's database name in alias_. Every later step, choice, search or
 * list fill needs that name, and each does nothing before the first open(). A step or a choice is
 * checked against the set through dataModule_(), which is called afresh each time. moveTo() then
 * updates staffNo_ and runs onChange.
 */
#include "pagekit/EmployeePicker.h"

#include "common/Text.h"
#include "data/Dataset.h"
#include "session/ActionRights.h"
#include "web/Page.h"
#include "web/WebSession.h"
#include "web/controls/Button.h"
#include "web/controls/ComboBox.h"
#include "web/controls/Label.h"

namespace zorv::pagekit {

EmployeePicker::EmployeePicker(std::string id, DataModule dataModule, Form form)
    : Region(std::move(id)), dataModule_(std::move(dataModule)), form_(form)
{
    setCssClass("zw-record-head d-flex flex-wrap align-items-center gap-2 mb-2");
    cmdPrev_ = add<web::Button>("cmdPrev", "<");
    cmdPrev_->setHint("Previous employee");
    cmdPrev_->setAccessibleName("Previous employee");
    // step(-1) asks the set for the previous employee; at the first one the set hands back the
    // same number, and nothing happens.
    cmdPrev_->onClick = [this] { step(-1); };
    lblStaffno_ = add<web::Label>("lblStaffno");
    lblStaffno_->setCssClass("fw-semibold");
    lblDash_ = add<web::Label>("lblDash", "  -  ");
    lblName_ = add<web::Label>("lblName");
    lblName_->setCssClass("fw-semibold");
    cmdNext_ = add<web::Button>("cmdNext", ">");
    cmdNext_->setHint("Next employee");
    cmdNext_->setAccessibleName("Next employee");
    cmdNext_->onClick = [this] { step(1); };
    for (web::Button* b : {cmdPrev_, cmdNext_})
        b->setVariant("outline-secondary");
    // In the Buttons form cboEmployee_ stays null. open() tests for that, and listChanged() and
    // fillList() are only reached once the box exists.
    if (form_ == Form::List) {
        cboEmployee_ = add<web::ComboBox>("cboEmployee");
        cboEmployee_->setHint("Choose an employee");
        cboEmployee_->setAccessibleName("Choose an employee");
        cboEmployee_->setCssClass("w-auto");
        cboEmployee_->onChange = [this] { listChanged(); };
    }
}

EmployeePicker::~EmployeePicker() = default;

std::string EmployeePicker::open(data::Dataset& employees, const std::string& select, const std::string& staffNo)
{
    alias_ = employees.databaseName();
    // The number opened can differ from the one asked for, falling back to the first visible
    // employee, or be empty when the user may see nobody.
    staffNo_ = set_.open(dataModule_(), employees, select, staffNo);
    show(employees);
    // This runs after staffNo_ is set, so fillList() can select the shown employee.
    if (cboEmployee_)
        fillList();
    return staffNo_;
}

void EmployeePicker::show(const data::Dataset& employees)
{
    if (!employees.active() || employees.isEmpty()) {
        lblStaffno_->setCaption({});
        lblName_->setCaption({});
        return;
    }
    // A column left out of the select reads as empty and trim drops the spare space. For example,
    // with no FORENAMES and SURNAME "Byrne", " Byrne" becomes "Byrne".
    auto text = [&](const char* field) { return employees.hasField(field) ? employees.fieldText(field) : std::string(); };
    lblStaffno_->setCaption(text("STAFFNO"));
    lblName_->setCaption(trim(text("FORENAMES") + " " + text("SURNAME")));
}

bool EmployeePicker::choose(const std::string& staffNo)
{
    // This asks the database under the user's restriction, so a number outside the set is refused
    // even if it exists.
    if (alias_.empty() || !set_.contains(dataModule_(), alias_, staffNo))
        return false;
    // Choosing the employee already shown returns true without running onChange.
    if (staffNo != staffNo_)
        moveTo(staffNo);
    return true;
}

std::vector<EmployeeSet::Match> EmployeePicker::search(std::string_view text)
{
    if (alias_.empty())
        return {};
    return set_.search(dataModule_(), alias_, text);
}

void EmployeePicker::step(int direction)
{
    if (alias_.empty())
        return;
    const std::string next = set_.neighbour(dataModule_(), alias_, staffNo_, direction);
    // An empty result (no usable statement) or the same number (either end) leaves staffNo_ and
    // onChange alone.
    if (!next.empty() && next != staffNo_)
        moveTo(next);
}

void EmployeePicker::moveTo(const std::string& staffNo)
{
    // staffNo_ is set before onChange so a handler reading staffNo() already sees the new number.
    staffNo_ = staffNo;
    if (onChange)
        onChange(staffNo);
}

void EmployeePicker::listChanged()
{
    const std::string chosen = cboEmployee_->value();
    // An empty choice or the employee already shown is ignored, with no database query.
    if (chosen.empty() || chosen == staffNo_)
        return;
    if (choose(chosen))
        return;
    // The list was made before the rights changed, or the post was forged.
    fillList();
    // page() can be null when the picker is not placed on a page; the message is only shown when
    // it is not.
    if (page())
        page()->session().showMessage(session::kNoRightsMessage);
}

void EmployeePicker::fillList()
{
    // The box is cleared first, so before any open() it stays empty.
    cboEmployee_->clearItems();
    if (alias_.empty())
        return;
    // Each item shows "staffNo  -  name" and posts the bare staff number as its value.
    for (const EmployeeSet::Entry& entry : set_.entries(dataModule_(), alias_))
        cboEmployee_->addItem(entry.staffNo + "  -  " + entry.name, entry.staffNo);
    // If staffNo_ is not among the items, no item is selected by this loop.
    for (int i = 0; i < cboEmployee_->itemCount(); ++i)
        if (cboEmployee_->itemValue(i) == staffNo_)
            cboEmployee_->setItemIndex(i);
}

} // namespace zorv::pagekit
