#pragma once

#include <string>
#include <vector>

namespace zorv::web {
class WebSession;
}

namespace zorv::pagekit {

/// What a step of the edit cycle (add, edit, save, cancel, delete) came to.
/// A refusal (rights, a check, a lock held by someone else) and a failure (a
/// database error) leave the record as it was before the step; warnings are
/// what went wrong after a step that was done (a mail not queued).
struct EditResult {
    enum class Outcome { Done, Refused, Failed };

    Outcome outcome = Outcome::Done;
    /// Why the step was not done; empty when its message was shown already.
    std::string message;
    std::vector<std::string> warnings;

    static EditResult done() { return {}; }
    static EditResult refused(std::string message) { return {Outcome::Refused, std::move(message), {}}; }
    static EditResult failed(std::string message) { return {Outcome::Failed, std::move(message), {}}; }
    bool isDone() const { return outcome == Outcome::Done; }
};

/// Shows result on session, one message box per text: the message of a
/// step not done, else its warnings. Returns whether the step was done.
bool showEditResult(web::WebSession& session, const EditResult& result);

} // namespace zorv::pagekit
