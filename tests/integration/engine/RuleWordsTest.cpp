// The rounding-rule words a calculation compares the schemes' rules with, in
// the user's language.

#include "TestInstallation.h"

#include "engine/RuleWords.h"

#include <gtest/gtest.h>

namespace zorv::engine {
namespace {

class RuleWordsTest : public test::ConnectedSessionTest {};

TEST_F(RuleWordsTest, ComeFromTheMessagesOfTheUsersLanguage)
{
    auto hr = database("GlobalQuennel");
    hr->execute("insert into MESSAGES (IKEY, MESSAGEEN, MESSAGEGA) values (1, 'UP', 'Suas')");
    hr->execute("insert into MESSAGES (IKEY, MESSAGEEN, MESSAGEGA) values (2, 'Down', 'Síos')");
    const RoundingWords irish = RoundingWordsIn(dmMain(), "GA");
    EXPECT_EQ(irish.up, "Suas");
    EXPECT_EQ(irish.down, "Síos");
    EXPECT_EQ(irish.upDown, "Up/Down") << "no translation: the English word";
    for (const char* english : {"EN", "en", ""}) {
        const RoundingWords words = RoundingWordsIn(dmMain(), english);
        EXPECT_EQ(words.up, "UP") << english;
        EXPECT_EQ(words.down, "Down") << english;
    }
}

} // namespace
} // namespace zorv::engine
