/*
 * Builds one record screen and moves a dataset row through it. LayoutScreen removes the previous
 * screen's controls, creates a RecordForm, then lays out the designer's rectangles (TUSRREC rows)
 * and the dataset's fields (TUSRSCR rows, or a plain generic column when the tag has none) as
 * parts of that form. showRecord copies the current row into the controls, and storeRecord writes
 * changed text back with length and value checks. makeReadOnly, makeEditable and SetTabOrder then
 * adjust the controls that fields_ holds. fields_, captions_, captionMemo_ and the scheme label
 * pointers are shared by these methods, so the layout must run before any of the others.
 */
#include "records/RecordScreen.h"

#include "data/Aliases.h"

#include "common/Ini.h"
#include "common/Text.h"
#include "data/Dataset.h"
#include "data/MainCatalogue.h"
#include "data/NamedSql.h"
#include "data/ReferenceCache.h"
#include "data/RightsTables.h"
#include "data/RowRules.h"
#include "data/SessionView.h"
#include "data/TdmMain.h"
#include "data/db/Catalogue.h"
#include "data/db/Statement.h"
#include "log/ErrorLog.h"
#include "records/ComputedCaption.h"
#include "records/FieldControls.h"
#include "records/RecordForm.h"
#include "records/RecordLookups.h"
#include "records/ScreenNames.h"
#include "records/TabOrder.h"
#include "session/ServerConfig.h"
#include "web/Colour.h"
#include "web/controls/CheckBox.h"
#include "web/controls/ComboBox.h"
#include "web/controls/DatePicker.h"
#include "web/controls/Edit.h"
#include "web/controls/Label.h"
#include "web/controls/Memo.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace zorv::records {

