/*
 * Runs once per backend and checks that text written as UTF-8 is stored as Windows-1252 bytes and
 * read back as UTF-8. Each run gets a fresh "charset" database with a NOTE table holding a VARCHAR
 * and a text BLOB. The stored bytes are seen by casting to OCTETS and by OCTET_LENGTH. Columns of
 * CHARACTER SET NONE are also checked, and characters that have no Windows-1252 form must be
 * refused with the transliteration code.
 */
#include "TestDatabases.h"
#include "data/db/DatabaseError.h"

#include <gtest/gtest.h>

namespace zorv::db {
namespace {

using test::BackendTest;

// isc_transliteration_failed of iberror.h.
constexpr long kTransliterationFailed = 335544565L;

class CharsetTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // When the backend is skipped, connection_ stays empty and the test body does not run.
        if (IsSkipped())
            return;
        connection_.emplace(databases().create("charset"));
        connection_->execute("CREATE TABLE NOTE (ID INTEGER, TXT VARCHAR(10), MEMO BLOB SUB_TYPE TEXT)");
    }

    Connection& connection() { return *connection_; }

private:
    // The field is optional because the connection can only be made after the skip check.
    std::optional<Connection> connection_;
};

TEST_P(CharsetTest, StoresWin1252BytesAndReadsUtf8)
{
    struct Case {
        const char* utf8;
        const char* win1252;
    };
    // Each case pairs a UTF-8 string with the bytes it should be stored as.
    const Case cases[] = {{"¼O", "\xBCO"}, {"½", "\xBD"}, {"€", "\x80"}, {"Noël à 5 €", "No\xEBl \xE0 5 \x80"}};
    int id = 0;
    for (const Case& c : cases) {
        // The same string goes to both the VARCHAR and the BLOB column, so both paths are checked
        // together.
        connection().execute("insert into NOTE values (?, ?, ?)", {++id, c.utf8, c.utf8});
        const Row row = connection()
                            .query("select TXT, MEMO, CAST(TXT AS VARCHAR(10) CHARACTER SET OCTETS) as STORED, "
                                   "OCTET_LENGTH(MEMO) as MEMO_BYTES from NOTE where ID = ?",
                                   {id})
                            .first();
        EXPECT_EQ(row["TXT"].asString(), c.utf8);
        EXPECT_EQ(row["MEMO"].asString(), c.utf8);
        // Casting to OCTETS shows the stored bytes with no conversion.
        EXPECT_EQ(row["STORED"].asString(), c.win1252) << c.utf8;
        // OCTET_LENGTH counts stored bytes. "€" counts as one byte, where in UTF-8 it takes three.
        EXPECT_EQ(row["MEMO_BYTES"].asInt(), static_cast<std::int64_t>(std::string(c.win1252).size())) << c.utf8;
    }
}

TEST_P(CharsetTest, TextOfCharacterSetNoneIsReadAndWrittenAsWin1252)
{
    connection().execute("CREATE TABLE RAWNOTE (ID INTEGER, TXT VARCHAR(10) CHARACTER SET NONE, "
                         "FIXED CHAR(4) CHARACTER SET NONE, MEMO BLOB SUB_TYPE TEXT CHARACTER SET NONE)");
    // As a desktop product stores it: the bytes of Windows-1252.
    connection().execute("insert into RAWNOTE values (1, cast(x'5A6FEB' as varchar(3) character set octets), "
                         "cast(x'5A6FEB' as varchar(3) character set octets), "
                         "cast(x'5A6FEB' as varchar(3) character set octets))");
    // Row 2 goes through parameters instead, so the driver does the conversion.
    connection().execute("insert into RAWNOTE values (2, ?, ?, ?)", {"Noël €", "Noël", "Noël €"});

    const Row first = connection().query("select TXT, FIXED, MEMO from RAWNOTE where ID = 1").first();
    EXPECT_EQ(first["TXT"].asString(), "Zoë");
    EXPECT_EQ(first["FIXED"].asString(), "Zoë");
    EXPECT_EQ(first["MEMO"].asString(), "Zoë");
    const Row second = connection()
                           .query("select CAST(TXT AS VARCHAR(10) CHARACTER SET OCTETS) as STORED, "
                                  "OCTET_LENGTH(MEMO) as MEMO_BYTES, MEMO from RAWNOTE where ID = 2")
                           .first();
    EXPECT_EQ(second["STORED"].asString(), "No\xEBl \x80");
    // "Noël €" is six characters and six stored bytes.
    EXPECT_EQ(second["MEMO_BYTES"].asInt(), 6);
    EXPECT_EQ(second["MEMO"].asString(), "Noël €");
    // A UTF-8 parameter matches the Windows-1252 bytes written raw for row 1.
    EXPECT_EQ(connection().query("select ID from RAWNOTE where TXT = ?", {"Zoë"}).first()[0].asInt(), 1);
}

TEST_P(CharsetTest, RefusesCharactersWin1252Lacks)
{
    for (const char* column : {"TXT", "MEMO"}) {
        try {
            // If the insert succeeds, the failure below is recorded; the expected path is the
            // catch.
            connection().execute(std::string("insert into NOTE (ID, ") + column + ") values (1, ?)", {"Ωmega"});
            ADD_FAILURE() << column << " took a character WIN1252 lacks";
        } catch (const DatabaseError& error) {
            EXPECT_TRUE(error.hasGdsCode(kTransliterationFailed)) << column << ": " << error.what();
            EXPECT_NE(std::string(error.what()).find("transliterate"), std::string::npos) << error.what();
        }
    }
    // Neither refused insert left a row behind.
    EXPECT_EQ(connection().query("select count(*) from NOTE").first()[0].asInt(), 0);
}

ZORV_INSTANTIATE_FOR_BACKENDS(CharsetTest);

} // namespace
} // namespace zorv::db
