#pragma once

#include "web/controls/Region.h"

#include <array>
#include <functional>
#include <string>

namespace zorv::web {
class Button;
}

namespace zorv::pagekit {

/// The record buttons of a page that changes stored rows.
enum class EditAction { Add, Edit, Save, Cancel, Delete };
/// Browse: Add, Edit and Delete; Edit: Save and Cancel.
enum class EditMode { Browse, Edit };

/// The tag of a record button the page never shows (a screen's setting or
/// the user's table right suppresses it).
inline constexpr int kSuppressedButton = 100;

/// The ids of the five buttons, as the page names them.
struct EditBarIds {
    std::string add = "cmdAdd";
    std::string edit = "cmdEdit";
    std::string save = "cmdSave";
    std::string cancel = "cmdCancel";
    std::string remove = "cmdDelete";
};

/// The record buttons as one control: which show in each mode, per-button
/// suppression (tag kSuppressedButton), the question asked before a delete,
/// and a typed event per button. It knows nothing of what is edited: the
/// page connects the events and re-checks its rules in each handler.
class EditBar : public web::Region {
public:
    explicit EditBar(std::string id, const EditBarIds& ids = {});

    /// Shows the buttons of mode: in Browse, Add, Edit and Delete unless
    /// suppressed or withheld; in Edit, Save and Cancel.
    void setMode(EditMode mode);
    EditMode mode() const { return mode_; }
    /// Suppresses (or restores) a button of the browse mode.
    void suppress(EditAction action, bool suppressed = true);
    bool suppressed(EditAction action) const;
    /// Withholds a browse button for the record shown (Edit and Delete when
    /// there is no record); the page sets it again whenever that changes.
    void withhold(EditAction action, bool withheld = true);
    /// Whether the button shows now.
    bool offers(EditAction action) const;
    /// The question asked before a delete is sent (empty: none).
    void setDeleteQuestion(std::string question);

    web::Button& button(EditAction action) const { return *buttons_[index(action)]; }

    std::function<void()> onAdd;
    std::function<void()> onEdit;
    std::function<void()> onSave;
    std::function<void()> onCancel;
    std::function<void()> onDelete;

private:
    static std::size_t index(EditAction action) { return static_cast<std::size_t>(action); }
    void showButtons();

    std::array<web::Button*, 5> buttons_{};
    std::array<bool, 5> withheld_{};
    EditMode mode_ = EditMode::Browse;
};

} // namespace zorv::pagekit
