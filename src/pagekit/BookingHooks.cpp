#include "pagekit/BookingHooks.h"

#include "common/Text.h"
#include "data/Dataset.h"
#include "pagekit/CareerTriggers.h"
#include "pagekit/MandatoryFields.h"

namespace zorv::pagekit {

leave::BookingServices absenceBookingServices(data::TdmMain& dmMain, std::string language)
{
    leave::BookingServices services;
    services.missingMandatory = [&dmMain, language = std::move(language)](data::Dataset& absence) {
        return missingMandatory(dmMain, absence, language);
    };
    // A booked absence is a new record of the absence screen: its new-record
    // triggers write their career rows in the booking's transaction.
    services.careerEntries = [&dmMain](data::Dataset& absence, data::SavePlan& plan) {
        static const mail::RowSnapshot none;
        const CareerRecord record{absence, none, true, trim(absence.fieldText("STAFFNO")), {}, DateTime::now().date,
                                  {}};
        stageCareerEntries(dmMain, record, false, plan);
    };
    return services;
}

} // namespace zorv::pagekit
