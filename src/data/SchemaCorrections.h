#pragma once

#include <string>

namespace zorv {
class Ini;
}

namespace zorv::data {

class Tdmdata;

/// Brings older databases up to date. Structural checks ask the catalogue
/// every time; one-off corrections are guarded by a flag in zorvweb.ini (or
/// global.ini), written when the statement succeeded, when the catalogue
/// shows the change is already there, or when the database refused it for
/// lack of rights (the login has data rights only; the correction is then
/// for the database's owner). A statement that failed is not tried again by
/// this process: another failure is retried at the next start, not at every
/// sign-in. Errors are logged, once each, never raised.
class SchemaCorrections {
public:
    SchemaCorrections(Tdmdata& data, Ini& zorvweb) : data_(data), zorvweb_(zorvweb) {}

    /// When the application data module is created.
    void runAtCreation();
    /// When an employee database is connected for the first time.
    void runAtEmployeeConnect(const std::string& alias, const std::string& name);
    /// At every employee database connect, keyed by the requested name.
    void runAtEveryEmployeeConnect(const std::string& alias, const std::string& requestedName);

    /// How a correction ended.
    enum class Outcome {
        Done,    ///< made, or there already
        Refused, ///< the login lacks the rights for it
        Failed,  ///< any other failure, or failed earlier in this process
    };

private:
    /// The tables and columns of the doctors' hours in the web database.
    void runNchdCorrections();
    /// Runs sql on alias. Failures are logged; a statement that failed is
    /// not run again by this process.
    Outcome run(const std::string& alias, const std::string& sql);
    Outcome createTableIfMissing(const std::string& alias, const std::string& table, const std::string& ddl);
    Outcome addColumnIfMissing(const std::string& alias, const std::string& table, const std::string& type,
                               const std::string& column);
    /// Creates an index when no index of table starts with column (an
    /// upper-case name) and the login owns the table.
    Outcome createIndexIfMissing(const std::string& alias, const std::string& table, const std::string& column,
                                 const std::string& ddl);
    /// Creates the index name on upper(STAFFNO) of table, when the table
    /// exists and has no index on that expression. A login that does not own
    /// the table is refused, and the refusal logged.
    Outcome createStaffIndexIfMissing(const std::string& alias, const std::string& table, const std::string& name);
    /// The indexes on upper(STAFFNO) of the tables the engine and the leave
    /// code read by staff number (data/StaffMatch.h); the worst outcome.
    Outcome createStaffIndexes(const std::string& alias);
    /// A one-off correction: runs when the flag reads other than flagAfter,
    /// and writes flagAfter unless the step failed.
    template <class Step>
    void oneOff(Ini& ini, const std::string& section, const std::string& key, bool def, bool flagAfter, Step step);

    Tdmdata& data_;
    Ini& zorvweb_;
};

} // namespace zorv::data
