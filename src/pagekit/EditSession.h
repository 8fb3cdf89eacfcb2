#pragma once

#include "common/DateTime.h"
#include "mail/Placeholders.h"
#include "pagekit/EditResult.h"
#include "pagekit/RecordRules.h"

#include <functional>
#include <optional>
#include <string>

namespace zorv::data {
class Dataset;
class TdmMain;
struct TransactionStep;
} // namespace zorv::data

namespace zorv::pagekit {

enum class EditState { Browsing, Adding, Editing };

/// Numbers of the texts the edit cycle shows.
inline constexpr int kLockedByMessage = 792;   ///< followed by the holder of the lock
inline constexpr int kLockFailedMessage = 24;  ///< followed by the user
inline constexpr int kSaveFailedMessage = 793; ///< followed by the reason
inline constexpr int kDeleteFailedMessage = 5; ///< followed by the reason

/// The record a step of the cycle is about, as the page shows it. The page
/// positions record on the row shown (from its own copy of the key, never a
/// posted one) before it calls a step.
struct EditTarget {
    data::Dataset& record;
    /// The employee set on the employee (may be &record); null when none.
    data::Dataset* employee = nullptr;
    /// The employee: the record locked.
    std::string staffNo;
    /// On the employee's own record: its field holding the employee's
    /// number, which names the employee of a record being added (empty:
    /// staffNo).
    std::string staffNoField;
    /// The purpose the lock is taken for (data::kLockAllPurposes for the
    /// whole employee record, else the dataset's name).
    std::string lockId;
    /// The purpose other users' locks are looked for (empty: any lock).
    std::string lockCheckId;
};

/// The edit cycle of one page dataset: add, edit, save, cancel and delete,
/// with the record lock, the checks, the writes that go with a save and
/// what follows its commit. The page keeps the dataset open while a record
/// is added or edited; a refused or failed save leaves it in edit or insert
/// state with the values typed, and the lock held.
///
/// Save runs fixed steps: copy the page's controls into the record, the
/// mandatory fields, the dataset's rules (RecordRules), the career entries
/// and the rules' other writes, the release of this session's lock, post,
/// one transaction (data::runSave), then the mails and the rules'
/// after-commit steps, whose failures become warnings. The lock released is
/// only ever the one this session took.
class EditSession {
public:
    /// Copies the page's editable controls into the record (edit or insert
    /// state); throws std::invalid_argument with the text to show for a
    /// value the record cannot take.
    using StoreValues = std::function<void(data::Dataset&)>;

    struct Services {
        std::function<data::TdmMain&()> main;
        std::function<std::string()> userName;
        std::function<Date()> today;
        /// The caption language of the user ("EN", "GA").
        std::function<std::string()> language;
    };

    explicit EditSession(Services services);

    EditState state() const { return state_; }
    bool editing() const { return state_ != EditState::Browsing; }
    /// The dataset being added to or edited (empty while browsing).
    const std::string& datasetName() const { return dataset_; }

    /// Appends a new row to target.record; no lock is taken.
    EditResult beginAdd(const EditTarget& target);
    /// Locks the employee and puts the current row into edit state; refused
    /// with kLockedByMessage and the holder when someone holds a lock.
    EditResult beginEdit(const EditTarget& target);
    /// Saves the record added or edited (see the class).
    EditResult save(const EditTarget& target, const StoreValues& store);
    /// Drops the changes and releases this session's lock.
    EditResult cancel(const EditTarget& target);
    /// Locks, deletes the current row of target.record in one transaction
    /// with its career entries, unlocks; then the mail and the rules.
    EditResult remove(const EditTarget& target);

private:
    struct HeldLock {
        std::string lockId;
        std::string record;
        std::string user;
    };

    data::TdmMain& main() const { return services_.main(); }
    bool isTarget(const EditTarget& target) const;
    EditResult takeLock(const EditTarget& target);
    void releaseLock() noexcept;
    data::TransactionStep releaseStep() const;
    std::optional<EditResult> runChecks(SaveContext& context, const StoreValues& store,
                                        const std::vector<RecordRule>& rules);
    void stageWrites(SaveContext& context, const std::vector<RecordRule>& rules);
    EditResult commitSave(SaveContext& context);
    EditResult afterSave(SaveContext& context, const std::vector<RecordRule>& rules);
    EditResult commitDelete(const EditTarget& target, const mail::RowSnapshot& deleted);
    /// The message of a failed apply: number, then a short reason or the
    /// reference of the error-log entry.
    std::string failureText(int number, const std::exception& error);
    void finish() noexcept;

    Services services_;
    EditState state_ = EditState::Browsing;
    std::string dataset_;
    std::optional<HeldLock> lock_;
    mail::RowSnapshot before_;
};

} // namespace zorv::pagekit
