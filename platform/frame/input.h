#pragma once
// The input state that components read: keys, the steering axis, the tilt, pointers. The
// window backend and the headless runner's script feed the same state.
#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace dd {

enum class Key {
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Escape,
    PageUp,
    PageDown,
    LeftShift,
    RightShift,
    Up,
    Down,
    Left,
    Right,
    Space,
    Return,
    F11,
    PadA,  ///< game controller A: works the focused menu button
    PadB,  ///< game controller B: back in menus (it is also the camera key C)
    PadY,     ///< game controller Y: the HUD's next gear up
    PadBack,  ///< game controller Back: the HUD's next gear down
    Count
};

/// A pointer (mouse button or finger) going down, moving or going up, in screen fractions
/// (0,0 top left, 1,1 bottom right).
struct PointerEvent {
    enum class Phase { Down, Move, Up };
    int id = 0;
    Phase phase = Phase::Down;
    glm::vec2 position{0.0f};
};

class Input {
  public:
    /// Key by its script name ("C", "7", "Escape", "PageUp", "LeftShift", "Return", ...).
    static std::optional<Key> keyFromName(std::string_view name);
    static const char* keyName(Key key);

    /// Held now (false for everything while the input is captured).
    bool key(Key k) const { return !captured_ && held_[index(k)]; }
    /// Went down this frame.
    bool keyDown(Key k) const { return !captured_ && down_[index(k)]; }
    /// Went up this frame.
    bool keyUp(Key k) const { return !captured_ && up_[index(k)]; }
    /// Went down this frame, captured or not (for whatever holds the capture).
    bool rawKeyDown(Key k) const { return down_[index(k)]; }

    /// Steering axis, -1 (left) .. 1 (right); keys, sticks and scripts set it.
    float horizontal() const { return captured_ ? 0.0f : horizontal_; }

    /// While captured (a full-screen ad is up), the game reads no keys and a centred axis;
    /// pointer events still reach the UI, where the ad's overlay covers everything.
    void setCaptured(bool captured) { captured_ = captured; }
    bool captured() const { return captured_; }
    /// Device acceleration in g (x: tilt to the right is positive).
    glm::vec3 acceleration() const { return acceleration_; }
    /// True when a real tilt sensor (a phone's accelerometer) feeds acceleration(); false when
    /// the desktop stand-in does.
    bool hasTiltSensor() const { return tiltSensor_; }
    /// The player's steering settings, which the window backend applies to a real tilt
    /// sensor: tilt steers only when tiltSteering is on (otherwise the keys and the pad do),
    /// and its acceleration is scaled by tiltSensitivity (1 as measured).
    bool tiltSteering = true;
    float tiltSensitivity = 1.0f;
    /// Pointer events of this frame, in order.
    const std::vector<PointerEvent>& pointerEvents() const { return pointers_; }

    // --- fed by backends and the runner ---
    void beginFrame();
    void pressKey(Key k);
    void releaseKey(Key k);
    void setHorizontal(float value) { horizontal_ = value; }
    void setAcceleration(glm::vec3 a) { acceleration_ = a; }
    void setTiltSensor(bool present) { tiltSensor_ = present; }
    void pushPointer(const PointerEvent& e) { pointers_.push_back(e); }

  private:
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    std::array<bool, kKeys> held_{}, down_{}, up_{};
    float horizontal_ = 0.0f;
    glm::vec3 acceleration_{0.0f, -1.0f, 0.0f};
    bool tiltSensor_ = false;
    bool captured_ = false;
    std::vector<PointerEvent> pointers_;
};

}  // namespace dd
