#include "pagekit/BookingHooks.h"

#include "pagekit/MandatoryFields.h"

namespace zorv::pagekit {

leave::BookingServices absenceBookingServices(data::TdmMain& dmMain, std::string language)
{
    leave::BookingServices services;
    services.missingMandatory = [&dmMain, language = std::move(language)](data::Dataset& absence) {
        return missingMandatory(dmMain, absence, language);
    };
    return services;
}

} // namespace zorv::pagekit
