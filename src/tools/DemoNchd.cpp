/*
 * Builds the demo's NCHD hours claims for a site's doctors and the menu entries that reach them.
 * For each current doctor, addDoctorClaims writes a rostered post and, where none exists, a login
 * supervised by the consultant. It then uses a ClaimMaker to lay out each day's hourly codes for
 * the current month and the three before it. addClaimMonth turns a month's days into NCHDHRS rows,
 * with totals from nchd::recalcClaimTotals. It also writes the submission header, the rota row
 * and, for approved months, the work row, and a month's age decides how far it has got.
 * addClaimNavigation adds the tag events, bar buttons and rota lookups. The shared Random and
 * KeySource make the output depend on the order of doctors and months.
 */
#include "tools/DemoNchd.h"

#include "data/ClaimPeriod.h"
#include "nchd/ClaimDay.h"
#include "tools/Logins.h"
#include "tools/RowValues.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace zorv::admin {

namespace {

using nchd::ClaimDay;
using nchd::DayTotals;

constexpr int kClaimMonths = 3;    // months before this one
constexpr int kApprovedMonths = 2; // the oldest ones
constexpr int kRotaLength = 5;     // on call one night in five
constexpr int kRosterStart = 9;
constexpr int kEveningStart = 17;
constexpr int kMorningEnd = 8;
// Hour codes are indexed 0 to 23, matching columns A0 to A23. The day shift starts at
// kRosterStart, and an on-call night runs to kLastHour.
constexpr int kLastHour = 23;
constexpr int kSickDay = 8;   // day of the oldest period: a Tuesday
constexpr int kStudyDay = 16; // a Wednesday
constexpr int kNchdBar = 3;
constexpr int kNchdTag = -5;
constexpr int kApprovalTag = -6;
constexpr const char* kConsultant = "consultant";
constexpr const char* kRotaNames[] = {"General Medicine", "General Surgery", "Cardiology", "Radiology",
                                      "Anaesthetics 1st or 2nd on-call"};

struct Month {
    int year;
    int month;
    Date first() const { return Date{year, month, 1}; }
    std::string code() const { return data::monthYearKey(month, year); }
};

Month monthsBefore(const Date& date, int count)
{
    // Steps back one month at a time and wraps January to December of the year before; from
    // February, three steps give November.
    Month m{date.year, date.month};
    for (int i = 0; i < count; ++i)
        m = m.month == 1 ? Month{m.year - 1, 12} : Month{m.year, m.month - 1};
    return m;
}

data::ClaimPeriod periodOf(const Month& m)
{
    // No override is passed to either library call, so the period's start and week count come from
    // the month alone.
    const Date start = data::ClaimPeriodStart(m.first(), std::nullopt);
    return {start, data::ClaimWeekCount(m.first(), start, std::nullopt)};
}

void fill(ClaimDay& day, int from, int to, const char* code)
{
    // Both ends are included: fill(day, 9, 16, "X") sets eight hours.
    for (int h = from; h <= to; ++h)
        day.codes[static_cast<size_t>(h)] = code;
}

/// Lays out the days of one doctor's claim period.
class ClaimMaker {
public:
    ClaimMaker(const DemoCalendar& calendar, Random& random, const std::vector<AbsenceSpan>& absences, int rota)
        : calendar_(calendar), random_(random), absences_(absences), rota_(rota)
    {
    }

    std::vector<ClaimDay> period(const data::ClaimPeriod& p, bool oldest)
    {
        std::vector<ClaimDay> days;
        bool firstNight = true;
        // The order matters for each day. The day shift is laid first, then the morning after an
        // on-call night overwrites hours 0 to 7, and the night starts after whatever hours the day
        // left filled.
        for (int i = 0; i < p.days(); ++i) {
            const Date date = p.start.addDays(i);
            ClaimDay day{date, {}};
            // Only the oldest period gets the sick day at index 8 and the study leave at index 16.
            const char* special = oldest && i == kSickDay ? "S" : oldest && i == kStudyDay ? "SL" : nullptr;
            dayShift(day, special);
            if (onCall(date.addDays(-1)))
                fill(day, 0, kMorningEnd - 1, "XO");
            if (onCall(date))
                night(day, firstNight);
            days.push_back(day);
        }
        return days;
    }

private:
    // The doctor's index shifts the five-night rota, so each of the first five doctors is on call
    // on a different night.
    bool onCall(const Date& date) const { return (date.dayNumber() + rota_) % kRotaLength == 0; }
    bool onLeave(const Date& date) const
    {
        return std::any_of(absences_.begin(), absences_.end(), [&](const AbsenceSpan& s) { return s.covers(date); });
    }

