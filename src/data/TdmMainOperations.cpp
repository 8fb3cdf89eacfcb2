// The operations of the main data module that pages call: keys and staff
// numbers, leave schemes, master fields, messages, record locks and the
// logon audit.

#include "data/TdmMain.h"
#include "data/Aliases.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/MainCatalogue.h"
#include "data/MasterSort.h"
#include "data/RecordLocks.h"
#include "data/RowRules.h"
#include "data/SessionView.h"
#include "data/UniqueKeys.h"
#include "data/db/Catalogue.h"
#include "data/db/Connection.h"
#include "data/db/Transaction.h"
#include "log/ErrorLog.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace zorv::data {

namespace {

using zorv::data::alias::kGlobal;
using zorv::data::alias::kWeb;
// Opened on first use by messages(), and reused while it stays active.
constexpr const char* kMessagesDataset = "qryMessages";
// Used when the session language has no column of its own in the messages dataset.
constexpr const char* kDefaultLanguageColumn = "messageEN";

// Used when global.ini has no StaffNoPadding. Any configured width is clamped to 0 through
// kMaxStaffNoPadding.
constexpr int kDefaultStaffNoPadding = 3;
constexpr int kMaxStaffNoPadding = 20;
/// Staff numbers tried before NewStaffNo gives up (each one the HR link holds).
constexpr int kMaxStaffNoAttempts = 1000;

// Texts of these two messages start a header: the first when the shown message exists, the second
// when it does not.
constexpr int kMessageHeaderFound = 778;
constexpr int kMessageHeaderMissing = 779;
// Joined into message texts. ShowMessage turns each occurrence into ". " before the session shows
// it.
constexpr const char* kLineBreak = "\n\r";

// The messages of the record-lock operations.
constexpr int kCheckLock = 640;
// Shown when the matching lock operation throws. reportLockError decides which of them also carry
// the error text.
constexpr int kTakeLock = 641;
constexpr int kReleaseLock = 642;
constexpr int kReleaseAllLocks = 643;

// LOGIP column widths.
constexpr std::size_t kAddressLength = 20;
// A reason longer than this is cut. The name width also bounds the staff number column.
constexpr std::size_t kReasonLength = 200;
constexpr std::size_t kNameLength = 100;

// Pads with leading zeros up to width: "7" with width 3 gives "007". A number that already has
// width digits or more, such as "1234", is returned unchanged, and width 0 never pads.
std::string leftPadded(std::string number, int width)
{
    const auto size = static_cast<int>(number.size());
    if (size < width)
        number.insert(0, static_cast<std::size_t>(width - size), '0');
    return number;
}

/// True when a t_HRLnk row (AName, aDatabase, aForeNames, aSurname,
/// AGender, DDOB) holds what link and database would write.
bool linkHolds(const db::Row& row, const HrLink& link, const std::string& database)
{
    // A NULL column compares as an empty string, so a stored NULL surname matches an empty
    // link.surname.
    auto same = [&](std::size_t column, const std::string& value) {
        return (row[column].isNull() ? std::string() : row[column].asString()) == value;
    };
    // With no date of birth in the link, the stored DDOB must be NULL. With one, DDOB must be
    // non-NULL and equal to it.
    const bool birthSame =
        link.dateOfBirth ? !row[5].isNull() && row[5].asDate() == *link.dateOfBirth : row[5].isNull();
    return same(0, link.name) && same(1, database) && same(2, link.forenames) && same(3, link.surname) &&
           same(4, link.gender) && birthSame;
}

} // namespace

// --- keys and staff numbers ----------------------------------------------------------

int TdmMain::NextUnique(const std::string& counter) { return nextUnique(connection(kGlobal), counter); }

// True only when no Master row of the session's employee database has exactly this staff number.
bool TdmMain::StaffNoFree(const std::string& staffNo)
{
    return employeeConnection().query("select count(*) from Master where StaffNo = ?", {staffNo}).first()[0].asInt() ==
           0;
}

// Matches STAFFNO as given, with no case folding, in the global database. NewStaffNo relies on it
// to skip numbers that are taken.
bool TdmMain::HrLinkExists(const std::string& staffNo)
{
    return connection(kGlobal).query("select count(*) from t_HRLnk where STAFFNO = ?", {staffNo}).first()[0].asInt() >
           0;
}

