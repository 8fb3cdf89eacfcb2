// Static files as a browser meets them: gzip when it takes it, revalidation
// by ETag, a year's caching under a versioned address.

#include "web/StaticFiles.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace zorv::web {
namespace {

namespace fs = std::filesystem;

// Decompresses a gzip stream into a 64 KiB buffer, enough for the small test files. The
// Z_STREAM_END check fails the test if the stream was cut short or did not fit.
std::string gunzip(const std::string& data)
{
    z_stream z{};
    // A window of 15 bits plus 16 makes zlib expect a gzip header and trailer rather than a raw
    // zlib stream.
    inflateInit2(&z, 15 + 16);
    std::string out(1 << 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    inflateEnd(&z);
    EXPECT_EQ(result, Z_STREAM_END);
    return out;
}

StaticRequest asked(bool gzip, std::string_view version = {}, std::string_view ifNoneMatch = {})
{
    StaticRequest r;
    r.acceptsGzip = gzip;
    r.version = version;
    r.ifNoneMatch = ifNoneMatch;
    return r;
}

struct StaticFilesTest : ::testing::Test {
    // The process ID in the folder name keeps concurrent test runs apart.
    fs::path root = fs::temp_directory_path() / ("zorv-static-" + std::to_string(::getpid()));
    std::string css = std::string(2000, ' ') + "body{color:#123}";
    StaticFiles files{root, std::chrono::milliseconds(0)};

    void SetUp() override
    {
        fs::create_directories(root / "css");
        fs::create_directories(root / "fonts");
        write("css/site.css", css);
        write("fonts/icons.woff2", std::string(2000, 'x'));
        // A file just outside the served folder, used as the target of the path-escape cases.
        std::ofstream(root.parent_path() / "outside.css") << "secret";
    }
    void TearDown() override
    {
        fs::remove_all(root);
        fs::remove(root.parent_path() / "outside.css");
    }
    void write(const std::string& relative, const std::string& text)
    {
        std::ofstream(root / relative, std::ios::binary | std::ios::trunc) << text;
    }
};

TEST_F(StaticFilesTest, GzipOnlyForBrowsersThatTakeItAndOnlyForText)
{
    const StaticReply packed = files.reply("css/site.css", asked(true));
    ASSERT_EQ(packed.status, 200);
    EXPECT_TRUE(packed.gzip);
    // The 2000 leading spaces compress to far less than a quarter of the file, so a body this
    // small can only be the compressed form.
    EXPECT_LT(packed.body->size(), css.size() / 4);
    EXPECT_EQ(gunzip(*packed.body), css);

    const StaticReply plain = files.reply("css/site.css", asked(false));
    EXPECT_FALSE(plain.gzip);
    EXPECT_EQ(*plain.body, css);
    // The compressed and plain bodies differ, so each is given its own tag.
    EXPECT_NE(plain.etag, packed.etag) << "two forms of one file need two tags";

    const StaticReply font = files.reply("fonts/icons.woff2", asked(true));
    // The font is asked for with gzip accepted, yet it is sent as stored.
    EXPECT_FALSE(font.gzip) << "fonts and pictures are compressed already";
}

TEST_F(StaticFilesTest, AKnownTagAnswersNotModifiedWithoutABody)
{
    const StaticReply first = files.reply("css/site.css", asked(true));
    const StaticReply plainFirst = files.reply("css/site.css", asked(false));
    struct Case {
        const char* name;
        std::string ifNoneMatch;
        int status;
    };
    // The tag of either form answers 304. A weak tag inside a list matches too, as does "*", while
    // an unrelated tag gets the full body.
    const Case cases[] = {
        {"same tag", first.etag, 304},
        {"tag of the other form", plainFirst.etag, 304},
        {"weak tag in a list", "\"other\", W/" + first.etag, 304},
        {"any", "*", 304},
        {"unknown tag", "\"0123\"", 200},
    };
    for (const Case& c : cases) {
        const StaticReply r = files.reply("css/site.css", asked(true, {}, c.ifNoneMatch));
        EXPECT_EQ(r.status, c.status) << c.name;
        // A body is present exactly when the status is 200.
        EXPECT_EQ(r.body == nullptr, c.status == 304) << c.name;
    }

    write("css/site.css", css + "p{}");
    // Moves the file's modification time two seconds ahead, so the rewrite differs in time as well
    // as in content.
    fs::last_write_time(root / "css/site.css", fs::last_write_time(root / "css/site.css") + std::chrono::seconds(2));
    const StaticReply changed = files.reply("css/site.css", asked(true, {}, first.etag));
    // The tag given with the request no longer matches, so the file is sent in full with a new
    // tag.
    EXPECT_EQ(changed.status, 200) << "a changed file is sent again";
    EXPECT_NE(changed.etag, first.etag);
}

TEST_F(StaticFilesTest, OnlyTheCurrentVersionIsCachedForAYear)
{
    const std::string version = files.version("css/site.css");
    ASSERT_FALSE(version.empty());
    // 31536000 seconds is 365 days. Only the version that matches the file's current version gets
    // it; any other version, or none, gets "no-cache".
    EXPECT_NE(files.reply("css/site.css", asked(false, version)).cacheControl.find("max-age=31536000"),
              std::string::npos);
    EXPECT_EQ(files.reply("css/site.css", asked(false, "0123456789ab")).cacheControl, "no-cache");
    EXPECT_EQ(files.reply("css/site.css", asked(false)).cacheControl, "no-cache");

    write("css/site.css", css + "p{}");
    fs::last_write_time(root / "css/site.css", fs::last_write_time(root / "css/site.css") + std::chrono::seconds(2));
    // The version follows the file's contents or time, so a changed file is given a new address.
    EXPECT_NE(files.version("css/site.css"), version) << "a changed file gets a new address";
}

TEST_F(StaticFilesTest, PathsOutsideTheFolderOrNamingNoFileAreNotFound)
{
    // Paths leaving the folder, absolute paths, a folder, an empty path, a "./" prefix and a
    // missing file all give 404.
    for (const char* path : {"../outside.css", "css/../../outside.css", "/etc/passwd", "css", "", "./css/site.css",
                             "css/none.css"})
        EXPECT_EQ(files.reply(path, asked(false)).status, 404) << path;
    EXPECT_EQ(files.version("css/none.css"), "");
}

TEST(AssetAddress, NamesTheVersionOnceAFolderIsSet)
{
    const fs::path root = fs::temp_directory_path() / ("zorv-assets-" + std::to_string(::getpid()));
    fs::create_directories(root / "js");
    std::ofstream(root / "js" / "zorvweb.js") << "'use strict';";
    // The asset folder is set for the whole process; it is cleared first so the test starts from
    // no folder, and cleared again at the end.
    setAssetFiles(nullptr);
    // With no folder set, the address carries no version.
    EXPECT_EQ(assetAddress("js/zorvweb.js"), "/assets/js/zorvweb.js");
    auto files = std::make_shared<StaticFiles>(root);
    setAssetFiles(files);
    EXPECT_EQ(assetAddress("js/zorvweb.js"), "/assets/js/zorvweb.js?v=" + files->version("js/zorvweb.js"));
    // The head elements use the same versioned address for the script.
    EXPECT_NE(assetHeadElements().find("src=\"/assets/js/zorvweb.js?v="), std::string::npos);
    setAssetFiles(nullptr);
    fs::remove_all(root);
}

} // namespace
} // namespace zorv::web
