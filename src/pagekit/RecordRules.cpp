/*
 * Keeps the process-wide table of per-dataset record rules behind one mutex and builds the text of
 * numbered messages.
 */
#include "pagekit/RecordRules.h"

#include "common/Text.h"
#include "data/TdmMain.h"

#include <map>
#include <mutex>

namespace zorv::pagekit {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::vector<RecordRule>> rules; // upper-case dataset names
};

Registry& registry()
{
    // A function-local static is built on first use, so rules added from other static initialisers
    // still find it constructed.
    static Registry instance;
    return instance;
}

} // namespace

void RecordRules::add(std::string_view dataset, RecordRule rule)
{
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    // Upper-casing the key makes "Employee" and "EMPLOYEE" share one list; rules append, keeping
    // the order added.
    r.rules[toUpper(std::string(dataset))].push_back(std::move(rule));
}

std::vector<RecordRule> RecordRules::of(std::string_view dataset)
{
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    auto found = r.rules.find(toUpper(std::string(dataset)));
    return found == r.rules.end() ? std::vector<RecordRule>{} : found->second;
}

} // namespace zorv::pagekit

namespace zorv::pagekit {

std::string numberedMessage(data::TdmMain& dmMain, int number, const std::string& detail)
{
    std::string text = replaceAll(dmMain.MessageHeader(number), "\n\r", "\n") + dmMain.MessageText(number);
    if (!detail.empty())
        text += "\n" + detail;
    return text;
}

} // namespace zorv::pagekit