namespace {

constexpr const char* kErrorComponents = "Error-Components";
// For this tag layoutFields returns at once, so the screen gets its rectangles and no fields.
constexpr int kNoFieldsTag = 861;
// Generic layout: data controls at left 160, the first at top 10 and each next one 30 lower; the
// third field added (fields_.size() == 2) gets top 10 + 30 * 2 = 70.
constexpr int kGenericDataLeft = 160;
constexpr int kGenericTop = 10;
constexpr int kGenericStep = 30;
// The priority list offers the items "1" to "10".
constexpr int kPriorities = 10;
// Memo rows are IDATAHEIGHT / 18, clamped to 2..20: a height of 100 gives 5 rows, 20 gives 1 and
// so 2, and 500 gives 27 and so 20.
constexpr int kMemoLineHeight = 18;
constexpr int kMinMemoRows = 2;
constexpr int kMaxMemoRows = 20;

std::string columnText(const db::Row& row, std::string_view column)
{
    // Trimmed text of the column; a row without that column gives empty text rather than throwing.
    return row.columns().find(column) ? trim(row[column].asString()) : std::string();
}

int columnNumber(const db::Row& row, std::string_view column)
{
    // A missing column, a null, or a value asInt cannot convert all give 0, which callers read as
    // "not given" (e.g. a width of 0).
    if (!row.columns().find(column) || row[column].isNull())
        return 0;
    try {
        return static_cast<int>(row[column].asInt());
    } catch (const std::exception&) {
        return 0;
    }
}

// A missing column gives empty text, which is then judged by isExactlyTrue like any other text.
bool columnIsTrue(const db::Row& row, std::string_view column) { return isExactlyTrue(columnText(row, column)); }

/// The font of a layout row: columns prefix + "FONT", "L" + prefix + "BOLD",
/// "I" + prefix + "FONTSIZE" (prefix "LABEL" or "DATA").
DesignFont rowFont(const db::Row& row, const std::string& prefix)
{
    // With prefix "LABEL" the columns read are ALABELFONT, LLABELBOLD and ILABELFONTSIZE; any of
    // them missing leaves that part of the font unset.
    return DesignFont{columnText(row, "A" + prefix + "FONT"), columnIsTrue(row, "L" + prefix + "BOLD"),
                      columnNumber(row, "I" + prefix + "FONTSIZE")};
}

void applyColour(web::Control& control, const db::Row& row, const std::string& column)
{
    // A colour that colourToCss turns into empty text leaves the control's font colour as it was.
    if (std::string css = web::colourToCss(columnText(row, column)); !css.empty())
        control.setFontColor(std::move(css));
}

/// The caption column of language in a row of LABEL or tusrRec: base +
/// language code when the row has it and it is not empty, else base.
std::string languageCaption(const db::Row& row, const std::string& base, const std::string& language)
{
    // For a non-English language, e.g. " de ", the column CAPTIONDE is tried first; its value is
    // trimmed, while the fallback base column is returned untrimmed.
    if (!isEnglish(language))
        if (std::string own = columnText(row, base + toUpper(trim(language))); !own.empty())
            return own;
    return row.columns().find(base) ? row[base].asString() : std::string();
}

/// The caption of field from the LABEL rows of the table; the field name when it has none.
std::string fieldCaption(const db::ResultSet& labels, const std::string& field, const std::string& language)
{
    // The first LABEL row whose FIELDNAME matches case-insensitively decides the caption, even
    // when that caption is empty.
    for (const db::Row& row : labels)
        if (iequals(columnText(row, "FIELDNAME"), field))
            return languageCaption(row, "CAPTION", language);
    return field;
}

/// The fields of the dataset's design statement, in order, each once.
std::vector<std::string> designFields(data::TdmMain& dmMain, const data::Dataset& dataset)
{
    // The catalogue's statement takes precedence over the dataset's own SQL; either is parsed by
    // NamedSql and its field origins are read on the dataset's database connection.
    const data::MainDatasetEntry* entry = catalogueEntry(dataset.name());
    const std::string sql = entry ? entry->sql : dataset.sql();
    std::vector<std::string> fields;
    for (const data::FieldOrigin& origin :
         data::FieldOrigins(dmMain.connection(dataset.databaseName()), data::NamedSql::parse(sql).sql)) {
        // Duplicates are compared case-insensitively, so "Name" and "NAME" give one entry, spelled
        // as first seen.
        const bool repeated = std::any_of(fields.begin(), fields.end(),
                                          [&](const std::string& f) { return iequals(f, origin.field); });
        if (!repeated)
            fields.push_back(origin.field);
    }
    return fields;
}

/// The kind of data control of a layout row; nothing for a type that creates none.
std::optional<FieldKind> kindOf(const std::string& field, const db::Row& row)
{
    // The priority field is always a priority list, whatever its ACOMTYPE says.
    if (iequals(field, kPriorityField))
        return FieldKind::Priority;
    static const std::pair<const char*, FieldKind> kTypes[] = {
        {"EDIT BOX", FieldKind::Edit}, {"CHECKBOX", FieldKind::CheckBox}, {"DATE", FieldKind::Date},
        {"MEMO", FieldKind::Memo},     {"LOOKUP", FieldKind::Lookup},
    };
    // The type is upper-cased and must then match exactly: "Edit Box" becomes an Edit, while
    // "EDITBOX" or an empty type gives no control.
    const std::string type = toUpper(columnText(row, "ACOMTYPE"));
    for (const auto& [name, kind] : kTypes)
        if (type == name)
            return kind;
    return std::nullopt;
}

/// The name of holiday scheme id as the record shows it. The schemes are
/// reference rows: read once for every record shown, not per record.
std::string displayedSchemeName(db::Connection& global, long long id)
{
    const auto schemes = data::ReferenceCache::instance().rows(global, "select ischemeID, ASCHEME from TcmpHSch", {},
                                                               {"TcmpHSch"});
    // Rows with a null id are skipped, and the first matching id wins; an unknown id gives an
    // empty name.
    for (const db::Row& scheme : *schemes)
        if (!scheme[0].isNull() && scheme[0].asInt() == id)
            return scheme[1].asString();
    return {};
}

} // namespace

