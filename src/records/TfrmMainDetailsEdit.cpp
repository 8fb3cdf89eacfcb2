// The edit cycle of the main page's record screen: Add, Edit, Save, Cancel
// and Delete (part of TfrmMainDetails).

#include "common/DateTime.h"
#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/Aliases.h"
#include "data/Dataset.h"
#include "data/RecordLocks.h"
#include "data/TdmMain.h"
#include "data/db/Connection.h"
#include "data/db/Transaction.h"
#include "log/ErrorLog.h"
#include "pagekit/EditBar.h"
#include "pagekit/EditSession.h"
#include "pagekit/EmployeePicker.h"
#include "pagekit/PageHeader.h"
#include "pagekit/RecordRules.h"
#include "records/Attachments.h"
#include "records/FieldControls.h"
#include "records/RecordScreen.h"
#include "records/ScreenTags.h"
#include "records/TfrmMainDetails.h"
#include "session/ActionRights.h"
#include "session/TUserSession.h"
#include "web/WebSession.h"
#include "web/controls/Button.h"
#include "web/controls/ComboBox.h"
#include "web/controls/FileUpload.h"
#include "web/controls/Label.h"

#include <fstream>
#include <sstream>

namespace zorv::records {

namespace {

using pagekit::EditAction;

// Shown as a message, not logged as a refusal, when selfEditBarred holds at the end of mayChange.
constexpr const char* kOwnRecord = "You may not edit your own record";
// Shown when the record to act on cannot be found again (onShownRecord fails) or the page data
// will not open.
constexpr const char* kRecordGone = "The record was changed or deleted by another user.";
constexpr const char* kDefaultClass = "Current";
// Compared case-insensitively with the page dataset's name by isAttachmentScreen; only that
// dataset gets the file chooser, the download button and the file fields.
constexpr const char* kAttachmentDataset = "qryEmpAtt";
// The chooser and download IDs are made once by showAttachmentTools and found again by name, so
// both lookups must use these same constants.
constexpr const char* kAttachmentChooser = "uplAttachment";
constexpr const char* kAttachmentDownload = "cmdAttachmentFile";
constexpr const char* kFileGone = "The attached file is no longer there.";
constexpr const char* kFileUnreadable = "The chosen file could not be read; please choose it again.";

// Gives the word used both as the ini key in screenSwitchSuppresses and in the audit text, e.g.
// "Main Screen: refused Delete".
const char* actionName(EditAction action)
{
    switch (action) {
    case EditAction::Add: return "Add";
    case EditAction::Edit: return "Edit";
    case EditAction::Save: return "Save";
    case EditAction::Cancel: return "Cancel";
    case EditAction::Delete: return "Delete";
    }
    return "";
}

/// The record's file fields: a new file's name, else the name it had, so a
/// record never names a file it was not given.
void writeAttachmentFields(data::Dataset& record, const std::string& stored, const db::Value& kept)
{
    // Tables without FILENAME get none of the file fields.
    if (!record.hasField("FILENAME"))
        return;
    // No new file: FILENAME goes back to the value taken before storeRecord, so text typed on the
    // screen cannot rename it; e.g. kept "a.pdf" and typed "x" leaves "a.pdf".
    if (stored.empty()) {
        record.setField("FILENAME", kept);
        return;
    }
    record.setField("FILENAME", stored);
    if (record.hasField("AFILE"))
        record.setField("AFILE", stored);
    if (record.hasField("APATH")) {
        // A separator is added only when missing: "D:\Sys" becomes "D:\Sys/Attach/", "D:\Sys\"
        // becomes "D:\Sys\Attach/", and an empty setting gives "Attach/".
        std::string folder = Ini(zorvwebIniPath()).readString("PROGRAM", "GlobalSystemDirectory", "");
        if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
            folder += '/';
        record.setField("APATH", folder + "Attach/");
    }
    // The type comes from the last dot only when FILETYPE is blank: "report.v2.pdf" gives "pdf"; a
    // name without a dot leaves FILETYPE blank.
    const std::size_t dot = stored.rfind('.');
    if (record.hasField("FILETYPE") && trim(record.fieldText("FILETYPE")).empty() && dot != std::string::npos)
        record.setField("FILETYPE", stored.substr(dot + 1));
}

// Empty when the file cannot be opened or a read error occurs; an empty file gives an empty
// string, not nullopt.
std::optional<std::string> readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return std::move(content).str();
}

// Turns an edit action into the table right that tableAllows checks; Save is checked as Add while
// adding, and Edit and Cancel both count as Edit.
RecordChange changeOf(EditAction action, bool adding)
{
    switch (action) {
    case EditAction::Add: return RecordChange::Add;
    case EditAction::Delete: return RecordChange::Delete;
    case EditAction::Save: return adding ? RecordChange::Add : RecordChange::Edit;
    default: return RecordChange::Edit;
    }
}

} // namespace

