#pragma once
// The program's version, stamped at build time: four numbers, the file
// version text and the product version text.
#include <cstdint>
#include <string>

class TResVersion {
public:
    // Reads the program's own version.
    TResVersion();
    // A given version (tests, files written by other versions).
    TResVersion(std::uint16_t majeure, std::uint16_t mineure, std::uint16_t release, std::uint16_t build);

    std::string FileVersion;    // "3.4.5.0"
    std::string ProductVersion; // "3.4.5 b0"
    std::uint16_t VersionMajeure = 0;
    std::uint16_t VersionMineure = 0;
    std::uint16_t VersionRelease = 0;
    std::uint16_t VersionBuild = 0;

    // An odd release number marks a test build.
    bool EstVersionTest() const { return VersionRelease % 2 == 1; }

private:
    void LireVersion(std::uint16_t majeure, std::uint16_t mineure, std::uint16_t release, std::uint16_t build);
};
