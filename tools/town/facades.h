#pragma once
// The look of a building's shell: windows in rows, a shop front on the ground floor, a
// cornice and a roof. Only drawn parts (no colliders): the building's own box stays the solid.
#include <string>

#include "tools/town/objects.h"

namespace town {

/// How a building looks, chosen from its name so that the same town always looks the same
/// and a change to one building does not change the others.
struct Facade {
    enum class Roof { Flat, Gabled, Hipped } roof = Roof::Flat;
    bool shopFront = false;      ///< a glazed ground floor with an awning and a sign band
    float windowWidth = 1.4f;    ///< metres
    float windowSpacing = 3.0f;  ///< centre to centre along a wall, metres
    float windowHeight = 0.45f;  ///< share of a floor's height
    std::string glass = "#3b5670";
    std::string trim = "#e8e4da";    ///< cornice, eaves and the canopy over the door
    std::string accent = "#b03a2e";  ///< awning and sign band
    bool rooftopBox = false;         ///< a plant room or water tank on a flat roof
};

/// The look of the building called `name` with this many floors.
Facade facadeFor(const std::string& name, int floors);

/// Adds to `b` (a building in its local frame: origin at the middle of its footprint, +z
/// toward the street, size.x along it) the windows, the shop front or door, the cornice and
/// the roof of `look`.
void addFacade(Json& b, glm::vec3 size, int floors, const std::string& roof, const Facade& look);

}  // namespace town
