/*
 * Works out which fields of a record screen are read and written, from per-field rights rows.
 * fieldAccess reduces the rows of one field to Full, ReadOnly or Hidden. planFieldRights then
 * sorts the screen's fields into the plan's lists, and identity keys are always selected and
 * inserted but never modified. restrictedSelect rebuilds a stored select so that it fetches only
 * the chosen columns. Names are compared without regard to case, and every list keeps first-seen
 * order without duplicates.
 */
#include "records/FieldRights.h"

#include "common/Text.h"
#include "data/RightTexts.h"

#include <algorithm>

namespace zorv::records {

namespace {

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return iequals(n, name); });
}

void addOnce(std::vector<std::string>& names, const std::string& name)
{
    // Empty names are skipped, and a name that differs only in case from one already listed is
    // kept once.
    if (!name.empty() && !contains(names, name))
        names.push_back(name);
}

} // namespace

// Full when no row names the field. A kTableNone row returns Hidden at once, a kReadOnly row
// lowers access to ReadOnly, and any other rights text leaves it as it was.
FieldAccess fieldAccess(const std::vector<FieldRight>& rights, const std::string& field)
{
    // Two rows for one field: the stricter counts.
    FieldAccess access = FieldAccess::Full;
    for (const FieldRight& right : rights) {
        if (!iequals(trimView(right.field), field))
            continue;
        const std::string value = trim(right.rights);
        if (iequals(value, data::kTableNone))
            return FieldAccess::Hidden;
        if (iequals(value, data::kReadOnly))
            access = FieldAccess::ReadOnly;
    }
    return access;
}

FieldRightsPlan planFieldRights(const std::vector<std::string>& fields, const std::vector<FieldRight>& rights,
                                const std::vector<std::string>& identity)
{
    FieldRightsPlan plan;
    for (const std::string& name : identity)
        addOnce(plan.identity, name);
    std::vector<std::string> readOnly;
    for (const std::string& field : fields) {
        // Identity keys skip the rights check and are added separately below.
        if (contains(plan.identity, field))
            continue;
        switch (fieldAccess(rights, field)) {
        case FieldAccess::Full:
            addOnce(plan.writtenOnModify, field);
            break;
        case FieldAccess::ReadOnly:
            addOnce(readOnly, field);
            break;
        case FieldAccess::Hidden:
            break;
        }
    }
    // For example, fields A (full), B (read-only) and key K give selected [A, B, K],
    // writtenOnModify [A] and writtenOnInsert [A, K]. Hidden fields appear in no list.
    plan.selected = plan.writtenOnModify;
    for (const std::string& field : readOnly)
        addOnce(plan.selected, field);
    plan.writtenOnInsert = plan.writtenOnModify;
    for (const std::string& key : plan.identity) {
        addOnce(plan.selected, key);
        addOnce(plan.writtenOnInsert, key);
    }
    return plan;
}

std::optional<std::string> restrictedSelect(const std::vector<std::string>& columns, const std::string& storedSql)
{
    // Everything from the first " from " (found in lower case, with a space on each side) is kept,
    // so joins and the where clause survive, and only the select list before it is replaced. No "
    // from ", or no columns, gives nothing.
    const size_t from = toLower(storedSql).find(" from ");
    if (from == std::string::npos || columns.empty())
        return std::nullopt;
    return "Select " + join(columns, ", ") + " " + storedSql.substr(from);
}

} // namespace zorv::records
