/*
 * Holds the fixed table of hour codes and the look-ups over it. Small factory helpers fill in the
 * counters that each kind of code adds to its day. The table is a function-local static built on
 * first use and never changed, so the pointers that findHourCode returns and the category views
 * that leaveCategoryOfDay returns stay valid for the rest of the program. The other functions give
 * the offered and legend orders, map on-site codes to unrostered ones, and pick the absence
 * category of a day.
 */
#include "nchd/HourCodes.h"

#include "common/Text.h"

#include <algorithm>

namespace zorv::nchd {

namespace {

using enum ChainEffect;

// An on-site hour counts its full amount towards the called-in chain, so "½" adds 0.5 on-site and
// 0.5 called-in.
HourCode onSite(std::string_view code, std::string_view legend, double amount)
{
    return {.code = code, .legend = legend, .onSite = amount, .chain = Counts, .calledIn = amount};
}

// The amount counts as on-site and again as unrostered. calledIn is 1 whatever the amount, so
// "¼UR" adds 0.25 on-site and 1 called-in.
HourCode unrostered(std::string_view code, std::string_view legend, double amount)
{
    return {
        .code = code, .legend = legend, .onSite = amount, .unrostered = amount, .chain = CountsThenEnds, .calledIn = 1};
}

// Off-site codes leave the chain at its default, Ends, and add nothing called-in.
HourCode offSite(std::string_view code, std::string_view legend, double amount)
{
    return {.code = code, .legend = legend, .offSite = amount};
}

// The two shares always sum to one hour: "¼¾O" adds 0.25 on-site and 0.75 off-site, and only the
// on-site share counts as called-in.
HourCode mixed(std::string_view code, std::string_view legend, double on)
{
    return {.code = code, .legend = legend, .onSite = on, .offSite = 1 - on, .chain = Counts, .calledIn = on};
}

// A leave code adds one hour of leave and keeps the default chain effect, Ends.
HourCode leave(std::string_view code, std::string_view legend, std::string_view category)
{
    return {.code = code, .legend = legend, .leave = 1, .leaveCategory = category};
}

// Like leave, but the hour goes to the study counter.
HourCode study(std::string_view code, std::string_view legend, std::string_view category)
{
    return {.code = code, .legend = legend, .study = 1, .leaveCategory = category};
}

const std::vector<HourCode>& codeTable()
{
    // "A" is written out in full because it is the only code that also sets annual. "E" can be
    // found by findHourCode but is in neither offeredCodes nor legendCodes.
    static const std::vector<HourCode> table = {
        onSite("¼", "¼ Hour On-Site", 0.25),
        onSite("½", "½ Hour On-Site", 0.5),
        onSite("¾", "¾ Hour On-Site", 0.75),
        onSite("X", "1 Hour On-Site", 1),
        unrostered("¼UR", "¼ Hour Unrostered", 0.25),
        unrostered("½UR", "½ Hour Unrostered", 0.5),
        unrostered("¾UR", "¾ Hour Unrostered", 0.75),
        unrostered("UR", "1 Hour Unrostered", 1),
        offSite("¼O", "¼ Hour Off Site", 0.25),
        offSite("½O", "½ Hour Off Site", 0.5),
        offSite("¾O", "¾ Hour Off Site", 0.75),
        offSite("XO", "1 Hour Off Site", 1),
        mixed("¼¾O", "¼ Hour On-Site ¾ Hour Off Site", 0.25),
        mixed("½½O", "½ Hour On-Site ½ Hour Off Site", 0.5),
        mixed("¾¼O", "¾ Hour On-Site ¼Hour Off Site", 0.75),
        {.code = "A", .legend = "Annual Holidays", .leave = 1, .annual = 1, .leaveCategory = "Annual Leave"},
        leave("S", "UnCertified Sick Leave", "Uncertified Sick Leave"),
        leave("SM", "Certified Sick Leave", "Certified Sick Leave"),
        leave("C", "Compassionate Leave", "Compassionate Leave"),
        leave("FM", "Force Majure", "Force Majure"),
        leave("ML", "Maternity Leave", "Maternity Leave"),
        leave("MU", "Unpaid Maternity Leave", "Unpaid Maternity Leave"),
        leave("PL", "Parental Leave", "Parental Leave"),
        leave("PY", "Parernity Leave", "Parernity Leave"),
        leave("UL", "Unpaid Leave", "Unpaid Leave"),
        leave("P", "Public Holday", "Public Holidays"),
        study("SL", "Study Leave", "Study Leave"),
        study("EL", "Exam Leave", "Exam Leave"),
        study("CL", "Conference Leave", "Conference Leave"),
        study("E", "", "Study Leave"),
    };
    return table;
}

} // namespace

const HourCode* findHourCode(std::string_view code)
{
    if (code.empty())
        return nullptr;
    const auto& table = codeTable();
    // This is a linear search with byte-exact comparison, so "ul" matches nothing here. The first
    // row with the code wins.
    const auto it = std::find_if(table.begin(), table.end(), [&](const HourCode& c) { return c.code == code; });
    return it == table.end() ? nullptr : &*it;
}

const std::vector<std::string>& offeredCodes()
{
    // The empty code comes first so that a cell can be cleared. The list holds every table code
    // except "E", which gives 30 entries in all.
    static const std::vector<std::string> codes = {"",   "A",  "SL", "P",  "S",  "SM",  "C",   "FM",  "ML",  "MU",
                                                   "PL", "PY", "EL", "CL", "UL", "¼¾O", "½½O", "¾¼O", "¼O",  "½O",
                                                   "¾O", "XO", "¼",  "½",  "¾",  "X",   "¼UR", "½UR", "¾UR", "UR"};
    return codes;
}

bool isOfferedCode(std::string_view code)
{
    const auto& codes = offeredCodes();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

const std::vector<std::string_view>& legendCodes()
{
    // TfrmNCHD dereferences findHourCode for each of these without a null check, so every entry
    // must be a code of the table.
    static const std::vector<std::string_view> codes = {
        "UL",  "¼",   "½", "¾",   "X",   "A",   "SL", "P",  "¼O", "½O", "¾O", "XO", "S",  "SM", "¼¾O",
        "½½O", "¾¼O", "C", "¼UR", "½UR", "¾UR", "UR", "FM", "ML", "MU", "PL", "PY", "EL", "CL"};
    return codes;
}

std::string unrosteredCode(std::string_view code)
{
    // Comparisons are exact, so off-site codes such as "XO" and "¼O" pass through unchanged.
    if (code == "X")
        return "UR";
    if (code == "¼" || code == "½" || code == "¾")
        return std::string(code) + "UR";
    return std::string(code);
}

std::string_view leaveCategoryOfDay(const DayCodes& codes)
{
    std::string_view category;
    // Later hours overwrite earlier ones. A day coded "A" at 09:00 and "S" at 14:00 therefore
    // books "Uncertified Sick Leave".
    for (const std::string& text : codes) {
        const HourCode* code = findHourCode(text);
        if (!code) {
            const std::string upper = toUpper(text);
            // Only these two codes get a case-insensitive second look, so "sl" still counts
            // nothing.
            code = upper == "UL" || upper == "CL" ? findHourCode(upper) : nullptr;
        }
        if (code && !code->leaveCategory.empty())
            category = code->leaveCategory;
    }
    return category;
}

} // namespace zorv::nchd
