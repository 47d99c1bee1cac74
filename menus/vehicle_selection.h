#pragma once
// The paint screen: one truck body on show, left and right step through the paints (each
// with its own strength indicator), Select stores the chosen paint under "VehicleTexture".
#include <string>
#include <vector>

#include "platform/base/color.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd {
class AudioSource;
class MeshRenderer;
}  // namespace dd

namespace dd::menus {

class VehicleSelection : public dd::Behaviour {
  public:
    /// The paints to choose from: entry 0 is the body's own paint, the rest the palette's.
    std::vector<dd::Color> mainTexture;
    dd::ObjectRef carBody;
    std::vector<dd::ObjectRef> strengthImage;  ///< one indicator per paint
    dd::ComponentRef<dd::MeshRenderer> carBodyrender;
    std::string clickSound;  ///< clip played on every button
    dd::ComponentRef<dd::AudioSource> audiosource;
    int index = 0;

    void start() override;

    void leftBtnClick();
    void rightBtnClick();
    void selectBtnClick();
    void backtBtnClick();

  private:
    void apply();
    void click();
};

}  // namespace dd::menus