// today_ is a callable read at each use, so the caption memo and computed captions always see the
// date of that moment.
RecordScreen::RecordScreen(ScreenHost host, ScreenUser user)
    : host_(std::move(host)), user_(std::move(user)), today_([] { return DateTime::now().date; }),
      employeeSelect_(kEmployeeSelect)
{
}

RecordScreen::~RecordScreen() = default;

std::string RecordScreen::referenceAlias() const
{
    // LABEL rows, lookup choices and display labels are all read through this alias, which is
    // derived from the server's system name.
    return data::alias::globalFor(session::serverSettings().systemName());
}

void RecordScreen::removeScreenControls()
{
    // Matching ignores case and catches the form itself (its id is kScreenPrefix + "form"); the
    // pointers below are reset because they refer to controls that were inside it.
    host_.region.removeChildren([](const web::Control& c) { return startsWithNoCase(c.id(), kScreenPrefix); });
    form_ = nullptr;
    fields_.clear();
    captions_.clear();
    captionMemo_.reset();
    schemeLabel_ = nullptr;
    schemeCaption_ = nullptr;
    schemeLabelName_.clear();
    denied_ = false;
}

void RecordScreen::LayoutScreen(const std::string& table, int tag, data::Dataset& pageData)
{
    // Clearing first also resets denied_, so a screen that was denied before becomes showable
    // again after a new layout.
    removeScreenControls();
    table_ = table;
    form_ = host_.region.add<RecordForm>(std::string(kScreenPrefix) + "form");
    // Rectangles and fields fail separately: a rectangle error drops every part and the computed
    // captions, and the field layout still runs.
    try {
        layoutRectangles(tag);
    } catch (const std::exception& e) {
        logError(kErrorComponents, e.what());
        form_->truncate(0);
        captions_.clear();
    }
    // The part count after the rectangles is the point to roll back to: with 3 rectangles placed,
    // a field error after 2 more parts truncates back to 3.
    const size_t rectangles = form_->partCount();
    try {
        layoutFields(tag, pageData);
    } catch (const std::exception& e) {
        logError(kErrorComponents, e.what());
        form_->truncate(rectangles);
        fields_.clear();
        schemeLabel_ = nullptr;
        schemeCaption_ = nullptr;
        schemeLabelName_.clear();
    }
}

void RecordScreen::layoutRectangles(int tag)
{
    // Rows come in IID order, which fixes both the rectangle ids (1, 2, 3, ...) and their order of
    // placing.
    const auto rows = data::ReferenceCache::instance().rows(
        user_.main().connection(data::alias::kWeb), "select * from TUSRREC where ITAG = ? order by IID", {tag}, {"TUSRREC"});
    int number = 0;
    for (const db::Row& row : *rows) {
        auto* box = form_->add<web::Label>(kRectanglePrefix + std::to_string(++number));
        const std::string caption = languageCaption(row, "ACAPTION", user_.view.language());
        // A computed caption keeps its statement here, never on the page.
        if (startsWithNoCase(caption, kCaptionMarker))
            captions_.push_back({box, caption.substr(kCaptionMarker.size())});
        else
            box->setCaption(caption);
        const std::string align = columnText(row, "AHALIGN");
        // The alignment values are compared case-sensitively: only exactly "Right" or "CENTER"
        // give a class, and anything else clears it.
        box->setCssClass(align == "Right" ? "text-end" : align == "CENTER" ? "text-center" : "");
        box->setWidth(columnNumber(row, "ILABELWIDTH"));
        applyColour(*box, row, "ALABELCOLOUR");
        if (std::string fill = web::colourToCss(columnText(row, "ARECCOLOUR")); !fill.empty())
            box->setBackgroundColor(std::move(fill));
        // The position's width is ILABELWIDTH, the same value given to the control; a caption
        // starting with the marker is placed as Computed, so readingOrder keeps it next to its
        // caption.
        form_->place(
            {columnNumber(row, "ILABELLEFT"), columnNumber(row, "ILABELTOP"), columnNumber(row, "ILABELWIDTH")}, {box},
            {rowFont(row, "LABEL")}, startsWithNoCase(caption, kCaptionMarker) ? PartRole::Computed : PartRole::Text);
    }
}

