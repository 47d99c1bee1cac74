#pragma once
// Plays a script into the running game: at the start of each frame it applies every action
// whose time has come, through the same input layer and UI the devices feed.
#include <vector>

#include "app/script.h"
#include "platform/frame/engine_system.h"

namespace dd {
class Engine;
}

namespace dd::app {

class ScriptPlayer : public EngineSystem {
  public:
    ScriptPlayer(Engine& engine, std::vector<ScriptAction> actions);
    void poll() override;
    /// Every action has been applied.
    bool finished() const { return next_ >= actions_.size(); }

  private:
    void apply(const ScriptAction& a);

    Engine& engine_;
    std::vector<ScriptAction> actions_;
    std::size_t next_ = 0;
};

}  // namespace dd::app
