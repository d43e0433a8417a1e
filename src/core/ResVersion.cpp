#include "core/ResVersion.h"

#include "BuildInfo.h"

TResVersion::TResVersion()
{
    LireVersion(VELANTIX_VERSION_MAJOR, VELANTIX_VERSION_MINOR, VELANTIX_VERSION_RELEASE, VELANTIX_VERSION_BUILD);
}

TResVersion::TResVersion(std::uint16_t majeure, std::uint16_t mineure, std::uint16_t release, std::uint16_t build)
{
    LireVersion(majeure, mineure, release, build);
}

void TResVersion::LireVersion(std::uint16_t majeure, std::uint16_t mineure, std::uint16_t release,
                              std::uint16_t build)
{
    VersionMajeure = majeure;
    VersionMineure = mineure;
    VersionRelease = release;
    VersionBuild = build;
    const std::string troisNombres =
        std::to_string(majeure) + "." + std::to_string(mineure) + "." + std::to_string(release);
    FileVersion = troisNombres + "." + std::to_string(build);
    ProductVersion = troisNombres + " b" + std::to_string(build);
}
