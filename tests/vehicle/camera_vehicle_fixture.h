#pragma once
// A headless engine with one vehicle whose VehicleControl fields the test sets by name
// (through the registry, so the real controller is used once it is registered; until then a
// stand-in with the same fields).
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"

namespace dd::test {

struct VehicleStandIn : Behaviour {
    float speed = 0, motorRPM = 0, powerShift = 0;
    int currentGear = -1;
};

class NoRefs : public FieldContext {
  public:
    void resolveObject(const std::string&, std::function<void(GameObject*)>) override {}
    void resolveComponent(const std::string&, const TypeInfo&,
                          std::function<void(Component*)>) override {}
};

class VehicleFixture {
  public:
    VehicleFixture() {
        log::setStderr(false);
        if (TypeRegistry::instance().find("VehicleControl") == nullptr) {
            static Register<VehicleStandIn> standIn("VehicleControl", [](auto& t) {
                t.field("speed", &VehicleStandIn::speed);
                t.field("motorRPM", &VehicleStandIn::motorRPM);
                t.field("powerShift", &VehicleStandIn::powerShift);
                t.field("currentGear", &VehicleStandIn::currentGear);
            });
        }
        EngineOptions o;
        o.prefsFile =
            (std::filesystem::temp_directory_path() / "dd_vehicle_fixture.sqlite").string();
        engine = std::make_unique<Engine>(o);
        vehicle = &engine->world().createObject("Truck");
        control = vehicle->addComponent(*TypeRegistry::instance().find("VehicleControl"));
    }
    ~VehicleFixture() { log::setStderr(true); }

    /// Sets a field of the vehicle's controller by name.
    void set(const char* field, double value) {
        NoRefs ctx;
        ASSERT_TRUE(control->type().field(field)->write(*control, value, ctx).empty()) << field;
    }
    void frame() { engine->frame(1.0 / 60.0); }

    std::unique_ptr<Engine> engine;
    GameObject* vehicle = nullptr;
    Component* control = nullptr;
};

}  // namespace dd::test