// --- rights -----------------------------------------------------------------------------

bool TfrmMainDetails::screenSwitchSuppresses(EditAction action)
{
    // Save is checked under the key of what it completes (Add while adding, else Edit) in the ini
    // section named by the screen tag's number; a missing key counts as false.
    const char* key = action == EditAction::Save ? (edit_->state() == pagekit::EditState::Adding ? "Add" : "Edit")
                                                 : actionName(action);
    return Ini(zorvwebIniPath()).readBool(std::to_string(screenTag_), key, false);
}

bool TfrmMainDetails::selfEditBarred()
{
    auto& u = user();
    // Applies only when the record shown is the user's own (staff numbers compared trimmed and
    // case-insensitive); a user without a staff number is never barred.
    if (u.StaffNo.empty() || !iequals(trim(u.CurrentStaffNo), trim(u.StaffNo)))
        return false;
    const Ini ini(zorvwebIniPath());
    // Both switches are needed: the program-wide one must be on, and the per-staff entry defaults
    // to true, so a staff number missing from NoSelfEdit is barred.
    return ini.readBool("Program", "NoSelfEdit", false) && ini.readBool("NoSelfEdit", u.StaffNo, true);
}

bool TfrmMainDetails::mayChange(EditAction action)
{
    auto& u = user();
    const std::string audit = std::string("Main Screen: refused ") + actionName(action);
    // Save and Cancel only while editing, Add, Edit and Delete only when not, and the edit must be
    // of this page's dataset; a click from a page state that no longer holds is refused and
    // audited.
    const bool whileEditing = action == EditAction::Save || action == EditAction::Cancel;
    if (!pageData_ || !screen_ || screen_->denied() || whileEditing != isEditing() ||
        (whileEditing && edit_->datasetName() != pageData_->name())) {
        refuse(audit);
        return false;
    }
    // Cancel skips the rights checks below, so an edit can always be left even if rights were
    // withdrawn meanwhile.
    if (action == EditAction::Cancel)
        return true; // gives up the change, whatever the rights are now
    if (!session::allowed(u, session(), session::ActionRight::employee(u.CurrentStaffNo)))
        return false;
    const bool adding = edit_->state() == pagekit::EditState::Adding;
    // Delete is never offered on the employee screen; a screen switch or the table's right for the
    // change can also stop any action.
    if ((action == EditAction::Delete && isEmployeeScreen()) || screenSwitchSuppresses(action) ||
        !screen_->tableAllows(changeOf(action, adding), *pageData_)) {
        refuse(audit);
        return false;
    }
    // Checked last, so a user who is otherwise allowed gets a message rather than an audited
    // refusal.
    if (selfEditBarred()) {
        session().showMessage(kOwnRecord);
        return false;
    }
    return true;
}

// --- the record -------------------------------------------------------------------------

