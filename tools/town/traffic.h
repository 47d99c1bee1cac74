#pragma once
// The traffic of the gameplay scenes, in the traffic simulation's scene data: one lane each
// way on every road, a turn path for every way through every junction (no U-turns), stop
// lines tied to the light heads of the signalised approaches and give-way lines on the
// stems of the T-junctions, the AI population, and the scripted group of the traffic
// starter on the ring road.
#include "tools/town/objects.h"
#include "tools/town/plan.h"

namespace town {

/// Path of the object that carries a junction's `TrafficJunction`: the signalised ones are
/// under "/Signals" (with their light controller), the others under "/Traffic/Junctions".
std::string junctionPath(const Junction& j);

/// Appends "/Traffic" (network, junctions, lanes), "/ScriptedTraffic" and "/Paths".
void addTraffic(Json& objects, const Plan& plan);

}  // namespace town
