/*
 * Builds and runs the SQL behind the employee picker: the employees the user may see in table
 * master (alias a), walked in the master sort order with STAFFNO as the last key. keys() caches,
 * per database alias, the restriction's conditions and the parsed sort keys. pageStatement()
 * caches the one-employee statement for a page's select, and open() opens the page dataset with it
 * and remembers that row's sort values. neighbour() walks by key values: rowsAfter() turns the
 * current values into tiers of conditions, and readAhead() fetches up to kStepAhead staff numbers.
 * stepAhead() serves later steps from that batch while it is fresh and the direction holds.
 */
#include "pagekit/EmployeeSet.h"

#include "common/Text.h"
#include "data/Dataset.h"
#include "data/TdmMain.h"

#include <sstream>

namespace zorv::pagekit {

namespace {

// withCondition() looks for this in lower-cased SQL, so "WHERE " also matches.
constexpr std::string_view kWhere = "where ";
constexpr std::string_view kStaffNo = "STAFFNO";
/// The select list whose restriction the key statements share.
constexpr std::string_view kKeySelect = "select a.STAFFNO from master a";
// A page select ending in this, in any case, takes the cached conditions straight after it instead
// of being restricted again.
constexpr std::string_view kFromMaster = " from master a";
constexpr const char* kNameSelect = "select a.STAFFNO, a.FORENAMES, a.SURNAME from master a";
/// The limit is the first parameter.
constexpr const char* kSearchSelect = "select first ? a.STAFFNO, a.SURNAME, a.FORENAMES from master a";
/// Each column's upper-case text against the pattern, which is the same for all three. The
/// pattern is cast to its own length: the engine would otherwise take the column's, which a
/// long text with its wildcards and escapes outgrows.
constexpr const char* kSearchCondition = "(upper(a.SURNAME) like upper(cast(? as varchar(202))) escape '\\' or "
                                         "upper(a.FORENAMES) like upper(cast(? as varchar(202))) escape '\\' or "
                                         "upper(a.STAFFNO) like upper(cast(? as varchar(202))) escape '\\')";
constexpr char kLikeEscape = '\\';
/// "%", the typed text with every character escaped, "%": the longest pattern, in characters.
constexpr std::size_t kLongestPattern = 2 * EmployeeSet::kMaxSearchLength + 2;
// With kMaxSearchLength at 100, every character escaped plus the two % signs gives 202, the
// varchar length cast in kSearchCondition; the assert keeps the two in step.
static_assert(kLongestPattern == 202, "the cast of kSearchCondition holds the longest pattern");

std::string qualified(const SortKey& key) { return "a." + key.column; }

/// The key's direction when walking the other way round.
bool walksDescending(const SortKey& key, bool backwards) { return key.descending != backwards; }

// For example, "SELECT * FROM MASTER A" matches, but "select * from master a where x" does not.
bool endsWithFromMaster(const std::string& select)
{
    const std::string lowered = toLower(select);
    return lowered.size() >= kFromMaster.size() &&
           lowered.compare(lowered.size() - kFromMaster.size(), kFromMaster.size(), kFromMaster) == 0;
}

/// "select a.STAFFNO, a.COL… from master a": the staff number and the sort values.
std::string keySelect(const std::vector<SortKey>& order)
{
    // For example, order [SURNAME, STAFFNO] gives "select a.STAFFNO, a.SURNAME, a.STAFFNO from
    // master a"; sortValues() drops the leading column.
    std::string sql = "select a.STAFFNO";
    for (const SortKey& key : order)
        sql += ", " + qualified(key);
    return sql + std::string(kFromMaster);
}

bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

/// text without what follows its first maxChars characters (never inside a UTF-8 sequence).
std::string_view firstChars(std::string_view text, std::size_t maxChars)
{
    std::size_t chars = 0;
    // This counts lead bytes and cuts before the one that would be character maxChars+1. For
    // example, "ab€" with maxChars 2 cuts at the euro sign's first byte and gives "ab".
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isUtf8Continuation(text[i]))
            continue;
        if (chars++ == maxChars)
            return text.substr(0, i);
    }
    return text;
}

