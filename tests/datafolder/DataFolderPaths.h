#pragma once
// Paths of the default data folder and of its text sources, as the build lays them.
#include <string>

namespace datafolder {

inline std::string dataDir() { return std::string(VELANTIX_DATA_DIR) + "/Data/"; }
inline std::string feedDir() { return std::string(VELANTIX_DATA_DIR) + "/Aliments/"; }
inline std::string repoDir() { return std::string(VELANTIX_DATA_DIR) + "/../"; }
inline std::string sourceDir() { return repoDir() + "tools/data/"; }

} // namespace datafolder
