#pragma once
// A HUD element that moves aside in some camera views: in the cab view the speed dial would
// sit over the truck's own dashboard, so there it takes another place on the screen. In every
// other view it keeps its authored rectangle.
#include <glm/glm.hpp>
#include <vector>

#include "platform/object/component.h"

namespace dd::gameplay {

class ViewLayout : public dd::Behaviour {
  public:
    std::vector<int> views{1};  ///< values of the chase camera's Switch that move it (1: cab)
    glm::vec2 anchor{0.0f};     ///< its RectTransform there: anchor (both corners) and pivot
    glm::vec2 pivot{0.0f};
    glm::vec2 offset{0.0f};     ///< reference pixels, y down
    glm::vec2 size{100.0f};

    void update() override;

  private:
    bool haveBase_ = false;
    glm::vec2 baseAnchorMin_{0.0f}, baseAnchorMax_{0.0f}, basePivot_{0.0f}, baseOffset_{0.0f},
        baseSize_{0.0f};
};

}  // namespace dd::gameplay