void TdmMain::SaveHrLink(const HrLink& link)
{
    // Stored with the link, so saving the same person from another employee database counts as a
    // change.
    const std::string database = session().databaseName();
    // Most saves change nothing the link holds: no write, no transaction then.
    const db::ResultSet stored = connection(kGlobal).query(
        "select AName, aDatabase, aForeNames, aSurname, AGender, DDOB from t_HRLnk where upper(STAFFNO) = upper(?)",
        {link.staffNo});
    // The write is skipped only when exactly one row matches case-insensitively and every column
    // is equal. Zero rows, or several, fall through to the write.
    if (stored.size() == 1 && linkHolds(stored.first(), link, database))
        return;
    db::Transaction transaction(connection(kGlobal));
    // Update first and insert only when no row matched, both in one transaction. A failing
    // statement throws before the commit is reached.
    const std::uint64_t updated = transaction.execute(
        "update t_HRLnk set AName = ?, aDatabase = ?, aForeNames = ?, aSurname = ?, AGender = ?, DDOB = ? "
        "where upper(STAFFNO) = upper(?)",
        {link.name, database, link.forenames, link.surname, link.gender, link.dateOfBirth, link.staffNo});
    if (updated == 0)
        transaction.execute(
            "insert into t_HRLnk (STAFFNo, AName, aDatabase, aForeNames, aSurname, AGender, DDOB) "
            "values (?, ?, ?, ?, ?, ?, ?)",
            {link.staffNo, link.name, database, link.forenames, link.surname, link.gender, link.dateOfBirth});
    transaction.commit();
}

// A relative or missing GlobalSystemDirectory is taken below the program folder. For example,
// "global" gives the program folder / "global" / "global.ini".
std::string TdmMain::globalIniPath() const
{
    const Ini zorvweb(zorvwebIniPath());
    std::filesystem::path folder(zorvweb.readString("PROGRAM", "GlobalSystemDirectory", ""));
    if (folder.is_relative())
        folder = programFolder() / folder;
    return (folder / "global.ini").string();
}

std::string TdmMain::NewStaffNo(const std::string& counter)
{
    const Ini global(globalIniPath());
    // Returns an empty string when global.ini does not enable GenerateStaffNo, and the counter is
    // left untouched.
    if (!global.readBool("StaffNo", "GenerateStaffNo", false))
        return {};
    const int padding =
        std::clamp(global.readInteger("StaffNo", "StaffNoPadding", kDefaultStaffNoPadding), 0, kMaxStaffNoPadding);
    // Each attempt draws a new counter value, so a number that is taken is skipped for good. With
    // padding 3 and counter values 41 and 42, where "041" already has an HR link, the result is
    // "042".
    for (int attempt = 0; attempt < kMaxStaffNoAttempts; ++attempt) {
        std::string staffNo = leftPadded(std::to_string(NextUnique(counter)), padding);
        if (!HrLinkExists(staffNo))
            return staffNo;
    }
    // Reached only after kMaxStaffNoAttempts counter values in a row were all taken. The counter
    // has still advanced by that many.
    throw std::runtime_error("No free staff number found from counter " + counter + ".");
}

// --- leave schemes and leave year --------------------------------------------------------

int TdmMain::DefaultSchemeId()
{
    try {
        const db::ResultSet schemes = connection(kGlobal).query(
            "select ISchemeID from TcmpHSch where upper(LDefaultScheme) = ? order by ISchemeID", {"TRUE"});
        // Gives the lowest id among the rows whose LDefaultScheme reads TRUE in any case, or 0
        // when none is flagged.
        return schemes.empty() ? 0 : static_cast<int>(schemes[0][0].asInt());
    } catch (const std::exception& e) {
        // An error is shown to the user and also gives 0, so a caller cannot tell a failure from
        // having no default scheme.
        ShowMessage(e.what());
        return 0;
    }
}

std::string TdmMain::SchemeName(int id)
{
    const db::ResultSet schemes = connection(kGlobal).query("select ASCHEME from TcmpHSch where ischemeID = ?", {id});
    // An unknown id gives an empty name rather than an error.
    return schemes.empty() ? std::string() : schemes[0][0].asString();
}

