/*
 * Tests password hashing and checking. Stored values carrying the hash prefix are verified as
 * salted Argon2id hashes of the case-folded password, while values without the prefix are compared
 * as legacy plain text without regard to case. Every check reports both a match and whether the
 * stored value should be rewritten: legacy text, hashes made with lower limits and hashes made
 * under the older folding ask for an upgrade. Damaged hashes simply fail, and generated passwords
 * are checked against their alphabet and length and verified after hashing.
 */
#include "signin/Passwords.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <set>
#include <string>

namespace zorv::signin {
namespace {

struct HashedCase {
    const char* name;
    const char* password;
    const char* typed;
    bool ok;
};

TEST(Passwords, HashedPasswordsVerifyWithoutRegardToTheCaseOfWin1252Letters)
{
    // The hash is made from a folded form of the password, so any case of a letter that the fold
    // covers matches, while a letter outside the code page must match exactly.
    const HashedCase cases[] = {
        {"same text", "Secret7", "Secret7", true},
        {"typed in lower case", "Secret7", "secret7", true},
        {"typed in upper case", "Secret7", "SECRET7", true},
        {"one character wrong", "Secret7", "Secret8", false},
        {"prefix of the password", "Secret7", "Secret", false},
        {"trailing blank", "Secret7", "Secret7 ", false},
        {"empty typed", "Secret7", "", false},
        {"accented letters are folded",
         "gr\xC3\xBC\xC3\x9F"
         "e",
         "GR\xC3\x9C\xC3\x9F"
         "E",
         true},
        {"\xC5\x93 and \xC3\xBF as the database folds them", "c\xC5\x93ur \xC3\xBF", "C\xC5\x92UR \xC5\xB8", true},
        {"a letter outside the code page is kept", "\xCE\xB1", "\xCE\x91", false},
        {"SQL and markup characters", "a\"b'--<x>", "A\"B'--<X>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new hash per case, so each one is salted independently.
        const std::string stored = hashPassword(c.password);
        const PasswordCheck result = verifyPassword(stored, c.typed);
        EXPECT_EQ(result.ok, c.ok);
        // A hash made by hashPassword is current, so a match never asks for an upgrade.
        EXPECT_FALSE(result.needsUpgrade);
    }
}

TEST(Passwords, AHashMadeWhenOnlyAsciiLettersWereFoldedStillVerifiesAndAsksForAnUpgrade)
{
    ASSERT_GE(sodium_init(), 0);
    // "grüße" hashed as "GRüßE": accented letters were left as typed.
    char older[crypto_pwhash_STRBYTES];
    const std::string asciiUpper = "GR\xC3\xBC\xC3\x9F"
                                   "E";
    // 20u << 20 is 20 MiB of memory at 2 passes, which builds a prefixed hash by hand in the form
    // the older folding produced.
    ASSERT_EQ(crypto_pwhash_str(older, asciiUpper.data(), asciiUpper.size(), 2, 20u << 20), 0);
    const std::string stored = std::string(kPasswordHashPrefix) + older;

    const PasswordCheck same = verifyPassword(stored, "gr\xC3\xBC\xC3\x9F"
                                                      "e");
    EXPECT_TRUE(same.ok);
    // The match succeeds through the older folding, so the stored value is flagged for rewriting
    // with the current one.
    EXPECT_TRUE(same.needsUpgrade);
    EXPECT_FALSE(verifyPassword(stored, "GR\xC3\x9C\xC3\x9F"
                                        "E")
                     .ok)
        << "the older hash knew no other case of \xC3\xBC";
}

TEST(Passwords, HashIsPrefixedSaltedArgon2id)
{
    const std::string first = hashPassword("Secret7");
    const std::string second = hashPassword("Secret7");
    EXPECT_TRUE(first.starts_with(std::string(kPasswordHashPrefix) + "$argon2id$")) << first;
    EXPECT_TRUE(isHashedPassword(first));
    // Two hashes of one password differ because each gets its own salt.
    EXPECT_NE(first, second);
    EXPECT_EQ(first.find("Secret7"), std::string::npos);
    // Neither the typed form nor the upper-cased form appears in the stored text.
    EXPECT_EQ(first.find("SECRET7"), std::string::npos);
}

struct LegacyCase {
    const char* name;
    const char* stored;
    const char* typed;
    bool ok;
};

TEST(Passwords, LegacyPlainPasswordsCompareWithoutCaseAndAskForUpgrade)
{
    // '[' and '{' differ only in the bit that separates ASCII upper and lower case, so the "signs"
    // case shows that folding is limited to letters.
    const LegacyCase cases[] = {
        {"same text", "secret", "secret", true},
        {"other case", "secret", "SeCrEt", true},
        {"digits and signs", "p4ss-w0rd!", "P4SS-W0RD!", true},
        {"last character differs", "secret", "secrex", false},
        {"first character differs", "secret", "xecret", false},
        {"shorter", "secret", "secre", false},
        {"longer", "secret", "secrets", false},
        {"case of signs is not folded", "a[b", "A{B", false},
        {"accented letters without case", "caf\xC3\xA9", "CAF\xC3\x89", true},
        {"an accent is not its letter", "cafe", "caf\xC3\xA9", false},
        {"empty typed against empty stored", "", "", false},
        {"empty typed", "secret", "", false},
        {"prefix-like text without the prefix", "zw1", "ZW1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PasswordCheck result = verifyPassword(c.stored, c.typed);
        EXPECT_EQ(result.ok, c.ok);
        // Any legacy match asks for an upgrade and any mismatch does not.
        EXPECT_EQ(result.needsUpgrade, c.ok);
    }
}

TEST(Passwords, DamagedOrWeakerHashes)
{
    ASSERT_GE(sodium_init(), 0);
    const std::string password = "SECRET7";
    char weaker[crypto_pwhash_STRBYTES];
    // The minimum limits yield a valid hash that is weaker than the current setting.
    ASSERT_EQ(crypto_pwhash_str(weaker, password.data(), password.size(), crypto_pwhash_OPSLIMIT_MIN,
                                crypto_pwhash_MEMLIMIT_MIN),
              0);
    const std::string prefixedWeaker = std::string(kPasswordHashPrefix) + weaker;
    const std::string good = hashPassword("Secret7");

    struct Case {
        const char* name;
        std::string stored;
        bool ok;
        bool needsUpgrade;
    };
    const Case cases[] = {
        {"made with lower limits", prefixedWeaker, true, true},
        {"prefix only", std::string(kPasswordHashPrefix), false, false},
        {"prefix and garbage", std::string(kPasswordHashPrefix) + "$argon2id$xyz", false, false},
        {"truncated hash", good.substr(0, good.size() - 5), false, false},
        {"sodium string without our prefix is legacy text", weaker, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Typed in lower case against a hash of the upper-case text, so every case also checks the
        // case folding.
        const PasswordCheck result = verifyPassword(c.stored, "secret7");
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.needsUpgrade, c.needsUpgrade);
    }
}

TEST(Passwords, GeneratedPasswordsUseTheUnambiguousAlphabet)
{
    constexpr int kSamples = 200;
    std::set<std::string> seen;
    std::set<char> charactersUsed;
    for (int i = 0; i < kSamples; ++i) {
        const std::string password = generatePassword();
        ASSERT_EQ(password.size(), kGeneratedPasswordLength);
        for (char c : password) {
            ASSERT_NE(kGeneratedPasswordAlphabet.find(c), std::string_view::npos) << password;
            charactersUsed.insert(c);
        }
        seen.insert(password);
    }
    // Two hundred distinct passwords show the output is not repeating.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kSamples));
    // Every alphabet character turning up somewhere in 200 samples shows that none is left out.
    EXPECT_EQ(charactersUsed.size(), kGeneratedPasswordAlphabet.size());
    // These lookalike characters must not be in the alphabet.
    for (char ambiguous : std::string_view("0O1lI"))
        EXPECT_EQ(kGeneratedPasswordAlphabet.find(ambiguous), std::string_view::npos) << ambiguous;
}

TEST(Passwords, GeneratedPasswordVerifiesAfterHashing)
{
    const std::string password = generatePassword();
    EXPECT_TRUE(verifyPassword(hashPassword(password), password).ok);
}

} // namespace
} // namespace zorv::signin
