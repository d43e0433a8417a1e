#pragma once
// A folder of its own under the system temporary folder for one test (tests run
// side by side), removed with everything in it afterwards. By default a program
// folder, its Data folder made inside.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

class TempDir {
public:
    enum Content { ProgramFolder, Empty };

    explicit TempDir(Content content = ProgramFolder)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vxtest-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        m_path = pattern + "/";
        if (content == ProgramFolder)
            std::filesystem::create_directories(m_path + "Data");
    }
    ~TempDir()
    {
        // A test may have taken the rights away to see a write fail.
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, ending with '/'.
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + name; }
    std::string data() const { return m_path + "Data/"; }
    // Writes raw bytes into a file of the data folder.
    void writeData(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(data() + name, std::ios::binary) << bytes;
    }

private:
    std::string m_path;
};
