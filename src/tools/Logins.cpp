/*
 * Builds demonstration sign-in data: a fixed set of logins and security profiles, one per role,
 * and the rows each adds to the web, central and global databases. addLogin writes a TLOGIN row
 * with a hashed password and one TUSERSEC row per screen right. addProfile writes the USERS,
 * TSECTBL and TSECFLD rows and the button bars. Every right is derived from the Role alone, so
 * timeRight, tableRights, masterFieldRights and buttonVisible together decide what a role sees.
 */
#include "tools/Logins.h"

#include "common/Text.h"
#include "data/RightTexts.h"
#include "signin/Passwords.h"
#include "tools/ScreenFields.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace zorv::admin {

namespace {

using Rights = std::vector<std::pair<std::string_view, std::string_view>>;

constexpr std::string_view kFull = data::kFullAccess;
constexpr std::string_view kRead = data::kReadOnly;
constexpr std::string_view kNone = data::kNoAccess;

// Every screen of the time-and-attendance panel that a right controls.
constexpr std::string_view kTimeScreens[] = {"Status",     "Flexi", "EmpWeek",     "CreWeek",
                                             "Template",   "Work Schedule", "Signoff", "Turnover",
                                             "Quick Edit", "EWTD",  "Hours Entry", "Expenses"};

// Each login names a profile code from kProfiles. The employee and the doctor name the login that
// supervises them in the last field, which becomes their Supervised right.
const Login kLogins[] = {
    {"admin", "1001", "admin", "ADMIN", "", "Hospital", Role::Administrator, ""},
    {"supervisor", "1002", "supervisor", "SUPERVISOR", "Nursing team", "Hospital", Role::Supervisor, ""},
    {"hr", "1003", "hr", "HR", "", "Hospital", Role::HumanResources, ""},
    {"timekeeper", "1004", "timekeeper", "TIMEKEEPER", "", "Hospital", Role::TimeKeeper, ""},
    {"employee", "1005", "employee", "EMPLOYEE", std::string(kViewSelfOnly), "Hospital", Role::Employee,
     "supervisor"},
    {"consultant", "1006", "consultant", "NCHDSUPER", "Doctors", "Hospital", Role::DoctorsSupervisor, ""},
    {"doctor", "1007", "doctor", "DOCTOR", std::string(kViewSelfOnly), "Hospital", Role::Doctor, "consultant"},
};

// Only the two supervisor profiles restrict their view, each by a field and the value that field
// must hold.
const Profile kProfiles[] = {
    {"ADMIN", Role::Administrator, "", ""},
    {"SUPERVISOR", Role::Supervisor, "Department", "Nursing"},
    {"HR", Role::HumanResources, "", ""},
    {"TIMEKEEPER", Role::TimeKeeper, "", ""},
    {"EMPLOYEE", Role::Employee, "", ""},
    {"NCHDSUPER", Role::DoctorsSupervisor, "CONTRACTTYPE", "Medical / Dental"},
    {"DOCTOR", Role::Doctor, "", ""},
};

bool isSelfService(Role role) { return role == Role::Employee || role == Role::Doctor; }
bool supervises(Role role)
{
    return role == Role::Administrator || role == Role::Supervisor || role == Role::HumanResources ||
           role == Role::DoctorsSupervisor;
}

/// The right of a time screen for a role.
std::string_view timeRight(Role role, std::string_view screen)
{
    // A time keeper has full rights everywhere except Turnover, where it has none. HR reads
    // everything but has full rights on Turnover. Supervisors read Template, Work Schedule,
    // CreWeek and Turnover and have full rights elsewhere.
    switch (role) {
    case Role::Administrator: return kFull;
    case Role::TimeKeeper: return screen == "Turnover" ? kNone : kFull;
    case Role::HumanResources: return screen == "Turnover" ? kFull : kRead;
    case Role::Supervisor:
    case Role::DoctorsSupervisor:
        return screen == "Template" || screen == "Work Schedule" || screen == "CreWeek" || screen == "Turnover"
                   ? kRead
                   : kFull;
    case Role::Employee:
    case Role::Doctor:
        // Self-service roles have full rights on Hours Entry and Expenses, may read Status, Flexi
        // and EmpWeek, and get no access to the other screens.
        if (screen == "Hours Entry" || screen == "Expenses")
            return kFull;
        return screen == "Status" || screen == "Flexi" || screen == "EmpWeek" ? kRead : kNone;
    }
    // Reached by a role that no case above names; it gets no access.
    return kNone;
}

Rights screenRights(const Login& login)
{
    Rights rights;
    // The twelve time screens come first, then six flag entries, so every login gets eighteen
    // TUSERSEC rows.
    for (std::string_view screen : kTimeScreens)
        rights.emplace_back(screen, timeRight(login.role, screen));
    const bool keepsTime = login.role == Role::Administrator || login.role == Role::TimeKeeper;
    rights.emplace_back("Supervisor", supervises(login.role) ? "TRUE" : "FALSE");
    rights.emplace_back("Time Keeper", keepsTime ? "TRUE" : "FALSE");
    // Supervisor View is NO only for the employee and doctor roles.
    rights.emplace_back("Supervisor View", isSelfService(login.role) ? "NO" : "YES");
    rights.emplace_back("SupViewDataOnly", "NO");
    rights.emplace_back("AllowHolRequests", "YES");
    rights.emplace_back("Supervised", login.supervisor);
    return rights;
}

struct TableRight {
    std::string_view table;
    std::string_view right;
};

std::vector<TableRight> tableRights(Role role)
{
    switch (role) {
    case Role::Administrator:
    // These roles get no TSECTBL rows at all.
    case Role::HumanResources: return {};
    case Role::Supervisor:
    case Role::DoctorsSupervisor:
        return {{"master", "Update Only"}, {"PayHist", "None"}, {"Bank", "None"},
                {"Absence", "Full"},       {"Training", "Full"}, {"Apprais", "Full"}};
    case Role::TimeKeeper:
        return {{"master", "Read Only"}, {"PayHist", "Read Only"}, {"Bank", "None"}, {"Absence", "Full"}};
    case Role::Employee:
    case Role::Doctor:
        return {{"master", "Read Only"},   {"PayHist", "Read Only"}, {"Bank", "None"},
                {"Absence", "Read Only"},  {"Training", "Read Only"}, {"Apprais", "Read Only"},
                {"edestab", "Data Entry"}, {"Emergenc", "Full"}};
    }
    return {};
}

struct FieldRight {
    std::string_view field;
    std::string_view right;
};

std::vector<FieldRight> masterFieldRights(Role role)
{
    // Other roles get no TSECFLD rows. Every field listed here is written against the master table
    // by addProfile.
    if (role == Role::Supervisor || role == Role::DoctorsSupervisor)
        return {{"NPAY", "None"}, {"DOB", "None"}};
    if (isSelfService(role))
        return {{"AGRADE", "Read Only"}, {"NPAY", "Read Only"}, {"LEAVEALLOWANCE", "Read Only"},
                {"ISCHEMEID", "Read Only"}};
    return {};
}

struct Button {
    int bar;
    int tag;
    std::string_view text;
};

constexpr Button kButtons[] = {
    {1, kDetailsScreen, "Employee Details"},
    {1, kAbsenceScreen, "Absence"},
    {1, kTrainingScreen, "Training"},
    {1, kPayHistoryScreen, "Pay History"},
    {2, kEducationScreen, "Education"},
    {2, kAppraisalScreen, "Appraisals"},
    {2, kEmergencyScreen, "Emergency Contacts"},
    {2, kCareerScreen, "Career"},
    {2, kBenefitsScreen, "Benefits"},
    {2, kAttachmentsScreen, "Attachments"},
};

/// Screens offered to HR and the administrators only.
constexpr int kHrScreens[] = {kCareerScreen, kBenefitsScreen, kAttachmentsScreen};

/// The table a record screen shows; empty for a tag without a screen.
std::string_view screenTable(int tag)
{
    // An empty result matches no entry of tableRights, since every table named there is non-empty.
    for (const RecordScreen& screen : recordScreens())
        if (screen.tag == tag)
            return screen.table;
    return {};
}

/// A screen whose table the role may not see at all would show nothing but
/// the refusal.
bool tableHidden(Role role, std::string_view table)
{
    for (const TableRight& right : tableRights(role))
        if (iequals(right.table, table) && right.right == data::kTableNone)
            return true;
    return false;
}

bool buttonVisible(Role role, int tag)
{
    // Three tests run in order. Appraisals are never shown to self-service roles, and the HR
    // screens are shown only to HR and administrators. Any other screen disappears when the role's
    // right on its table is kTableNone.
    if (tag == kAppraisalScreen && isSelfService(role))
        return false;
    const bool hrScreen = std::find(std::begin(kHrScreens), std::end(kHrScreens), tag) != std::end(kHrScreens);
    if (hrScreen && role != Role::HumanResources && role != Role::Administrator)
        return false;
    return !tableHidden(role, screenTable(tag));
}

void addBars(DatabaseContent& globalSet, const Profile& profile)
{
    // The caption of a bar starts at the tenth character of ALIST.
    auto& bars = globalSet.table("TBARS", {"AUSER", "IBARNO", "ALIST"});
    // Bars 1 and 2 are the IBARNO values that kButtons refers to.
    bars.add({profile.code, 1, "000000001Employee"});
    bars.add({profile.code, 2, "000000002Records"});
    auto& buttons = globalSet.table("TBUTTONS", {"AUSER", "IBARNO", "IPOSITION", "LVISIBLE", "ITAG", "ATEXT",
                                                 "IIMAGEINDEX"});
    int image = 0;
    int position = 0;
    int lastBar = 0;
    for (const Button& button : kButtons) {
        // Positions restart at 1 with each new bar, while image indexes run on across all buttons.
        // Training is bar 1, position 3, image 2; Education is bar 2, position 1, image 4.
        position = button.bar == lastBar ? position + 1 : 1;
        lastBar = button.bar;
        // Hidden buttons are still written, with LVISIBLE set to FALSE, so every profile has all
        // ten buttons.
        const bool visible = buttonVisible(profile.role, button.tag);
        buttons.add({profile.code, button.bar, position, visible ? "TRUE" : "FALSE", button.tag,
                     std::string(button.text), image++});
    }
}

} // namespace

