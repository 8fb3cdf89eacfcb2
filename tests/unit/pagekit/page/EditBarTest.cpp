// The record buttons as one control: what shows in each mode, suppression,
// the question before a delete and one event per button.

#include "KitSession.h"

#include "pagekit/EditBar.h"
#include "web/Html.h"
#include "web/controls/Button.h"

#include <gtest/gtest.h>

namespace zorv::pagekit {
namespace {

using testing::KitApp;
using testing::StandInPage;

struct EditBarFixture : ::testing::Test {
    KitApp app;
    web::WebSession session{"s", app};
    StandInPage* page = &session.open<StandInPage>("TfrmKit");
    EditBar* bar = page->add<EditBar>("regEditBar");

    // Lists the ids of the buttons now shown, space-separated and always in the order Add, Edit,
    // Save, Cancel, Delete. A single string comparison then checks which buttons show and that no
    // others do.
    std::string shown() const
    {
        std::string ids;
        for (EditAction action :
             {EditAction::Add, EditAction::Edit, EditAction::Save, EditAction::Cancel, EditAction::Delete})
            if (bar->button(action).shown())
                ids += (ids.empty() ? "" : " ") + bar->button(action).id();
        return ids;
    }
};

TEST_F(EditBarFixture, EachModeShowsItsButtonsLessThoseSuppressedOrWithheld)
{
    // A new bar starts in browse mode, where Add, Edit and Delete show.
    EXPECT_EQ(shown(), "cmdAdd cmdEdit cmdDelete");
    bar->suppress(EditAction::Delete);
    bar->withhold(EditAction::Edit); // no record to edit
    EXPECT_EQ(shown(), "cmdAdd");
    EXPECT_TRUE(bar->suppressed(EditAction::Delete));
    EXPECT_EQ(bar->button(EditAction::Delete).tag(), kSuppressedButton) << "the tag pages and screens set";

    // Edit mode swaps the set to Save and Cancel, and offers is false for Add there, matching its
    // absence from the shown list.
    bar->setMode(EditMode::Edit);
    EXPECT_EQ(shown(), "cmdSave cmdCancel");
    EXPECT_FALSE(bar->offers(EditAction::Add));

    bar->setMode(EditMode::Browse);
    bar->withhold(EditAction::Edit, false);
    EXPECT_EQ(shown(), "cmdAdd cmdEdit") << "suppression lasts, withholding is lifted";
}

TEST_F(EditBarFixture, ClicksRaiseTheirOwnEventsAndDeleteAsksFirst)
{
    std::string events;
    bar->onAdd = [&] { events += "add "; };
    bar->onEdit = [&] { events += "edit "; };
    bar->onSave = [&] { events += "save "; };
    bar->onCancel = [&] { events += "cancel "; };
    bar->onDelete = [&] { events += "delete "; };
    // Clicks go through each button's own dispatch, and the delete handler runs on the click
    // itself. The question before a delete is carried in the rendered markup as a data-zw-confirm
    // attribute.
    for (const char* id : {"cmdAdd", "cmdEdit", "cmdSave", "cmdCancel", "cmdDelete"})
        page->find(id)->dispatch(web::Event{id, "click"});
    EXPECT_EQ(events, "add edit save cancel delete ");

    web::HtmlWriter w;
    bar->render(w);
    EXPECT_NE(w.str().find("data-zw-confirm=\"Delete this record?\""), std::string::npos) << w.str();
}

} // namespace
} // namespace zorv::pagekit
