/*
 * Checks the name-to-factory lookup that opens pages by class name. Unknown names open nothing,
 * names match regardless of case, re-registering a name replaces its factory, and a null factory
 * removes it. Each test uses its own PageRegistry rather than the process-wide pageRegistry(), so
 * nothing needs removing afterwards.
 */
#include "KitSession.h"

#include "web/PageRegistry.h"

#include <gtest/gtest.h>

namespace zorv::web {
namespace {

using pagekit::testing::KitApp;
using pagekit::testing::StandInPage;

struct RegistryFixture : ::testing::Test {
    KitApp app;
    WebSession session{"s", app};
    PageRegistry registry;
    std::vector<std::string> opened;

    PageRegistry::Factory opener(std::string label)
    {
        return [this, label](WebSession& s) {
            opened.push_back(label);
            s.open<StandInPage>(label);
        };
    }
};

TEST_F(RegistryFixture, UnknownNameOpensNothing)
{
    registry.add("TfrmHolReq", opener("holidays"));
    // A longer name, an empty name and a prefix all fail to match.
    for (const char* name : {"TfrmHolReqX", "", "TfrmHol"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(registry.has(name));
        EXPECT_FALSE(registry.open(session, name));
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(session.currentPage(), nullptr);
}

TEST_F(RegistryFixture, NamesIgnoreCase)
{
    registry.add("TfrmHolReq", opener("holidays"));
    for (const char* name : {"TfrmHolReq", "TFRMHOLREQ", "tfrmholreq"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(registry.has(name));
        EXPECT_TRUE(registry.open(session, name));
        ASSERT_NE(session.currentPage(), nullptr);
        EXPECT_EQ(session.currentPage()->className(), "holidays");
    }
    EXPECT_EQ(opened.size(), 3U);
}

TEST_F(RegistryFixture, RegistrationReplacesAndAnEmptyFactoryRemoves)
{
    registry.add("TfrmList", opener("first"));
    registry.add("TFRMLIST", opener("second"));
    EXPECT_TRUE(registry.open(session, "TfrmList"));
    EXPECT_EQ(opened, std::vector<std::string>{"second"});

    registry.add("tfrmlist", nullptr);
    EXPECT_FALSE(registry.has("TfrmList"));
    EXPECT_FALSE(registry.open(session, "TfrmList"));
}

} // namespace
} // namespace zorv::web
