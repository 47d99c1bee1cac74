// Drives each of the four trucks on flat ground through the real controller with HUD input
// and prints what a driver would feel: rest to 90 % of top speed, top speed, stopping
// distance with the brake, turning-circle diameter and largest roll at full lock, and drift
// over 10 s standing with the accelerator released. On slopes facing uphill: how far the
// truck slides in 10 s parked with the brake held (3, 8, 12 and 15 %), and how far it climbs
// in 10 s pulling away from rest in gear 1 (5, 8 and 12 %; negative: it rolls back).
// Run: build/default/bench/bench_truck_drive [--write scenes/truck_figures.json]
// With --write it also stores each truck's top speed (m/s) for the free-mode spec cards.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "gameplay/ui_manager.h"
#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "vehicle/vehicle_control.h"

using namespace dd::vehicle;
using namespace dd::gameplay;

namespace {

struct Figures {
    double t90 = -1, top = 0, stop = -1, circle = 0, roll = 0, drift = 0;
    double topAllGears = 0;         // m/s, shifting up near the shift-up revs through every gear
    double hold[4] = {0, 0, 0, 0};  // cm in 10 s, on the grades of kHoldGrades
    double climb[3] = {0, 0, 0};    // m in 10 s, on the grades of kClimbGrades
};

constexpr float kHoldGrades[4] = {0.03f, 0.08f, 0.12f, 0.15f};
constexpr float kClimbGrades[3] = {0.05f, 0.08f, 0.12f};

class Track {
  public:
    // grade: rise over run of the road along +z (the truck faces uphill).
    explicit Track(const std::string& prefab, float grade = 0.0f) : engine_(options()) {
        dd::log::setStderr(std::getenv("TRUCK_LOG") != nullptr);
        dd::GameObject& ground = engine_.world().createObject("Road");
        ground.setTag("Road");
        // A triangle pair: Bullet's ray tests lose precision on very large boxes.
        auto& mesh = ground.addComponent<dd::MeshCollider>();
        const float lo = -4000.0f * grade, hi = 4000.0f * grade;
        mesh.vertices = {
            {-4000, lo, -4000}, {4000, lo, -4000}, {4000, hi, 4000}, {-4000, hi, 4000}};
        mesh.triangles = {0, 2, 1, 0, 3, 2};
        truck_ = engine_.world().instantiate(prefab);
        if (truck_ != nullptr) {
            vc_ = truck_->getComponent<VehicleControl>();
            rb_ = truck_->getComponent<dd::Rigidbody>();
        }
        UIManager::ResetStaticVariables();
    }
    bool ok() const { return vc_ != nullptr && rb_ != nullptr; }
    void run(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds * 60.0));
        for (int i = 0; i < frames; ++i) {
            engine_.frame(1.0 / 60.0);
            sample();
        }
    }
    void gearOne() {
        UIManager::gear = 1;
        vc_->ShiftUp(UIManager::gear);
    }
    // One gear up as a driver shifts: the HUD's gear, then the shift request.
    void gearUp() {
        UIManager::gear = vc_->currentGear + 1;
        vc_->ShiftUp(UIManager::gear);
    }
    glm::vec3 position() const { return truck_->transform().position(); }
    float speed() const { return glm::length(rb_->velocity()); }
    dd::Engine& engine() { return engine_; }
    VehicleControl* vc() { return vc_; }
    // Largest roll (degrees) and the extent of the path since the last reset.
    float maxRoll = 0;
    glm::vec2 lo{1e9f}, hi{-1e9f};
    void resetPath() {
        lo = glm::vec2(1e9f);
        hi = glm::vec2(-1e9f);
    }

  private:
    static dd::EngineOptions options() {
        dd::EngineOptions o;
        o.prefsFile = (std::filesystem::temp_directory_path() / "dd_truck_drive.sqlite").string();
        return o;
    }
    void sample() {
        const glm::vec3 right = truck_->transform().right();
        maxRoll =
            std::max(maxRoll, std::fabs(glm::degrees(std::asin(std::clamp(right.y, -1.0f, 1.0f)))));
        const glm::vec3 p = position();
        lo = glm::min(lo, glm::vec2(p.x, p.z));
        hi = glm::max(hi, glm::vec2(p.x, p.z));
    }
    dd::Engine engine_;
    dd::GameObject* truck_ = nullptr;
    VehicleControl* vc_ = nullptr;
    dd::Rigidbody* rb_ = nullptr;
};