void RecordScreen::layoutFields(int tag, const data::Dataset& pageData)
{
    if (tag == kNoFieldsTag)
        return;
    auto& cache = data::ReferenceCache::instance();
    const std::vector<std::string> fields = designFields(user_.main(), pageData);
    // The table name is compared upper-cased against upper(TABLENAME), so the LABEL rows match
    // regardless of the case they were stored in.
    const auto labels = cache.rows(user_.main().connection(referenceAlias()),
                                   "select * from LABEL where upper(TABLENAME) = ?", {toUpper(table_)}, {"LABEL"});
    const auto layout = cache.rows(user_.main().connection(data::alias::kWeb), "select * from TUSRSCR where ITAG = ?", {tag},
                                   {"TUSRSCR"});
    // A tag with no TUSRSCR rows at all gets the generic read-only column instead of an empty
    // screen.
    if (layout->empty()) {
        layoutGeneric(fields, *labels);
        return;
    }
    // Fields are laid out in the design statement's order, not the layout's; a field without a
    // layout row, with LVISIBLE not true, or whose id isControlId rejects gets nothing.
    for (const std::string& name : fields) {
        auto row = std::find_if(layout->begin(), layout->end(),
                                [&](const db::Row& r) { return iequals(columnText(r, "AFIELDNAME"), name); });
        if (row == layout->end() || !columnIsTrue(*row, "LVISIBLE") || !web::isControlId(kSchemePrefix + name))
            continue;
        layoutField(name, *row, *labels);
    }
}

void RecordScreen::layoutGeneric(const std::vector<std::string>& fields, const db::ResultSet& labels)
{
    for (const std::string& name : fields) {
        if (!web::isControlId(kDataPrefix + name))
            continue;
        // Each generic field is placed without fonts and without a width, as a label plus a
        // read-only Edit.
        FieldControl field{name};
        field.left = kGenericDataLeft;
        field.top = kGenericTop + kGenericStep * static_cast<int>(fields_.size());
        auto* label = form_->add<web::Label>(kLabelPrefix + name, fieldCaption(labels, name, user_.view.language()));
        auto* edit = form_->add<web::Edit>(kDataPrefix + name);
        edit->setReadOnly(true);
        // Linking the edit to its label gives it an accessible name even though it is read-only.
        edit->setLabelledBy(label->id());
        edit->setTag(kTagEditable);
        field.control = edit;
        field.label = label;
        form_->place({field.left, field.top}, {label, edit}, {}, PartRole::Field);
        fields_.push_back(std::move(field));
    }
}