std::string_view roleName(Role role)
{
    switch (role) {
    case Role::Administrator: return "administrator";
    case Role::Supervisor: return "supervisor";
    case Role::HumanResources: return "HR";
    case Role::Employee: return "employee (view self only)";
    case Role::Doctor: return "doctor";
    case Role::DoctorsSupervisor: return "doctors' supervisor";
    case Role::TimeKeeper: return "time keeper";
    }
    // Returned for a role that no case above names.
    return "";
}

std::span<const Login> demoLogins() { return kLogins; }
std::span<const Profile> demoProfiles() { return kProfiles; }

void addLogin(DatabaseContent& web, const Login& login, KeySource& keys)
{
    // The password is stored only as signin::hashPassword's output, and ALANGUAGE is always EN.
    web.table("TLOGIN", {"AUSER", "ASTAFFNO", "APASSWORD", "APROFILE", "AGROUP", "LASTDB", "ALANGUAGE"})
        .add({login.login, login.staffNo, signin::hashPassword(login.password), login.profile, login.group,
              login.database, "EN"});
    auto& rights = web.table("TUSERSEC", {"AUSER", "ASCREEN", "ARIGHTS", "IKEY"});
    for (const auto& [screen, right] : screenRights(login))
        rights.add({login.login, std::string(screen), std::string(right), keys.next()});
}

void addProfile(DatabaseContent& central, DatabaseContent& globalSet, const Profile& profile)
{
    central
        .table("USERS", {"ASYSTEM", "CUSERCODE", "ASECURITYCODE", "LADMINISTRATOR", "ARESTRICTVIEWFIELD",
                         "ARESTRICTVIEWVALUE"})
        .add({std::string(kSystemName), profile.code, profile.code,
              profile.role == Role::Administrator ? "TRUE" : "FALSE", profile.restrictField, profile.restrictValue});
    auto& tables = central.table("TSECTBL", {"AUSERCODE", "ATABLE", "ARIGHTS"});
    for (const TableRight& right : tableRights(profile.role))
        tables.add({profile.code, std::string(right.table), std::string(right.right)});
    auto& fields = central.table("TSECFLD", {"AUSERCODE", "ATABLE", "AFIELD", "ARIGHTS"});
    for (const FieldRight& right : masterFieldRights(profile.role))
        fields.add({profile.code, "master", std::string(right.field), std::string(right.right)});
    // The bars go to the global database, not the central one, though both are filled from the
    // same profile.
    addBars(globalSet, profile);
}

} // namespace zorv::admin
