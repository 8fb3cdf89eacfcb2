/*
 * Generates the personal side records of one demo employee: family, emergency contacts, bank,
 * skills, employment and education history, training, and a few occasional records such as notes,
 * correspondence, professional membership, benefit, accident and exit interview.
 * addPersonalRecords is the entry point and calls the helpers in a fixed order. Each helper opens
 * its table in c.db by name and column list, and gives every row a key from c.keys. Whether a
 * record appears and how many there are come from the shared c.random stream, so the call order
 * decides which draws each helper sees. Contact names, phone numbers, course titles and
 * establishments come instead from a per-employee sequence made by detailsOf.
 */
#include "tools/DemoRecords.h"

#include "tools/RowValues.h"

#include <algorithm>
#include <cstdint>
#include <fmt/format.h>
#include <span>

namespace zorv::admin {

namespace {

constexpr std::string_view kBanks[] = {"Bank of Kilbarra", "Millbrook Credit Union", "Western Savings Bank"};
constexpr std::string_view kChildren[] = {"Sam", "Ella", "Jack", "Lucy", "Conor", "Molly", "Adam", "Kate"};

struct Skill {
    std::string_view category;
    std::string_view skill;
};
constexpr Skill kSkills[] = {
    {"Language", "French"},   {"Language", "Irish"},         {"Language", "Polish"},
    {"IT", "Spreadsheets"},   {"IT", "Databases"},           {"Driving", "Full driving licence"},
    {"Safety", "First aid"},  {"Safety", "Fire warden"},     {"Clinical", "Phlebotomy"},
};

struct Qualification {
    std::string_view text;
    std::string_view clinicalText; ///< the same level in a clinical subject
    // Years between finishing this course and the employee's join year; with 6, someone who joined
    // in 2020 finished in 2014.
    int yearsBeforeJoining;
    int years; ///< length of the course
    // The list the establishment name is picked from for this qualification.
    std::span<const std::string_view> establishments;
};
constexpr std::string_view kSchools[] = {"Kilbarra Community School", "St. Brigid's Secondary School",
                                         "Millbrook College"};
constexpr std::string_view kUniversities[] = {"University of Millbrook", "Ashford Institute of Technology",
                                              "Carrowmore University"};
// The order matters: addHistory takes entries by position, starting one further on for clinical
// staff. Non-clinical staff get the Leaving Certificate and then a Bachelor of Arts, while
// clinical staff start at the nursing degree.
constexpr Qualification kQualifications[] = {
    {"Leaving Certificate", "Leaving Certificate", 6, 2, kSchools},
    {"Bachelor of Arts", "Bachelor of Science (Nursing)", 2, 4, kUniversities},
    {"Higher Diploma in Business", "Higher Diploma in Midwifery", 1, 1, kUniversities},
    {"Master of Arts", "Master of Science (Clinical Practice)", 0, 1, kUniversities},
};

struct Course {
    std::string_view title;
    std::string_view provider;
};
constexpr Course kClinicalCourses[] = {
    {"Basic Life Support", "Kilbarra Resuscitation Centre"},
    {"Infection Prevention and Control", "Hospital Training Department"},
    {"Medication Management", "Centre of Nurse Education"},
    {"Manual Handling", "Hospital Training Department"},
};
constexpr Course kOtherCourses[] = {
    {"Fire Safety Awareness", "Ashford Fire Training"}, {"Manual Handling", "Safe Lifting Ltd"},
    {"Data Protection", "Millbrook College"},           {"Customer Service", "Millbrook College"},
    {"First Aid", "Western First Aid Services"},
};

constexpr std::string_view kContactForenames[] = {"Mary",    "John",  "Ann",    "Michael", "Bridget",
                                                  "Patrick", "Helen", "Thomas", "Niamh",   "Declan"};
constexpr std::string_view kContactSurnames[] = {"Nolan", "Byrne", "Walsh", "Doyle", "Ryan", "Keane", "Moran"};
constexpr std::string_view kKinRelationships[] = {"Mother", "Father", "Sister", "Brother"};

// Expiry of a training record is its date moved this many years on.
constexpr int kTrainingValidYears = 3;

/// The contact details, course titles and establishments come from their own
/// sequence, made from the employee's generated name and number, so they do
/// not shift the rest of the generated data.
Random detailsOf(const Employee& e)
{
    // Every call with the same employee yields the same seed, so each helper that calls detailsOf
    // restarts the same sequence rather than continuing another helper's draws.
    std::uint32_t hash = 2166136261U; // FNV-1a
    for (const char ch : e.staffNo + '/' + e.fullName())
        hash = (hash ^ static_cast<unsigned char>(ch)) * 16777619U;
    return Random(hash);
}

std::string mobileNumber(Random& random)
{
    // Gives "08", one digit from between(3, 7), then three and four zero-padded digits, e.g. "085
    // 042 0917"; the padding keeps the width fixed for small draws.
    return fmt::format("08{} {:03} {:04}", random.between(3, 7), random.below(1000), random.below(10000));
}

// Exact match on the division name; any other division counts as non-clinical.
bool isClinical(const Employee& e) { return e.division == "Clinical"; }

void addFamily(RecordContext& c, const Employee& e)
{
    // A partner row is added only for Married or Civil Partnership, followed by below(3) children
    // who share the employee's surname.
    auto& family = c.db.table("FAMILY", {"STAFFNO", "IKEY", "ANAME"});
    if (e.maritalStatus == "Married" || e.maritalStatus == "Civil Partnership")
        family.add({e.staffNo, c.keys.next(), fmt::format("Partner of {}", e.forenames)});
    // The child count is drawn from c.random whether or not a partner row was added, so the shared
    // stream advances the same way for every employee.
    const int children = c.random.below(3);
    for (int i = 0; i < children; ++i)
        family.add({e.staffNo, c.keys.next(), fmt::format("{} {}", c.random.pick<std::string_view>(kChildren),
                                                          e.surname)});
}

void addEmergencyContacts(RecordContext& c, const Employee& e)
{
    auto& contacts = c.db.table("EMERGENC", {"STAFFNO", "IKEY", "IPRIORITY", "ANAME", "ARELATIONSHIP", "ATELEPHONE"});
    Random details = detailsOf(e);
    const bool partnered = e.maritalStatus == "Married" || e.maritalStatus == "Civil Partnership";
    // One or two contacts, numbered from priority 1 upward.
    const int count = c.random.between(1, 2);
    for (int priority = 1; priority <= count; ++priority) {
        // The forename is drawn from the details sequence before the branch, so each priority uses
        // it in the same way whichever relationship is chosen.
        const std::string_view forename = details.pick<std::string_view>(kContactForenames);
        std::string name;
        std::string_view relationship;
        // A partnered employee's first contact is the spouse or partner, with a drawn surname.
        // Otherwise the contact is kin sharing the employee's surname 75% of the time, else a
        // friend with a drawn surname.
        if (priority == 1 && partnered) {
            relationship = e.maritalStatus == "Married" ? "Spouse" : "Partner";
            name = fmt::format("{} {}", forename, details.pick<std::string_view>(kContactSurnames));
        } else if (details.chance(75)) {
            relationship = details.pick<std::string_view>(kKinRelationships);
            name = fmt::format("{} {}", forename, e.surname);
        } else {
            relationship = "Friend";
            name = fmt::format("{} {}", forename, details.pick<std::string_view>(kContactSurnames));
        }
        contacts.add({e.staffNo, c.keys.next(), priority, name, std::string(relationship), mobileNumber(details)});
    }
}

void addSkills(RecordContext& c, const Employee& e)
{
    auto& skills = c.db.table("SKILLS", {"STAFFNO", "IKEY", "CATEGORY", "SKILL"});
    // Zero to three skills, each picked independently from the whole list.
    const int count = c.random.below(4);
    for (int i = 0; i < count; ++i) {
        const Skill& skill = c.random.pick<Skill>(kSkills);
        skills.add({e.staffNo, c.keys.next(), std::string(skill.category), std::string(skill.skill)});
    }
}

void addHistory(RecordContext& c, const Employee& e)
{
    auto& employment = c.db.table("EMPLOY", {"STAFFNO", "IKEY", "DFROM", "DTO", "JOBTITLE", "EXPERIENCE", "ACOMPANY"});
    // 60% of staff get one previous job. It ends 14–120 days before joining, lasts a whole number
    // of 365-day years from 1 to 6, and reuses the current job title and department.
    if (c.random.chance(60)) {
        const Date to = e.joined.addDays(-c.random.between(14, 120));
        employment.add({e.staffNo, c.keys.next(), dateValue(to.addDays(-365LL * c.random.between(1, 6))), dateValue(to),
                        e.jobTitle, e.department, "Previous employer"});
    }
    auto& education =
        c.db.table("EDESTAB", {"STAFFNO", "IESTABNO", "DFROM", "DTO", "AESTABLISHMENT", "AQUALIFICATION", "MNOTES"});
    Random details = detailsOf(e);
    const int count = c.random.between(1, 2);
    for (int i = 0; i < count; ++i) {
        // Index i is 0 or 1, plus 1 for clinical staff, so the highest index used is 2.
        const Qualification& q = kQualifications[static_cast<std::size_t>(i + (isClinical(e) ? 1 : 0))];
        // For example, someone who joined in 2018 with a Bachelor course (2 years before joining,
        // 4 long) gets 1 Sep 2012 to 30 Jun 2016.
        const int finished = e.joined.year - q.yearsBeforeJoining;
        education.add({e.staffNo, c.keys.next(), dateValue(Date{finished - q.years, 9, 1}),
                       dateValue(Date{finished, 6, 30}), std::string(details.pick(q.establishments)),
                       std::string(isClinical(e) ? q.clinicalText : q.text),
                       details.chance(30) ? db::Value(std::string("Completed with honours")) : db::Value()});
    }
}

void addTraining(RecordContext& c, const Employee& e)
{
    auto& training = c.db.table("TRAINING", {"STAFFNO", "IKEY", "DDATE", "EXPIRYDATE", "ACOURSE", "APROVIDER", "SDAY",
                                             "DAYNAME", "SMONTH", "SYEAR"});
    Random details = detailsOf(e);
    const std::span<const Course> courses =
        isClinical(e) ? std::span<const Course>(kClinicalCourses) : std::span<const Course>(kOtherCourses);
    const int count = c.random.below(4);
    for (int i = 0; i < count; ++i) {
        // The date is 30–1000 days before today, raised to the join date when earlier, so no
        // course predates joining.
        Date date = c.calendar.today().addDays(-c.random.between(30, 1000));
        date = std::max(date, e.joined);
        const Course& course = details.pick(courses);
        db::Params row = {e.staffNo,
                          c.keys.next(),
                          dateValue(date),
                          dateValue(Date{date.year + kTrainingValidYears, date.month, std::min(date.day, 28)}),
                          std::string(course.title),
                          std::string(course.provider)};
        // The date parts fill the trailing SDAY, DAYNAME, SMONTH and SYEAR columns, after the six
        // values above.
        const db::Params parts = dateParts(date);
        row.insert(row.end(), parts.begin(), parts.end());
        training.add(std::move(row));
    }
}

void addOccasionalRecords(RecordContext& c, const Employee& e)
{
    // Each record type below is decided independently, and every chance call consumes a draw from
    // c.random.
    const Date today = c.calendar.today();
    if (c.random.chance(25))
        c.db.table("NOTES", {"STAFFNO", "IKEY", "DDATE"})
            .add({e.staffNo, c.keys.next(), dateValue(today.addDays(-c.random.between(5, 300)))});
    if (c.random.chance(20))
        c.db.table("CORRESP", {"STAFFNO", "IKEY", "DDATE"})
            .add({e.staffNo, c.keys.next(), dateValue(std::max(e.joined, today.addDays(-c.random.between(5, 500))))});
    // Every clinical employee gets a professional membership dated 100–2000 days before joining.
    if (isClinical(e))
        c.db.table("PROMEM", {"STAFFNO", "IKEY", "DJOINED"})
            .add({e.staffNo, c.keys.next(), dateValue(e.joined.addDays(-c.random.between(100, 2000)))});
    if (c.random.chance(10)) {
        // The benefit starts on the 1st of a random month last year, not before joining; its DTO
        // is null.
        const Date from = std::max(e.joined, Date{today.year - 1, c.random.between(1, 12), 1});
        db::Params row = {e.staffNo, c.keys.next(), dateValue(from), nullptr};
        const db::Params parts = dateParts(from);
        row.insert(row.end(), parts.begin(), parts.end());
        c.db.table("BENEFIT", {"STAFFNO", "IKEY", "DFROM", "DTO", "SDAY", "DAYNAME", "SMONTH", "SYEAR"})
            .add(std::move(row));
    }
    if (c.random.chance(3)) {
        const Date when = std::max(e.joined, today.addDays(-c.random.between(10, 600)));
        // The accident time is drawn in minutes between 08:00 and 17:00 and converted by
        // timeValue.
        db::Params row = {e.staffNo, c.keys.next(), dateValue(when), timeValue(c.random.between(8 * 60, 17 * 60))};
        const db::Params parts = dateParts(when);
        row.insert(row.end(), parts.begin(), parts.end());
        c.db.table("ACCIDENT", {"STAFFNO", "IKEY", "DATEOFACCIDENT", "TIMEOFACCIDENT", "SDAY", "DAYNAME", "SMONTH",
                                "SYEAR"})
            .add(std::move(row));
    }
    // Only leavers get an exit interview, dated on the leaving day with its year in SYEAR.
    if (e.left)
        c.db.table("EXITINT", {"STAFFNO", "IKEY", "DDATE", "SYEAR"})
            .add({e.staffNo, c.keys.next(), dateValue(*e.left), e.left->year});
}

} // namespace

// The contract attachment for staff number 1005 is "1005-contract.txt".
std::string attachmentName(std::string_view staffNo) { return fmt::format("{}-contract.txt", staffNo); }

// The BANK row is drawn between emergency contacts and skills. Reordering these calls shifts every
// later c.random draw and changes the generated data.
void addPersonalRecords(RecordContext& c, const Employee& e)
{
    addFamily(c, e);
    addEmergencyContacts(c, e);
    c.db.table("BANK", {"STAFFNO", "IKEY", "ANAME"})
        .add({e.staffNo, c.keys.next(), std::string(c.random.pick<std::string_view>(kBanks))});
    addSkills(c, e);
    addHistory(c, e);
    addTraining(c, e);
    addOccasionalRecords(c, e);
}

} // namespace zorv::admin
