#pragma once
// A program folder of its own for one test, removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vxcore-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        m_path = pattern + "/";
        std::filesystem::create_directories(m_path + "Data");
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string data() const { return m_path + "Data/"; }
    // Writes raw bytes into a file of the data folder.
    void writeData(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(data() + name, std::ios::binary) << bytes;
    }

private:
    std::string m_path;
};