Figures measure(const std::string& prefab) {
    Figures f;
    {  // Through the gears: shift up whenever the truck stops gaining speed in its gear.
        Track t(prefab);
        if (t.ok()) {
            t.run(2.0);
            t.gearOne();
            UIManager::race = 1;
            const int topGear = static_cast<int>(t.vc()->carSetting.gears.size()) - 1;
            float lastSecond = 0.0f;
            for (int i = 1; i <= 180 * 60; ++i) {
                t.run(1.0 / 60.0);
                f.topAllGears = std::max<double>(f.topAllGears, t.speed());
                if (i % 60 != 0)
                    continue;
                if (t.speed() - lastSecond < 0.05f && t.vc()->currentGear < topGear)
                    t.gearUp();
                lastSecond = t.speed();
            }
            if (std::getenv("TRUCK_LOG"))
                std::fprintf(stderr, "through the gears: gear %d at %.2f m/s\n",
                             t.vc()->currentGear, t.speed());
            UIManager::race = 0;
        }
    }
    {  // Accelerate in first gear, then brake.
        Track t(prefab);
        if (!t.ok()) {
            return f;
        }
        t.run(2.0);
        t.gearOne();
        UIManager::race = 1;
        std::vector<float> speeds;
        for (int i = 0; i < 40 * 60; ++i) {
            t.run(1.0 / 60.0);
            speeds.push_back(t.speed());
            if (std::getenv("TRUCK_LOG") && i % 60 == 0) {
                std::fprintf(
                    stderr, "t=%d v=%.2f gear=%d rpm=%.0f y=%.3f wheels=%zu grounded=%d\n", i / 60,
                    t.speed(), t.vc()->currentGear, t.vc()->motorRPM, t.position().y,
                    t.vc()->wheels.size(),
                    t.vc()->wheels.empty() ? -1 : (int)t.vc()->wheels[0].collider->isGrounded());
            }
        }
        for (float s : speeds) {
            f.top = std::max<double>(f.top, s);
        }
        for (std::size_t i = 0; i < speeds.size(); ++i) {
            if (speeds[i] >= 0.9 * f.top) {
                f.t90 = static_cast<double>(i + 1) / 60.0;
                break;
            }
        }
        UIManager::race = 0;
        UIManager::brake = true;
        const glm::vec3 from = t.position();
        for (int i = 0; i < 30 * 60 && t.speed() > 0.05f; ++i) {
            t.run(1.0 / 60.0);
        }
        f.stop = glm::length(t.position() - from);
        UIManager::brake = false;
    }
    {  // Full lock with the accelerator held.
        Track t(prefab);
        t.run(2.0);
        t.gearOne();
        UIManager::race = 1;
        t.engine().input().setHorizontal(1.0f);
        t.run(20.0);
        t.resetPath();
        t.maxRoll = 0;
        t.run(20.0);
        f.circle = std::max(t.hi.x - t.lo.x, t.hi.y - t.lo.y);
        f.roll = t.maxRoll;
        UIManager::race = 0;
    }
    {  // Standing still, accelerator released.
        Track t(prefab);
        t.run(3.0);
        const glm::vec3 from = t.position();
        t.run(10.0);
        f.drift = glm::length(t.position() - from);
    }
    for (int g = 0; g < 4; ++g) {  // Parked uphill with the brake held.
        Track t(prefab, kHoldGrades[g]);
        t.run(0.1);  // standing with the accelerator released, then the brake held
        UIManager::brake = true;
        t.run(2.9);
        const glm::vec3 from = t.position();
        t.run(10.0);
        f.hold[g] = glm::length(t.position() - from) * 100.0;
        UIManager::brake = false;
    }
    for (int g = 0; g < 3; ++g) {  // Pulling away uphill: brake let go, gear 1, accelerator.
        Track t(prefab, kClimbGrades[g]);
        t.run(0.1);
        UIManager::brake = true;
        t.run(2.9);
        const glm::vec3 from = t.position();
        UIManager::brake = false;
        t.gearOne();
        UIManager::race = 1;
        t.run(10.0);
        f.climb[g] = t.position().z - from.z;
        UIManager::race = 0;
    }
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string write = argc == 3 && std::string(argv[1]) == "--write" ? argv[2] : "";
    nlohmann::ordered_json figures = nlohmann::ordered_json::object();
    std::printf("%-15s %8s %9s %9s %9s %8s %9s | %29s | %23s\n", "truck", "t90 (s)", "top(m/s)",
                "stop (m)", "circle(m)", "roll(°)", "drift(cm)", "braked slide (cm/10 s)",
                "climb (m/10 s)");
    std::printf("%-15s %8s %9s %9s %9s %8s %9s | %6s %6s %7s %7s | %7s %7s %7s\n", "", "", "", "",
                "", "", "", "3 %", "8 %", "12 %", "15 %", "5 %", "8 %", "12 %");
    for (const char* name : {"TruckLoader", "CarTransporter", "FuelTruck", "DumperTruck"}) {
        const Figures f = measure(std::string("prefabs/") + name);
        std::printf(
            "%-15s %8.2f %9.2f %9.2f %9.2f %8.2f %9.3f | %6.1f %6.1f %7.1f %7.1f | %7.2f %7.2f "
            "%7.2f\n",
            name, f.t90, f.top, f.stop, f.circle, f.roll, f.drift * 100.0, f.hold[0], f.hold[1],
            f.hold[2], f.hold[3], f.climb[0], f.climb[1], f.climb[2]);
        std::printf("%-15s top speed through the gears: %.2f m/s\n", "", f.topAllGears);
        figures[name] = {{"topSpeed", std::round(f.topAllGears * 100.0) / 100.0}};
    }
    if (!write.empty()) {
        std::ofstream out(write);
        out << "// Measured by bench_truck_drive --write: top speed in m/s on flat ground, from\n"
               "// rest with the accelerator held for 180 s, shifting up whenever it stops gaining "
               "speed.\n"
            << figures.dump(1) << "\n";
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", write.c_str());
            return 1;
        }
    }
    return 0;
}
