#pragma once

#include "web/Page.h"

namespace zorv::web {
class DatePicker;
class Label;
class TimeEdit;
} // namespace zorv::web

namespace zorv::testpages {

/// A date box (years 2000 to 2030, starting on 15/06/2024), a time box and a
/// Save button that writes what the server read into lblRead.
class TfrmTestDates : public web::Page {
public:
    explicit TfrmTestDates(web::WebSession& session);

private:
    void cmdSaveClick();

    web::DatePicker* dtpStart_;
    web::TimeEdit* tmStart_;
    web::Label* lblRead_;
};

} // namespace zorv::testpages