void RecordScreen::layoutField(const std::string& name, const db::Row& row, const db::ResultSet& labels)
{
    web::Label* label = nullptr;
    const DesignFont labelFont = rowFont(row, "LABEL");
    const DesignFont dataFont = rowFont(row, "DATA");
    // Only an explicit "FALSE" (any case) hides the label; a missing LLABELVIS column keeps it.
    if (!iequals(columnText(row, "LLABELVIS"), "FALSE")) {
        label = form_->add<web::Label>(kLabelPrefix + name, fieldCaption(labels, name, user_.view.language()));
        applyColour(*label, row, "ALABELCOLOUR");
    }
    const DesignPosition at{columnNumber(row, "IDATALEFT"), columnNumber(row, "IDATATOP"),
                            columnNumber(row, "IDATAWIDTH")};
    // The scheme field shows a name rather than its stored id, so it gets a label that showRecord
    // fills; it is never added to fields_, so storeRecord and the editing methods never touch it.
    if (iequals(name, kSchemeField)) {
        schemeLabel_ = form_->add<web::Label>(kSchemePrefix + name);
        schemeLabel_->setWordWrap(false);
        schemeLabel_->setWidth(columnNumber(row, "IDATAWIDTH"));
        applyColour(*schemeLabel_, row, "ADATACOLOUR");
        schemeLabelName_ = schemeLabel_->id();
        schemeCaption_ = label;
        if (label)
            form_->place(at, {label, schemeLabel_}, {labelFont, dataFont});
        else
            form_->place(at, {schemeLabel_}, {dataFont});
        return;
    }
    const std::optional<FieldKind> kind = kindOf(name, row);
    // Without a control kind only the label is shown, at the label coordinates rather than the
    // data ones, and no FieldControl is recorded.
    if (!kind) {
        if (label)
            form_->place(
                {columnNumber(row, "ILABELLEFT"), columnNumber(row, "ILABELTOP"), columnNumber(row, "ILABELWIDTH")},
                {label}, {labelFont});
        return;
    }
    FieldControl field{name, *kind};
    field.label = label;
    field.left = at.left;
    field.top = at.top;
    createDataControl(field, row);
    nameField(field, label ? label->id() : std::string(), fieldCaption(labels, name, user_.view.language()));
    // The width and colour are set after createDataControl because only then does field.control
    // exist, whatever its kind.
    field.control->setWidth(columnNumber(row, "IDATAWIDTH"));
    applyColour(*field.control, row, "ADATACOLOUR");
    // The data control goes last in the part, because RecordForm takes a field's tab position from
    // its last control.
    if (label)
        form_->place(at, {label, field.control}, {labelFont, dataFont}, PartRole::Field);
    else
        form_->place(at, {field.control}, {dataFont}, PartRole::Field);
    fields_.push_back(std::move(field));
}

void RecordScreen::createDataControl(FieldControl& field, const db::Row& row)
{
    const std::string id = kDataPrefix + field.field;
    // fields_.at(index) in the callbacks finds this field because layoutField appends it right
    // after this call; an index stays valid when fields_ grows and reallocates, where a pointer
    // would not.
    const size_t index = fields_.size(); // the field's place once added
    switch (field.kind) {
    case FieldKind::Edit:
        field.control = form_->add<web::Edit>(id);
        break;
    case FieldKind::Memo: {
        auto* memo = form_->add<web::Memo>(id);
        memo->setRows(std::clamp(columnNumber(row, "IDATAHEIGHT") / kMemoLineHeight, kMinMemoRows, kMaxMemoRows));
        field.control = memo;
        break;
    }
    case FieldKind::CheckBox:
        if (iequals(field.field, kReengageField)) {
            // For this field the check box stores these two strings instead of the FieldControl
            // defaults.
            field.checkedValue = "Tru";
            field.uncheckedValue = "Fal";
        }
        field.control = form_->add<web::CheckBox>(id);
        break;
    case FieldKind::Date: {
        auto* picker = form_->add<web::DatePicker>(id);
        // The handler is hooked only when onDateChange is set at layout time; setting it later
        // does not reach controls that already exist.
        if (onDateChange)
            picker->onChange = [this, index] { onDateChange(fields_.at(index)); };
        field.control = picker;
        break;
    }
    case FieldKind::Lookup: {
        auto* list = form_->add<web::ComboBox>(id);
        const std::string source = columnText(row, "ALOOKUP");
        // Choices are read on the reference connection from the row's ALOOKUP source; only a pay
        // grade source gets the change handler.
        list->setItems(lookupChoices(user_.main().connection(referenceAlias()), source));
        if (onPayGradeChange && isPayGradeSource(source))
            list->onChange = [this, index] { onPayGradeChange(fields_.at(index)); };
        field.control = list;
        break;
    }
    case FieldKind::Priority: {
        auto* list = form_->add<web::ComboBox>(id);
        for (int priority = 1; priority <= kPriorities; ++priority)
            list->addItem(std::to_string(priority));
        field.control = list;
        break;
    }
    }
    // Every data control starts tagged editable but not editable; makeEditable later turns editing
    // on for the bound ones.
    field.control->setTag(kTagEditable);
    setEditable(field, false);
}

