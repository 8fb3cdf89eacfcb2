#pragma once

#include "common/DateTime.h"
#include "data/db/Connection.h"
#include "engine/EngineContext.h"
#include "engine/EngineSettings.h"
#include "log/LogFile.h"

#include <filesystem>
#include <string>

namespace zorv::engine::testing {

/// The request side of one engine call on a demo installation: its own
/// connections (work, the site's employee database, global) and audit log.
struct EngineRequest {
    EngineRequest(const std::filesystem::path& home, const std::string& auditName, const Date& today,
                  const std::string& site = "hospital")
        : work(attach(home / "data/globalwork.fdb")), employee(attach(home / ("data/" + site + ".fdb"))),
          global(attach(home / "data/global.fdb")), today(today)
    {
        log.setLogFileName((home / auditName).string());
    }

    static db::Connection attach(const std::filesystem::path& file)
    {
        db::ConnectionTarget target;
        target.path = file.string();
        return db::Connection::attach(target);
    }

    EngineContext context()
    {
        return EngineContext{work, employee, global, log, "engine-test", "Hospital", today, EngineSettings::read(), {}};
    }

    db::Connection work;
    db::Connection employee;
    db::Connection global;
    TLogFile log;
    Date today;
};

} // namespace zorv::engine::testing