bool TfrmMainDetails::onShownRecord()
{
    auto& u = user();
    // Reopened first, so the checks below see the rows as now stored.
    openPageData();
    data::Dataset& set = employees();
    // The employee dataset must still be on CurrentStaffNo, otherwise the screen shows a record
    // other than the one the user chose.
    if (!set.active() || set.isEmpty() || !iequals(trim(set.fieldText("STAFFNO")), trim(u.CurrentStaffNo)))
        return false;
    if (isEmployeeScreen())
        return true;
    if (!pageData_->active() || pageData_->isEmpty())
        return false;
    // Without a remembered key field the cursor stays on the first record, which is the one
    // displayed.
    if (u.RecordKeyField.empty() || !pageData_->hasField(u.RecordKeyField))
        return true; // the first record, which is the one shown
    // Moves the cursor onto the remembered row; false when another user deleted it or changed its
    // key.
    return pageData_->locate({{u.RecordKeyField, u.RecordKeyValue}});
}

pagekit::EditTarget TfrmMainDetails::editTarget()
{
    // The employee screen locks the employee for all purposes and names the STAFFNO field; other
    // screens lock and check by their dataset name.
    const bool employeeScreen = isEmployeeScreen();
    return {.record = *pageData_,
            .employee = &employees(),
            .staffNo = user().CurrentStaffNo,
            .staffNoField = employeeScreen ? "STAFFNO" : "",
            .lockId = employeeScreen ? std::string(data::kLockAllPurposes) : pageData_->name(),
            .lockCheckId = employeeScreen ? std::string() : pageData_->name()};
}

void TfrmMainDetails::storeValues(data::Dataset& record, const std::string& attachment)
{
    if (isAttachmentScreen()) {
        // Taken before storeRecord writes the screen's values over it, so writeAttachmentFields
        // can restore it.
        const db::Value kept = record.hasField("FILENAME") ? record.field("FILENAME") : db::Value();
        screen_->storeRecord(record);
        writeAttachmentFields(record, attachment, kept);
        return;
    }
    // The holiday scheme is chosen by name; its id is looked up by case-insensitive name in
    // TCMPHSCH, and an unknown name leaves ISCHEMEID unchanged.
    if (isEmployeeScreen() && cboHolScheme_->visible() && !cboHolScheme_->text().empty() &&
        record.hasField("ISCHEMEID")) {
        const db::ResultSet scheme =
            user()
                .dmMain->connection(data::alias::kGlobal)
                .query("select ISCHEMEID from TCMPHSCH where upper(ASCHEME) = upper(?)", {cboHolScheme_->text()});
        if (!scheme.empty())
            record.setField("ISCHEMEID", scheme.first()[0]);
    }
    screen_->storeRecord(record);
}

// --- the states of the page --------------------------------------------------------------

void TfrmMainDetails::enterEditMode()
{
    // The record is shown before the controls are made editable, so editing starts from the stored
    // values.
    screen_->showRecord(*pageData_);
    screen_->makeEditable();
    // An attachment's name is that of the file stored for it, never typed.
    if (const FieldControl* name = isAttachmentScreen() ? screen_->fieldControl("FILENAME") : nullptr)
        setEditable(*name, false);
    // The scheme is chosen by name while editing; its label shows it otherwise.
    if (auto* scheme = find(screen_->SchemeLabelName()); scheme && scheme->visible() && isEmployeeScreen()) {
        // Remembered so leaveEditMode shows the label again only when it was hidden here.
        scheme->setVisible(false);
        schemeLabelHidden_ = true;
        showHolidaySchemeChoice();
    }
    // Tabs and record stepping are switched off, so the user cannot move to another record while
    // one is being edited.
    showTab(pagekit::HeaderTool::Browse, false);
    showTab(pagekit::HeaderTool::Details, false);
    for (const char* id : {"cmdPrev", "cmdNext"})
        if (auto* step = find(id))
            step->setEnabled(false);
    for (web::Button* b : {cmdFirstRec_, cmdPriorRec_, cmdNextRec_, cmdLastRec_})
        b->setEnabled(false);
    showRecordButtons();
}

