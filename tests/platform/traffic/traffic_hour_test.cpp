// Long runs: an hour of game time with 40 AI cars circulating through the signalised
// junction, half an hour of 25 through the give-way junction. No two cars ever overlap, none
// is stuck for good, and every one is still getting somewhere at the end.
#include <cmath>

#include "traffic_scene.h"

namespace traffic_test {
namespace {

// Footprint of a car in the ground plane: centre, unit heading, half length and half width.
struct Footprint {
    glm::vec2 c, f;
    float hl, hw;
};

bool overlap(const Footprint& a, const Footprint& b) {
    const glm::vec2 d = b.c - a.c;
    const float reach = std::sqrt(a.hl * a.hl + a.hw * a.hw) + std::sqrt(b.hl * b.hl + b.hw * b.hw);
    if (glm::dot(d, d) > reach * reach)
        return false;
    // Separating axes: each box's heading and side.
    const glm::vec2 axes[4] = {a.f, {-a.f.y, a.f.x}, b.f, {-b.f.y, b.f.x}};
    for (glm::vec2 ax : axes) {
        auto radius = [&](const Footprint& p) {
            return p.hl * std::abs(glm::dot(p.f, ax)) +
                   p.hw * std::abs(glm::dot(glm::vec2(-p.f.y, p.f.x), ax));
        };
        if (std::abs(glm::dot(d, ax)) > radius(a) + radius(b))
            return false;
    }
    return true;
}

// Counts, after every physics step, the pairs of AI cars whose bodies began to overlap.
class ContactProbe : public dd::Behaviour {
  public:
    const dd::traffic::TrafficSim* sim = nullptr;
    int contacts = 0;
    std::vector<char> touching;
    void fixedUpdate() override {
        const auto& cars = sim->cars();
        const std::size_t n = cars.size();
        touching.resize(n * n, 0);
        std::vector<Footprint> fp(n);
        for (std::size_t i = 0; i < n; ++i) {
            glm::vec3 c, f;
            sim->pose(cars[i], c, f);
            fp[i] = {{c.x, c.z},
                     glm::normalize(glm::vec2(f.x, f.z)),
                     0.5f * cars[i].length,
                     0.5f * cars[i].width};
        }
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = i + 1; j < n; ++j) {
                const bool now = overlap(fp[i], fp[j]);
                if (now && !touching[i * n + j]) {
                    ++contacts;
                    if (contacts <= 5)
                        ADD_FAILURE()
                            << "cars " << i << " and " << j << " touch at " << sim->time()
                            << " s (lanes " << cars[i].path[0] << ", " << cars[j].path[0] << ")";
                }
                touching[i * n + j] = now;
            }
        }
    }
};

// Runs `population` cars on a fixture for `seconds` of game time (five physics steps a frame,
// headless) and checks that no two ever touched, none stood still for a minute (which would
// have respawned it) and each drove at least 50 m in the last five minutes; returns the
// average distance driven, metres.
double circulate(const std::string& fixture, int population, double seconds) {
    struct Scene : TrafficScene {
        void TestBody() override {}
    } scene;
    scene.load(fixture, population);
    const auto& sim = scene.sim();
    EXPECT_EQ(sim.cars().size(), static_cast<std::size_t>(population));
    auto& probe = scene.world().createObject("Probe").addComponent<ContactProbe>();
    probe.sim = &sim;
    const int stepsPerFrame = 5;
    auto run = [&](double s) {
        const int frames = static_cast<int>(s / (stepsPerFrame * dd::Clock::kFixedStep) + 0.5);
        for (int i = 0; i < frames; ++i)
            scene.engine().frame(stepsPerFrame * dd::Clock::kFixedStep);
    };
    run(seconds - 300.0);
    std::vector<double> before;
    for (const auto& c : sim.cars())
        before.push_back(c.travelled);
    run(300.0);
    EXPECT_NEAR(sim.time(), seconds, 0.5);
    EXPECT_EQ(probe.contacts, 0);
    EXPECT_EQ(sim.respawns(), 0) << "no car stood still for a minute";
    double total = 0.0;
    for (const auto& c : sim.cars()) {
        EXPECT_GT(c.travelled - before[static_cast<std::size_t>(c.id)], 50.0)
            << "car " << c.id << " drove on in the last five minutes";
        total += c.travelled;
    }
    return total / static_cast<double>(population);
}

TEST(TrafficHourTest, FortyCarsForAnHourThroughTheLightsNeverTouchAndNeverJam) {
    EXPECT_GT(circulate("Junction4", 40, 3600.0), 5000.0) << "an average car covers 5 km";
}

TEST(TrafficHourTest, TwentyFiveCarsForHalfAnHourAtTheGiveWayJunction) {
    EXPECT_GT(circulate("TJunction", 25, 1800.0), 2500.0);
}

}  // namespace
}  // namespace traffic_test