// --- showing and storing the record ---------------------------------------------------------

void RecordScreen::showRecord(const data::Dataset& pageData)
{
    // While denied_ is set nothing is shown, so the controls keep their previous contents.
    if (denied_)
        return;
    const bool hasRow = pageData.active() && !pageData.isEmpty();
    for (const FieldControl& field : fields_) {
        // An unbound field, a closed or empty dataset, or a missing column all show a null value,
        // which clears the control.
        const bool readable = field.bound && hasRow && pageData.hasField(field.field);
        showValue(field, readable ? pageData.field(field.field) : db::Value());
    }
    if (schemeLabel_) {
        std::string name;
        // The scheme caption is cleared when the label is hidden, there is no row or the id is
        // null; a failed lookup also leaves it empty.
        if (schemeLabel_->visible() && hasRow && pageData.hasField(kSchemeField) &&
            !pageData.field(kSchemeField).isNull()) {
            try {
                name = displayedSchemeName(user_.main().connection(data::alias::kGlobal),
                                           pageData.field(kSchemeField).asInt());
            } catch (const std::exception&) {
                // The scheme name is a courtesy; the record shows without it.
            }
        }
        schemeLabel_->setCaption(name);
    }
    showComputedCaptions();
}

void RecordScreen::showComputedCaptions()
{
    if (captions_.empty())
        return;
    // Read before the captions are: a change made meanwhile is not taken for seen.
    const std::uint64_t changes = db::changingStatementsRun();
    const std::string& staffNo = user_.currentStaffNo();
    const long long day = today_().dayNumber();
    // The memo is reused only for the same staff number, the same day, no changing statement run
    // since, and the same number of captions; switching staff or passing midnight recomputes every
    // value.
    const bool remembered = captionMemo_ && captionMemo_->staffNo == staffNo && captionMemo_->day == day &&
                            captionMemo_->changes == changes && captionMemo_->values.size() == captions_.size();
    if (!remembered) {
        CaptionMemo memo{staffNo, day, changes, {}};
        for (const Caption& caption : captions_)
            memo.values.push_back(ComputedCaption(caption.text));
        captionMemo_ = std::move(memo);
    }
    // captions_ and memo values share one order, so value i always belongs to caption box i.
    for (size_t i = 0; i < captions_.size(); ++i)
        captions_[i].box->setCaption(captionMemo_->values[i]);
}

void RecordScreen::storeRecord(data::Dataset& pageData) const
{
    for (const FieldControl& field : fields_) {
        // Only bound fields tagged editable are stored; fixed fields and unbound ones are skipped.
        if (!field.bound || field.control->tag() != kTagEditable)
            continue;
        const std::optional<size_t> column = pageData.columns().find(field.field);
        if (!column)
            continue;
        const std::string text = controlText(field);
        // Text equal to what the current value would show means the user changed nothing, so the
        // field is not written and keeps its exact stored value.
        if (text == shownText(field, pageData.field(*column)))
            continue;
        const db::ColumnInfo& info = pageData.columns()[*column];
        // Text is too long when cutting it to the column length changes it: with a length of 10, a
        // 12-character text throws, naming the field.
        if (const std::optional<int> length = textLength(info); length && data::firstCharacters(text, *length) != text)
            throw std::invalid_argument(captionOf(field) + ": the text is longer than the " + std::to_string(*length) +
                                        " characters the field holds.");
        try {
            // Fields handled before a failing one have already been set on pageData when this
            // throws.
            pageData.setField(field.field, columnValue(info, field.field, text));
        } catch (const std::invalid_argument&) {
            throw std::invalid_argument(captionOf(field) + ": \"" + text + "\" is not a valid value.");
        }
    }
}

std::string RecordScreen::captionOf(const FieldControl& field)
{
    // A non-Label control, or a label with a blank caption, falls back to the field name.
    if (const auto* label = dynamic_cast<const web::Label*>(field.label); label && !trim(label->caption()).empty())
        return trim(label->caption());
    return field.field;
}

