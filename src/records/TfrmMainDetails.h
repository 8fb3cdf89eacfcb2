#pragma once

#include "pagekit/AppPage.h"

#include <memory>
#include <optional>
#include <string>

namespace zorv::data {
class Dataset;
} // namespace zorv::data
namespace zorv::pagekit {
class EditBar;
class EditSession;
class EmployeePicker;
class EmployeeSearch;
struct EditTarget;
enum class EditAction;
} // namespace zorv::pagekit
namespace zorv::web {
class Button;
class ComboBox;
class Label;
class OutlookBar;
class Region;
class SummaryCards;
class Rule;
} // namespace zorv::web

namespace zorv::records {

class AbsenceSignOff;
class MainBar;
class RecordScreen;
struct FieldControl;

/// The hub page after a logon: the navigation bar built per profile and
/// rights, the tabs to the other pages, and the record screen of the current
/// employee, who is stepped through the employees the user may see. Tabs and
/// bar items whose page this server does not have are not shown.
class TfrmMainDetails : public pagekit::AppPage {
public:
    explicit TfrmMainDetails(web::WebSession& session);
    ~TfrmMainDetails() override;

    void create() override;
    void beforePost() override;
    void beforeRender() override;
    void afterRender() override;
    bool rest() override;
    void wake() override;
    /// The page builds itself from the user's session, as on a return from
    /// another page; only a record being added or edited holds it.
    bool reopensAfterRest() const override;

    /// Opens the record screen of tag (a row of ttagevts).
    void CreatePage(int tag);
    /// What a click on item of panel of the bar does.
    void OutMainItemClick(int panel, int item);

    /// The navigation bar (for tests and for the pages that return here).
    const web::OutlookBar& bar() const { return *OutMain_; }
    /// The screen tag shown.
    int screenTag() const { return screenTag_; }

private:
    /// The |< < > >| steps through the sub-records of a screen.
    enum class RecordStep { First, Prior, Next, Last };
    /// A screen of ttagevts with the dataset it shows.
    struct ScreenEntry {
        std::string caption;
        std::string table;
        data::Dataset* dataset;
    };

    // Construction.
    void buildHeader();
    void buildRecordRegion(web::Region& work);
    void buildRecordButtons(web::Region& record);

    // Creation steps.
    void takeHandOvers();
    void readSettings();
    void reloadMainModule();
    void buildNavigation();
    void reopenAbsenceScreen();

    // The bar.
    void refuseItem(int panel, int item);

    // The record screen.
    std::optional<ScreenEntry> findScreen(int tag);
    void leaveSubRecords();
    bool layOutScreen(const ScreenEntry& entry, int tag);
    bool openScreenData();
    void finishScreen(int tag);
    void applyScreenSwitches(int tag);
    void fillHolidaySchemes();

    // Employees and the record.
    data::Dataset& employees();
    void openEmployees();
    bool isEmployeeScreen() const;
    bool isEditing() const;
    void openPageData();
    void showPosition();
    /// Shows the record (the employee set and the page data set are read again when closed).
    void showRecord();
    /// Shows the record after a change of screen or employee, with the employee's leave balance worked out again.
    void Redisplay();
    void rememberSubRecordPosition();
    void closeData();
    /// Closes the record and its employee, to be read again at their next
    /// use, when the database may have changed through this server since they
    /// were read, or always when asked (a fetch that does not follow a post of
    /// the page). A record being added or edited is kept.
    void dropStaleData(bool always);
    void employeeChanged(const std::string& staffNo);
    void stepRecord(RecordStep step);
    void showRecordButtons();

    // The edit cycle: each handler checks again what showed its button.
    void cmdAddClick();
    void cmdEditClick();
    void cmdSaveClick();
    void cmdCancelClick();
    void cmdDeleteClick();
    /// Whether the user may take action on the record shown now; refused
    /// (and audited) or told why not otherwise.
    bool mayChange(pagekit::EditAction action);
    bool screenSwitchSuppresses(pagekit::EditAction action);
    bool selfEditBarred();
    /// Puts the page dataset on the sub-record shown (the key kept on the
    /// server); false when it is no longer there.
    bool onShownRecord();
    pagekit::EditTarget editTarget();
    /// Copies the screen to record; on the attachment screen also the name
    /// of a file just stored (empty: none).
    void storeValues(data::Dataset& record, const std::string& attachment = {});
    void enterEditMode();
    void leaveEditMode();
    void showAfterChange();
    void showHolidaySchemeChoice();
    void classifyMasterRows() noexcept;
    void fieldChanged(const FieldControl& field);
    // The attachment screen: its file chooser while editing, its download while browsing.
    bool isAttachmentScreen() const;
    void showAttachmentTools();
    std::optional<std::string> storeChosenAttachment();
    void cmdAttachmentFileClick();

    // Tabs and the pages they open.
    void showTab(pagekit::HeaderTool tool, bool wanted);
    /// Whether the rules that show tool hold now (its page on this server,
    /// the [MainButton] keys, rights, the screen shown).
    bool tabOffered(pagekit::HeaderTool tool);
    bool refuseWhileEditing();
    void openItem(int tag);
    bool openFixedPage(int tag);
    void openNamedPage(std::string_view className, bool releaseThis = true);
    void cmdLogoutClick();
    void imgCalClick();
    void showSignOffImage(int tag);
    bool signOffOffered();
    void imgSignOffClick();

    pagekit::PageHeader* header_;
    web::OutlookBar* OutMain_;
    std::unique_ptr<MainBar> bar_;

    // The record region.
    web::Region* regedit_;
    web::SummaryCards* regCards_;
    pagekit::EmployeePicker* regWho_; // cmdPrev, lblStaffno, lblDash, lblName, cmdNext
    pagekit::EmployeeSearch* regFind_; // edtFind, cmdFind, lstFound
    pagekit::EditBar* editBar_;
    std::unique_ptr<pagekit::EditSession> edit_;
    web::Button* cmdAdd_;
    web::Button* cmdEdit_;
    web::Button* cmdSave_;
    web::Button* cmdCancel_;
    web::Button* cmdDelete_;
    web::Button* cmdFirstRec_;
    web::Button* cmdPriorRec_;
    web::Button* cmdNextRec_;
    web::Button* cmdLastRec_;
    web::Label* lblRecordCount_;
    web::ComboBox* cboHolScheme_;
    web::Rule* rulDetails_;
    web::Region* regScreen_;

    AbsenceSignOff* regSignoff_;

    std::unique_ptr<RecordScreen> screen_;
    std::string employeesSelect_;               // the select list of the open employee set
    std::uint64_t dataClosedAt_ = 0;            // db::changingStatementsRun() when the data was last closed
    data::Dataset* pageData_ = nullptr;
    int screenTag_ = 0;
    int workTimeTag_ = 0;
    bool browseSuppressed_ = false;
    bool schemeLabelHidden_ = false; // by the scheme choice while editing
};

} // namespace zorv::records
