#pragma once
// The minimap in a corner of the HUD: the town's roads (drawn once, as HUD images under it),
// the truck in play with its heading, the current task's destination with the route to it
// along the lane network (dots, planned again each second and whenever the task changes), and
// the colour each signalised junction shows. North is up. Every frame it moves its markers; it
// changes nothing outside the map.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/object/component.h"
#include "platform/base/color.h"
#include "platform/object/handle.h"

namespace dd {
class Image;
}

namespace dd::gameplay {

class GamePlay;

class Minimap : public dd::Behaviour {
  public:
    glm::vec2 worldMin{0.0f};    ///< world x, z (metres) at the map's lower left, inside the margin
    glm::vec2 worldMax{600.0f};  ///< world x, z at the map's upper right
    float margin = 12.0f;        ///< reference pixels between the map's edge and the town
    dd::ObjectRef truck;         ///< marker of the truck in play (turns with its heading)
    dd::ObjectRef destination;   ///< marker of the current task (off without one)
    dd::ComponentRef<GamePlay> gamePlay;  ///< the level controller whose current task is shown
    std::vector<dd::ObjectRef> lightDots;   ///< one dot per light head listed below
    std::vector<dd::ObjectRef> lightHeads;  ///< heads whose children "Red", "Yellow", "Green" are lamps
    dd::ObjectRef route;  ///< holds the route's dots (made here, as many as a drive needs)
    dd::Color routeColor{1.0f, 0.82f, 0.0f, 1.0f};

    void update() override;

    /// Map position (reference pixels from the map's top left) of a world point, for a map of
    /// `size` reference pixels.
    glm::vec2 toMap(glm::vec3 world, glm::vec2 size) const;

  private:
    void drawRoute(const dd::GameObject* task, glm::vec2 size);
    dd::ObjectRef routeTask_;  // the task the dots lead to
    double routeAt_ = -1.0;    // real time the dots were laid
    // Each light dot's image and its head's lamps, found again only when the hierarchy (or
    // the lists above) changed: the lamps switch every few frames, the objects stay.
    struct LightDot {
        dd::ObjectRef dot, head;
        dd::Image* image = nullptr;
        dd::GameObject* lamps[3] = {};  // "Green", "Yellow", "Red"; nullptr where missing
    };
    void findLamps();
    std::vector<LightDot> lights_;
    std::uint64_t lightsRevision_ = UINT64_MAX;  // GameObject::hierarchyRevision()
};

}  // namespace dd::gameplay
