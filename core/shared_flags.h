#pragma once
// The gameplay scene's shared flags: one set for the whole run of the app, set to these
// values when the program starts and kept across scene loads until a writer changes them.
//
// Each flag belongs to the class that names it in scenes and probes (`UIManager.race`,
// `ViolationDetector.isViolationTrue`, `Arrow.isCamera`); those statics are references into
// this one record, so every writer and reader sees the same value and no layer has to know
// the class of another to reach a flag. All of it lives on the main thread.
#include "core/driver_input.h"

namespace dd::core {

struct SharedFlags {
    DriverInput input;                 ///< UIManager.race, brake, gear, turn, cameraPressed
    bool rewardedVideoLoaded = false;  ///< UIManager.rewardedVideoLoaded
    bool violationPending = false;     ///< ViolationDetector.isViolationTrue
    bool vehicleInPlay = false;        ///< Arrow.isCamera: a vehicle is in play
};

/// The run's one set. A plain object rather than a function, so the owners' statics are
/// bound to its fields as the program loads, before any static initialiser runs.
extern SharedFlags sharedFlags;

}  // namespace dd::core