Date TdmMain::LeaveYearStart()
{
    const db::ResultSet params =
        connection(kGlobal).query("select CurrentLeaveYear, LeaveYearStartMonth, LeaveYearStartDay from Params");
    // Built from the current leave year, the start month and the start day of the first Params
    // row, in that order.
    const Date start{static_cast<int>(params.first()[0].asInt()), static_cast<int>(params.first()[1].asInt()),
                     static_cast<int>(params.first()[2].asInt())};
    // A stored month 2 with day 30, for instance, fails this check and throws.
    if (!start.isValid())
        throw std::runtime_error("The leave year in table Params does not give a valid start date.");
    return start;
}

Date TdmMain::LeaveYearEnd()
{
    // Unlike the start, the end is stored as a date, and a NULL throws.
    const db::Value end = connection(kGlobal).query("select LeaveYearEndDate from Params").first()[0];
    if (end.isNull())
        throw std::runtime_error("Table Params has no leave year end date.");
    return end.asDate();
}

// --- master rows ---------------------------------------------------------------------

void TdmMain::FillPostName(Dataset& dataset)
{
    // Both PostName and Surname must exist. ATitle and Forenames may be absent and then count as
    // empty.
    if (!dataset.hasField("PostName") || !dataset.hasField("Surname"))
        return;
    auto text = [&](std::string_view field) { return dataset.hasField(field) ? dataset.fieldText(field) : ""; };
    dataset.setField("PostName", postName(text("ATitle"), text("Forenames"), text("Surname")));
}

void TdmMain::FillAge(Dataset& dataset, const Date& today)
{
    if (!dataset.hasField("DOB") || !dataset.hasField("Age"))
        return;
    const db::Value& dob = dataset.field("DOB");
    // A NULL DOB sets Age to NULL rather than leaving an older value in place.
    dataset.setField("Age", dob.isNull() ? db::Value() : db::Value(ageOn(dob.asDate(), today)));
}

// Computes the age on the current date of the module's clock.
void TdmMain::FillAge(Dataset& dataset) { FillAge(dataset, clock_().date); }

std::optional<std::string> TdmMain::MasterSortOrder(const std::string& alias)
{
    // Read from zorvweb.ini on every call. A blank setting means no ordering, and nothing is
    // logged.
    const std::string sort = trim(Ini(zorvwebIniPath()).readString("master", "sort", ""));
    if (sort.empty())
        return std::nullopt;
    db::Connection& database = connection(alias);
    std::optional<std::string> order =
        checkedSortOrder(sort, [&](const std::string& column) { return db::columnExists(database, "MASTER", column); });
    if (!order)
        logError("Error-MasterSort", "zorvweb.ini [master] sort is ignored: not a list of master columns: " + sort);
    return order;
}

bool TdmMain::ApplyMasterSort(Dataset& dataset)
{
    // The dataset's database name serves as the alias whose MASTER columns are checked.
    const std::optional<std::string> order = MasterSortOrder(dataset.databaseName());
    if (!order)
        return false;
    // Applying it again (a page opened twice) replaces the order it added.
    auto [base, inserted] = unsortedSql_.try_emplace(&dataset, dataset.sql());
    // try_emplace keeps the SQL seen at the first call for this dataset's address. Later calls
    // therefore append to that base, not to text that already ends in an Order by.
    dataset.setSql(base->second + " Order by " + *order);
    return true;
}

// --- messages --------------------------------------------------------------------------

void TdmMain::ShowMessage(const std::string& text) noexcept
{
    try {
        // Every failure of conversion or display is swallowed, and the noexcept callers below rely
        // on that.
        session().showMessage(replaceAll(text, kLineBreak, ". "));
    } catch (...) {
        // A message that cannot be shown is dropped.
    }
}

Dataset& TdmMain::messages()
{
    Dataset& messages = dataset(kMessagesDataset);
    if (!messages.active())
        open(messages);
    return messages;
}

std::string TdmMain::MessageText(int number)
{
    Dataset& texts = messages();
    // locate moves the dataset's current row. An unknown number comes back as its own digits, so
    // 123 gives "123".
    if (!texts.locate({{"IKEY", number}}))
        return std::to_string(number);
    // The session language picks the column: a language FR reads messageFR when that field exists,
    // and messageEN otherwise.
    const std::string column = "message" + session().language();
    return texts.fieldText(texts.hasField(column) ? column : kDefaultLanguageColumn);
}

