/*
 * Redraws the minimap's moving parts each frame: truck marker, destination marker, route dots and
 * traffic light dots. World positions all pass through toMap, which needs the map's current size.
 * The destination step also picks the current task and hands it to drawRoute, which replans at
 * most once a second for an unchanged task. Light colours are read every frame from lamp pointers
 * that findLamps caches, so findLamps has to run before the light loop.
 */
#include "gameplay/minimap.h"

#include <algorithm>
#include <cmath>

#include "gameplay/game_play.h"
#include "gameplay/minimap_route.h"
#include "platform/frame/engine.h"
#include "platform/traffic/traffic_network.h"
#include "platform/object/game_object.h"
#include "platform/base/math.h"
#include "platform/object/type_registry.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/widgets.h"
#include "vehicle/vehicle_control.h"

namespace dd::gameplay {

namespace {

void moveTo(dd::GameObject& marker, glm::vec2 at) {
    if (auto* r = marker.getComponent<dd::RectTransform>())
        r->offset = at;
}

dd::GameObject* lamp(dd::GameObject& head, const char* name) {
    // Searches direct children only and takes the first with this name.
    for (dd::Transform* c : head.transform().children())
        if (c->gameObject().name() == name)
            return &c->gameObject();
    return nullptr;
}

}  // namespace

// Scales world x and z into the map inside its margin, with y flipped because map y grows
// downwards. With the default bounds and margin and a 200 by 200 map, x 300, z 0 gives (12 + 0.5 *
// 176, 200 - 12) = (100, 188), while z 600 gives y 12. Points outside the bounds are not clamped.
glm::vec2 Minimap::toMap(glm::vec3 world, glm::vec2 size) const {
    // At least 1 m each way, so equal or reversed bounds can't cause a division by zero or mirror
    // the map.
    const glm::vec2 span = glm::max(worldMax - worldMin, glm::vec2(1.0f));
    const glm::vec2 f = (glm::vec2(world.x, world.z) - worldMin) / span;
    return {margin + f.x * (size.x - 2 * margin), size.y - margin - f.y * (size.y - 2 * margin)};
}

void Minimap::update() {
    const auto* rect = gameObject().getComponent<dd::RectTransform>();
    const glm::vec2 size = rect ? rect->size : glm::vec2(200.0f);
    if (dd::GameObject* marker = truck.get()) {
        if (vehicle::VehicleControl* vc = GamePlay::vehicleControl(engine())) {
            const dd::Transform& t = vc->gameObject().transform();
            moveTo(*marker, toMap(t.position(), size));
            // The marker's picture points east; a heading of 0 is north, up the map. A z turn
            // of the HUD object turns it anticlockwise on screen, headings go clockwise.
            const float heading = dd::math::toEuler(t.rotation()).y;
            // East (90) gives no turn, north (0) a quarter turn anticlockwise, and south (180) a
            // quarter turn clockwise.
            marker->transform().setRotation(dd::math::fromEuler({0.0f, 0.0f, 90.0f - heading}));
        }
    }
    if (dd::GameObject* marker = destination.get()) {
        // The current task of the level in play, while it is on (none in free mode).
        dd::GameObject* task = nullptr;
        if (GamePlay* play = gamePlay.get(); play && play->currentLevel.get()) {
            const auto& tasks = play->currentLevel.get()->transform().children();
            // The index is checked at both ends before the cast, so a negative or past-the-end
            // index means no task rather than a bad read.
            if (play->currentTaskIndex >= 0 && play->currentTaskIndex < static_cast<int>(tasks.size()) &&
                tasks[static_cast<std::size_t>(play->currentTaskIndex)]->gameObject().activeInHierarchy())
                task = &tasks[static_cast<std::size_t>(play->currentTaskIndex)]->gameObject();
        }
        if (task != nullptr)
            moveTo(*marker, toMap(task->transform().position(), size));
        if (marker->activeSelf() != (task != nullptr))
            marker->setActive(task != nullptr);
        // Called without a task too, so that the old route's dots are switched off.
        drawRoute(task, size);
    }
    findLamps();
    for (const LightDot& light : lights_) {
        if (!light.image)
            continue;
        dd::Color c{0.5f, 0.5f, 0.5f, 1.0f};  // dark: no lamp lit
        // Later checks override earlier ones: with yellow and red both lit, the dot shows red.
        const auto lit = [&](int i) { return light.lamps[i] && light.lamps[i]->activeSelf(); };
        if (lit(0))
            c = {0.15f, 0.85f, 0.3f, 1.0f};
        if (lit(1))
            c = {1.0f, 0.7f, 0.0f, 1.0f};
        if (lit(2))
            c = {0.95f, 0.15f, 0.1f, 1.0f};
        light.image->color = c;
    }
}

void Minimap::findLamps() {
    // Dots and heads pair up by index, and the surplus of the longer list is ignored: 5 dots and 4
    // heads give 4 pairs.
    const std::size_t n = std::min(lightDots.size(), lightHeads.size());
    // The cached image and lamps are raw pointers, reused only while the hierarchy revision and
    // both lists are unchanged. The initial revision of UINT64_MAX makes the first call build the
    // cache.
    bool same = lightsRevision_ == dd::GameObject::hierarchyRevision() && lights_.size() == n;
    for (std::size_t i = 0; same && i < n; ++i)
        same = lights_[i].dot == lightDots[i] && lights_[i].head == lightHeads[i];
    if (same)
        return;
    lights_.assign(n, {});
    for (std::size_t i = 0; i < n; ++i) {
        LightDot& light = lights_[i];
        light.dot = lightDots[i];
        light.head = lightHeads[i];
        dd::GameObject* dot = light.dot.get();
        dd::GameObject* head = light.head.get();
        // A pair lacking its dot, head or image keeps a null image, which makes update skip it.
        light.image = dot && head ? dot->getComponent<dd::Image>() : nullptr;
        if (!light.image)
            continue;
        light.lamps[0] = lamp(*head, "Green");
        light.lamps[1] = lamp(*head, "Yellow");
        light.lamps[2] = lamp(*head, "Red");
    }
    lightsRevision_ = dd::GameObject::hierarchyRevision();
}

void Minimap::drawRoute(const dd::GameObject* task, glm::vec2 size) {
    dd::GameObject* holder = route.get();
    if (!holder)
        return;
    const double now = engine().clock().realTime;
    // A new task, or losing the task, gets past this at once; otherwise the dots stay for a
    // second. The negative start value of routeAt_ forces the first plan.
    if (task == routeTask_.get() && routeAt_ >= 0.0 && now - routeAt_ < 1.0)
        return;
    // The cast only serves to store the reference, which is compared and never used to change the
    // task.
    routeTask_ = const_cast<dd::GameObject*>(task);
    routeAt_ = now;
    std::vector<glm::vec3> dots;
    const vehicle::VehicleControl* vc = GamePlay::vehicleControl(engine());
    // Without a task, vehicle or network, dots stays empty and the loop at the end switches every
    // dot off.
    auto* network = task && vc ? engine().world().findObjectOfType<dd::TrafficNetwork>() : nullptr;
    if (network) {
        const dd::Transform& t = vc->gameObject().transform();
        // A dot every 10 m: about 3 map pixels apart, a dotted line at the map's scale.
        dots = minimap::evenPoints(
            minimap::routeLine(network->lanes(), t.position(), t.forward(), task->transform().position()),
            10.0f, 160);
    }
    const auto& have = holder->transform().children();
    // Dots are pooled: only the shortfall is created and none are destroyed. If 30 exist and 45
    // are needed, 15 are added; a later route of 20 leaves 25 switched off. The 160 limit above
    // also bounds what this loop adds.
    for (std::size_t i = have.size(); i < dots.size(); ++i) {
        dd::GameObject& dot = engine().world().createObject("Dot");
        dot.transform().setParent(&holder->transform(), false);
        auto& r = dot.addComponent<dd::RectTransform>();
        r.anchorMin = r.anchorMax = {0.0f, 0.0f};
        r.size = {4.0f, 4.0f};
        dot.addComponent<dd::Image>().color = routeColor;
    }
    const auto& children = holder->transform().children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        dd::GameObject& dot = children[i]->gameObject();
        const bool on = i < dots.size();
        if (on)
            moveTo(dot, toMap(dots[i], size));
        if (dot.activeSelf() != on)
            dot.setActive(on);
    }
}

// Scene data reaches the fields through these names, so renaming one here must be matched there.
static const dd::Register<Minimap> registerMinimap("Minimap", [](auto& t) {
    t.field("worldMin", &Minimap::worldMin);
    t.field("worldMax", &Minimap::worldMax);
    t.field("margin", &Minimap::margin);
    t.field("truck", &Minimap::truck);
    t.field("destination", &Minimap::destination);
    t.field("gamePlay", &Minimap::gamePlay);
    t.field("lightDots", &Minimap::lightDots);
    t.field("lightHeads", &Minimap::lightHeads);
    t.field("route", &Minimap::route);
    t.field("routeColor", &Minimap::routeColor);
});

}  // namespace dd::gameplay