void TfrmMainDetails::showHolidaySchemeChoice()
{
    // A missing field or null id leaves the combo with no item selected (index -1).
    const db::Value& id = pageData_->hasField("ISCHEMEID") ? pageData_->field("ISCHEMEID") : db::Value();
    cboHolScheme_->setVisible(true);
    cboHolScheme_->setItemIndex(-1);
    if (!id.isNull())
        cboHolScheme_->selectText(user().dmMain->SchemeName(static_cast<int>(id.asInt())));
}

void TfrmMainDetails::leaveEditMode()
{
    screen_->makeReadOnly();
    // The combo is always hidden; the label returns only if enterEditMode hid it.
    cboHolScheme_->setVisible(false);
    if (auto* scheme = find(screen_->SchemeLabelName()); scheme && schemeLabelHidden_)
        scheme->setVisible(true);
    schemeLabelHidden_ = false;
    showTab(pagekit::HeaderTool::Details, true);
    // Details is shown directly, and the screen's own switches decide the rest of the header
    // again.
    applyScreenSwitches(screenTag_);
    for (const char* id : {"cmdPrev", "cmdNext"})
        if (auto* step = find(id))
            step->setEnabled(true);
    for (web::Button* b : {cmdFirstRec_, cmdPriorRec_, cmdNextRec_, cmdLastRec_})
        b->setEnabled(true);
    showRecordButtons();
}

/// Shows the record as stored after a save, a cancel or a delete.
void TfrmMainDetails::showAfterChange()
{
    // Remembered before the data closes, so Redisplay can return to the same sub-record.
    rememberSubRecordPosition();
    // Closed so that Redisplay reopens and shows the stored rows, not what was buffered during the
    // edit.
    if (!isEmployeeScreen())
        pageData_->close();
    employees().close();
    Redisplay();
}

/// Employee records without an absence class get the profile's class after
/// every save (records added by other programs have none). Failures are
/// logged: the save they follow stands.
void TfrmMainDetails::classifyMasterRows() noexcept
{
    try {
        auto& u = user();
        db::Connection& employee = u.dmMain->connection(u.dmMain->employeeAlias());
        // Nearly always every record has its class: a look, and no write.
        if (employee.query("select first 1 1 from MASTER where ABSCLASS = '' or ABSCLASS is null").empty())
            return;
        const std::string group =
            Ini(zorvwebIniPath()).readString("Client_" + u.profile(), "CurrentClient", kDefaultClass);
        db::Transaction transaction(employee);
        const auto changed =
            transaction.execute("update MASTER set ABSCLASS = ? where ABSCLASS = '' or ABSCLASS is null", {group});
        transaction.commit();
        // Logged only when rows were actually changed.
        if (changed == 0)
            return;
        u.dmMain->wcLogFile.LogText(u.UserName, "Save",
                                    std::to_string(changed) + " employee records given the class " + group, "");
        u.dmMain->wcLogFile.Flush();
    } catch (const std::exception& e) {
        // Nothing escapes, so cmdSaveClick carries on and leaves edit mode whatever happens here.
        logError("Error-MasterClass", e.what());
    }
}

// --- the handlers -----------------------------------------------------------------------

