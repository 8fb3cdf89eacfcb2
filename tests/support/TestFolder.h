/*
 * Provides a folder made with mkdtemp that is deleted with all its content when the object is
 * destroyed, and two helpers that write and read whole files as raw bytes.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace zorv::test {

/// A fresh folder under the system temporary folder, removed with its
/// content when the object goes.
class TestFolder {
public:
    TestFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvtest.XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, so on success pattern holds the created
        // folder's path.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TestFolder()
    {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing when removal fails.
        std::filesystem::remove_all(path_, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline void writeText(const std::string& path, const std::string& text)
{
    // The temporary stream is flushed and closed at the end of the statement; if the file cannot
    // be opened nothing is written and nothing is reported.
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // An absent file yields an empty string.
    text << in.rdbuf();
    return text.str();
}

} // namespace zorv::test
