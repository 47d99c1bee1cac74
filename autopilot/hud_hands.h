#pragma once
// The autopilot's hands: it works the HUD the way a finger does, pressing and releasing the
// active button of a name (the path a tap or a script's click takes), and steers with the
// horizontal axis as a stick would. It never writes the driver's input itself.
#include <cstdint>
#include <map>
#include <string>

#include "platform/object/handle.h"

namespace dd {
class Button;
class Engine;
}  // namespace dd

namespace dd::autopilot {

class HudHands {
  public:
    explicit HudHands(Engine& engine) : engine_(engine) {}

    /// Presses and releases the active button named `name`; false if there is none.
    bool click(const std::string& name);
    /// Holds the button named `name` down (true) or lets it go (false), pressing or releasing
    /// only on a change. Lets go of everything it holds when the button has gone away.
    void hold(const std::string& name, bool down);
    /// Steering axis -1 (left) … 1 (right), held until changed.
    void steer(float axis);
    /// Lets go of every button and centres the axis.
    void letGo();
    bool holding(const std::string& name) const;

  private:
    struct Held {
        std::string name;
        ComponentRef<Button> button;  ///< the button held down, if it still exists
    };
    Button* find(const std::string& name) const;
    Engine& engine_;
    // The answer for a name, good while the hierarchy stands as it was (the autopilot asks
    // for the same few buttons several times a frame, among thousands of town objects).
    struct Found {
        ComponentRef<Button> button;
        bool any = false;  ///< there was one (a destroyed one is looked for again)
        std::uint64_t revision = 0;
    };
    mutable std::map<std::string, Found, std::less<>> found_;
    Held race_{"Race", {}}, brake_{"Brake", {}};
    Held& slot(const std::string& name);
};

}  // namespace dd::autopilot
