#pragma once
// Plays a script into the running game: at the start of each frame it applies every action
// whose time has come, through the same input layer and UI the devices feed.
#include <optional>
#include <vector>

#include "app/script.h"
#include "platform/frame/engine_system.h"
#include "platform/ui/ui_components.h"
#include "platform/window/tilt.h"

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
    /// The drawable size in pixels that taps land on (the window's; headless, its default).
    void setScreen(glm::vec2 pixels) { screen_ = pixels; }

  private:
    void apply(const ScriptAction& a);

    Engine& engine_;
    std::vector<ScriptAction> actions_;
    std::size_t next_ = 0;
    ui::PointerRouter router_;
    glm::vec2 screen_{1280.0f, 720.0f};
    std::optional<float> steer_;  // held from its line on, over what the devices report
    input::HorizontalAxis keysAxis_;  // headless: the steering keys, as the window reads them
};

}  // namespace dd::app
