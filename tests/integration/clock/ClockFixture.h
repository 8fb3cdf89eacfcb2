#pragma once

// A session connected to the Hospital employee database of a fresh test
// installation, with its audit trail in the installation.

#include "TestInstallation.h"

#include "data/Aliases.h"
#include "data/TdmMain.h"
#include "data/db/Connection.h"

#include <string>

namespace zorv::clock {

class ClockFixture : public test::ConnectedSessionTest {
protected:
    ClockFixture() { dmMain().wcLogFile.setLogFileName(installation.path("audit.zvl")); }

    /// A second session on the same installation (another browser).
    std::unique_ptr<test::TestSession> otherSession()
    {
        auto other = std::make_unique<test::TestSession>(installation);
        other->dmMain->ConnectEmployeeDatabase("Hospital");
        other->dmMain->wcLogFile.setLogFileName(installation.path("audit.zvl"));
        return other;
    }
    db::PooledConnection work() { return database(data::alias::kGlobalWork); }
    long long count(db::PooledConnection connection, const std::string& sql, const db::Params& params = {})
    {
        return connection->query(sql, params).first()[0].asInt();
    }
};

} // namespace zorv::clock
