/*
 * Books an absence period into an employee's time records. BookAbsence turns the absence kind into
 * holiday text and a fill flag and hands over to BookPeriod, which checks the period, takes the
 * employee's week lock, gathers BookingValues from ini settings and master overrides, books the
 * days in order, then recalculates from the first day to the last one attempted. For each day,
 * bookingTemplate finds the template and week start and BookDayFromTemplate clears the window in
 * the day's events and inserts the booked ones through DayRows, which writes both datasets in one
 * audited apply. Failures become lines of errorText and are logged; nothing is thrown out.
 */
#include "engine/AbsenceBooking.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/ApplyWithAudit.h"
#include "data/Dataset.h"
#include "data/SessionAudit.h"
#include "data/StaffMatch.h"
#include "data/UniqueKeys.h"
#include "data/db/Catalogue.h"
#include "data/db/Connection.h"
#include "engine/AbsenceDay.h"
#include "engine/EmployeeTemplate.h"
#include "engine/EmployeeWeeks.h"
#include "engine/StoredValues.h"
#include "engine/TemplateLookups.h"
#include "engine/TimeValue.h"
#include "engine/WeekLocks.h"
#include "log/ErrorLog.h"

#include <algorithm>
#include <filesystem>

namespace zorv::engine {

namespace {

constexpr const char* kAuditSource = "ZorvWeb";
constexpr const char* kErrorContext = "Error-BookAbsence";
constexpr const char* kLineBreak = "\n\r";

// Messages are joined with "\n\r" and no separator before the first: "a" then "b" gives "a\n\rb".
void addError(std::string& text, const std::string& message)
{
    if (!text.empty())
        text += kLineBreak;
    text += message;
}

/// The configured cost centre and code of holiday events: ZorvWork.ini in the
/// Windows folder [Zorvwork] DefaultCostCentre, global.ini (work folder)
/// [ZorvWork] "Holiday Code" when it is a whole number.
void readHolidaySettings(BookingValues& values, const std::string& staffNo)
{
    // holidayArea falls back to 0 when the setting is missing; a relative work folder is taken
    // from the program folder.
    const std::filesystem::path home = programFolder();
    const Ini zorvWork((home / "windows" / "ZorvWork.ini").string());
    values.holidayArea = zorvWork.readInteger("Zorvwork", "DefaultCostCentre", 0);
    const Ini zorvweb(zorvwebIniPath());
    std::filesystem::path folder(zorvweb.readString("PROGRAM", "WorkGlobalSystemDirectory", ""));
    if (folder.is_relative())
        folder = home / folder;
    const Ini work((folder / "global.ini").string());
    const std::string code = trim(work.readString("ZorvWork", "Holiday Code", ""));
    // A blank code leaves holidayCode unset, so InsertTemplateEvent keeps each template event's
    // own code; a code that is not a whole number is logged and also left unset.
    if (code.empty())
        return;
    if (const std::optional<long long> number = parseWholeNumber(code))
        values.holidayCode = static_cast<int>(*number);
    else
        logError(kErrorContext, staffNo + ": Holiday Code \"" + code + "\" is not a number; template codes kept");
}

/// The pay code and area the master columns give the employee's events.
void readMasterOverrides(EngineContext& c, BookingValues& values, const std::string& staffNo)
{
    detail::EventOverrides overrides = detail::eventOverridesOf(c, staffNo);
    // An unset pay code or area leaves the template's value in place when InsertTemplateEvent
    // builds each event.
    values.masterPayCode = std::move(overrides.payCode);
    values.masterArea = overrides.area;
}

std::vector<TemplateEvent> templateEventsOf(EngineContext& c, const std::string& templateName,
                                            const std::string& dayName)
{
    // Template and day name are matched case-insensitively, with the template name trimmed; rows
    // come in start order.
    const db::ResultSet rows = c.work.query("select * from ttplday where upper(adaytemplate) = upper(?) and "
                                            "upper(adayofweek) = upper(?) order by tstart",
                                            {trim(templateName), dayName});
    std::vector<TemplateEvent> out;
    for (const db::Row& r : rows) {
        TemplateEvent t;
        t.start = detail::timeOf(r["TSTART"]);
        t.end = detail::timeOf(r["TEND"]);
        t.name = trim(r["AEVENT"].asString());
        t.eventClass = trim(r["AEVENTCLASS"].asString());
        t.paidText = trim(r["LPAID"].asString());
        t.breakText = trim(r["LBREAK"].asString());
        t.payCode = trim(r["APAYCODE"].asString());
        t.payCategory = static_cast<int>(r["IPAYCAT"].asInt());
        t.code = static_cast<int>(r["ICODE"].asInt());
        t.area = static_cast<int>(r["IAREA"].asInt());
        out.push_back(std::move(t));
    }
    return out;
}

/// The day rows and the day's events of one week day, written in one
/// audited transaction.
class DayRows {
public:
    // Both datasets are opened for the same staff number and week; the Day parameter is set first,
    // because prepare opens events_.
    DayRows(EngineContext& c, const std::string& staffNo, const Date& weekStart, const std::string& dayName) : c_(c)
    {
        prepare(days_, "TTPLWEEK", staffNo, weekStart);
        events_.setParam("Day", dayName);
        prepare(events_, "TEMPHRS", staffNo, weekStart);
    }