std::string TdmMain::MessageHeader(int number)
{
    // Only tests whether the number exists. For a found 641 the header is the found-header text, a
    // space, "641" and the line break.
    if (messages().locate({{"IKEY", number}}))
        return MessageText(kMessageHeaderFound) + " " + std::to_string(number) + kLineBreak;
    return MessageText(kMessageHeaderMissing) + kLineBreak;
}

void TdmMain::showNumberedMessage(int number, const std::string& detail) noexcept
{
    std::string text;
    try {
        // The header lookup moves the current row, so MessageText locates its own number again
        // afterwards.
        text = MessageHeader(number) + MessageText(number);
    } catch (...) {
        // Any failure, such as the messages dataset failing to open, leaves just the number in a
        // bare fallback text.
        text = "Error " + std::to_string(number);
    }
    if (!detail.empty())
        text += kLineBreak + detail;
    ShowMessage(text);
}

// --- record locks ------------------------------------------------------------------------

void TdmMain::reportLockError(int number, const std::exception& error) noexcept
{
    // The error is always logged. Only the take-lock and release-all messages also show its text
    // to the user.
    logError("Error-RecordLock", error.what());
    const bool withDetail = number == kTakeLock || number == kReleaseAllLocks;
    showNumberedMessage(number, withDetail ? std::string(error.what()) : std::string());
}

bool TdmMain::IsRecordLocked(const std::string& record, const std::string& lockId, std::string& lockUser)
{
    try {
        const std::optional<std::string> holder = RecordLocks(employeeConnection()).holder(record, lockId);
        // A holder gives true and puts the holder's name into lockUser. No holder gives false and
        // an empty lockUser.
        lockUser = holder.value_or("");
        return holder.has_value();
    } catch (const std::exception& e) {
        // On error the record counts as not locked, and lockUser keeps whatever it held before.
        reportLockError(kCheckLock, e);
        return false;
    }
}

bool TdmMain::LockRecord(const std::string& lockId, const std::string& record, const std::string& user)
{
    try {
        // The result of lock() is passed back as is. An error is reported and also gives false.
        return RecordLocks(employeeConnection()).lock(lockId, record, user);
    } catch (const std::exception& e) {
        reportLockError(kTakeLock, e);
        return false;
    }
}

bool TdmMain::UnlockRecord(const std::string& record, const std::string& lockId)
{
    try {
        RecordLocks(employeeConnection()).unlock(record, lockId);
        return true;
    } catch (const std::exception& e) {
        reportLockError(kReleaseLock, e);
        return false;
    }
}

bool TdmMain::UnlockAllForUser()
{
    if (!employeeConnected())
        return true; // no employee database, so no lock either
    try {
        // Releases the locks held under the session's user name.
        RecordLocks(employeeConnection()).unlockAll(session().userName());
        return true;
    } catch (const std::exception& e) {
        reportLockError(kReleaseAllLocks, e);
        return false;
    }
}

// --- logon audit ---------------------------------------------------------------------------

void TdmMain::WriteLogonAudit(const std::string& address, const std::string& reason, const std::string& staffNo,
                              const std::string& userName)
{
    // What was typed may hold characters the columns cannot: they are kept as '?'.
    const auto storable = [](const std::string& text, std::size_t length) {
        // Converting to Windows-1252 and back to UTF-8 keeps only characters that code page can
        // hold. The text is then cut to the column width, so a 250-character reason keeps its
        // first 200.
        return firstCharacters(cp1252ToUtf8(utf8ToCp1252(text)), length);
    };
    // Written to the web database with the module clock's time as DLOGGED. Errors are not caught
    // here and reach the caller.
    connection(kWeb).execute(
        "insert into LOGIP (IPADDRESS, DLOGGED, AREASON, AUsername, Astaffno) values (?, ?, ?, ?, ?)",
        {storable(address, kAddressLength), clock_(), storable(reason, kReasonLength), storable(userName, kNameLength),
         storable(staffNo, kNameLength)});
}

} // namespace zorv::data