std::optional<int> RecordScreen::textLength(const db::ColumnInfo& column) const
{
    // Only text columns with a known relation are measured; a failed lookup is logged and treated
    // as unknown, which skips the length check.
    if (column.type != db::ColumnType::Text || column.relation.empty())
        return std::nullopt;
    try {
        return db::textColumnLength(user_.main().connection(user_.main().employeeAlias()), column.relation,
                                    column.field);
    } catch (const std::exception& e) {
        logError("Error-FieldLength", e.what());
        return std::nullopt;
    }
}

std::string RecordScreen::ComputedCaption(const std::string& text)
{
    // Any failure is logged and shown as kNoCaptionValue, so one bad statement does not stop the
    // other captions.
    try {
        db::Connection& employee = user_.main().connection(user_.main().employeeAlias());
        return evaluateCaption(employee, text, user_.currentStaffNo(), today_());
    } catch (const std::exception& e) {
        logError("Error-ComputedCaption", e.what());
        return kNoCaptionValue;
    }
}

void RecordScreen::SetDisplayLabels(data::Dataset& pageData)
{
    try {
        displayLabels_ =
            DisplayLabels::read(user_.main().connection(referenceAlias()), pageData.name(), user_.view.language());
    } catch (const std::exception& e) {
        // On failure the labels are reset to empty rather than keeping those of a previous
        // dataset.
        displayLabels_ = DisplayLabels();
        logError("Error-DisplayLabels", e.what());
    }
}

// --- editing state and tab order ------------------------------------------------------------

void RecordScreen::makeReadOnly()
{
    for (const FieldControl& field : fields_) {
        setEditable(field, false);
        // Read-only mode also hides every unbound field, which makeEditable does not show again.
        field.control->setVisible(field.bound);
    }
}

void RecordScreen::makeEditable()
{
    for (const FieldControl& field : fields_) {
        // Fixed fields are hidden while editing, and other fields keep their visibility; editing
        // is enabled only for bound fields tagged editable.
        if (field.control->tag() == kTagFixedField)
            field.control->setVisible(false);
        else if (field.control->tag() == kTagEditable && field.bound)
            setEditable(field, true);
    }
}

const FieldControl* RecordScreen::fieldControl(const std::string& name) const
{
    // The first case-insensitive match is returned; the pointer goes stale once LayoutScreen
    // clears fields_.
    for (const FieldControl& field : fields_)
        if (iequals(field.field, name))
            return &field;
    return nullptr;
}

void RecordScreen::SetTabOrder(int tag)
{
    try {
        std::vector<const FieldControl*> shown;
        std::vector<TabStop> stops;
        for (const FieldControl& field : fields_) {
            // Every field starts at -1, and only visible ones become stops, in fields_ order with
            // their design left and top.
            field.control->setTabOrder(-1);
            if (field.control->visible()) {
                shown.push_back(&field);
                stops.push_back({field.control->id(), field.left, field.top});
            }
        }
        Ini ini(tabOrderIniPath());
        // An override sets each named control to its index in the list, visible or not; unnamed
        // controls stay at -1, and nothing is written back.
        if (auto names = overriddenTabOrder(ini, tag)) {
            for (size_t position = 0; position < names->size(); ++position)
                for (const FieldControl& field : fields_)
                    if (iequals(field.control->id(), (*names)[position]))
                        field.control->setTabOrder(static_cast<int>(position));
            return;
        }
        // columnTabOrder gives one position per stop, in the same order as shown, so positions[i]
        // belongs to shown[i].
        const std::vector<int> positions = columnTabOrder(stops);
        for (size_t i = 0; i < shown.size(); ++i)
            shown[i]->control->setTabOrder(positions[i]);
        writeTabOrder(ini, tag, stops, positions);
    } catch (const std::exception& e) {
        // A failure part way leaves the tab orders assigned so far, with the rest at -1.
        logError("Error-TabOrder", e.what());
    }
}

} // namespace zorv::records
