/*
 * Runs one keep-alive round: a fixed query on each of three known aliases that exists, then a
 * staff number query on every employee database alias, writing each result under an ini section
 * named by the tick's time.
 */
#include "server/KeepAliveProbe.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/Aliases.h"
#include "data/Tdmdata.h"

#include <array>

namespace zorv::server {

namespace {

struct ProbeTarget {
    const char* alias;
    const char* sql;
    const char* logKey;
};

constexpr std::array kFixedTargets{
    ProbeTarget{data::alias::kCentral, "select * from users", "Zorvcent"},
    ProbeTarget{data::alias::kGlobal, "select * from label", "GlobalHR"},
    ProbeTarget{data::alias::kGlobalWork, "select * from label", "GlobalWork"},
};
constexpr const char* kEmployeeProbeSql = "select staffno from master";

/// Runs one probe and records its result; never throws.
void probeAndLog(data::Tdmdata& db, Ini& log, bool logSuccess, const std::string& section,
                 const std::string& alias, const std::string& sql, const std::string& key) {
    try {
        db.probe(alias, sql);
    } catch (...) {
        log.writeString(section, key, "Failure");
        return;
    }
    if (logSuccess)
        log.writeString(section, key, "success");
}

} // namespace

// The result file sits in the program folder.
std::string keepAliveIniPath() { return (programFolder() / "zorvtest.ini").string(); }

// Employee aliases are recognised by their prefix, case-insensitively.
bool isEmployeeDatabaseAlias(std::string_view alias) {
    return startsWithNoCase(alias, data::alias::kEmployeePrefix);
}

void keepAliveTick(data::Tdmdata& db, Ini& zorvtestIni, bool logSuccess, DateTime now) {
    const std::string section = now.format();
    for (const ProbeTarget& target : kFixedTargets) {
        if (db.aliasExists(target.alias))
            probeAndLog(db, zorvtestIni, logSuccess, section, target.alias, target.sql,
                        target.logKey);
    }
    for (const std::string& alias : db.aliasNames()) {
        if (isEmployeeDatabaseAlias(alias))
            probeAndLog(db, zorvtestIni, logSuccess, section, alias, kEmployeeProbeSql, alias);
    }
}

} // namespace zorv::server
