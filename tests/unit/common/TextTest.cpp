/*
 * Checks the text helpers. Conversion between UTF-8 and the Windows-1252 code page is tested both
 * ways, including what unmappable or malformed input turns into and whether every byte survives a
 * round trip. The other helpers covered are the "true" text tests, whole-number parsing,
 * ASCII-only case change and comparison, trimming, split with join, and replaceAll.
 */
#include "common/Text.h"

#include <gtest/gtest.h>

namespace zorv {
namespace {

TEST(Cp1252Test, ConvertsFractionsAndTheEuroSign)
{
    // The three fractions keep their code point values as bytes, 0xBC to 0xBE, while the euro sign
    // is 0x80.
    EXPECT_EQ(utf8ToCp1252("¼½¾€"), "\xBC\xBD\xBE\x80");
    EXPECT_EQ(cp1252ToUtf8("\xBC\xBD\xBE\x80"), "¼½¾€");
}

TEST(Cp1252Test, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Zoë “quoted” – ok", "Zo\xEB \x93quoted\x94 \x96 ok"},
        {"漢字", "??"},
        {"a😀b", "a?b"},
        {"\xC3", "?"},             // truncated sequence
        {"\xC0\xAF", "??"},        // overlong '/'
        {"\xED\xA0\x80", "???"},   // surrogate
        {"\xC2\x81", "\x81"},      // undefined in the code page: kept as its C1 control
        {"\xC2\x80", "?"},         // C1 control with no byte of its own
    };
    for (const auto& [utf8, cp1252] : cases) {
        SCOPED_TRACE(utf8);
        EXPECT_EQ(utf8ToCp1252(utf8), cp1252);
    }
}

TEST(Cp1252Test, EveryByteRoundTrips)
{
    std::string all;
    // Covers bytes 1 to 255, leaving out byte 0. This includes the bytes the code page leaves
    // undefined, which come back through their C1 controls.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
}

TEST(TextTest, BooleanTextColumns)
{
    struct Case {
        const char* text;
        bool trueText;
        bool exactlyTrue;
    };
    // isTrueText holds for T, Y, Yes and even TRUEx, but not for 1, N or blanks. isExactlyTrue
    // wants the trimmed word TRUE in any case.
    const Case cases[] = {
        {"TRUE", true, true},   {"true", true, true},   {" True ", true, true}, {"T", true, false},
        {"Yes", true, false},   {" y", true, false},    {"TRUEx", true, false}, {"False", false, false},
        {"", false, false},     {"   ", false, false},  {"N", false, false},    {"1", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(isTrueText(c.text), c.trueText);
        EXPECT_EQ(isExactlyTrue(c.text), c.exactlyTrue);
    }
}

TEST(TextTest, WholeNumbers)
{
    // An optional sign and blanks at the ends are accepted. An inner blank, a decimal, a double
    // sign and a value beyond long long give no result.
    const std::pair<const char*, std::optional<long long>> cases[] = {
        {"12", 12},          {" 12 ", 12},          {"-7", -7},         {"+7", 7},
        {"12abc", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}, {"1.0", std::nullopt},
        {"+-7", std::nullopt},   {"1 2", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseWholeNumber(text), expected);
    }
}

TEST(TextTest, CaseAndTrimmingLeaveNonAsciiAlone)
{
    // Only ASCII letters change case, so é and É are left alone and do not compare equal.
    EXPECT_EQ(toUpper("aPassword é"), "APASSWORD é");
    EXPECT_EQ(toLower("MONDAY É"), "monday É");
    EXPECT_TRUE(iequals("APASSWORD", "aPassword"));
    EXPECT_FALSE(iequals("é", "É"));
    EXPECT_FALSE(iequals("abc", "abcd"));
    EXPECT_TRUE(startsWithNoCase("SELECT x", "select"));
    // A prefix longer than the text never matches.
    EXPECT_FALSE(startsWithNoCase("SEL", "select"));
    EXPECT_EQ(trim(" \t x y \r\n"), "x y");
}

TEST(TextTest, SplitKeepsEmptyFieldsAndJoinUndoesIt)
{
    // Empty fields are kept, including a trailing one, and empty text splits into one empty field.
    // That is what lets join give back the original text.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"a,b", {"a", "b"}},
        {"a,,b,", {"a", "", "b", ""}},
        {"", {""}},
    };
    for (const auto& [text, parts] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(split(text, ','), parts);
        EXPECT_EQ(join(parts, ","), text);
    }
}

TEST(TextTest, ReplaceAllDoesNotRescanReplacements)
{
    EXPECT_EQ(replaceAll("say \"hi\"", "\"", "\"\""), "say \"\"hi\"\"");
    // Scanning resumes after each inserted replacement: "aaa" becomes six a's rather than growing
    // without end. An empty search string leaves the text unchanged.
    EXPECT_EQ(replaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
}

} // namespace
} // namespace zorv
