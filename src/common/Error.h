#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zorv {

/// What kind of failure an exception reports. The request boundary shows the
/// category's fixed message and keeps the exception's own text for the log.
enum class ErrorCategory {
    Validation,  ///< a value or a rule the user can correct
    NotFound,    ///< a record or file that is not there
    Conflict,    ///< someone else holds or changed the same data: retrying may succeed
    Database,    ///< the database refused or failed the work
    Unavailable, ///< the database cannot be reached (down, restarting): retrying later may succeed
    Internal,    ///< anything else: a fault of the system or of a service it uses
};

/// Base of the system's exceptions. what() is the detail for the log (it may
/// hold SQL or what the user typed): show categoryMessage() instead.
class Error : public std::runtime_error {
public:
    Error(ErrorCategory category, const std::string& detail) : std::runtime_error(detail), category_(category) {}

    ErrorCategory category() const noexcept { return category_; }

private:
    ErrorCategory category_;
};

/// The short, fixed text a user is shown for a failure of category.
std::string_view categoryMessage(ErrorCategory category);
/// The category of any exception: an Error's own, Internal for the others.
ErrorCategory categoryOf(const std::exception& error);

} // namespace zorv
