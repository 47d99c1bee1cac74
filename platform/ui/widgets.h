#pragma once
// The UI elements that game code and the headless runner need: buttons that call registered
// operations on press, release and click, text labels and images. Layout, drawing and
// pointer hit-testing belong to the UI renderer.
#include <string>
#include <vector>

#include "platform/base/color.h"
#include "platform/frame/input.h"
#include "platform/object/component.h"
#include "platform/ui/ui_action.h"

namespace dd {

class Button : public Behaviour {
  public:
    bool interactable = true;
    std::vector<UiAction> onPress;    ///< pointer went down on it
    std::vector<UiAction> onRelease;  ///< pointer went up (on it or not)
    std::vector<UiAction> onClick;    ///< pointer went down and up on it
    /// A key that works the button like a finger: held down, it holds the button ("Up" for
    /// the accelerator on a desktop). Key::Count for none.
    Key shortcut = Key::Count;

    /// A pointer went down on the button.
    void press();
    /// The pointer went up; `inside` says whether it was still on the button (a click).
    void release(bool inside = true);
    bool pressed() const { return pressed_; }

    void update() override;

  private:
    bool pressed_ = false;
};

/// Key names in scene data: "Up", "Space", "C", ...; null or "" for none.
template <>
struct FieldCodec<Key> {
    static nlohmann::json read(const Key& k);
    static std::string write(Key& k, const nlohmann::json& j, FieldContext& ctx);
};

class Text : public Behaviour {
  public:
    std::string text;
    Color color = Color::white();
    float fontSize = 24.0f;            ///< pixels at the 1280 x 720 reference
    std::string alignment = "center";  ///< "left", "center" or "right"
};

class Image : public Behaviour {
  public:
    std::string sprite;  ///< resource path without extension, "2D/GamePlay/Clutch1"; "" for none
    Color color = Color::white();
    float fillAmount = 1.0f;  ///< 0..1, for bars
    /// False for a picture that lets pointers through to what lies under it (a lock badge
    /// on a button).
    bool raycastTarget = true;
};

}  // namespace dd