    /// The day's live events in start order, keyed as stored.
    std::vector<Event> events()
    {
        std::vector<Event> out;
        // Every row is read; the list is then sorted on the converted start times, stably, so
        // equal starts keep the query's order, which ClearWindow relies on to stop early.
        for (events_.first(); !events_.eof(); events_.next()) {
            Event e;
            e.key = static_cast<int>(events_.field("IKEY").asInt());
            e.start = detail::timeOf(events_.field("TEVENTTIMESTART"));
            e.end = detail::timeOf(events_.field("TEVENTTIMEEND"));
            e.minutes = Minutes(events_.field("IEVENTMINS").asDouble());
            out.push_back(std::move(e));
        }
        std::stable_sort(out.begin(), out.end(), [](const Event& a, const Event& b) { return a.start < b.start; });
        return out;
    }

    /// Writes what ClearWindow made of events.
    void writeCleared(const std::vector<Event>& events)
    {
        // A key of 0 marks a piece ClearWindow split off and is inserted as a copy of its source
        // row; deleted events are removed; others are posted only when setTimes reports a change.
        // Rows that cannot be located are skipped.
        for (const Event& e : events) {
            if (e.key == 0)
                insertPiece(e);
            else if (e.deleted && events_.locate({{"IKEY", e.key}}))
                events_.deleteRecord();
            else if (!e.deleted && events_.locate({{"IKEY", e.key}}) && setTimes(e.start, e.end, e.minutes))
                events_.post();
        }
    }

    void insert(const BookedEvent& b, const std::string& staffNo, const std::string& templateName,
                const std::string& dayName, const Date& date, const Date& weekStart)
    {
        // Each booked event becomes a new row with a fresh key from the global unique counter.
        events_.append();
        events_.setField("STAFFNO", staffNo);
        events_.setField("IKEY", data::nextUnique(c_.global, data::kUniqueCounter));
        events_.setField("ADAYTEMPLATE", templateName);
        events_.setField("DWEEKDATE", detail::dateValue(weekStart));
        events_.setField("DEVENT", detail::dateValue(date));
        events_.setField("ADAYOFWEEK", dayName);
        setTimes(b.start, b.end, b.minutes);
        events_.setField("AEVENT", b.name);
        events_.setField("AEVENTCLASS", b.eventClass);
        events_.setField("LPAID", b.paidText);
        events_.setField("LBREAK", b.breakText);
        events_.setField("LHOLIDAY", b.holidayText);
        events_.setField("IPAYCAT", b.payCategory);
        events_.setField("ICODE", b.code);
        events_.setField("APAYCODE", b.payCode);
        events_.setField("IAREA", b.area);
        events_.post();
    }

    /// Resets the day row of dayName; false when the week has none.
    bool resetDay(const std::string& dayName, const std::string& templateName, const TemplateDay* t, bool holiday)
    {
        if (!days_.locate({{"ADAYOFWEEK", dayName}}, true))
            return false;
        DayRow row;
        // ResetDayRow computes the figures; ASTART and AEND take the template day's own text, or
        // without a template day the hh:mm of the row's 00:00 times.
        ResetDayRow(row, templateName, t, holiday);
        days_.edit();
        days_.setField("ATEMPLATE", templateName);
        days_.setField("ASTART", t ? db::Value(t->start) : db::Value(formatHhmm(row.start)));
        days_.setField("AEND", t ? db::Value(t->end) : db::Value(formatHhmm(row.end)));
        days_.setField("TSTART", detail::timeValue(row.start));
        days_.setField("TEND", detail::timeValue(row.end));
        // Each figure is written as its minute count: a holiday day from a 450-minute template day
        // writes 450 to IHOURS, IHOLIDAY and IACTUALHOURS and 0 to the overtime columns.
        const std::pair<const char*, Minutes> figures[] = {{"IHOURS", row.hours},
                                                           {"NOT1", row.ot1},
                                                           {"NOT2", row.ot2},
                                                           {"NOT3", row.ot3},
                                                           {"IHOLIDAY", row.holiday},
                                                           {"IACTUALHOURS", row.actualHours},
                                                           {"NMORNINGOT", row.morningOt}};
        for (const auto& [column, value] : figures)
            days_.setField(column, value.count());
        days_.post();
        return true;
    }