    void dayShift(ClaimDay& day, const char* special)
    {
        const Date date = *day.date;
        // A weekday() of 5 or more counts as the weekend and gets no day shift.
        if (date.weekday() >= 5)
            return;
        // Fridays end an hour earlier: hours 9 to 15 instead of 9 to 16.
        const int last = date.weekday() == 4 ? 15 : 16;
        // Absence takes precedence over a non-working day, and a non-working day over a normal or
        // special day.
        if (onLeave(date)) {
            fill(day, kRosterStart, last, "A");
            return;
        }
        if (!calendar_.isWorkingDay(date)) {
            fill(day, kRosterStart, last, "P");
            return;
        }
        fill(day, kRosterStart, last, special ? special : "X");
        // Unrostered time is drawn only on plain days: hour 17 becomes UR, and hour 18 gets one of
        // two part codes chosen by random_.below(2).
        if (!special && random_.chance(30)) {
            day.codes[kEveningStart] = "UR";
            constexpr const char* kParts[] = {"¼UR", "½UR"};
            day.codes[kEveningStart + 1] = kParts[random_.below(2)];
        }
    }

    void night(ClaimDay& day, bool& firstNight)
    {
        const bool weekend = day.date->weekday() >= 5;
        // A weekend night starts at the roster start, because that day is empty. A weekday night
        // starts at 17 and moves past any filled hours, so with 17 and 18 taken it starts at 19.
        int from = weekend ? kRosterStart : kEveningStart;
        while (from <= kLastHour && !day.codes[static_cast<size_t>(from)].empty())
            ++from;
        fill(day, from, kLastHour, "XO");
        // Only the first on-call night of each period gets the two fractional codes in its last
        // two hours.
        if (firstNight) {
            day.codes[kLastHour - 1] = "¼¾O";
            day.codes[kLastHour] = "½O";
            firstNight = false;
        }
    }

