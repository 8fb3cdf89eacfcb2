#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::db {
class Connection;
}
namespace zorv::data {
class Dataset;
class TdmMain;
} // namespace zorv::data

namespace zorv::pagekit {

/// The number of the text put after the caption of an empty mandatory field.
inline constexpr int kMandatoryMessage = 91;

/// The mandatory fields of a dataset: the LABEL rows marked LMandatory
/// "TRUE" of the tables TABLES lists for it (connection: the reference
/// database). Their caption is the column "CAPTION" + language when LABEL
/// has it and it is not empty (English: CAPTION).
class MandatoryFields {
public:
    struct Field {
        std::string name;
        std::string caption;
    };

    static MandatoryFields read(db::Connection& reference, std::string_view dataset, std::string_view language);

    /// The first field whose value in the current row of record is empty
    /// (NULL or only blanks); fields record lacks are passed over.
    std::optional<Field> firstEmpty(const data::Dataset& record) const;

    const std::vector<Field>& fields() const { return fields_; }

private:
    std::vector<Field> fields_;
};

/// The message for the first empty mandatory field of dmMain's dataset
/// record, or nothing when every one is filled: its caption, a blank and
/// message kMandatoryMessage, captions in language.
std::optional<std::string> missingMandatory(data::TdmMain& dmMain, const data::Dataset& record,
                                            std::string_view language);

} // namespace zorv::pagekit
