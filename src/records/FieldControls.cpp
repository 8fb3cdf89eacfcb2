/*
 * Maps database values to and from the web controls of a record screen. Each function switches on
 * FieldKind and casts the FieldControl's control pointer to the web control class that kind names,
 * so every cast relies on the control really being of that class. Loading goes from value to text
 * through shownText, and showValue puts that text into the control. Saving goes the other way:
 * controlText reads the control, and columnValue parses that text by the column's type. A check
 * box is carried as its field's checkedValue or uncheckedValue string, so the same text is used
 * both when loading and when saving.
 */
#include "records/FieldControls.h"

#include "common/Text.h"
#include "web/controls/CheckBox.h"
#include "web/controls/ComboBox.h"
#include "web/controls/DatePicker.h"
#include "web/controls/Edit.h"
#include "web/controls/Memo.h"

#include <stdexcept>

namespace zorv::records {

namespace {

// Lookup and Priority fields are both backed by a ComboBox, so only those two kinds take a list of
// choices.
bool isList(FieldKind kind) { return kind == FieldKind::Lookup || kind == FieldKind::Priority; }

} // namespace

std::string shownText(const FieldControl& field, const db::Value& value)
{
    if (value.isNull())
        return field.kind == FieldKind::CheckBox ? field.uncheckedValue : std::string();
    if (field.kind == FieldKind::CheckBox)
        return iequals(trim(value.asString()), field.checkedValue) ? field.checkedValue : field.uncheckedValue;
    if (field.kind == FieldKind::Date) {
        // A value that does not read as a date shows as empty instead of throwing out of the load.
        try {
            return value.asDate().format();
        } catch (const std::exception&) {
            return {};
        }
    }
    return value.asString();
}

std::string controlText(const FieldControl& field)
{
    switch (field.kind) {
    case FieldKind::Edit:
        return static_cast<const web::Edit*>(field.control)->text();
    case FieldKind::Memo:
        return static_cast<const web::Memo*>(field.control)->text();
    case FieldKind::CheckBox:
        return static_cast<const web::CheckBox*>(field.control)->checked() ? field.checkedValue
                                                                          : field.uncheckedValue;
    case FieldKind::Date:
        return static_cast<const web::DatePicker*>(field.control)->text();
    case FieldKind::Lookup:
    case FieldKind::Priority:
        return static_cast<const web::ComboBox*>(field.control)->text();
    }
    // Reached only for a kind outside the enumerators handled above.
    return {};
}

void showValue(const FieldControl& field, const db::Value& value)
{
    // Going through shownText means a null check box ends up unchecked, because its text is the
    // unchecked value.
    const std::string text = shownText(field, value);
    switch (field.kind) {
    case FieldKind::Edit:
        static_cast<web::Edit*>(field.control)->setText(text);
        return;
    case FieldKind::Memo:
        static_cast<web::Memo*>(field.control)->setText(text);
        return;
    case FieldKind::CheckBox:
        static_cast<web::CheckBox*>(field.control)->setChecked(text == field.checkedValue);
        return;
    case FieldKind::Date:
        // A text that the picker refuses leaves it cleared, so it does not keep showing an earlier
        // date.
        if (!static_cast<web::DatePicker*>(field.control)->setText(text))
            static_cast<web::DatePicker*>(field.control)->clear();
        return;
    case FieldKind::Lookup:
    case FieldKind::Priority: {
        auto* list = static_cast<web::ComboBox*>(field.control);
        // Empty text deselects the list (index -1). A value missing from the items is added and
        // then selected, so it stays shown and controlText reads it back on saving.
        if (text.empty()) {
            list->setItemIndex(-1);
        } else if (!list->selectText(text)) {
            list->addItem(text);
            list->selectText(text);
        }
        return;
    }
    }
}

db::Value columnValue(const db::ColumnInfo& column, const std::string& field, const std::string& text)
{
    // An empty text is null for every column type.
    if (text.empty())
        return {};
    try {
        // Each conversion below starts from the text held as a value. Any exception it throws
        // falls through to the single error thrown at the end.
        const db::Value typed(text);
        switch (column.type) {
        case db::ColumnType::Integer:
        case db::ColumnType::Boolean:
            // Integer and Boolean accept only a whole number. "12.5" or "yes" gives no number,
            // breaks out of the switch and reaches the throw.
            if (auto number = parseWholeNumber(text))
                return *number;
            break;
        case db::ColumnType::Decimal:
            return typed.asDecimal();
        case db::ColumnType::Double:
            return typed.asDouble();
        case db::ColumnType::Date:
            return typed.asDate();
        case db::ColumnType::DateTime:
            return typed.asDateTime();
        case db::ColumnType::Time:
            return typed.asTime();
        default:
            return typed;
        }
    } catch (const std::exception&) {
        // Reported below, with the field's name.
    }
    // Reached after a failed conversion or a non-whole number, for example: Age: "abc" is not a
    // valid value.
    throw std::invalid_argument(field + ": \"" + text + "\" is not a valid value");
}

void setEditable(const FieldControl& field, bool editable)
{
    switch (field.kind) {
    case FieldKind::Edit: static_cast<web::Edit*>(field.control)->setReadOnly(!editable); return;
    case FieldKind::Memo: static_cast<web::Memo*>(field.control)->setReadOnly(!editable); return;
    case FieldKind::CheckBox: static_cast<web::CheckBox*>(field.control)->setReadOnly(!editable); return;
    case FieldKind::Date: static_cast<web::DatePicker*>(field.control)->setReadOnly(!editable); return;
    case FieldKind::Lookup:
    case FieldKind::Priority: static_cast<web::ComboBox*>(field.control)->setReadOnly(!editable); return;
    }
}

void nameField(const FieldControl& field, const std::string& labelId, const std::string& caption)
{
    // The visible label element is preferred; the caption is used as the accessible name only when
    // labelId is empty.
    auto name = [&](auto* control) {
        if (!labelId.empty())
            control->setLabelledBy(labelId);
        else
            control->setAccessibleName(caption);
    };
    switch (field.kind) {
    case FieldKind::Edit: return name(static_cast<web::Edit*>(field.control));
    case FieldKind::Memo: return name(static_cast<web::Memo*>(field.control));
    case FieldKind::CheckBox: return name(static_cast<web::CheckBox*>(field.control));
    case FieldKind::Date: return name(static_cast<web::DatePicker*>(field.control));
    case FieldKind::Lookup:
    case FieldKind::Priority: return name(static_cast<web::ComboBox*>(field.control));
    }
}

void setChoices(const FieldControl& field, const std::vector<std::string>& items)
{
    // Controls of other kinds ignore items.
    if (isList(field.kind))
        static_cast<web::ComboBox*>(field.control)->setItems(items);
}

} // namespace zorv::records