std::size_t charCount(std::string_view text)
{
    std::size_t chars = 0;
    for (char c : text)
        chars += isUtf8Continuation(c) ? 0 : 1;
    return chars;
}

/// "%text%" with the pattern characters of text taken literally.
std::string containsPattern(std::string_view text)
{
    // For example, "5_%" becomes "%5\_\%%", so the underscore and percent are matched as typed.
    std::string pattern = "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == kLikeEscape)
            pattern += kLikeEscape;
        pattern += c;
    }
    return pattern + "%";
}

} // namespace

// For example, "SURNAME desc, STAFFNO, X" gives [SURNAME desc, STAFFNO], "SURNAME" gives [SURNAME,
// STAFFNO], and no clause gives [STAFFNO]. Any direction other than desc, including none, is
// ascending.
std::vector<SortKey> employeeOrder(const std::optional<std::string>& checkedSort)
{
    std::vector<SortKey> order;
    if (checkedSort) {
        // The checked clause is "COLUMN[ asc|desc], …" and nothing else.
        for (const std::string& item : split(*checkedSort, ',')) {
            std::istringstream words(item);
            SortKey key;
            std::string direction;
            // Stream extraction skips the space left after each comma by split.
            words >> key.column >> direction;
            key.descending = iequals(direction, "desc");
            const bool unique = iequals(key.column, kStaffNo);
            // STAFFNO is treated as never null; every other key may be null, which adds a null
            // tier when walking down.
            key.nullable = !unique;
            order.push_back(std::move(key));
            if (unique)
                return order; // what follows the staff number never decides
        }
    }
    // Ending on the staff number makes the order total, so each walk condition separates every
    // pair of rows.
    order.push_back({std::string(kStaffNo), false, false});
    return order;
}

namespace {

/// Rows equal to current on the keys before `last`.
Condition equalBefore(const std::vector<SortKey>& keys, const std::vector<db::Value>& current, std::size_t last)
{
    // For example, keys [SURNAME, STAFFNO], current ["Byrne", "1002"] and last 1 give "a.SURNAME =
    // ?" with ["Byrne"]. A null value gives "a.SURNAME is null" and no parameter.
    Condition equal;
    for (std::size_t i = 0; i < last; ++i) {
        const std::string column = qualified(keys[i]);
        const db::Value& value = current.at(i);
        equal.sql += (i == 0 ? "" : " and ") + column + (value.isNull() ? " is null" : " = ?");
        if (!value.isNull())
            equal.params.push_back(value);
    }
    return equal;
}

/// Rows after value on key, nearest first. NULL sorts below every value:
/// walking down, the values below come first and the NULLs last.
std::vector<Condition> afterOn(const SortKey& key, const db::Value& value, bool backwards)
{
    // Walking up, NULLs come first, so after a NULL come the non-null values, and after a value
    // only greater ones. Walking down, nothing follows a NULL, and after a value come the smaller
    // ones and then, when nullable, the NULLs.
    const std::string column = qualified(key);
    if (!walksDescending(key, backwards)) {
        if (value.isNull())
            return {{column + " is not null", {}}};
        return {{column + " > ?", {value}}};
    }
    if (value.isNull())
        return {};
    std::vector<Condition> after{{column + " < ?", {value}}};
    if (key.nullable)
        after.push_back({column + " is null", {}});
    return after;
}

} // namespace

std::vector<Condition> rowsAfter(const std::vector<SortKey>& keys, const std::vector<db::Value>& current,
                                 bool backwards)
{
    // Tiers are built from the last key outward, each nearer in the walk than the next. For
    // example, with [SURNAME, STAFFNO] at ["Byrne", "1002"] going forward, the tiers are
    // "a.SURNAME = ? and a.STAFFNO > ?" and then "a.SURNAME > ?". Going backwards they are the
    // same with "<", followed by "a.SURNAME is null".
    std::vector<Condition> nearestFirst;
    for (std::size_t last = keys.size(); last-- > 0;) {
        // Equal on the keys before `last` and after the current value on `last`.
        const Condition equal = equalBefore(keys, current, last);
        for (const Condition& tier : afterOn(keys[last], current.at(last), backwards)) {
            Condition made = equal;
            made.sql += (made.sql.empty() ? "" : " and ") + tier.sql;
            made.params.insert(made.params.end(), tier.params.begin(), tier.params.end());
            nearestFirst.push_back(std::move(made));
        }
    }
    return nearestFirst;
}

