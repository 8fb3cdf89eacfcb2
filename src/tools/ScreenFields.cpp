/*
 * Holds the constant description of each record screen: its tag, data source, query, caption and
 * table, plus the ordered fields shown on it. Each field gives its column, caption, LABEL type,
 * size, mandatory flag, control and, for a Lookup control, the LOOKUP type it offers.
 * recordScreens hands out the whole table as a span over static storage, so callers may keep the
 * span and the field spans inside it for the life of the program.
 */
#include "tools/ScreenFields.h"

namespace zorv::admin {

namespace {

using enum Control;

// Fields appear in the order given here. The lookups Title, Gender, Marital Status, Contract Type,
// Pay Basis, Pay Period, Yes No and Client Class name the same LOOKUP types that addLookups writes
// from its pick lists. Pay Period is mandatory here, and its entries are the texts the pay
// calculation compares exactly.
constexpr ScreenField kMaster[] = {
    {"StaffNo", "Staff Number", 'A', 20, true, Edit},
    {"ATitle", "Title", 'A', 20, false, Lookup, "Title"},
    {"Forenames", "Forenames", 'A', 50, true, Edit},
    {"Surname", "Surname", 'A', 50, true, Edit},
    {"Knownas", "Known As", 'A', 50, false, Edit},
    {"Gender", "Gender", 'A', 10, false, Lookup, "Gender"},
    {"DOB", "Date of Birth", 'D', 10, false, Date},
    {"Age", "Age", 'I', 3, false, Edit},
    {"MaritalStatus", "Marital Status", 'A', 20, false, Lookup, "Marital Status"},
    {"Address1", "Address", 'A', 50, false, Edit},
    {"Address2", "Address 2", 'A', 50, false, Edit},
    {"Address3", "Town", 'A', 50, false, Edit},
    {"Address4", "County", 'A', 50, false, Edit},
    {"HomeTel", "Home Telephone", 'A', 20, false, Edit},
    {"Email", "E-mail", 'A', 80, false, Edit},
    {"Department", "Department", 'A', 50, true, Lookup, "Department"},
    {"Division", "Division", 'A', 50, false, Lookup, "Division"},
    {"JobTitle", "Job Title", 'A', 50, false, Edit},
    {"PostName", "Post", 'A', 50, false, Edit},
    {"aLocation", "Location", 'A', 50, false, Lookup, "Location"},
    {"DateOfJoin", "Date Joined", 'D', 10, true, Date},
    {"DateOfLeaving", "Date Left", 'D', 10, false, Date},
    {"ContractType", "Contract Type", 'A', 30, false, Lookup, "Contract Type"},
    {"ContractEndDate", "Contract End", 'D', 10, false, Date},
    {"AGrade", "Grade", 'A', 50, false, Lookup, "Grade"},
    {"PointOnScale", "Point on Scale", 'A', 20, false, Edit},
    {"NPay", "Pay", 'N', 12, false, Edit},
    {"PayBasis", "Pay Basis", 'A', 20, false, Lookup, "Pay Basis"},
    {"PayPeriod", "Pay Period", 'A', 20, true, Lookup, "Pay Period"},
    {"ContractualHours", "Contractual Hours", 'N', 6, false, Edit},
    {"NWTE", "Whole-time Equivalent", 'N', 6, false, Edit},
    {"AllowOvertime", "Overtime Allowed", 'A', 3, false, Lookup, "Yes No"},
    {"ISchemeID", "Leave Scheme", 'I', 4, true, Edit},
    {"LeaveCF", "Leave Carried Forward", 'N', 6, false, Edit},
    {"LeaveAllowance", "Leave Allowance", 'N', 6, false, Edit},
    {"LeaveTaken", "Leave Taken", 'N', 6, false, Edit},
    {"LeaveRemaining", "Leave Remaining", 'N', 6, false, Edit},
    {"LManHol", "Manual Leave", 'L', 5, false, CheckBox},
    {"absclass", "Client Class", 'A', 20, false, Lookup, "Client Class"},
    {"User1", "Manager", 'A', 20, false, Edit},
    {"userno2", "Post Number", 'A', 20, false, Edit},
    {"REENGAGE", "Re-engage", 'L', 3, false, CheckBox},
};

// Memo fields carry size 0 and the M type. Only the start date and the establishment are
// mandatory.
constexpr ScreenField kEducation[] = {
    {"DFrom", "Date From", 'D', 10, true, Date},
    {"DTo", "Date To", 'D', 10, false, Date},
    {"AEstablishment", "Establishment", 'A', 100, true, Edit},
    {"AQualification", "Qualification", 'A', 100, false, Edit},
    {"MNotes", "Notes", 'M', 0, false, Memo},
};

// Only the contact name is mandatory; the priority is an integer field edited as plain text.
constexpr ScreenField kEmergency[] = {
    {"AName", "Contact Name", 'A', 100, true, Edit},
    {"ARelationship", "Relationship", 'A', 100, false, Edit},
    {"ATelephone", "Telephone", 'A', 100, false, Edit},
    {"iPriority", "Priority", 'I', 4, false, Edit},
};

constexpr ScreenField kAppraisal[] = {
    {"AppraisalDate", "Appraisal Date", 'D', 10, true, Date},
    {"Appraisor", "Appraiser", 'A', 50, false, Lookup, "Appraisor"},
    {"NextAppraisalDate", "Next Appraisal", 'D', 10, false, Date},
    {"Comments", "Comments", 'M', 0, false, Memo},
};

// Absence Type, Absence Category and Absence Reason match the LOOKUP types that addLookups writes;
// Absence Category is the one filled from the absence categories rather than a pick list.
constexpr ScreenField kAbsence[] = {
    {"StartDate", "Start Date", 'D', 10, true, Date},
    {"EndDate", "End Date", 'D', 10, true, Date},
    {"AAbsType", "Type", 'A', 30, false, Lookup, "Absence Type"},
    {"ACategory", "Category", 'A', 50, true, Lookup, "Absence Category"},
    {"AReason", "Reason", 'A', 50, false, Lookup, "Absence Reason"},
    {"DaysLost", "Days Lost", 'N', 6, false, Edit},
    {"NHours", "Hours", 'N', 6, false, Edit},
    {"IsAnnualLeave", "Annual Leave", 'L', 5, false, CheckBox},
    {"LActive", "Active", 'L', 5, false, CheckBox},
    {"MNotes", "Notes", 'M', 0, false, Memo},
};

constexpr ScreenField kTraining[] = {
    {"ACourse", "Course", 'A', 100, true, Edit},     {"AProvider", "Provider", 'A', 100, false, Edit},
    {"DDate", "Training Date", 'D', 10, true, Date}, {"ExpiryDate", "Expiry Date", 'D', 10, false, Date},
    {"DayName", "Day", 'A', 10, false, Edit},        {"SYear", "Year", 'I', 4, false, Edit},
};

// Unlike the employee details screen, the Pay Basis, Pay Period, Grade, Point on Scale and
// Currency lookups here name %-delimited types rather than pick list types; only Overtime Allowed
// uses the pick list "Yes No".
constexpr ScreenField kPayHistory[] = {
    {"FromDate", "Pay From", 'D', 10, true, Date},
    {"DToDate", "Pay To", 'D', 10, false, Date},
    {"PayBasis", "Pay Basis", 'A', 20, false, Lookup, "%PAYBASIS%"},
    {"PayPeriod", "Pay Period", 'A', 20, true, Lookup, "%PAYPERIOD%"},
    {"NPay", "Pay", 'N', 12, false, Edit},
    {"HourlyRate", "Hourly Rate", 'N', 12, false, Edit},
    {"MonthlyPay", "Monthly Pay", 'N', 12, false, Edit},
    {"ContractualHours", "Contractual Hours", 'N', 6, false, Edit},
    {"AGrade", "Grade", 'A', 50, false, Lookup, "%PAYGRADE%"},
    {"APoint", "Point on Scale", 'A', 20, false, Lookup, "%POINTONSCALE%"},
    {"AllowOvertime", "Overtime Allowed", 'A', 3, false, Lookup, "Yes No"},
    {"ACurrency", "Currency", 'A', 10, false, Lookup, "%CURRENCY%"},
    {"LActive", "Current Pay", 'L', 5, false, CheckBox},
};

// Career entries are mostly written by the career triggers of other screens.
constexpr ScreenField kCareer[] = {
    {"DDate", "Date", 'D', 10, true, Date},
    {"AEvent", "Event", 'A', 100, true, Edit},
    {"OldValue", "Old Value", 'A', 100, false, Edit},
    {"NewValue", "New Value", 'A', 100, false, Edit},
};

constexpr ScreenField kBenefits[] = {
    {"DFrom", "Benefit From", 'D', 10, true, Date},
    {"DTo", "Benefit To", 'D', 10, false, Date},
    {"DayName", "Day", 'A', 10, false, Edit},
    {"SYear", "Year", 'I', 4, false, Edit},
};

constexpr ScreenField kAttachments[] = {
    {"FileName", "File", 'A', 100, false, Edit},
    {"FileType", "File Type", 'A', 100, false, Edit},
    {"AComment", "Comment", 'A', 100, false, Edit},
};

// One entry per record screen, each tag appearing once. The last column names the table the screen
// edits, and the field array gives its layout.
constexpr RecordScreen kScreens[] = {
    {kDetailsScreen, "dsEmpDts", "qryEmpDts", "Employee Details", "master", kMaster},
    {kEducationScreen, "dsEmpEdu", "qryEmpEdu", "Education", "edestab", kEducation},
    {kEmergencyScreen, "dsEmpEct", "qryEmpEct", "Emergency Contacts", "Emergenc", kEmergency},
    {kAppraisalScreen, "dsEmpApr", "qryEmpApr", "Appraisals", "Apprais", kAppraisal},
    {kAbsenceScreen, "dsEmpAbs", "qryEmpAbs", "Absence", "Absence", kAbsence},
    {kTrainingScreen, "dsEmpTrn", "qryEmpTrn", "Training", "Training", kTraining},
    {kPayHistoryScreen, "dsEmpPay", "qryEmpPay", "Pay History", "PayHist", kPayHistory},
    {kCareerScreen, "dsEmpCer", "qryEmpCer", "Career", "Career", kCareer},
    {kBenefitsScreen, "dsEmpBnf", "qryEmpBnf", "Benefits", "Benefit", kBenefits},
    {kAttachmentsScreen, "dsEmpAtt", "qryEmpAtt", "Attachments", "Files", kAttachments},
};

} // namespace

// The array decays to a span of all ten screens, in the order listed above.
std::span<const RecordScreen> recordScreens() { return kScreens; }

} // namespace zorv::admin
