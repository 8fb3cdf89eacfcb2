#pragma once

// The demo installation the time pages' tests run on: built once per test
// program (30 employees, seed 1, today 11/06/2025), with a signed-out
// session driver and a connection to the hospital database for each test.

#include "SessionDriver.h"

#include "common/DateTime.h"
#include "data/db/Connection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zorv::timepages {

class TimePagesDemo : public ::testing::Test {
public:
    /// The demo's today.
    static const Date kDemoToday;
    static db::Connection attach(const std::filesystem::path& file);

protected:
    /// Builds the demo on the first call of the program.
    static void SetUpTestSuite();

    void SetUp() override;
    void TearDown() override;

    static std::filesystem::path home();

    /// Signs in and opens the page of the main page's navigation bar item tagged tag;
    /// a failure when there is none or the item leaves the main page.
    void openBarItem(const std::string& login, const std::string& staffNo, int tag);

    std::vector<std::string> messages();
    /// The number the query (a count) gives on the hospital database.
    long long count(const std::string& sql, const db::Params& params);

    std::unique_ptr<test::SessionDriver> driver_;
    std::unique_ptr<db::Connection> employees_;
};

} // namespace zorv::timepages
