/*
 * Finds the first mandatory field left empty in a dataset's current row. read() fetches, through
 * the shared ReferenceCache, the LABEL rows flagged mandatory for the tables TABLES lists under
 * the dataset's name. It turns each row into a trimmed field name and a caption in the user's
 * language. firstEmpty() walks those fields in row order, and missingMandatory() runs both against
 * the global alias of the configured system and adds the message text.
 */
#include "pagekit/MandatoryFields.h"

#include "common/Text.h"
#include "data/Aliases.h"
#include "data/Dataset.h"
#include "data/ReferenceCache.h"
#include "data/TdmMain.h"
#include "data/db/Connection.h"
#include "session/ServerConfig.h"

namespace zorv::pagekit {

namespace {

// Table names are compared through upper() on both sides, so case does not matter. The DATASET
// parameter must arrive upper-cased to match upper(a.DATASET).
constexpr const char* kMandatorySql =
    "select b.* from TABLES a, LABEL b where upper(a.TABLENAME) = upper(b.TABLENAME) and upper(a.DATASET) = ? "
    "and upper(b.LMANDATORY) = 'TRUE'";

std::string captionOf(const db::Row& row, std::string_view language)
{
    // An empty language or "EN" in any case goes straight to CAPTION. Otherwise, for example, "fr"
    // looks for column CAPTIONFR and falls back to CAPTION when that column is missing or blank.
    const bool english = language.empty() || iequals(language, "EN");
    if (!english) {
        if (auto column = row.columns().find("CAPTION" + toUpper(std::string(language)))) {
            const std::string text = trim(row[*column].asString());
            if (!text.empty())
                return text;
        }
    }
    return trim(row["CAPTION"].asString());
}

} // namespace

MandatoryFields MandatoryFields::read(db::Connection& reference, std::string_view dataset, std::string_view language)
{
    MandatoryFields result;
    // The dataset name is upper-cased here to suit the upper(a.DATASET) = ? test.
    const auto rows = data::ReferenceCache::instance().rows(reference, kMandatorySql, {toUpper(std::string(dataset))},
                                                            {"TABLES", "LABEL"});
    for (const db::Row& row : *rows)
        result.fields_.push_back({trim(row["FIELDNAME"].asString()), captionOf(row, language)});
    return result;
}

std::optional<MandatoryFields::Field> MandatoryFields::firstEmpty(const data::Dataset& record) const
{
    for (const Field& field : fields_) {
        // A field with a blank name, or one the record does not have, is skipped rather than
        // counted as empty.
        if (field.name.empty() || !record.hasField(field.name))
            continue;
        if (trim(record.fieldText(field.name)).empty())
            return field;
    }
    return std::nullopt;
}

std::optional<std::string> missingMandatory(data::TdmMain& dmMain, const data::Dataset& record,
                                            std::string_view language)
{
    const char* alias = data::alias::globalFor(session::serverSettings().systemName());
    const auto empty = MandatoryFields::read(dmMain.connection(alias), record.name(), language).firstEmpty(record);
    if (!empty)
        return std::nullopt;
    // For example, caption "Surname" gives "Surname " followed by message text 91.
    return empty->caption + " " + dmMain.MessageText(kMandatoryMessage);
}

} // namespace zorv::pagekit
