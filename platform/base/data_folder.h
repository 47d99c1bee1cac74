#pragma once
// The data folder of this run: the folder of the preference file given with --prefs, else the
// player's data folder. Files a service keeps for the player (its configuration, what it
// fetched) live there, so a test run with its own preference file has its own of those too.
#include <filesystem>
#include <string>

#include "platform/base/paths.h"

namespace dd::paths {

inline std::string dataFolderFor(const std::string& prefsFile) {
    if (prefsFile.empty())
        return dataDir();
    const std::filesystem::path parent = std::filesystem::path(prefsFile).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace dd::paths
