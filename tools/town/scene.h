#pragma once
// The two gameplay scenes built round the town: "GamePlay" (the career, with the ten level
// layouts) and "FreeMode2" (the same town and HUD, no tasks).
#include <filesystem>
#include <map>
#include <string>

#include "tools/town/objects.h"
#include "tools/town/plan.h"

namespace town {

struct SceneOptions {
    bool career = true;
    /// Emit the traffic simulation (lanes, light controllers, AI cars, the scripted group).
    bool traffic = false;
    /// The game's scenes folder: the generator looks at the truck prefabs there to see which
    /// parts (view points, camera rigs) they bring themselves.
    std::filesystem::path scenesDir;
};

Json buildScene(const Plan& plan, const SceneOptions& options);

/// Every generated file, by path under the scenes folder ("GamePlay.json",
/// "prefabs/Town.json"), ready to write.
std::map<std::string, std::string> generateScenes(const Plan& plan, const std::filesystem::path& scenesDir,
                                                  bool traffic);

}  // namespace town
