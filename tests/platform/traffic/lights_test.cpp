// Signal lights: the phase program, the active-lamp rule at every physics step, red-light
// zones active exactly during red, scaled time and phase offsets.
#include <map>

#include "platform/frame/engine.h"
#include "platform/render/scene_components.h"
#include "platform/traffic/signal_program.h"
#include "traffic_scene.h"

namespace traffic_test {
namespace {

using dd::traffic::Signal;
using dd::traffic::SignalProgram;

// The cycle is 2 * (12 + 3 + 2) = 34 s, and group 1 runs the same phases 17 s after group 0. At t
// = 29 group 1 is 12 s into its own turn, so its amber begins.
TEST(SignalProgramTest, GroupsTakeTurnsWithAmberAndAllRedBetween) {
    const SignalProgram p{2, 12.0, 3.0, 2.0, 0.0};  // cycle 34 s
    struct Case {
        double t;
        Signal g0, g1;
    };
    // Times on a boundary belong to the phase that starts there: 11.99 is still green, 12.0 is
    // amber. The last row wraps: 3413 s is 100 whole cycles plus 13 s, which is amber for group 0.
    const Case cases[] = {{0.0, Signal::Green, Signal::Red},
                          {11.99, Signal::Green, Signal::Red},
                          {12.0, Signal::Amber, Signal::Red},
                          {14.99, Signal::Amber, Signal::Red},
                          {15.0, Signal::Red, Signal::Red},
                          {16.99, Signal::Red, Signal::Red},
                          {17.0, Signal::Red, Signal::Green},
                          {29.0, Signal::Red, Signal::Amber},
                          {32.5, Signal::Red, Signal::Red},
                          {34.0, Signal::Green, Signal::Red},
                          {34.0 * 100 + 13, Signal::Amber, Signal::Red}};
    for (const Case& c : cases) {
        SCOPED_TRACE("t = " + std::to_string(c.t));
        EXPECT_EQ(p.at(0, c.t), c.g0);
        EXPECT_EQ(p.at(1, c.t), c.g1);
    }
    // At 4 s group 0 has 12 - 4 = 8 s of green left, while group 1 stays red until 17 s, another
    // 13 s.
    EXPECT_DOUBLE_EQ(p.untilChange(0, 4.0), 8.0);
    EXPECT_DOUBLE_EQ(p.untilChange(1, 4.0), 13.0);
}

TEST(SignalProgramTest, AnOffsetStartsPartWayThroughTheCycle) {
    // The offset is added to the time asked for, so t = 8 reads the program at 12 s.
    const SignalProgram p{2, 12.0, 3.0, 2.0, 4.0};
    EXPECT_EQ(p.at(0, 0.0), Signal::Green);
    EXPECT_EQ(p.at(0, 8.0), Signal::Amber);  // 8 s of green were left
    // Starting at 20 s puts group 0 past its amber, which ended at 15 s, and group 1 at 20 - 17 =
    // 3 s into its green.
    const SignalProgram late{2, 12.0, 3.0, 2.0, 20.0};
    EXPECT_EQ(late.at(0, 0.0), Signal::Red);
    EXPECT_EQ(late.at(1, 0.0), Signal::Green);
}

// Records, at every physics step, what each head's lamps and red zone show.
class LampProbe : public dd::Behaviour {
  public:
    // Runs parallel to zones: zones[i] is the red zone of heads[i]. The first two heads must be of
    // different groups, and both lists must be filled before the first fixedUpdate, which indexes
    // them unchecked. The pointers are not owned.
    std::vector<dd::TrafficLightHead*> heads;
    std::vector<dd::GameObject*> zones;
    // badLamps and badZones count per head, so one step can add several; steps and bothOpen go up
    // by one a step at most.
    int steps = 0, badLamps = 0, badZones = 0, bothOpen = 0;
    std::map<Signal, int> stepsShowing[2];
    void fixedUpdate() override {
        ++steps;
        for (std::size_t i = 0; i < heads.size(); ++i) {
            dd::TrafficLightHead& h = *heads[i];
            const bool r = h.red->activeSelf(), y = h.yellow->activeSelf(),
                       g = h.green->activeSelf();
            // Catches a dark head as well as one with two or three lamps lit.
            if (int(r) + int(y) + int(g) != 1)
                ++badLamps;
            // Fails both ways: a zone left on without red, and a red without its zone.
            if (zones[i]->activeSelf() != r)
                ++badZones;
        }
        // Heads N and E are of different groups: they never both let traffic in.
        const bool nOpen = !heads[0]->red->activeSelf(), eOpen = !heads[1]->red->activeSelf();
        // Open means not red, so amber counts too: one group's amber may not overlap the other's
        // green.
        if (nOpen && eOpen)
            ++bothOpen;
        for (int g = 0; g < 2; ++g) {
            dd::TrafficLightHead& h = *heads[static_cast<std::size_t>(g)];
            // Green is what remains when neither red nor amber is lit, so a dark head would be
            // tallied as green here; badLamps is what reveals it.
            const Signal s = h.red->activeSelf()      ? Signal::Red
                             : h.yellow->activeSelf() ? Signal::Amber
                                                      : Signal::Green;
            ++stepsShowing[g][s];
        }
    }
};

class LightsTest : public TrafficScene {
  protected:
    LampProbe& probe() {
        auto& p = world().createObject("Probe").addComponent<LampProbe>();
        // The order matters: N and E come first because the probe takes heads[0] and heads[1] as
        // its two groups.
        for (const char* k : {"N", "E", "S", "W"}) {
            p.heads.push_back(
                object(std::string("/Traffic/J/Head") + k)->getComponent<dd::TrafficLightHead>());
            p.zones.push_back(object(std::string("/Zones/Red") + k));
        }
        return p;
    }
};

TEST_F(LightsTest, OneLampLitAtEveryStepAndTheRedZoneOnExactlyDuringRed) {
    load("Junction4");
    LampProbe& p = probe();
    // This step is not counted by the probe, which is why exactly 3 * 1700 = 5100 steps are
    // expected below.
    step();  // the probe starts
    const int cycleSteps = 34 * 50;
    step(3 * cycleSteps);
    EXPECT_EQ(p.steps, 3 * cycleSteps);
    EXPECT_EQ(p.badLamps, 0);
    EXPECT_EQ(p.badZones, 0);
    EXPECT_EQ(p.bothOpen, 0);
    // Over whole cycles the tallies do not depend on the phase the count began in. Each cycle has
    // 12 s green, 3 s amber and 34 - 15 = 19 s red, which at 50 steps a second over three cycles
    // gives 1800, 450 and 2850.
    for (int g = 0; g < 2; ++g) {
        SCOPED_TRACE("group " + std::to_string(g));
        EXPECT_EQ(p.stepsShowing[g][Signal::Green], 3 * 12 * 50);
        EXPECT_EQ(p.stepsShowing[g][Signal::Amber], 3 * 3 * 50);
        EXPECT_EQ(p.stepsShowing[g][Signal::Red], 3 * 19 * 50);
    }
}

TEST_F(LightsTest, LampsSwitchedOrSwappedByOtherCodeAreSetRightAtTheNextStep) {
    load("Junction4");
    auto* head = object("/Traffic/J/HeadN")->getComponent<dd::TrafficLightHead>();
    // At 5 s the next change is still 7 s away, so a head that set its lamps only on a phase
    // change would leave the wrong ones lit after the next step.
    seconds(5.0);  // green, with nothing to switch for seconds
    ASSERT_EQ(head->shown(), Signal::Green);
    head->green->setActive(false);
    head->red->setActive(true);
    step();
    EXPECT_TRUE(head->green->activeSelf());
    EXPECT_FALSE(head->red->activeSelf());
    // A green lamp of its own, swapped in without a change to the hierarchy.
    dd::GameObject& spare = world().createObject("SpareGreen");
    // Starts switched off, so the final check can pass only if the head itself lights it.
    spare.setActive(false);
    step();
    head->green = spare.ref();
    step();
    EXPECT_TRUE(spare.activeSelf());
}

TEST_F(LightsTest, PauseHoldsThePhaseAndTheOffsetShiftsIt) {
    load("Junction4");
    auto* head = object("/Traffic/J/HeadN")->getComponent<dd::TrafficLightHead>();
    seconds(10.0);
    EXPECT_EQ(head->shown(), Signal::Green);
    engine().setTimeScale(0.0);
    // Had these ten seconds counted, the program would stand near 20 s and the N head would be
    // red. Held at 10 s, it is still green at 11.5 s and amber at 12.5 s.
    for (int i = 0; i < 600; ++i)
        engine().frame(1.0 / 60.0);  // ten real seconds, no game time
    engine().setTimeScale(1.0);
    seconds(1.5);
    EXPECT_EQ(head->shown(), Signal::Green) << "pause must not run the lights";
    seconds(1.0);
    EXPECT_EQ(head->shown(), Signal::Amber);

    // The same junction shifted to 15.5 s into its cycle: all red, then the E-W green.
    auto* controller = object("/Traffic/J")->getComponent<dd::TrafficLightController>();
    // Elapsed time plus offset gives the place in the cycle, so subtracting the elapsed time lands
    // on 15.5 s wherever the test has got to. That lies in the all-red gap from 15 to 17 s, and
    // two seconds later the E-W green has begun.
    controller->offset = static_cast<float>(15.5 - controller->elapsed());
    step();
    EXPECT_EQ(head->shown(), Signal::Red);
    auto* east = object("/Traffic/J/HeadE")->getComponent<dd::TrafficLightHead>();
    EXPECT_EQ(east->shown(), Signal::Red);
    seconds(2.0);
    EXPECT_EQ(east->shown(), Signal::Green);
}

TEST_F(LightsTest, LampsGlowAndTheHeadPrefabStartsWithOneLampLit) {
    load("Junction4");
    dd::GameObject* lamp = object("/Traffic/J/HeadN/Green");
    ASSERT_NE(lamp, nullptr);
    auto* mesh = lamp->getComponent<dd::MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->unlit);
    EXPECT_TRUE(lamp->activeSelf());
    // The N head belongs to the group whose green opens the cycle, so its red lamp must be off at
    // the start.
    EXPECT_FALSE(object("/Traffic/J/HeadN/Red")->activeSelf());
}

}  // namespace
}  // namespace traffic_test
