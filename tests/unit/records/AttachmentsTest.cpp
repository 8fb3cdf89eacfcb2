/*
 * Checks the attachment store in three steps. First, an uploaded file name is cut to a usable base
 * name. Second, a clashing name is renumbered to fit eight characters. Third, storeAttachment and
 * attachmentPath keep every write and lookup inside the Attach folder. The store tests each run
 * against a fresh temporary folder, where the fixture only names the Attach subfolder beneath it.
 */
#include "records/Attachments.h"

#include <gtest/gtest.h>

#include "TestFolder.h"

#include <filesystem>
#include <set>
#include <thread>
#include <vector>

namespace zorv::records {
namespace {

namespace fs = std::filesystem;
using test::readText;
using test::TestFolder;
using test::writeText;

TEST(AttachmentNameTest, OnlyTheBaseNameOfAnUploadIsUsed)
{
    // Both slash kinds count as separators, so only the part after the last one is kept. Nullopt
    // comes from a result of '.', '..' or empty, a drive prefix, a control character, or a
    // reserved device name such as CON, NUL or COM1 (with or without extension). COM10 is an
    // ordinary name.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"report.pdf", "report.pdf"},
        {"..\\..\\zorvweb.ini", "zorvweb.ini"},
        {"a/b.txt", "b.txt"},
        {"C:\\Users\\ann\\cv.docx", "cv.docx"},
        {"/etc/passwd", "passwd"},
        {"../", std::nullopt},
        {"x\\..", std::nullopt},
        {".", std::nullopt},
        {"", std::nullopt},
        {"c:cv.pdf", std::nullopt},
        {"tab\there.txt", std::nullopt},
        {"CON", std::nullopt},
        {"nul.txt", std::nullopt},
        {"com1.log", std::nullopt},
        {"com10.log", "com10.log"},
    };
    for (const auto& [uploaded, expected] : cases) {
        SCOPED_TRACE(uploaded);
        EXPECT_EQ(attachmentBaseName(uploaded), expected);
    }
}

TEST(AttachmentNameTest, NumberedNamesFitEightCharactersAndKeepTheExtension)
{
    // The stem is cut so stem plus number fits eight characters: contract (8) with 0 becomes
    // contrac0, and with 12 becomes contra12. Only the last extension is kept, and length counts
    // characters rather than bytes, so 'Seán Ó ' is seven.
    const std::tuple<const char*, int, const char*> cases[] = {
        {"report.pdf", 0, "report0.pdf"},         {"cv.pdf", 3, "cv3.pdf"},
        {"contract.docx", 0, "contrac0.docx"},    {"contract.docx", 12, "contra12.docx"},
        {"archive.tar.gz", 1, "archive1.gz"},     {"README", 2, "README2"},
        {"Seán Ó Briain.txt", 0, "Seán Ó 0.txt"},
    };
    for (const auto& [name, number, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(numberedAttachmentName(name, number), expected);
    }
}

class StoreAttachmentTest : public ::testing::Test {
protected:
    TestFolder home;
    fs::path attach = home.path() / "Attach";
};

TEST_F(StoreAttachmentTest, ATakenNameGetsTheNextFreeNumber)
{
    // The first store keeps the base name. Later ones try numbered names from 0 upward and skip
    // any that already exist on disk, even a file this function did not write.
    EXPECT_EQ(storeAttachment(attach, "C:\\tmp\\contract.docx", "one").name, "contract.docx");
    EXPECT_EQ(storeAttachment(attach, "contract.docx", "two").name, "contrac0.docx");
    writeText((attach / "contrac1.docx").string(), "placed by hand");
    EXPECT_EQ(storeAttachment(attach, "contract.docx", "three").name, "contrac2.docx");

    EXPECT_EQ(readText((attach / "contract.docx").string()), "one");
    EXPECT_EQ(readText((attach / "contrac0.docx").string()), "two");
    EXPECT_EQ(readText((attach / "contrac1.docx").string()), "placed by hand");
    EXPECT_EQ(readText((attach / "contrac2.docx").string()), "three");
}

TEST_F(StoreAttachmentTest, ATraversingNameStaysInTheFolderAndOverwritesNothing)
{
    writeText(home.file("zorvweb.ini"), "[PROGRAM]\n");
    // A traversing upload keeps only its base name and is written inside Attach, leaving the ini
    // in home untouched.
    const StoredAttachment stored = storeAttachment(attach, "..\\..\\zorvweb.ini", "payload");
    EXPECT_EQ(stored.name, "zorvweb.ini");
    EXPECT_EQ(readText(home.file("zorvweb.ini")), "[PROGRAM]\n");
    EXPECT_EQ(readText((attach / "zorvweb.ini").string()), "payload");

    fs::create_directories(attach);
    // A symlink already in the folder counts as a taken name, so the upload is renumbered instead
    // of being written through the link.
    fs::create_symlink(home.file("zorvweb.ini"), attach / "settings.ini");
    EXPECT_EQ(storeAttachment(attach, "settings.ini", "payload").name, "setting0.ini");
    EXPECT_EQ(readText(home.file("zorvweb.ini")), "[PROGRAM]\n") << "a link is never followed";
}

TEST_F(StoreAttachmentTest, ALongNameIsStoredShort)
{
    const std::string longName = std::string(150, 'x') + ".pdf";
    // A stem too long for eight characters gets the numbered short form even with no clash: seven
    // x's plus 0.
    EXPECT_EQ(storeAttachment(attach, longName, "x").name, "xxxxxxx0.pdf");
}

TEST_F(StoreAttachmentTest, AnUnusableNameStoresNothing)
{
    const StoredAttachment stored = storeAttachment(attach, "..", "x");
    EXPECT_FALSE(stored.stored());
    EXPECT_NE(stored.message, "");
    // Nothing is written, so the folder is either absent or empty.
    EXPECT_FALSE(fs::exists(attach) && !fs::is_empty(attach));
}

TEST_F(StoreAttachmentTest, UploadsAtOnceNeverShareAFile)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 10;
    std::vector<std::vector<std::string>> names(kThreads);
    std::vector<std::thread> threads;
    // Four threads store the same name ten times each. All 40 names must differ, and each file
    // must hold its writer's thread number, so no two uploads claimed or overwrote the same file.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                names[t].push_back(storeAttachment(attach, "scan.png", std::to_string(t)).name);
        });
    for (auto& thread : threads)
        thread.join();
    std::set<std::string> distinct;
    for (int t = 0; t < kThreads; ++t)
        for (const std::string& name : names[t]) {
            distinct.insert(name);
            EXPECT_EQ(readText((attach / name).string()), std::to_string(t)) << name;
        }
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads * kEach));
}

TEST_F(StoreAttachmentTest, ADownloadFindsOnlyAStoredFileOfTheFolder)
{
    writeText(home.file("secret.txt"), "secret");
    storeAttachment(attach, "cv.pdf", "cv");
    fs::create_symlink(home.file("secret.txt"), attach / "link.txt");

    // Only an existing, non-link file directly in the folder yields a path; traversal, a symlink
    // and a missing file all give nullopt.
    EXPECT_EQ(attachmentPath(attach, "cv.pdf"), attach / "cv.pdf");
    EXPECT_EQ(attachmentPath(attach, "..\\secret.txt"), std::nullopt);
    EXPECT_EQ(attachmentPath(attach, "link.txt"), std::nullopt);
    EXPECT_EQ(attachmentPath(attach, "missing.pdf"), std::nullopt);
}

} // namespace
} // namespace zorv::records
