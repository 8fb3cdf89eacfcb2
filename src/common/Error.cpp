/*
 * Maps each failure category to the fixed text a user is shown, and finds the category of any
 * exception so the request boundary can choose that text while the exception's own detail goes
 * only to the log.
 */
#include "common/Error.h"

namespace zorv {

std::string_view categoryMessage(ErrorCategory category)
{
    switch (category) {
    case ErrorCategory::Validation: return "A value or a rule was not accepted.";
    case ErrorCategory::NotFound: return "The record asked for was not found.";
    case ErrorCategory::Conflict: return "Someone else was changing the same data; please try again.";
    case ErrorCategory::Database: return "The database could not complete the work.";
    case ErrorCategory::Unavailable:
        return "The database is not available at the moment. Please try again in a minute.";
    // Internal breaks out to the shared fallback text below.
    case ErrorCategory::Internal: break;
    }
    return "An unexpected error occurred.";
}

ErrorCategory categoryOf(const std::exception& error)
{
    // The pointer form of dynamic_cast gives null for exceptions not derived from Error, so
    // standard and library exceptions count as Internal.
    const auto* own = dynamic_cast<const Error*>(&error);
    return own ? own->category() : ErrorCategory::Internal;
}

} // namespace zorv