    // These are held by reference, so the calendar, the stream and the absence list passed in must
    // outlive the maker.
    const DemoCalendar& calendar_;
    Random& random_;
    const std::vector<AbsenceSpan>& absences_;
    int rota_;
};

void addPost(DatabaseContent& web, KeySource& keys, const Employee& doctor, int index)
{
    // The second doctor's post allows less basic time and the third less
    // on-call time than they claim, so that the approvals show both checks.
    const int basic = index == 1 ? 150 : 175;
    const int onCall = index == 2 ? 40 : 130;
    // The specialty follows the department: Surgery gets General Surgery, and any other department
    // gets General Medicine.
    web.table("NCHDROSTERED", {"GROUPNAME", "IKEY", "ATITLE", "ASURNAME", "AFORENAME", "ASPEC", "IBASIC", "IOT",
                               "IONCALL", "ISTAND", "APOSTNUMBER", "ARATIO"})
        .add({doctor.department, keys.next(), "Dr", "Byrne", "Maeve",
              doctor.department == "Surgery" ? "General Surgery" : "General Medicine", basic, 20, onCall, 0,
              doctor.post, "1 in 5"});
}

db::Params dayRow(const std::string& staffNo, int key, const ClaimDay& day, const DayTotals& t)
{
    db::Params row = {staffNo, key, dateValue(*day.date)};
    // One value per hour, with empty codes stored as null, followed by the totals in the order
    // IHOURS to ICALLIN.
    for (const std::string& code : day.codes)
        row.push_back(code.empty() ? db::Value() : db::Value(code));
    row.insert(row.end(), {money(t.onSite), money(t.offSite), money(t.total), money(t.unrostered), money(t.leave),
                           money(t.annual), money(t.study), money(t.absenceDays), money(t.calledIn)});
    return row;
}

struct MonthState {
    Month month;
    int age;
    bool oldest;
};

void addClaimMonth(DatabaseContent& web, KeySource& keys, ClaimMaker& maker, const Employee& doctor,
                   const MonthState& state, const Date& today)
{
    const data::ClaimPeriod period = periodOf(state.month);
    const std::vector<ClaimDay> days = maker.period(period, state.oldest);
    // Totals cover the whole period, so totals[i] stays aligned with days[i] even when later days
    // are not written.
    const std::vector<DayTotals> totals = nchd::recalcClaimTotals(days);
    auto& rows =
        web.table("NCHDHRS", {"STAFFNO", "IKEY",    "DDATE",  "A0",  "A1",  "A2",      "A3",  "A4",  "A5",
                              "A6",      "A7",      "A8",     "A9",  "A10", "A11",     "A12", "A13", "A14",
                              "A15",     "A16",     "A17",    "A18", "A19", "A20",     "A21", "A22", "A23",
                              "IHOURS",  "IONCALL", "ITOTAL", "IUR", "IAL", "IANNUAL", "ISL", "IAD", "ICALLIN"});
    // A past month writes every day; the current month (age 0) writes only the days before today.
    for (size_t i = 0; i < days.size(); ++i)
        if (state.age > 0 || *days[i].date < today)
            rows.add(dayRow(doctor.staffNo, keys.next(), days[i], totals[i]));

    // With kClaimMonths 3 and kApprovedMonths 2, ages 1 to 3 are submitted and ages 2 and 3 are
    // approved; age 0 stays open.
    const bool submitted = state.age > 0;
    const bool approved = state.age > kClaimMonths - kApprovedMonths;
    // Submitted two days before the deadline; approval is dated three days after that, at 10:15.
    const Date submittedOn = period.deadline().addDays(-2);
    db::Params header = {doctor.staffNo,
                         keys.next(),
                         submitted ? dateValue(submittedOn) : db::Value(),
                         state.month.code(),
                         approved ? "TRUE" : "FALSE",
                         approved ? kConsultant : "",
                         approved ? db::Value(DateTime{submittedOn.addDays(3), 10, 15, 0}) : db::Value()};
    header.push_back(submitted ? db::Value("Ward round overran; stayed for a sick patient.") : db::Value());
    // MWEEK2 to MWEEK5 are null; only MWEEK1 carries the comment.
    for (int week = 2; week <= 5; ++week)
        header.push_back(db::Value());
    // LQUESA to LQUESD are TRUE once the month is submitted; LQUESTE and LQUESTF never are.
    for (int question = 0; question < 6; ++question)
        header.push_back(question < 4 && submitted ? "TRUE" : "False");
    // DEFROM, DETO, DFFROM and DFTO stay null.
    header.insert(header.end(),
                  {nullptr, nullptr, nullptr, nullptr, approved ? db::Value("Hours match the rota.") : db::Value()});
    web.table("NCHDSUB", {"STAFFNO", "IKEY", "DSUBMIT", "AMONTHYEAR", "LAPPROVED", "AAPPBY", "AAPPON", "MWEEK1",
                          "MWEEK2", "MWEEK3", "MWEEK4", "MWEEK5", "LQUESA", "LQUESB", "LQUESC", "LQUESD", "LQUESTE",
                          "LQUESTF", "DEFROM", "DETO", "DFFROM", "DFTO", "MAPPROVE"})
        .add(std::move(header));
    web.table("NCHDROTA", {"STAFFNO", "IKEY", "AMONTHYEAR", "AROTA"})
        .add({doctor.staffNo, keys.next(), state.month.code(),
              std::string(doctor.department == "Surgery" ? "General Surgery" : "General Medicine")});
    // Approved months also get a work row for the period start, with L5WEEK marking five-week
    // periods.
    if (approved)
        web.table("NCHDWORK", {"STAFFNO", "IKEY", "DDATE", "L5WEEK"})
            .add({doctor.staffNo, keys.next(), dateValue(period.start), period.weeks == 5 ? "TRUE" : "FALSE"});
}

bool hasLogin(const std::string& staffNo)
{
    // The demo login list is fetched again on each call.
    const auto logins = demoLogins();
    return std::any_of(logins.begin(), logins.end(), [&](const Login& l) { return l.staffNo == staffNo; });
}

/// A login for a doctor without one, supervised by the consultant, so that
/// the approvals list finds the doctor's claims.
void addDoctorLogin(DatabaseContent& web, KeySource& keys, const Employee& doctor, const std::string& site)
{
    if (hasLogin(doctor.staffNo))
        return;
    const std::string user = "dr" + doctor.staffNo;
    web.table("TLOGIN", {"AUSER", "ASTAFFNO", "APASSWORD", "APROFILE", "AGROUP", "LASTDB", "ALANGUAGE"})
        .add({user, doctor.staffNo, nullptr, "DOCTOR", "VIEW SELF ONLY", site, nullptr});
    // The Supervised right ties the new user to kConsultant.
    web.table("TUSERSEC", {"AUSER", "ASCREEN", "ARIGHTS", "IKEY"}).add({user, "Supervised", kConsultant, keys.next()});
}

} // namespace

