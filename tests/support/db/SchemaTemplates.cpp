#include "SchemaTemplates.h"

#include "TestFolder.h"
#include "data/db/Connection.h"

#include <cstdint>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace zorv::test {

namespace fs = std::filesystem;

namespace {

/// Changes whenever the way a template is built changes, so that templates
/// kept by an earlier build are not used.
constexpr const char* kTemplateRecipe = "create, run the statements, gfix -write async";

std::string schemaText(const std::string& kind)
{
    const fs::path file = fs::path(ZORV_SCHEMA_DIR) / (kind + ".sql");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("no schema file for " + kind);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The statements of a schema file: comments dropped, split at semicolons.
std::vector<std::string> schemaStatements(const std::string& text)
{
    std::string code;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        code += line.substr(0, line.find("--")) + "\n";
    std::vector<std::string> statements;
    std::istringstream parts(code);
    for (std::string statement; std::getline(parts, statement, ';');)
        if (statement.find_first_not_of(" \t\r\n") != std::string::npos)
            statements.push_back(statement);
    return statements;
}

/// 64-bit FNV-1a: enough to tell schema versions apart in a file name.
std::uint64_t textHash(const std::string& text)
{
    constexpr std::uint64_t kOffsetBasis = 14695981039346656037ULL;
    constexpr std::uint64_t kPrime = 1099511628211ULL;
    std::uint64_t hash = kOffsetBasis;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= kPrime;
    }
    return hash;
}

/// Creates the database file from the schema, then switches off forced
/// writes: commits need not reach the disk in tests, and with forced writes
/// every commit waits for it, which makes the busy tests crawl.
void buildDatabase(const std::string& schema, const fs::path& file)
{
    {
        db::Connection connection =
            db::createDatabase(db::ConnectionTarget{file.string(), kSchemaOwner, kSchemaOwnerPassword});
        for (const std::string& statement : schemaStatements(schema))
            connection.execute(statement);
    }
    const std::string asyncWrites = fmt::format("gfix -write async -user {} '{}'", kSchemaOwner, file.string());
    if (std::system(asyncWrites.c_str()) != 0)
        throw std::runtime_error("failed: " + asyncWrites);
}

/// Where templates are kept: the build folder's test cache, or, in a program
/// built without one, a folder of this process.
fs::path templateFolder()
{
#ifdef ZORV_TEST_CACHE_DIR
    return fs::path(ZORV_TEST_CACHE_DIR) / "schema";
#else
    static const TestFolder folder;
    return folder.path();
#endif
}

/// The template databases this process has found or built, by kind.
class SchemaTemplates {
public:
    static SchemaTemplates& instance()
    {
        static SchemaTemplates templates;
        return templates;
    }

    fs::path file(const std::string& kind)
    {
        std::lock_guard lock(mutex_);
        auto known = files_.find(kind);
        if (known != files_.end())
            return known->second;
        const std::string schema = schemaText(kind);
        const fs::path file =
            templateFolder() / fmt::format("{}-{:016x}.fdb", kind, textHash(schema + kTemplateRecipe));
        if (!fs::exists(file))
            build(schema, file);
        files_.emplace(kind, file);
        return file;
    }

private:
    /// Builds under a name of this process and renames the finished file, so
    /// that another process sees either no template or a whole one.
    static void build(const std::string& schema, const fs::path& file)
    {
        fs::create_directories(file.parent_path());
        fs::path partial = file;
        partial += fmt::format(".{}.partial", ::getpid());
        fs::remove(partial);
        try {
            buildDatabase(schema, partial);
            fs::rename(partial, file);
        } catch (...) {
            std::error_code ignored;
            fs::remove(partial, ignored);
            throw;
        }
    }

    std::mutex mutex_;
    std::map<std::string, fs::path> files_;
};

} // namespace

void copySchemaDatabase(const std::string& kind, const fs::path& to)
{
    const fs::path from = SchemaTemplates::instance().file(kind);
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

} // namespace zorv::test