std::string walkOrder(const std::vector<SortKey>& keys, bool backwards)
{
    std::vector<std::string> items;
    for (const SortKey& key : keys)
        items.push_back(qualified(key) + (walksDescending(key, backwards) ? " desc nulls last" : " asc nulls first"));
    return join(items, ", ");
}

data::BoundSql withCondition(data::BoundSql restricted, const std::string& condition, const db::Params& params,
                             std::size_t conditionsFrom)
{
    // Searching from conditionsFrom skips a "where " inside the page's own select list.
    const std::size_t where = toLower(restricted.sql).find(kWhere, conditionsFrom);
    if (where == std::string::npos) {
        restricted.sql += " where " + condition;
    } else {
        // Parenthesising the existing conditions keeps an "or" in them from absorbing the added
        // condition. For example, " where a.X = ? or a.Y = ?" becomes " where (a.X = ? or a.Y = ?)
        // and …".
        restricted.sql.insert(where + kWhere.size(), "(");
        restricted.sql += ") and " + condition;
    }
    // The added parameters go after the restriction's, matching the order of their placeholders.
    restricted.params.insert(restricted.params.end(), params.begin(), params.end());
    return restricted;
}

const EmployeeSet::Keys* EmployeeSet::keys(data::TdmMain& dmMain, const std::string& alias)
{
    // The cache is kept per alias; a call for another alias builds it again.
    if (keys_ && keys_->alias == alias)
        return &*keys_;
    keys_.reset();
    data::BoundSql restricted = dmMain.RestrictEmployeeSql(std::string(kKeySelect), true);
    // When refused, keys_ stays empty, so each caller sees no set and the next call tries again.
    if (restricted.empty() || restricted.sql.compare(0, kKeySelect.size(), kKeySelect) != 0)
        return nullptr;
    // The restriction keeps the select list it was given and adds its conditions after it.
    restricted.sql.erase(0, kKeySelect.size());
    // After the erase only the conditions are left, so they can follow any "… from master a"
    // select list.
    keys_ = Keys{alias, std::move(restricted), employeeOrder(dmMain.MasterSortOrder(alias))};
    return &*keys_;
}

const EmployeeSet::PageStatement* EmployeeSet::pageStatement(data::TdmMain& dmMain, const std::string& select,
                                                             const std::string& alias)
{
    if (page_ && page_->select == select && page_->alias == alias)
        return &*page_;
    page_.reset();
    const Keys* made = keys(dmMain, alias);
    if (!made)
        return nullptr;
    data::BoundSql restricted;
    if (endsWithFromMaster(select)) {
        restricted = {select + made->conditions.sql, made->conditions.params};
    } else {
        restricted = dmMain.RestrictEmployeeSql(select, true);
        if (restricted.empty())
            return nullptr;
    }
    // For example, a select that still heads the restricted SQL is skipped before looking for
    // "where ".
    const std::size_t from = restricted.sql.compare(0, select.size(), select) == 0 ? select.size() : 0;
    // The staff number's parameter is left out here; openOn() appends it last for each employee it
    // opens.
    page_ = PageStatement{select, alias, withCondition(std::move(restricted), "STAFFNO = ?", {}, from)};
    return &*page_;
}

std::optional<std::vector<db::Value>> EmployeeSet::sortValues(data::TdmMain& dmMain, const Keys& made,
                                                              const std::string& staffNo)
{
    const data::BoundSql sql = withCondition(made.conditions, "a.STAFFNO = ?", {staffNo});
    const db::ResultSet rows = dmMain.connection(made.alias).query(keySelect(made.order) + sql.sql, sql.params);
    // No row means the number is not in the user's set; contains() and neighbour() both rely on
    // this.
    if (rows.empty())
        return std::nullopt;
    std::vector<db::Value> values = rows[0].values();
    values.erase(values.begin()); // the staff number in front of the sort values
    return values;
}

