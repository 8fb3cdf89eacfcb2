/*
 * Shows an EditResult as message boxes: a step not done shows its message unless that is empty,
 * and a done step shows each warning.
 */
#include "pagekit/EditResult.h"

#include "web/WebSession.h"

namespace zorv::pagekit {

bool showEditResult(web::WebSession& session, const EditResult& result)
{
    if (!result.isDone()) {
        if (!result.message.empty())
            session.showMessage(result.message);
        return false;
    }
    for (const std::string& warning : result.warnings)
        session.showMessage(warning);
    return true;
}

} // namespace zorv::pagekit
