/*
 * Registers the three test pages, each under its own class name.
 */
#include "testpages/TestPages.h"

#include "testpages/TfrmBare.h"
#include "testpages/TfrmBench.h"
#include "testpages/TfrmTestGrid.h"
#include "web/PageRegistry.h"

namespace zorv::testpages {

void registerTestPages(web::PageRegistry& registry)
{
    registry.add<TfrmBare>("TfrmBare");
    registry.add<TfrmTestGrid>("TfrmTestGrid");
    registry.add<TfrmBench>("TfrmBench");
}

} // namespace zorv::testpages
