#pragma once

#include "mail/Placeholders.h"

#include <optional>
#include <string>
#include <vector>

namespace zorv::data {
class TdmMain;
}
namespace zorv::db {
class Connection;
}

namespace zorv::holidays {

/// The request key as its row reads now, for the old values of a mail.
mail::RowSnapshot requestSnapshot(db::Connection& employee, int key);

/// One notification about a request.
struct RequestMail {
    std::string templateName;
    int key = 0;
    std::string staffNo;       ///< the requesting employee
    std::string actingStaffNo; ///< the user (left out with [Email] DoNotEmailSelf)
    std::optional<std::string> submittedBy;
    const mail::RowSnapshot* oldValues = nullptr;
};

/// When [Holiday] Email is on, notifies FindNotifyRecipients of the employee
/// with the template, the employee's master row and the request row as it
/// is now. Called after the commit; a failure is logged and added to warnings.
void mailRequest(data::TdmMain& dmMain, const RequestMail& about, std::vector<std::string>& warnings) noexcept;

} // namespace zorv::holidays
