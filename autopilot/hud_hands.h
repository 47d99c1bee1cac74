#pragma once
// The autopilot's hands: it works the HUD the way a finger does, pressing and releasing the
// active button of a name (the path a tap or a script's click takes), and steers with the
// horizontal axis as a stick would. It never writes the driver's input itself.
//
// With keys for hands it works each button by its shortcut key and steers with the Left and
// Right keys, held and let go as the wanted steering asks; with a pad's it works them by the
// keys the controller's buttons stand for (the gears one step at a time) and steers with the
// stick. Those two trace every key and stick change ("autopilot" events "key" and "stick"),
// so a drive they make can be played again as a script.
#include <cstdint>
#include <map>
#include <string>

#include "platform/frame/input.h"
#include "platform/object/handle.h"

namespace dd {
class Button;
class Engine;
}  // namespace dd

namespace dd::autopilot {

/// What the hands work the HUD with.
enum class Hands { Touch, Keys, Pad };

/// Hands by name ("touch", "keys", "pad"); false for any other.
bool handsFromName(const std::string& name, Hands& out);

class HudHands {
  public:
    explicit HudHands(Engine& engine, Hands hands = Hands::Touch) : engine_(engine), hands_(hands) {}
    Hands hands() const { return hands_; }
    Engine& engine() const { return engine_; }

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
    /// The key that works `button` (named `name`) for these hands; Key::Count for none.
    Key keyFor(const std::string& name, const Button& button) const;
    void keyDown(Key k);
    void keyUp(Key k);
    Engine& engine_;
    Hands hands_;
    float stick_ = 0.0f;
    // The objects with a name, active or not, good while the hierarchy stands as it was (the
    // autopilot asks for the same few buttons several times a frame, among thousands of town
    // objects, and lamps switching leave the list standing).
    struct Named {
        std::vector<GameObject*> objects;
        std::uint64_t revision = UINT64_MAX;  ///< GameObject::hierarchyRevision()
        std::uint32_t world = 0;              ///< World::id()
    };
    mutable std::map<std::string, Named, std::less<>> named_;
    Held race_{"Race", {}}, brake_{"Brake", {}};
    Held& slot(const std::string& name);
};

}  // namespace dd::autopilot