std::string EmployeeSet::first(data::TdmMain& dmMain, const std::string& alias)
{
    const Keys* made = keys(dmMain, alias);
    if (!made)
        return {};
    const std::string sql = "select first 1 a.STAFFNO from master a" + made->conditions.sql + " order by " +
                            walkOrder(made->order, false);
    const db::ResultSet rows = dmMain.connection(alias).query(sql, made->conditions.params);
    return rows.empty() ? std::string() : rows[0][0].asString();
}

bool EmployeeSet::contains(data::TdmMain& dmMain, const std::string& alias, const std::string& staffNo)
{
    const Keys* made = keys(dmMain, alias);
    // An empty number is refused before any query runs.
    return made && !staffNo.empty() && sortValues(dmMain, *made, staffNo).has_value();
}

std::string EmployeeSet::neighbour(data::TdmMain& dmMain, const std::string& alias, const std::string& staffNo,
                                   int direction)
{
    const Keys* made = keys(dmMain, alias);
    if (!made)
        return {};
    if (std::optional<std::string> next = stepAhead(alias, staffNo, direction))
        return *next;
    // Stepping from the employee that open() showed reuses its remembered sort values and saves a
    // query.
    const bool wasShown = shown_ && shown_->alias == alias && shown_->staffNo == staffNo;
    const std::optional<std::vector<db::Value>> current =
        wasShown ? std::optional(shown_->values) : sortValues(dmMain, *made, staffNo);
    // If the current employee has left the set, the walk restarts at the first one.
    if (!current)
        return first(dmMain, alias);
    Ahead ahead = readAhead(dmMain, *made, *current, direction);
    // At either end the position stays.
    if (ahead.staffNos.empty())
        return staffNo;
    // The first number is handed out now, so stepAhead() expects staffNos[taken - 1] to be the one
    // shown.
    ahead.taken = 1;
    ahead_ = std::move(ahead);
    return ahead_->staffNos.front();
}

std::optional<std::string> EmployeeSet::stepAhead(const std::string& alias, const std::string& staffNo, int direction)
{
    if (!ahead_ || ahead_->alias != alias || ahead_->direction != direction ||
        std::chrono::steady_clock::now() - ahead_->read > kStepAheadFresh)
        return std::nullopt;
    // The batch only continues if the picker is still on the last number handed out; a jump
    // elsewhere drops it.
    const std::string& reached = ahead_->staffNos.at(ahead_->taken - 1);
    if (reached != staffNo)
        return std::nullopt;
    // For example, with batch [A, B, C] and A shown, the next step gives B, then C. After that,
    // toTheEnd keeps C shown, and otherwise a new batch is read from C.
    if (ahead_->taken < ahead_->staffNos.size())
        return ahead_->staffNos[ahead_->taken++];
    if (ahead_->toTheEnd)
        return staffNo;
    return std::nullopt;
}

EmployeeSet::Ahead EmployeeSet::readAhead(data::TdmMain& dmMain, const Keys& made,
                                          const std::vector<db::Value>& current, int direction)
{
    const bool backwards = direction < 0;
    Ahead ahead{made.alias, direction, {}, 0, false, std::chrono::steady_clock::now()};
    const std::string select = "select first ? a.STAFFNO from master a";
    const std::string order = " order by " + walkOrder(made.order, backwards);
    // The tiers follow one another in the order, so their rows join up.
    for (const Condition& tier : rowsAfter(made.order, current, backwards)) {
        const data::BoundSql sql = withCondition(made.conditions, "(" + tier.sql + ")", tier.params);
        // "first ?" takes the count still missing, which is why it leads the parameters.
        db::Params params{static_cast<int>(kStepAhead - ahead.staffNos.size())};
        params.insert(params.end(), sql.params.begin(), sql.params.end());
        for (const db::Row& row : dmMain.connection(made.alias).query(select + sql.sql + order, params))
            ahead.staffNos.push_back(row[0].asString());
        if (ahead.staffNos.size() == static_cast<std::size_t>(kStepAhead))
            return ahead;
    }
    // Fewer than kStepAhead rows across all tiers means the batch reaches the end of the set.
    ahead.toTheEnd = true;
    return ahead;
}