void TfrmMainDetails::cmdAddClick()
{
    if (!mayChange(EditAction::Add))
        return;
    auto& u = user();
    // Reopened before the add; an inactive dataset means the table could not be read.
    openPageData();
    if (!pageData_->active()) {
        session().showMessage(kRecordGone);
        return;
    }
    // beginAdd may fail (for example over a lock); showEditResult then shows the reason and the
    // page stays out of edit mode.
    if (!pagekit::showEditResult(session(), edit_->beginAdd(editTarget())))
        return;
    if (isEmployeeScreen()) {
        // An empty generated number leaves STAFFNO as beginAdd left it.
        const std::string staffNo = u.dmMain->NewStaffNo("StaffNo");
        if (!staffNo.empty())
            pageData_->setField("STAFFNO", staffNo);
    } else if (pageData_->hasField("STAFFNO")) {
        // A sub-record added on another screen belongs to the employee being viewed.
        pageData_->setField("STAFFNO", u.CurrentStaffNo);
    }
    enterEditMode();
}

void TfrmMainDetails::cmdEditClick()
{
    if (!mayChange(EditAction::Edit))
        return;
    // Editing starts only on the record still found by its key.
    if (!onShownRecord()) {
        session().showMessage(kRecordGone);
        return;
    }
    if (pagekit::showEditResult(session(), edit_->beginEdit(editTarget())))
        enterEditMode();
}

void TfrmMainDetails::cmdSaveClick()
{
    if (!mayChange(EditAction::Save))
        return;
    const bool employeeScreen = isEmployeeScreen();
    std::string attachment;
    // The file is stored before the save, so an unreadable or refused file stops here while the
    // page stays in edit mode.
    if (isAttachmentScreen()) {
        const std::optional<std::string> stored = storeChosenAttachment();
        if (!stored)
            return; // still in edit, the reason shown
        attachment = *stored;
    }
    const pagekit::EditResult result =
        edit_->save(editTarget(), [this, &attachment](data::Dataset& record) { storeValues(record, attachment); });
    if (!pagekit::showEditResult(session(), result))
        return; // still in edit, with what was typed
    // After a save on the employee screen, the page follows the saved employee, e.g. a newly added
    // staff number.
    if (employeeScreen && pageData_->active() && !pageData_->isEmpty())
        user().CurrentStaffNo = trim(pageData_->fieldText("STAFFNO"));
    classifyMasterRows();
    leaveEditMode();
    showAfterChange();
}

void TfrmMainDetails::cmdCancelClick()
{
    if (!mayChange(EditAction::Cancel))
        return;
    // The cancel's result is shown, but edit mode is left whatever it was.
    pagekit::showEditResult(session(), edit_->cancel(editTarget()));
    leaveEditMode();
    showAfterChange();
}

void TfrmMainDetails::cmdDeleteClick()
{
    if (!mayChange(EditAction::Delete))
        return;
    if (!onShownRecord()) {
        session().showMessage(kRecordGone);
        return;
    }
    auto& u = user();
    // A delete that fails puts the row back among the others: the record
    // shown is found again by its key.
    rememberSubRecordPosition();
    const pagekit::EditResult result = edit_->remove(editTarget());
    pagekit::showEditResult(session(), result);
    // After a delete the remembered key is cleared, so onShownRecord falls back to the first
    // record.
    if (result.isDone()) {
        u.RecordKeyField.clear();
        u.RecordKeyValue.clear();
    }
    // The data is closed whether or not the delete went through, so Redisplay reads what is now
    // stored.
    closeData();
    Redisplay();
    showRecordButtons();
}

void TfrmMainDetails::fieldChanged(const FieldControl& field)
{
    // Field changes outside an edit of this page's dataset are ignored.
    if (!isEditing() || edit_->datasetName() != pageData_->name())
        return;
    try {
        // The screen's values go into the record first so each rule sees what was typed; the
        // record is shown again so values the rules filled in appear.
        screen_->storeRecord(*pageData_);
        for (const pagekit::RecordRule& rule : pagekit::RecordRules::of(pageData_->name()))
            if (rule.fieldChanged)
                rule.fieldChanged(*user().dmMain, *pageData_, field.field);
        screen_->showRecord(*pageData_);
    } catch (const std::invalid_argument& e) {
        session().showMessage(e.what());
    } catch (const std::exception& e) {
        session().showMessage("The pay could not be filled in (error " + logErrorForUser("Error-PayGrade", e.what()) +
                              ").");
    }
}

