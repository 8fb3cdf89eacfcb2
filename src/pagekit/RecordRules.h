#pragma once

#include "common/DateTime.h"
#include "mail/Placeholders.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::data {
class Dataset;
class TdmMain;
struct SavePlan;
} // namespace zorv::data

namespace zorv::pagekit {

/// The save (or delete) of one record as a rule sees it. Made by the editor
/// for one attempt; nothing of it outlives the attempt.
struct SaveContext {
    data::TdmMain& main;
    /// The page dataset: in edit or insert state while the checks run, on
    /// the saved (or deleted) row afterwards.
    data::Dataset& record;
    /// The employee set on the employee (the record itself on the employee
    /// screen); null when the page has none.
    data::Dataset* employee = nullptr;
    std::string staffNo;
    /// The record's field holding the employee's number on the employee's
    /// own record; empty elsewhere.
    std::string staffNoField;
    bool inserting = false;
    /// The record as stored when the edit began (empty when inserting).
    const mail::RowSnapshot& before;
    std::string userName;
    Date today;
    /// The writes that commit with the record: a rule adds its datasets
    /// (with their pending changes) and statements.
    data::SavePlan& plan;
    /// Shown after a save that committed (a leave allowance kept, say).
    std::vector<std::string> warnings;
    /// Held until the attempt ends (a mutex from a check to an after-commit step).
    std::vector<std::shared_ptr<void>> holds;
};

/// The outcome of a rule's check: a refusal carries the text to show (empty
/// when the rule showed its message already).
struct CheckOutcome {
    bool passed = true;
    std::string message;

    static CheckOutcome pass() { return {}; }
    static CheckOutcome refuse(std::string message) { return {false, std::move(message)}; }
};

/// The behaviour of the edit cycle that differs by dataset. Every part is
/// optional. Exceptions of check and stage fail the save; those of the
/// after-commit parts become warnings.
struct RecordRule {
    /// Completes and checks the record before anything is written.
    std::function<CheckOutcome(SaveContext&)> check = {};
    /// Adds the other writes of the save to context.plan.
    std::function<void(SaveContext&)> stage = {};
    /// Runs once the save committed; adds what failed to context.warnings.
    std::function<void(SaveContext&)> afterCommit = {};
    /// Runs once a delete committed; context.record is closed or elsewhere.
    std::function<void(SaveContext&)> afterDelete = {};
    /// Runs when field changed while the record is added or edited (a pay
    /// grade fills the pay); the record is in edit or insert state.
    std::function<void(data::TdmMain&, data::Dataset& record, const std::string& field)> fieldChanged = {};
};

/// The rules of every dataset, by dataset name (case ignored), for the
/// process. Rules are added at start-up (before pages run); several rules of
/// one dataset run in the order added.
class RecordRules {
public:
    static void add(std::string_view dataset, RecordRule rule);
    /// The rules of dataset, in order (a copy: safe while rules are added).
    static std::vector<RecordRule> of(std::string_view dataset);
};

} // namespace zorv::pagekit

namespace zorv::pagekit {

/// A numbered message as the record screens show it: the header line of
/// number, its text and, when given, detail on a line of its own.
std::string numberedMessage(data::TdmMain& dmMain, int number, const std::string& detail = {});

} // namespace zorv::pagekit
