// Prints each career level's route as the town plan gives it, measured on the plan's road
// model: its length, the junctions, turns and lights on it, and a careful drive's time at
// 25 and 35 km/h against the level's budget. `build/default/tool_level_report [PLAN]`.
#include <cstdio>
#include <string>

#include "tools/town/plan.h"

int main(int argc, char** argv) {
    const std::string file = argc > 1 ? argv[1] : "scenes/town_plan.json";
    std::string error;
    const auto plan = town::loadPlan(file, error);
    if (!plan) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("level  legs  length_m  junctions  turns  lights  budget_s  at25_s  at35_s  spare_at25\n");
    int worst = 100;
    for (std::size_t k = 0; k < plan->levels.size(); ++k) {
        const auto route = town::routeOf(*plan, plan->levels[k]);
        const float budget = town::kBudget[k];
        const float slow = route.estimate(25.0f), fast = route.estimate(35.0f);
        const int spare = static_cast<int>(100.0f * (1.0f - slow / budget));
        worst = std::min(worst, spare);
        std::printf("%5zu  %4zu  %8.0f  %9d  %5d  %6d  %8.0f  %6.0f  %6.0f  %9d%%\n", k + 1,
                    route.legs.size(), route.length(), route.junctions(), route.turns(),
                    route.lights(), budget, slow, fast, spare);
    }
    std::printf("estimate: distance at the speed + 15 s a light + 4 s a turn + 10 s a hand-over\n");
    std::printf("least spare at 25 km/h: %d%% (35%% needed)\n", worst);
    return worst >= 35 ? 0 : 1;
}
