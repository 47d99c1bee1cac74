/*
 * Builds the text of a truck's card once, in start, and writes it to the label. Component figures
 * are looked up by type and field name through the type registry, so this code needs no header of
 * the truck's components. The top speed comes from a JSON file that is read on first use and kept
 * for the rest of the run. A figure that cannot be found drops its own line and leaves the others
 * in place.
 */
#include "menus/truck_spec_card.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/base/log.h"
#include "platform/base/paths.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/widgets.h"

namespace dd::menus {

namespace {

using json = nlohmann::json;

// A field of a component on the truck's root, as scene data; null when there is none.
json fieldOf(const dd::GameObject& o, const char* type, const char* field) {
    // Each lookup depends on the one before it; an unknown type, a component the truck lacks or an
    // unknown field all end in a null json, which the callers' type checks turn away.
    const dd::TypeInfo* info = dd::TypeRegistry::instance().find(type);
    const dd::Component* c = info ? o.getComponent(*info) : nullptr;
    const dd::FieldInfo* f = c ? c->type().field(field) : nullptr;
    return f ? f->read(*c) : json();
}

// Rounds to the nearest whole number, halves away from zero: 7.5 gives "8".
std::string whole(double v) {
    return std::to_string(static_cast<long long>(std::lround(v)));
}

}  // namespace

double measuredTopSpeed(const std::string& truckName) {
    // Initialised by the first call and shared by all cards, so later changes to the file are not
    // seen until the program restarts.
    static const json figures = [] {
        std::string error;
        auto parsed =
            dd::SceneLoader::parseFile(dd::paths::scenesDir() + "/truck_figures.json", error);
        if (!parsed) {
            dd::log::error("Truck figures: " + error);
            // With an empty object every later lookup answers -1, and the error is logged only
            // once.
            return json::object();
        }
        return *parsed;
    }();
    // The contains test must come first, because operator[] on a const json may not be used with a
    // key that is absent.
    const json* entry = figures.contains(truckName) ? &figures[truckName] : nullptr;
    if (!entry || !entry->contains("topSpeed") || !(*entry)["topSpeed"].is_number())
        return -1.0;
    return (*entry)["topSpeed"].get<double>();
}

std::string TruckSpecCard::describe() const {
    const dd::GameObject* t = truck.get();
    // With no truck bound the card shows just its title.
    if (!t)
        return title;
    std::string out = title.empty() ? t->name() : title;
    // The mass is divided by 1000 to give tonnes, so 7500 reads as "8 t" after rounding.
    if (const json mass = fieldOf(*t, "Rigidbody", "mass"); mass.is_number())
        out += "\nMass: " + whole(mass.get<double>() / 1000.0) + " t";
    const json setting = fieldOf(*t, "VehicleControl", "carSetting");
    if (setting.is_object() && setting.contains("carPower"))
        out += "\nPower: " + whole(setting["carPower"].get<double>());
    const json wheels = fieldOf(*t, "VehicleControl", "carWheels");
    if (wheels.is_object() && wheels.contains("wheels")) {
        // An axle flag that is absent counts as not driven.
        const bool front = wheels["wheels"].value("frontWheelDrive", false);
        const bool back = wheels["wheels"].value("backWheelDrive", false);
        out += std::string("\nDrive: ") + (front && back ? "all wheels"
                                           : front       ? "front wheels"
                                           : back        ? "rear wheels"
                                                         : "none");
    }
    if (setting.is_object() && setting.contains("gears") && setting["gears"].is_array()) {
        int forward = 0;
        // Only ratios above zero count as forward gears: the list -10, 0, 9, 6 gives "2 +
        // reverse".
        for (const json& g : setting["gears"])
            forward += g.is_number() && g.get<double>() > 0.0 ? 1 : 0;
        out += "\nGears: " + std::to_string(forward) + " + reverse";
    }
    // The key is the object's name, not the title the player reads, so renaming the truck object
    // loses this line. A speed of 20 m/s shows as 72 km/h.
    if (const double top = measuredTopSpeed(t->name()); top > 0.0)
        out += "\nTop speed: " + whole(top * 3.6) + " km/h";
    return out;
}

void TruckSpecCard::start() {
    if (dd::GameObject* o = label.get())
        if (auto* text = o->getComponent<dd::Text>())
            text->text = describe();
}

static const dd::Register<TruckSpecCard> registerTruckSpecCard("TruckSpecCard", [](auto& t) {
    t.field("truck", &TruckSpecCard::truck);
    t.field("label", &TruckSpecCard::label);
    t.field("title", &TruckSpecCard::title);
});

}  // namespace dd::menus
