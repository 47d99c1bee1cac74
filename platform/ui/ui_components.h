#pragma once
// UI objects on screen: the rectangle every UI element sits in, the rich-text label with
// inline links, and the pointer router that turns presses into button events. Buttons,
// text labels and images are platform/ui/widgets.h.
#include <map>
#include <string>
#include <vector>

#include "platform/object/component.h"
#include "platform/ui/ui_action.h"
#include "platform/ui/ui_layout.h"

namespace dd {

class World;
class Engine;
class Button;
struct PointerEvent;

/// Where a UI element sits: anchors, pivot, size and offset in its parent's rectangle (the
/// screen, at the 1280 × 720 reference, for an element whose parent has none). Rotation
/// and scale come from the object's transform (z rotation turns it on screen).
class RectTransform : public Component {
  public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 size{100.0f};  ///< reference pixels
    glm::vec2 offset{0.0f};  ///< reference pixels, y down

    ui::RectLayout layout() const { return {anchorMin, anchorMax, pivot, size, offset}; }
};

/// Puts a UI tree in front of (higher order) or behind the rest: objects are drawn, and
/// take pointers, by the order of their nearest ancestor's layer (0 without one), and in
/// scene order within a layer. A dialog that must cover every button carries one.
class UiLayer : public Component {
  public:
    int order = 0;
};

/// A text label whose markup may hold <link="name">…</link>; a click on a link calls
/// `onLinkClick` with the link's name as the argument.
class LinkText : public Behaviour {
  public:
    std::string text;
    Color color = Color::white();
    Color linkColor{0.35f, 0.6f, 1.0f, 1.0f};
    float fontSize = 24.0f;  ///< reference pixels
    std::string alignment = "left";
    std::vector<UiAction> onLinkClick;

    /// Raises the link-click event for this link name.
    void ClickLink(const std::string& link);
    /// The link under a point in reference pixels on a screen whose root rectangle is
    /// `root`, "" for none.
    std::string linkAt(glm::vec2 referencePoint, const ui::Rect& root) const;
};

namespace ui {

/// The rectangle of an object in reference pixels (its RectTransform inside its parents').
Rect rectOf(const GameObject& object, const Rect& root);
/// Every active UI object with a RectTransform in draw order (later ones cover earlier):
/// by UiLayer order, then scene order.
std::vector<GameObject*> drawOrder(World& world);

/// Routes pointer events to buttons and links: a press goes to the topmost active,
/// interactable button under it; its release goes to the same button (a click if still
/// inside). Each pointer is tracked on its own, so one finger can hold a pedal while
/// another taps a gear.
class PointerRouter {
  public:
    /// Handles one pointer event; `screen` is the drawable size in pixels.
    void handle(World& world, const PointerEvent& event, glm::vec2 screen);
    /// A pointer event as a device reports it: recorded in the engine's input for this frame,
    /// then routed to the buttons, in the same poll. The window's pointers and the headless
    /// runner's taps both come this way.
    void deliver(Engine& engine, const PointerEvent& event, glm::vec2 screen);
    /// Buttons held down by pointers now.
    int held() const { return static_cast<int>(pressed_.size()); }

  private:
    std::map<int, ObjectRef> pressed_;  // pointer id → button object
};

}  // namespace ui
}  // namespace dd
