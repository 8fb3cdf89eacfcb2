/*
 * Turns a computed-caption text into a parameterised select and runs it, keeping the first column
 * of the first row. captionStatement accepts only text that starts with the word select.
 * bindMarkers then walks it once, copying comments and quoted text, replacing each staff-number or
 * date marker with a ? and its value, and refusing a marker mixed into a longer literal.
 * evaluateCaption logs and returns kNoCaptionValue for a refused text and for a query error, and
 * returns it without logging for an empty result or empty value.
 */
#include "records/ComputedCaption.h"

#include "common/Text.h"
#include "data/db/Connection.h"
#include "log/ErrorLog.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace zorv::records {

namespace {

constexpr const char* kErrorContext = "Error-ComputedCaption";
constexpr std::string_view kStaffNoMarker = "%STAFFNO%";
constexpr std::string_view kNowMarker = "%now%";
constexpr int kMonthsPerYear = 12;

/// The value of the marker that starts text (a staff number or a date),
/// and the marker's length; nothing when text starts with no complete marker.
struct Marker {
    size_t length;
    db::Value value;
};

// The marker test ignores case; a %DAY, %MONTH or %YEAR start with no closing percent yields
// nothing, so the text is copied as is.
std::optional<Marker> markerAt(std::string_view text, const std::string& staffNo, const Date& today)
{
    if (startsWithNoCase(text, kStaffNoMarker))
        return Marker{kStaffNoMarker.size(), staffNo};
    if (startsWithNoCase(text, kNowMarker))
        return Marker{kNowMarker.size(), today};
    // %DAY n%, %MONTH n%, %YEAR n%: today plus n; an n that is no number counts as 0.
    const std::pair<std::string_view, Date (*)(const Date&, long long)> shifts[] = {
        {"%DAY", [](const Date& d, long long n) { return d.addDays(n); }},
        {"%MONTH", [](const Date& d, long long n) { return addMonths(d, n); }},
        {"%YEAR", [](const Date& d, long long n) { return addMonths(d, n * kMonthsPerYear); }},
    };
    for (const auto& [marker, shift] : shifts) {
        if (!startsWithNoCase(text, marker))
            continue;
        const size_t close = text.find('%', marker.size());
        if (close == std::string_view::npos)
            return std::nullopt;
        const long long n = parseWholeNumber(text.substr(marker.size(), close - marker.size())).value_or(0);
        // E.g. "%MONTH3%": the closing percent is at 7, the number text is "3", the marker is 8
        // characters long and its value is addMonths(today, 3).
        return Marker{close + 1, shift(today, n)};
    }
    return std::nullopt;
}

bool holdsMarker(std::string_view text, const std::string& staffNo, const Date& today)
{
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '%' && markerAt(text.substr(i), staffNo, today))
            return true;
    return false;
}

bool startsWithSelect(std::string_view text)
{
    const std::string_view trimmed = trimView(text);
    constexpr std::string_view kSelect = "select";
    if (!startsWithNoCase(trimmed, kSelect))
        return false;
    if (trimmed.size() == kSelect.size())
        return true;
    const auto next = static_cast<unsigned char>(trimmed[kSelect.size()]);
    // "select*" passes while "selection" or "select_x" does not: the next character must not
    // continue an identifier.
    return !(std::isalnum(next) || next == '_' || next == '$');
}

/// The index of the quote that closes the literal (or quoted name) opened
/// at i; text.size() when it is not closed. A doubled quote stays inside.
size_t literalEnd(std::string_view text, size_t i)
{
    const char quote = text[i];
    size_t end = i + 1;
    // For 'a''b' starting at 0: the doubled quote at 2 skips to 4, and the quote at 5 closes.
    while (end < text.size() && !(text[end] == quote && (end + 1 >= text.size() || text[end + 1] != quote)))
        end += text[end] == quote ? 2 : 1;
    return end;
}