std::vector<EmployeeSet::Entry> EmployeeSet::entries(data::TdmMain& dmMain, const std::string& alias)
{
    std::vector<Entry> list;
    const Keys* made = keys(dmMain, alias);
    if (!made)
        return list;
    const std::string sql = kNameSelect + made->conditions.sql + " order by " + walkOrder(made->order, false);
    for (const db::Row& row : dmMain.connection(alias).query(sql, made->conditions.params))
        list.push_back({row[0].asString(), trim(row[1].asString() + " " + row[2].asString())});
    return list;
}

std::string EmployeeSet::searchText(std::string_view typed)
{
    return std::string(firstChars(trimView(typed), kMaxSearchLength));
}

bool EmployeeSet::isSearchable(std::string_view typed) { return charCount(searchText(typed)) >= kMinSearchLength; }

std::vector<EmployeeSet::Match> EmployeeSet::search(data::TdmMain& dmMain, const std::string& alias,
                                                    std::string_view text, int limit)
{
    std::vector<Match> found;
    // Text that is too short, or a limit below 1, returns nothing without a query.
    if (!isSearchable(text) || limit <= 0)
        return found;
    const Keys* made = keys(dmMain, alias);
    if (!made)
        return found;
    const std::string pattern = containsPattern(searchText(text));
    // The same pattern fills all three placeholders, one per column in kSearchCondition.
    const data::BoundSql sql = withCondition(made->conditions, kSearchCondition, {pattern, pattern, pattern});
    db::Params params{limit};
    params.insert(params.end(), sql.params.begin(), sql.params.end());
    const std::string statement = kSearchSelect + sql.sql + " order by " + walkOrder(made->order, false);
    for (const db::Row& row : dmMain.connection(alias).query(statement, params))
        found.push_back({row[0].asString(), row[1].asString(), row[2].asString()});
    return found;
}

void EmployeeSet::remember(const Keys& made, const data::Dataset& employees)
{
    // If a sort column is missing, shown_ stays reset, as open() left it, and the next step reads
    // the values from the database.
    Shown shown{made.alias, employees.fieldText("STAFFNO"), {}};
    for (const SortKey& key : made.order) {
        // A select list without a sort column (field rights): the next step reads the values.
        if (!employees.hasField(key.column))
            return;
        shown.values.push_back(employees.field(key.column));
    }
    shown_ = std::move(shown);
}

std::string EmployeeSet::open(data::TdmMain& dmMain, data::Dataset& employees, const std::string& select,
                              const std::string& staffNo)
{
    // shown_ is cleared first so a failed open leaves no values from an earlier employee.
    shown_.reset();
    employees.close();
    const std::string alias = employees.databaseName();
    const PageStatement* made = pageStatement(dmMain, select, alias);
    if (!made)
        return {};
    auto openOn = [&](const std::string& number) {
        db::Params params = made->one.params;
        params.emplace_back(number);
        employees.setSql(made->one.sql, params);
        dmMain.open(employees);
        // An empty result means this number is not in the set for this select.
        if (employees.isEmpty())
            return false;
        if (const Keys* order = keys(dmMain, alias))
            remember(*order, employees);
        return true;
    };
    // The number returned is read from the opened row, not taken from the argument.
    if (!staffNo.empty() && openOn(staffNo))
        return employees.fieldText("STAFFNO");
    // Not visible (or none yet): the first employee the user may see.
    employees.close();
    const std::string firstOne = first(dmMain, alias);
    // No visible employee, or one gone between the two queries, leaves the dataset closed and
    // returns empty.
    if (firstOne.empty() || !openOn(firstOne)) {
        employees.close();
        return {};
    }
    return employees.fieldText("STAFFNO");
}

} // namespace zorv::pagekit
