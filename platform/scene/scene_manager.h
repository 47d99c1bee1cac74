#pragma once
// Scenes by name or build index. The build order is fixed; a scene of the build order whose
// file does not exist yet is not in the build. A load requested during a frame takes effect at
// the end of that frame and replaces every object not marked to survive.
#include <string>
#include <vector>

namespace dd {

struct Clock;
class Trace;
class World;

class SceneManager {
  public:
    /// Loads scenes into `world`; a load sets `clock`'s level load time and goes to `trace`.
    SceneManager(World& world, Clock& clock, Trace& trace, std::string scenesDir);

    /// The build order: 0 consent splash, 1 "MainMenu", 2 "LevelSelection", 3 "CarSelection",
    /// 4 "GamePlay", 5 "GameOver", 6 "FreeMode2", then "Demo" (a development scene) and
    /// "VehicleSelection" (the paint screen).
    static const std::vector<std::string>& buildOrder();
    /// The scene a name stands for: "MainMenuScene" and "LevelSelectionScene" are other names
    /// of "MainMenu" and "LevelSelection"; any other name is itself.
    static std::string canonicalName(const std::string& name);
    /// Index of a scene in the build order, or -1.
    static int buildIndexOf(const std::string& name);

    /// True if the scene is in the build order and its file exists.
    bool inBuild(const std::string& name) const;
    /// File of a scene or template path ("GamePlay", "prefabs/FuelTruck") under the scenes folder.
    std::string fileOf(const std::string& name) const;
    /// File of a template: in the scenes folder, else in the game's own scenes folder.
    std::string templateFileOf(const std::string& path) const;
    const std::string& scenesDir() const { return scenesDir_; }

    /// Requests a load by name at the end of this frame; a scene not in the build writes an
    /// error line and changes nothing.
    void load(const std::string& name);
    /// Requests a load by build index.
    void load(int buildIndex);
    /// Loads at once (start-up, tests); returns false after an error line if it could not.
    bool loadNow(const std::string& name);
    /// Applies a requested load (frame step 8). Returns true if a scene was loaded.
    bool applyPending();
    bool loadPending() const { return !pending_.empty(); }

    /// Name and build index of the active scene ("" and -1 before the first load).
    const std::string& activeName() const { return activeName_; }
    int activeIndex() const { return activeIndex_; }

  private:
    World& world_;
    Clock& clock_;
    Trace& trace_;
    std::string scenesDir_;
    std::string pending_;
    std::string activeName_;
    int activeIndex_ = -1;
};

}  // namespace dd
