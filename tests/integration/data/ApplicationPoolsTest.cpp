// The application data module keeps an idle connection per request that may
// work at once: with fewer, connections returned under load are closed and
// attached again a moment later, and a request waits for the attachment.

#include "TestInstallation.h"

#include "common/ProgramFolder.h"
#include "data/Tdmdata.h"
#include "data/db/ConnectionPool.h"
#include "data/db/PooledConnection.h"

#include <gtest/gtest.h>

#include <vector>

namespace zorv::data {
namespace {

std::size_t idleAfterBorrowingAtOnce(Tdmdata& app, std::size_t count)
{
    {
        std::vector<db::PooledConnection> borrowed;
        for (std::size_t i = 0; i < count; ++i)
            borrowed.push_back(app.pools().borrow("GlobalQuennel"));
    }
    return app.pools().pool("GlobalQuennel")->idleCount();
}

TEST(ApplicationPoolsTest, KeepAnIdleConnectionForEveryRequestWorker)
{
    test::TestInstallation installation;
    setProgramFolder(installation.home());
    struct Case {
        std::size_t workers;
        std::size_t borrowed;
        std::size_t idle;
    };
    const Case cases[] = {
        {12, 12, 12},
        {12, 14, 12}, // more than the workers: the extra ones close
        {2, 10, 8},   // never fewer than the pool's own default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workers);
        std::unique_ptr<Tdmdata> app = Tdmdata::create(installation.home(), c.workers);
        EXPECT_EQ(idleAfterBorrowingAtOnce(*app, c.borrowed), c.idle);
    }
}

} // namespace
} // namespace zorv::data
