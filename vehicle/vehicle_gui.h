#pragma once
// The gauges of the vehicle in play: tachometer and speedometer needles, speed and gear
// read-outs and the boost bar. On the vehicle object, next to its VehicleControl.
#include <string>

#include "platform/base/color.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd {
class Image;
class Text;
}  // namespace dd
namespace dd::core {
struct DriverInput;
}

namespace dd::vehicle {

class VehicleGUI : public dd::Behaviour {
  public:
    dd::ComponentRef<dd::Image> tachometerNeedle;
    /// Needle of the speedometer dial ("2D/GamePlay/Speedometer"), turned by km/h; optional.
    dd::ComponentRef<dd::Image> speedometerNeedle;
    dd::ComponentRef<dd::Image> barShiftGUI;
    dd::ComponentRef<dd::Text> speedText;
    dd::ComponentRef<dd::Text> GearText;
    int gearst = 0;             ///< copy of the vehicle's currentGear
    float thisAngle = -150.0f;  ///< needle angle, degrees

    /// Shows the gauges with the run's driver input.
    void update() override;
    /// The gauges of this frame; the gear read-out of a (nearly) standing vehicle shows the
    /// gear chosen in `input`.
    void show(const core::DriverInput& input);
};

struct GearReadout {
    std::string text;
    Color color;
};
/// Moving: the gear number green going forward, "R" red otherwise. (Nearly) standing, in
/// white, the gear the driver has chosen on the HUD (`chosen`: -1 neutral, 0 reverse, 1 … 6):
/// its number, "R" or "N", so a truck waiting in first reads "1", not neutral.
GearReadout gearReadout(int gear, float speed, int chosen);
/// Needle angle in degrees: clamp(rpm / 20 - 175, -180, 90).
float needleAngle(float motorRPM);
/// Speedometer needle angle in degrees, counter-clockwise from pointing right: 225 at 0 km/h
/// down to -45 at 60 km/h and beyond, as the dial's scale is drawn. `speed` is the
/// controller's (2.7 × metres per second), shown as 3.6 × metres per second.
float speedometerAngle(float speed);

}  // namespace dd::vehicle