    // The pending changes of both datasets are written to the employee database together through
    // ApplyWithAudit with the session log.
    void apply() { data::ApplyWithAudit(c_.employee, {&events_, &days_}, c_.log); }

private:
    // Rows are updated by STAFFNO and IKEY, and each change is audited under the session user with
    // source "ZorvWeb".
    void prepare(data::Dataset& d, const char* table, const std::string& staffNo, const Date& weekStart)
    {
        d.setModuleName("dmWork");
        d.setUpdateTable(table, {"STAFFNO", "IKEY"});
        d.onUpdateRecord = data::auditChangesTo(
            c_.log, [user = c_.user] { return user; }, kAuditSource);
        d.setParam("EmpNo", staffNo);
        d.setParam("Week", detail::dateValue(weekStart));
        d.open(c_.employee);
    }

    // Only start, end and minutes count as a change; ASTART and AEND text are refreshed alongside
    // but never make a row be posted on their own. Minutes pass through storedMinutes first.
    bool setTimes(TimeOfDay start, TimeOfDay end, Minutes minutes)
    {
        bool changed = detail::setIfChanged(events_, "TEVENTTIMESTART", detail::timeValue(start));
        changed |= detail::setIfChanged(events_, "TEVENTTIMEEND", detail::timeValue(end));
        changed |= detail::setNumberIfChanged(events_, "IEVENTMINS", storedMinutes(minutes).count());
        detail::setIfChanged(events_, "ASTART", formatHhmm(start));
        detail::setIfChanged(events_, "AEND", formatHhmm(end));
        return changed;
    }

    // Pieces come after their source in the list, so the source row already carries its shortened
    // times when copied; setTimes then overwrites them with the piece's. A piece whose source row
    // is not found is dropped.
    void insertPiece(const Event& piece)
    {
        if (!events_.locate({{"IKEY", piece.splitFrom}}))
            return;
        std::vector<db::Value> source;
        for (std::size_t col = 0; col < events_.columns().size(); ++col)
            source.push_back(events_.field(col));
        events_.append();
        for (std::size_t col = 0; col < source.size(); ++col)
            events_.setField(events_.columns()[col].name, source[col]);
        events_.setField("IKEY", data::nextUnique(c_.global, data::kUniqueCounter));
        setTimes(piece.start, piece.end, piece.minutes);
        events_.post();
    }

