#pragma once
// A demo installation built once per test suite for one day, and a request
// of its own for every test.

#include "EngineRequest.h"
#include "TestFolder.h"

#include "common/ProgramFolder.h"
#include "log/LogFile.h"
#include "tools/InstallCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace zorv::engine::testing {

/// The day the demos of these tests are built for.
inline const Date kToday{2025, 6, 11};

/// One request's connections and audit log, on kToday.
struct DemoRequest : EngineRequest {
    DemoRequest(const std::filesystem::path& home, const std::string& auditName, const std::string& site = "hospital")
        : EngineRequest(home, auditName, kToday, site)
    {}
};

/// The suite's demo: 30 employees, built with seed Seed.
template <int Seed>
class EngineDemoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new test::TestFolder();
        std::ostringstream out, err;
        built_ = admin::runDemo({"--home", home().string(), "--employees", "30", "--seed", std::to_string(Seed),
                                 "--today", kToday.format()},
                                out, err) == admin::ExitCode::Ok;
        whyNot_ = err.str();
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(built_) << whyNot_;
        setProgramFolder(home());
        request_ = std::make_unique<DemoRequest>(home(), "audit-" + std::to_string(++auditFiles_) + ".zvl");
    }

    static std::filesystem::path home() { return folder_->path() / "home"; }

    /// The first column of the first row of sql on the request's employee database.
    double number(const std::string& sql, const db::Params& params)
    {
        return request_->employee.query(sql, params).first()[0].asDouble();
    }

    /// The lines of the request's audit file, which must be whole.
    std::vector<std::string> auditLines()
    {
        bool whole = false;
        if (!std::filesystem::exists(request_->log.logFileName()))
            return {};
        std::vector<std::string> lines = readAuditFile(request_->log.logFileName(), whole);
        EXPECT_TRUE(whole);
        return lines;
    }

    static size_t countContaining(const std::vector<std::string>& lines, const std::string& text)
    {
        size_t n = 0;
        for (const std::string& line : lines)
            n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    static inline test::TestFolder* folder_ = nullptr;
    static inline bool built_ = false;
    static inline std::string whyNot_;
    static inline int auditFiles_ = 0;
    std::unique_ptr<DemoRequest> request_;
};

} // namespace zorv::engine::testing
