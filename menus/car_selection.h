#pragma once
// The free-mode truck choice: one of the four trucks on show under "Main Camera", turning,
// stepped with next and previous (no wrap-around); each truck has a card of its figures under
// "Specs". Select starts free driving in "FreeMode2" with the truck on show.
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd::menus {

class CarSelection : public dd::Behaviour {
  public:
    int carID = 1;                   ///< truck on show, 1..4
    float carRotationSpeed = 90.0f;  ///< degrees per second of game time
    dd::ObjectRef LoadingPanel;

    void start() override;
    void update() override;

    /// Shows truck carID and stores it as the free-mode truck; puts the game in free mode.
    void SetDefaultCar();
    /// Turns the truck on show about its own vertical axis.
    void RotateCar();
    void OnNext();
    void OnPrev();
    void OnSpecsClicked();
    void OnCrossedBtnClicked();
    void OnBack();
    void OnSelect();
    /// Opens the paint screen.
    void OnPaint();

  private:
    void showChanged(int previousChild);
};

}  // namespace dd::menus