/// The end of the comment that starts at i; npos when none starts there.
size_t commentEnd(std::string_view text, size_t i)
{
    if (text.substr(i, 2) != "--" && text.substr(i, 2) != "/*")
        return std::string_view::npos;
    // Reading i+1 is in range since the two-character prefix matched; an unclosed comment runs to
    // the end of the text.
    const bool line = text[i + 1] == '-';
    const size_t end = text.find(line ? "\n" : "*/", i + 2);
    return end == std::string_view::npos ? text.size() : end + (line ? 1 : 2);
}

/// Binds the markers: a bare marker or a literal holding only the marker
/// becomes "?". Nothing when a marker is part of a longer literal.
std::optional<data::BoundSql> bindMarkers(std::string_view text, const std::string& staffNo, const Date& today)
{
    data::BoundSql bound;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\'' || c == '"') {
            const size_t end = literalEnd(text, i);
            // An unclosed literal gives end equal to the size, so content is the rest of the text
            // and the loop ends after it.
            const std::string_view content = text.substr(i + 1, std::min(end, text.size()) - i - 1);
            const std::optional<Marker> whole = markerAt(content, staffNo, today);
            // '%STAFFNO%' becomes a bare ?, dropping the quotes; 'x%STAFFNO%' refuses the whole
            // statement; a literal with a plain percent such as 'ab%' is copied.
            if (whole && whole->length == content.size()) {
                bound.sql += '?';
                bound.params.push_back(whole->value);
            } else if (holdsMarker(content, staffNo, today)) {
                return std::nullopt;
            } else {
                bound.sql += text.substr(i, end + 1 - i);
            }
            i = end + 1;
        } else if (const size_t end = commentEnd(text, i); end != std::string_view::npos) {
            // Comments are copied whole, so a marker inside one is never bound.
            bound.sql += text.substr(i, end - i);
            i = end;
        } else if (const std::optional<Marker> marker =
                       c == '%' ? markerAt(text.substr(i), staffNo, today) : std::nullopt) {
            bound.sql += '?';
            bound.params.push_back(marker->value);
            i += marker->length;
        } else {
            bound.sql += c;
            ++i;
        }
    }
    return bound;
}

} // namespace

Date addMonths(const Date& date, long long months)
{
    const long long index = date.year * static_cast<long long>(kMonthsPerYear) + (date.month - 1) + months;
    Date result{static_cast<int>(index / kMonthsPerYear), static_cast<int>(index % kMonthsPerYear) + 1, 1};
    // Day 1 plus 31 days is always in the next month; stepping back by that date's day number
    // lands on the last day of the result month.
    const int lastDay = result.addDays(31).addDays(-result.addDays(31).day).day;
    // E.g. January 31 plus one month: the index gives February 1, the last day is 28 or 29, and
    // the day is clamped to it.
    result.day = std::min(date.day, lastDay);
    return result;
}

std::optional<data::BoundSql> captionStatement(std::string_view text, const std::string& staffNo, const Date& today)
{
    if (!startsWithSelect(text))
        return std::nullopt;
    return bindMarkers(text, staffNo, today);
}

std::string evaluateCaption(db::Connection& employee, std::string_view text, const std::string& staffNo,
                            const Date& today)
{
    const std::optional<data::BoundSql> statement = captionStatement(text, staffNo, today);
    if (!statement) {
        logError(kErrorContext, "a computed caption that is not a single select was not run");
        return kNoCaptionValue;
    }
    try {
        const db::ResultSet rows = employee.query(statement->sql, statement->params);
        if (rows.empty() || rows[0].size() == 0)
            return kNoCaptionValue;
        const std::string value = rows[0][0].asString();
        return value.empty() ? kNoCaptionValue : value;
    } catch (const std::exception& e) {
        logError(kErrorContext, e.what());
        return kNoCaptionValue;
    }
}

} // namespace zorv::records
