/*
 * Fills the main page's navigation bar. buildProfilePanels clears the bar, so it comes before
 * addReportsPanel and addTimePanel, which append panels driven by zorvweb.ini and the user's
 * tuserSec rights. Fixed items are found by template name in kFixedItems, and each one is added
 * only when hasPage_ confirms the server has its page. The two static members map a bar tag back
 * to its page, and check again, by the same rules that built the bar, whether a fixed item is
 * still granted.
 */
#include "records/MainBar.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/Aliases.h"
#include "data/ClaimRights.h"
#include "data/ReferenceCache.h"
#include "data/RightTexts.h"
#include "data/TdmMain.h"
#include "records/ScreenTags.h"
#include "session/TUserSession.h"
#include "web/controls/OutlookBar.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

namespace zorv::records {

namespace {

using data::alias::kWeb;

/// The width of the prefix of TBars.ALIST before the panel caption.
constexpr size_t kBarListPrefix = 9;

/// The fixed items the rights add to the bar, and the pages they open.
struct FixedItem {
    // The key that fixedItem looks up and that timeItemsFor returns.
    const char* name; // the template's name
    const char* caption;
    // The tag the item carries on the bar, which fixedItemByTag maps back to this entry.
    FixedItemTag tag;
    int imageIndex;
    // Checked with hasPage_ before the item is added; pageOf may replace it.
    const char* page; // class name of the page it opens
};

// Both lookups below return the first entry that matches.
constexpr FixedItem kFixedItems[] = {
    {"cmdFlexi", "Flexi", FixedItemTag::Flexi, 184, "TfrmFlexiNew"},
    {"cmdStatus", "Status", FixedItemTag::Status, 204, "TfrmStatus"},
    {"cmdEmpWeek", "Emp. Week", FixedItemTag::EmpWeek, 194, "TfrmEmpWork"},
    {"cmdCreweek", "Create week", FixedItemTag::CreateWeek, 190, "TfrmCreWeek"},
    {"cmdNCHD", "NCHD", FixedItemTag::Nchd, 6, "TfrmNCHD"},
    {"cmdNCHDAppr", "NCHD Approval", FixedItemTag::NchdApproval, 6, "TfrmNCHDAppr"},
    {"cmdRostered", "Rostered hours", FixedItemTag::Rostered, 148, "TfrmWebRoster"},
    {"cmdWorkSch", "Work Schedule", FixedItemTag::WorkSchedule, 172, "TfrmWorkSch"},
    {"cmdMaster", "Time Keeper", FixedItemTag::TimeKeeper, 50, "TfrmMastTime"},
    {"cmdSignoff", "Signoff", FixedItemTag::Signoff, 50, "TfrmPaySign"},
    {"cmdReports", "Reports", FixedItemTag::Reports, 98, "TfrmReport"},
    {"cmdEWTD", "EWTD", FixedItemTag::Ewtd, 34, "TfrmEWTA"},
    {"cmdWT", "Working Trend", FixedItemTag::WorkingTrend, 88, "TfrmWT"},
    {"cmdAdvAllowance", "Advance Allowance", FixedItemTag::AdvanceAllowance, 0, "TfrmMPInput"},
    {"cmdApprias", "Appraisal", FixedItemTag::Appraisal, 204, kAppraisalPage},
    {"cmdQEdit", "Quick Edit", FixedItemTag::QuickEdit, 0, "TfrmQEdit"},
    {"cmdTurnover", "Turnover Report", FixedItemTag::Turnover, 36, "TfrmTurnover"},
    {"cmdExp", "Expenses", FixedItemTag::Expenses, 50, "TfrmExpSheet"},
};

const FixedItem& fixedItem(std::string_view name)
{
    for (const FixedItem& item : kFixedItems)
        if (name == item.name)
            return item;
    // Every name passed here is a literal of this file, so an unknown one throws logic_error
    // instead of returning nothing.
    throw std::logic_error("no fixed item " + std::string(name));
}

const FixedItem* fixedItemByTag(int tag)
{
    for (const FixedItem& item : kFixedItems)
        if (tagOf(item.tag) == tag)
            return &item;
    // Null for any tag not in the table; callers read that as a screen tag.
    return nullptr;
}

/// The page a fixed item opens: the week page without breaks when [EmpWork]
/// Break is off.
std::string pageOf(const FixedItem& item)
{
    // Reads zorvweb.ini on each call. Break defaults to on, so only an explicit off picks the page
    // without breaks.
    if (item.tag == FixedItemTag::EmpWeek && !Ini(zorvwebIniPath()).readBool("EmpWork", "Break", true))
        return "TfrmEmpWorkBreak";
    return item.page;
}

/// The time items a screen right adds (the Time Keeper and Hours Entry rules
/// are applied by the caller).
std::vector<const char*> timeItemsFor(const std::string& screen)
{
    // Keys are matched exactly, case included, and a screen not listed adds nothing. EWTD is the
    // only right that adds two items.
    static const std::map<std::string, std::vector<const char*>> items = {
        {"Status", {"cmdStatus"}},     {"Quick Edit", {"cmdQEdit"}},   {"Turnover", {"cmdTurnover"}},
        {"Expenses", {"cmdExp"}},      {"Flexi", {"cmdFlexi"}},        {"CreWeek", {"cmdCreweek"}},
        {"EmpWeek", {"cmdEmpWeek"}},   {"Template", {"cmdRostered"}},  {"Time Keeper", {"cmdMaster"}},
        {"Work Schedule", {"cmdWorkSch"}}, {"Signoff", {"cmdSignoff"}}, {"EWTD", {"cmdEWTD", "cmdWT"}},
        {"Hours Entry", {"cmdAdvAllowance"}},
    };
    auto it = items.find(screen);
    return it == items.end() ? std::vector<const char*>{} : it->second;
}

// A non-null value is narrowed to int.
int intOr(const db::Value& value, int fallback) { return value.isNull() ? fallback : static_cast<int>(value.asInt()); }

/// A time-panel right that grants the Time Keeper item: one that is set and
/// not "FALSE", with the NCHD module on.
bool grantsTimeKeeper(const std::string& right, bool nchdModuleOn)
{
    // "FALSE" in any case is refused, and so is an empty right.
    return nchdModuleOn && !right.empty() && toUpper(right) != "FALSE";
}

std::set<int> knownScreenTags(const db::ResultSet& tags)
{
    std::set<int> known;
    // Rows with a null tag are skipped.
    for (const auto& row : tags)
        if (!row[0].isNull())
            known.insert(static_cast<int>(row[0].asInt()));
    return known;
}

const db::Row* barRow(const db::ResultSet& bars, long long barNo)
{
    const db::Row* found = nullptr;
    // The scan does not stop at a match, so with several rows of one IBARNO the last one wins.
    // Rows whose IBARNO is null never match.
    for (const auto& row : bars)
        if (!row["IBARNO"].isNull() && row["IBARNO"].asInt() == barNo)
            found = &row;
    return found;
}

std::string panelCaption(const db::Row& bar)
{
    const std::string list = bar["ALIST"].asString();
    // The caption is the text after the first kBarListPrefix characters, with "&&" turned into
    // "&". A list no longer than the prefix gives an empty caption.
    return replaceAll(list.size() > kBarListPrefix ? list.substr(kBarListPrefix) : std::string(), "&&", "&");
}

bool reportsOn(const Ini& ini, const session::TUserSession& u)
{
    // VIEW SELF ONLY groups read [Reports] viewself and all others read MainUsers; both default to
    // off.
    return ini.readBool("Reports", data::isViewSelfOnlyGroup(u.Group) ? "viewself" : "MainUsers", false);
}

/// A fixed item the user's screen rights grant, and whether it goes to the
/// first panel instead of the time panel.
struct GrantedItem {
    const char* name;
    bool firstPanel;
};

/// What the screen rights (tuserSec) put on the bar: whether the time panel
/// shows at all, and its items.
struct TimeGrant {
    bool shown = false;
    std::vector<GrantedItem> items;
};

TimeGrant timeGrant(const session::TUserSession& u)
{
    const Ini ini(zorvwebIniPath());
    // When on, Hours Entry items go to panel 0 instead of the time panel.
    const bool hoursEntryFirst = ini.readBool("Zorvweb", "ZorvwebAll", false);
    auto rights = u.dmMain->connection(kWeb).query(
        "select ASCREEN, ARIGHTS from tuserSec where upper(auser) = upper(?)", {u.UserName});
    // A row grants unless its ARIGHTS is exactly kNoAccess.
    auto grants = [](const db::Row& row) { return row["ARIGHTS"].asString() != data::kNoAccess; };
    TimeGrant grant;
    // The panel shows when any row grants, or when the user has supervised rights with the NCHD
    // module on, even if no item follows.
    grant.shown = std::any_of(rights.begin(), rights.end(), grants) || (u.NchdModuleOn && !u.SupervisedRights.empty());
    if (!grant.shown)
        return grant;
    for (const auto& row : rights) {
        const std::string screen = row["ASCREEN"].asString();
        if (!grants(row))
            continue;
        // Time Keeper also needs a right other than empty or FALSE, with the NCHD module on.
        if (screen == "Time Keeper" && !grantsTimeKeeper(row["ARIGHTS"].asString(), u.NchdModuleOn))
            continue;
        const bool first = screen == "Hours Entry" && hoursEntryFirst;
        for (const char* item : timeItemsFor(screen))
            grant.items.push_back({item, first});
    }
    // Adds Emp. Week to the first panel whenever the time panel shows, whatever tuserSec holds.
    if (ini.readBool("EmpWork", "AddEmpWeek", false))
        grant.items.push_back({"cmdEmpWeek", true});
    return grant;
}

} // namespace

MainBar::MainBar(web::OutlookBar& bar, std::function<bool(std::string_view)> hasPage)
    : bar_(bar), hasPage_(std::move(hasPage))
{
}

std::optional<std::string> MainBar::fixedItemPage(int tag)
{
    const FixedItem* item = fixedItemByTag(tag);
    // Null for a screen tag, or for the tag 0 of the "Main" item when no fixed item has that tag.
    if (!item)
        return std::nullopt;
    return pageOf(*item);
}

void MainBar::buildProfilePanels(const session::TUserSession& u)
{
    bar_.clear();
    auto& main = *u.dmMain;
    const std::string profile = toUpper(u.Profile);
    // TBars and TButtons are read from the database behind qryBars, and ttagevts from the web
    // database, all through the reference cache.
    const std::string barsAlias = main.dataset("qryBars").databaseName();
    auto& cache = data::ReferenceCache::instance();
    auto bars = cache.rows(main.connection(barsAlias), "select * from TBars where upper(auser) = ? order by Ibarno",
                           {profile}, {"TBARS"});
    auto buttons = cache.rows(main.connection(barsAlias),
                              "select * from TButtons where upper(aUser) = ? order by IBarNo, IPosition", {profile},
                              {"TBUTTONS"});
    const std::set<int> knownTags =
        knownScreenTags(*cache.rows(main.connection(kWeb), "select itag from ttagevts", {}, {"TTAGEVTS"}));
    // The appraisal item opens a page of its own.
    auto shown = [&](const db::Row& button, int tag) {
        // A button shows when LVISIBLE is "TRUE" (trimmed, any case) and ttagevts lists its tag.
        // The appraisal screen also needs the appraisal page on this server.
        return iequals(trim(button["LVISIBLE"].asString()), "TRUE") && knownTags.contains(tag) &&
               (tag != kAppraisalScreen || hasPage_(kAppraisalPage));
    };

    // Buttons come ordered by IBarNo, so the buttons of one bar arrive together and its panel is
    // created once. The panel index stays -1 until the first bar is found.
    int panel = -1;
    std::optional<long long> currentBar;
    for (const auto& button : *buttons) {
        // A null IBARNO is treated as bar 0.
        const long long barNo = button["IBARNO"].isNull() ? 0 : button["IBARNO"].asInt();
        if (!currentBar || *currentBar != barNo) {
            const db::Row* bar = barRow(*bars, barNo);
            // currentBar is not set here, so a following button of the same bar looks the bar up
            // again and is skipped the same way.
            if (!bar)
                continue; // the next button tries again
            currentBar = barNo;
            panel = bar_.addPanel(panelCaption(*bar));
        }
        const int tag = intOr(button["ITAG"], 0);
        if (shown(button, tag))
            bar_.addItem(panel, button["ATEXT"].asString(), tag, intOr(button["IIMAGEINDEX"], -1));
    }
    // Panels whose buttons were all hidden are removed. With none left, a single "Main" item with
    // tag 0 is added.
    bar_.removeEmptyPanels();
    if (bar_.panelCount() == 0)
        bar_.addItem(bar_.addPanel("Main"), "Main", 0, 0);
}

void MainBar::addFixedItem(int panel, const char* name)
{
    const FixedItem& item = fixedItem(name);
    // Skipped when the server does not have the page, so a panel can end up empty.
    if (hasPage_(pageOf(item)))
        bar_.addItem(panel, item.caption, tagOf(item.tag), item.imageIndex);
}

void MainBar::addReportsPanel(const session::TUserSession& u)
{
    const Ini ini(zorvwebIniPath());
    if (!reportsOn(ini, u))
        return;
    // Checked before the panel is added, so no empty reports panel is left behind. The panel's
    // caption comes from [settings] extraOutlook.
    if (!hasPage_(pageOf(fixedItem("cmdReports"))))
        return;
    const int panel = bar_.addPanel(ini.readString("settings", "extraOutlook", "Reports"));
    addFixedItem(panel, "cmdReports");
}

void MainBar::addTimePanel(const session::TUserSession& u)
{
    const TimeGrant grant = timeGrant(u);
    if (!grant.shown)
        return;
    const int panel = bar_.addPanel("Time Report");
    for (const GrantedItem& item : grant.items)
        addFixedItem(item.firstPanel ? 0 : panel, item.name);
    // The panel is empty when hasPage_ refused every item or when every granted item went to the
    // first panel.
    if (bar_.panel(panel).items.empty())
        bar_.removePanel(panel);
}

bool MainBar::stillGranted(const session::TUserSession& u, int tag)
{
    const FixedItem* item = fixedItemByTag(tag);
    if (!item)
        return true; // a screen: its table rights are applied as it opens
    // Each branch applies again the rule that put the item on the bar.
    if (item->tag == FixedItemTag::Reports)
        return reportsOn(Ini(zorvwebIniPath()), u);
    // Doctors' claims: the profile's buttons offer the items; the claim page
    // checks whose claim it opens, the approvals page needs the right below.
    if (item->tag == FixedItemTag::Nchd)
        return true;
    if (item->tag == FixedItemTag::NchdApproval)
        return u.IsAdministrator || data::hasSupervisorRight(u.dmMain->connection(kWeb), u.UserName);
    // Rebuilds the grant from tuserSec and the ini on each call. An item added only through
    // AddEmpWeek counts, and a grant that does not show has no items, so it gives false.
    const TimeGrant grant = timeGrant(u);
    return std::any_of(grant.items.begin(), grant.items.end(),
                       [&](const GrantedItem& granted) { return fixedItem(granted.name).tag == item->tag; });
}

} // namespace zorv::records
