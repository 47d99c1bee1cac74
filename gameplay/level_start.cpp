#include "gameplay/level_start.h"

#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/base/math.h"
#include "platform/object/type_registry.h"

namespace dd::gameplay {

namespace {

void put(dd::Engine& engine, const dd::ObjectRef& object, glm::vec3 position, float yaw) {
    if (dd::GameObject* o = object.get())
        engine.place(*o, position, dd::math::fromEuler({0.0f, yaw, 0.0f}));
}

}  // namespace

// The layout is switched on before its vehicle (GamePlay: level, then vehicle), so the
// vehicle's body is made where it is put here.
void LevelStart::onEnable() {
    put(engine(), vehicle, position, yaw);
    put(engine(), waitingVehicle, waitingPosition, waitingYaw);
}

static const dd::Register<LevelStart> registerLevelStart("LevelStart", [](auto& t) {
    t.field("vehicle", &LevelStart::vehicle);
    t.field("position", &LevelStart::position);
    t.field("yaw", &LevelStart::yaw);
    t.field("waitingVehicle", &LevelStart::waitingVehicle);
    t.field("waitingPosition", &LevelStart::waitingPosition);
    t.field("waitingYaw", &LevelStart::waitingYaw);
});

}  // namespace dd::gameplay
