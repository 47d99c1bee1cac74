#pragma once
// Keeps a screen's UI element clear of the banner ads anchored at the top of the screen: on a
// title, a dialog or a HUD strip near the top edge, it moves the element down by as much as a
// visible top banner overlaps it, and back up when the banner goes. Layout is judged on the
// 1280 × 720 reference screen the UI is authored for.
#include <glm/glm.hpp>

#include "platform/object/component.h"

namespace dd::ads {

class AdSafeArea : public Behaviour {
  public:
    float margin = 6.0f;  ///< reference pixels kept between the banner and the element

    void update() override;

  private:
    bool haveBase_ = false;
    glm::vec2 base_{0.0f};  // the element's authored offset
};

}  // namespace dd::ads
