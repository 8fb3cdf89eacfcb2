#pragma once

#include "leave/BookLeaveAbsence.h"

#include <string>

namespace zorv::data {
class TdmMain;
}

namespace zorv::pagekit {

/// The page-level services of leave::BookLeaveAbsence that the edit cycle
/// provides: the absence screen's mandatory-field check, with captions in
/// language, and the career rows of its new-record triggers, which commit
/// with the absence. dmMain must outlive the booking.
leave::BookingServices absenceBookingServices(data::TdmMain& dmMain, std::string language);

} // namespace zorv::pagekit