// --- attachments ------------------------------------------------------------------------

bool TfrmMainDetails::isAttachmentScreen() const { return pageData_ && iequals(pageData_->name(), kAttachmentDataset); }

/// The chooser while an attachment record is edited, the download while one
/// is shown; both are made the first time the screen needs them.
void TfrmMainDetails::showAttachmentTools()
{
    auto* chooser = findAs<web::FileUpload>(kAttachmentChooser);
    auto* download = findAs<web::Button>(kAttachmentDownload);
    // Tools made for an earlier attachment screen are hidden when the page shows another dataset.
    if (!isAttachmentScreen()) {
        for (web::Control* c : {static_cast<web::Control*>(chooser), static_cast<web::Control*>(download)})
            if (c)
                c->setVisible(false);
        return;
    }
    // Both controls are made together, the first time the chooser is missing.
    if (!chooser) {
        chooser = regedit_->add<web::FileUpload>(kAttachmentChooser);
        chooser->setAccessibleName("File to attach");
        download = regedit_->add<web::Button>(kAttachmentDownload, "Download the file");
        download->setVariant("outline-secondary");
        download->onClick = [this] { cmdAttachmentFileClick(); };
    }
    // Download is offered only outside an edit and when the record names a file.
    const bool shown = pageData_->active() && !pageData_->isEmpty() && !trim(pageData_->fieldText("FILENAME")).empty();
    chooser->setVisible(isEditing());
    download->setVisible(!isEditing() && shown);
}

/// Stores the file chosen for the attachment record being saved: its name
/// in Attach, or empty when none was chosen and the record has one already.
/// Nothing when the save must stop (the reason is shown).
std::optional<std::string> TfrmMainDetails::storeChosenAttachment()
{
    const auto* chooser = findAs<web::FileUpload>(kAttachmentChooser);
    const web::UploadedFile* upload = chooser ? chooser->uploadedFile() : nullptr;
    // Without an upload the save goes on keeping the current name, unless a new record would be
    // saved with no file.
    if (!upload) {
        const bool hasFile = pageData_->hasField("FILENAME") && !trim(pageData_->fieldText("FILENAME")).empty();
        if (hasFile || edit_->state() != pagekit::EditState::Adding)
            return std::string();
        session().showMessage(std::string(kNoFileChosen));
        return std::nullopt;
    }
    // The upload's temporary file is read whole; if that fails the user must choose the file
    // again.
    const std::optional<std::string> content = readWholeFile(upload->tempPath);
    if (!content) {
        session().showMessage(kFileUnreadable);
        return std::nullopt;
    }
    // The name returned is the one the record gets in FILENAME.
    const StoredAttachment stored = storeAttachment(attachFolder(), upload->fileName, *content);
    if (!stored.stored()) {
        session().showMessage(stored.message);
        return std::nullopt;
    }
    return stored.name;
}

void TfrmMainDetails::cmdAttachmentFileClick()
{
    // The same guards as mayChange: only on the attachment screen, and never while editing.
    if (!isAttachmentScreen() || isEditing() || !screen_ || screen_->denied()) {
        refuse("Main Screen: refused attachment download");
        return;
    }
    if (!session::allowed(user(), session(), session::ActionRight::employee(user().CurrentStaffNo)))
        return;
    if (!onShownRecord()) {
        session().showMessage(kRecordGone);
        return;
    }
    const std::string name = trim(pageData_->fieldText("FILENAME"));
    // No path means the named file is no longer in the attach folder.
    const std::optional<std::filesystem::path> path = attachmentPath(attachFolder(), name);
    if (!path) {
        session().showMessage(kFileGone);
        return;
    }
    // The file is sent under its own file name.
    session().sendFile(path->string(), path->filename().string());
}

} // namespace zorv::records
