#pragma once

namespace zorv::web {
class PageRegistry;
}

namespace zorv::testpages {

/// Registers the pages that exist only in the test build (TfrmBare,
/// TfrmTestGrid, TfrmBench); the server opens one first when
/// ZORV_START_PAGE names it.
void registerTestPages(web::PageRegistry& registry);

} // namespace zorv::testpages
