/*
 * Builds the five record buttons and decides which ones show. A button shows when its action fits
 * the mode (Add, Edit and Delete in Browse; Save and Cancel in Edit) and it is neither suppressed
 * nor withheld. Every setter stores its state and then calls showButtons, which recomputes all
 * five visibilities. Each click runs the page's handler for that button, if one is set.
 */
#include "pagekit/EditBar.h"

#include "web/controls/Button.h"

namespace zorv::pagekit {

namespace {

constexpr const char* kDefaultDeleteQuestion = "Delete this record?";

// Everything except Save and Cancel belongs to Browse mode.
bool isBrowseAction(EditAction action) { return action != EditAction::Save && action != EditAction::Cancel; }

} // namespace

EditBar::EditBar(std::string id, const EditBarIds& ids) : Region(std::move(id))
{
    setCssClass("zw-edit-bar d-inline-flex flex-wrap gap-1");
    // Listed in EditAction order, so buttons_[i] is the button that index() gives for the same
    // action.
    const std::array<std::pair<const std::string*, const char*>, 5> made = {{{&ids.add, "Add"},
                                                                             {&ids.edit, "Edit"},
                                                                             {&ids.save, "Save"},
                                                                             {&ids.cancel, "Cancel"},
                                                                             {&ids.remove, "Delete"}}};
    for (std::size_t i = 0; i < made.size(); ++i)
        buttons_[i] = add<web::Button>(*made[i].first, made[i].second);
    for (web::Button* b : buttons_)
        b->setVariant("outline-primary");
    button(EditAction::Save).setVariant("primary");
    button(EditAction::Delete).setVariant("outline-danger");
    button(EditAction::Delete).setConfirmation(kDefaultDeleteQuestion);
    // Handlers are looked up at click time, so the page may set them after construction; an unset
    // handler makes the click do nothing.
    button(EditAction::Add).onClick = [this] {
        if (onAdd)
            onAdd();
    };
    button(EditAction::Edit).onClick = [this] {
        if (onEdit)
            onEdit();
    };
    button(EditAction::Save).onClick = [this] {
        if (onSave)
            onSave();
    };
    button(EditAction::Cancel).onClick = [this] {
        if (onCancel)
            onCancel();
    };
    button(EditAction::Delete).onClick = [this] {
        if (onDelete)
            onDelete();
    };
    // The bar starts in Browse mode, so Add, Edit and Delete show at first.
    showButtons();
}

void EditBar::setMode(EditMode mode)
{
    mode_ = mode;
    // Editing: a fixed bar on a phone keeps Save and Cancel in reach.
    setCssClass(mode == EditMode::Edit ? "zw-edit-bar zw-editing d-inline-flex flex-wrap gap-1"
                                       : "zw-edit-bar d-inline-flex flex-wrap gap-1");
    showButtons();
}

void EditBar::suppress(EditAction action, bool suppressed)
{
    // Suppression is kept in the button's tag: kSuppressedButton when on, 0 when off.
    button(action).setTag(suppressed ? kSuppressedButton : 0);
    showButtons();
}

bool EditBar::suppressed(EditAction action) const { return button(action).tag() == kSuppressedButton; }

void EditBar::withhold(EditAction action, bool withheld)
{
    withheld_[index(action)] = withheld;
    showButtons();
}

bool EditBar::offers(EditAction action) const
{
    // Example: in Edit mode, Save passes this test (it is not a browse action and the mode is not
    // Browse) while Add fails it. Suppression and withholding are then checked for any action.
    if (isBrowseAction(action) != (mode_ == EditMode::Browse))
        return false;
    return !suppressed(action) && !withheld_[index(action)];
}

void EditBar::setDeleteQuestion(std::string question)
{
    button(EditAction::Delete).setConfirmation(std::move(question));
}

void EditBar::showButtons()
{
    for (EditAction action :
         {EditAction::Add, EditAction::Edit, EditAction::Save, EditAction::Cancel, EditAction::Delete})
        button(action).setVisible(offers(action));
}

} // namespace zorv::pagekit