    EngineContext& c_;
    // The {staff} placeholder is filled by withStaffMatch with a match on the :EmpNo parameter.
    data::Dataset days_{"qryEmpWeek",
                        data::withStaffMatch("SELECT * From ttplWeek where {staff} and dWeekDate = :Week", ":EmpNo")};
    data::Dataset events_{"qryDayEvents",
                          data::withStaffMatch("SELECT * From TempHrs where {staff} and dweekdate = :Week and "
                                               "upper(adayofweek) = upper(:Day) order by TeventTimestart",
                                               ":EmpNo")};
};

/// One day of a booking (BookDayFromTemplate): clear the window, book the
/// template events and the fill, reset the day row, in one transaction.
void BookDayFromTemplate(EngineContext& c, const std::string& staffNo, const std::string& dayName,
                         const std::string& templateName, const BookingValues& values, const DayWindow& window,
                         const Date& date, const Date& weekStart)
{
    // A missing week is first created blank from the template so the day row and events have a
    // week to belong to.
    if (!detail::weekExists(c.employee, staffNo, weekStart))
        CreateBlankWeek(c, staffNo, templateName, weekStart);
    const std::vector<TemplateEvent> templateEvents = templateEventsOf(c, templateName, dayName);
    const TemplateWeek week = loadTemplateWeek(c.work, trim(templateName));
    DayRows rows(c, staffNo, weekStart, dayName);
    std::vector<Event> events = rows.events();
    // ClearWindow takes the end before the start, so window.end is passed first.
    ClearWindow(events, window.end, window.start);
    rows.writeCleared(events);
    for (const BookedEvent& b : BookDayEvents(templateEvents, window, values))
        rows.insert(b, staffNo, trim(templateName), dayName, date, weekStart);
    // week.day returns null for a day the template week lacks; ResetDayRow then zeroes the row.
    rows.resetDay(dayName, trim(templateName), week.day(dayName), booksHoliday(values));
    rows.apply();
}

/// The template a day is booked from: a cycle employee's week template on
/// date, else the employee's week template (empty: nothing is booked).
std::string bookingTemplate(EngineContext& c, const std::string& staffNo, const Date& date, Date& weekStart)
{
    // WeekStartForDate fills templateName only for a cycle employee; a blank name falls back to
    // the employee's week template on that date.
    std::string templateName;
    weekStart = WeekStartForDate(c, staffNo, templateName, date);
    if (trim(templateName).empty())
        templateName = EmployeeWeekTemplateOn(c, staffNo, date);
    return trim(templateName);
}

/// Books the days of start … end in order; stops at the first day that
/// fails. Returns the last date attempted.
Date bookDays(EngineContext& c, const std::string& staffNo, const BookingValues& values, bool fill, const DateTime& end,
              const DateTime& start, AbsenceBookingResult& result)
{
    // Dates run inclusively from the start date to the end date. Days without a template are
    // skipped and not counted. On the first failure the error is added as "date: message", logged,
    // and that date returned, so booking 3–7 with day 5 failing leaves daysBooked 2 and
    // recalculates 3–5; complete is set only when the loop finishes.
    Date date = start.date;
    for (; date <= end.date; date = date.addDays(1)) {
        try {
            Date weekStart;
            const std::string templateName = bookingTemplate(c, staffNo, date, weekStart);
            if (templateName.empty())
                continue; // no template day: nothing to book, the day is still recalculated
            const std::string dayName(dayNameOf(date));
            BookDayFromTemplate(c, staffNo, dayName, templateName, values, windowOn(date, start, end, fill), date,
                                weekStart);
            ++result.daysBooked;
        } catch (const std::exception& e) {
            const std::string text = date.format() + ": " + e.what();
            addError(result.errorText, text);
            logError(kErrorContext, staffNo + " " + text);
            return date;
        }
    }
    result.complete = true;
    return end.date;
}

} // namespace

AbsenceBookingResult BookPeriod(EngineContext& c, const std::string& staffNo, const std::string& paidText,
                                const std::string& holidayText, bool fill, const std::string& eventName,
                                const DateTime& end, const DateTime& start) noexcept
{
    AbsenceBookingResult result;
    // The span is measured in day numbers: a difference of 365 is allowed, 366 or more is refused,
    // as is an end before the start; complete stays false.
    if (end < start || end.date.dayNumber() - start.date.dayNumber() >= kLongestAbsenceDays) {
        result.errorText = "The period " + start.format() + " - " + end.format() + " cannot be booked.";
        return result;
    }
    try {
        // The lock is held until the function returns, so the recalculation runs under it too.
        const WeekLock lock(c.employeeDatabase, staffNo); // the whole period, its recalculation included
        BookingValues values;
        values.eventName = eventName;
        values.paidText = paidText;
        values.holidayText = holidayText;
        readHolidaySettings(values, staffNo);
        readMasterOverrides(c, values, staffNo);
        const Date last = bookDays(c, staffNo, values, fill, end, start, result);
        // The recalculation covers the start date through the last date attempted, even when
        // booking stopped early, and its messages are appended.
        result.recalculation = RecalculateDays(c, staffNo, start.date, last);
        if (!result.recalculation.errorText.empty())
            addError(result.errorText, result.recalculation.errorText);
    } catch (const std::exception& e) {
        // Errors from the lock, the settings or the recalculation land here; complete is reset
        // even if every day was booked.
        result.complete = false;
        addError(result.errorText, e.what());
        logError(kErrorContext, staffNo + ": " + e.what());
    }
    return result;
}

AbsenceBookingResult BookAbsence(EngineContext& c, const TAbsenceDay& day, bool book, int kind,
                                 const std::string& category, const std::string& paidText, const DateTime& end,
                                 const DateTime& start) noexcept
{
    AbsenceBookingResult result;
    // With book false nothing is written and the result counts as complete.
    if (!book) {
        result.complete = true;
        return result;
    }
    // absenceKindFlags knows kinds 0 to 3; any other gives an error with complete false.
    const std::optional<AbsenceKindFlags> flags = absenceKindFlags(kind);
    if (!flags) {
        result.errorText = "Unknown absence kind " + std::to_string(kind);
        return result;
    }
    return BookPeriod(c, day.staffNo, paidText, flags->holidayText, flags->fill, category, end, start);
}

std::string TimeRecordsWarning(const std::string& staffNo, const AbsenceBookingResult& result)
{
    // No errors means no warning and nothing logged.
    if (result.errorText.empty())
        return {};
    const std::string text = std::string(kTimeRecordsNotUpdated) + result.errorText;
    logError(kErrorContext, staffNo + ": " + text);
    return text;
}

bool AbsenceRecordedInPeriod(EngineContext& c, const std::string& staffNo, const Date& from, const Date& to)
{
    // Overlap is startdate before the day after to and enddate on or after from, so for 3–5 an
    // absence starting on the 5th or ending on the 3rd counts; first 1 stops at one row.
    return !detail::queryByStaff(c.employee,
                                 "select first 1 ikey from absence where {staff} and startdate < ? and enddate >= ?",
                                 staffNo, {detail::dateValue(to.addDays(1)), detail::dateValue(from)})
                .empty();
}

} // namespace zorv::engine
