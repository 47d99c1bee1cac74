#pragma once
// Probe items of the headless runner, read from the running game:
//   "/Canvas/Timer"                      the object's active flag and, where it has them,
//                                        its text, sprite and colour
//   "/Vehicles/FuelTruck:VehicleControl.speed"   a component field
//   "pref:LevelID"                       a stored preference (null when missing)
//   "static:UIManager.gear"              a registered static
//   "position:/Vehicles/FuelTruck"       the object's world position [x, y, z]
// An item that names nothing reads as null.
#include <nlohmann/json.hpp>
#include <string>

namespace dd {
class Engine;
}

namespace dd::app {

/// The value of one probe item.
nlohmann::json probeValue(Engine& engine, const std::string& item);

}  // namespace dd::app
