#pragma once

#include "TestInstallation.h"

#include "common/Ini.h"
#include "data/db/Connection.h"

#include <string>
#include <vector>

namespace zorv::leave {

/// A session connected to the Hospital database of an installation whose
/// leave year is 2011 (January to December) and whose leave configuration
/// lives in the global HR database ([web] System = ZorvCent):
///   scheme 1 "Standard": days, bands 0:18 1:19 2:20 3-4:22 5-99:25,
///            rounded to the nearest half;
///   scheme 2 "Graded": hours, the pay grade's leave, not rounded;
///   grade "Nurse": 24 days.
class LeaveTest : public test::ConnectedSessionTest {
protected:
    static constexpr int kStandard = 1;
    static constexpr int kGraded = 2;

    LeaveTest();

    /// A master row; absent dates stay empty.
    struct Employee {
        std::string staffNo;
        int scheme = kStandard;
        std::string grade = "Nurse";
        double wte = 1;
        std::optional<Date> joined = {};
        std::optional<Date> leaving = {};
        double allowance = 0;
        double carried = 0;
        double extra = 0;
        double contractualHours = 0;
    };
    void addEmployee(const Employee& e);

    /// An absence row of staffNo; flags as stored texts.
    void addAbsence(const std::string& staffNo, const db::Value& start, const db::Value& end, double days,
                    const char* active = "True", const char* annual = "True");

    /// A numeric master column of staffNo, as stored.
    double masterNumber(const std::string& staffNo, const std::string& column);
    /// The values of ZorvError.ini under the key context, in file order.
    std::vector<std::string> loggedErrors(const std::string& context) const;

    Ini zorvweb{installation.path("zorvweb.ini")};

private:
    int absenceKey_ = 0;
};

} // namespace zorv::leave