void addDoctorClaims(const Site& site, const std::map<std::string, std::vector<AbsenceSpan>>& absences,
                     const DemoCalendar& calendar, Random& random, KeySource& keys, DatabaseContent& web)
{
    int index = 0;
    for (const Employee& doctor : site.staff) {
        // index counts only current doctors, and it drives both addPost's exceptions and the rota
        // offset.
        if (!doctor.doctor || !doctor.isCurrent())
            continue;
        addPost(web, keys, doctor, index);
        addDoctorLogin(web, keys, doctor, site.name);
        // absences.at throws std::out_of_range when the doctor has no entry in absences.
        ClaimMaker maker(calendar, random, absences.at(doctor.staffNo), index++);
        for (int age = kClaimMonths; age >= 0; --age) {
            const Month month = monthsBefore(calendar.today(), age);
            // Months whose claim period ends on or before the join date are skipped. If the oldest
            // month is one of them, no period carries the sick and study days.
            if (periodOf(month).end() <= doctor.joined)
                continue;
            // age counts down, so months are written oldest first.
            addClaimMonth(web, keys, maker, doctor, {month, age, age == kClaimMonths}, calendar.today());
        }
    }
}

void addClaimNavigation(DatabaseContent& web, DatabaseContent& globalSet)
{
    auto& tags = web.table("TTAGEVTS", {"ITAG", "ADATASET", "AQUERY", "ADESC", "ATABLENAME"});
    tags.add({kNchdTag, "", "", "NCHD", ""});
    tags.add({kApprovalTag, "", "", "NCHD Approval", ""});
    // DOCTOR gets the claim button, while NCHDSUPER and ADMIN get the approval button.
    const std::pair<const char*, int> items[] = {
        {"DOCTOR", kNchdTag}, {"NCHDSUPER", kApprovalTag}, {"ADMIN", kApprovalTag}};
    for (const auto& [profile, tag] : items) {
        // Each profile gets a bar row as well as its button on bar kNchdBar.
        globalSet.table("TBARS", {"AUSER", "IBARNO", "ALIST"}).add({profile, kNchdBar, "000000003Doctors"});
        globalSet.table("TBUTTONS", {"AUSER", "IBARNO", "IPOSITION", "LVISIBLE", "ITAG", "ATEXT", "IIMAGEINDEX"})
            .add({profile, kNchdBar, 1, "TRUE", tag, tag == kNchdTag ? "NCHD" : "NCHD Approval", 6});
    }
    auto& lookups = globalSet.table("LOOKUP", {"ATYPE", "AENTRY"});
    // The lookup type is written as spelled here, and the rota names are the values stored under
    // it.
    for (const char* rota : kRotaNames)
        lookups.add({"NHCDRota", rota});
}

} // namespace zorv::admin
