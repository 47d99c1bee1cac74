#pragma once
// The engine's clocks. Game time counts scaled seconds and stops while the time scale is 0;
// real time always runs. The headless runner advances real time by exactly 1/60 s a frame.

namespace dd {

struct Clock {
    static constexpr double kFixedStep = 0.02;  ///< physics step, seconds of scaled time

    double timeScale = 1.0;          ///< 1 normal, 0 frozen (pause dialogs)
    /// Game time stands still whatever the time scale, while something covers the whole app
    /// (a full-screen ad): the game's own pause dialogs keep their time scale untouched.
    bool held = false;
    double deltaTime = 0.0;          ///< scaled seconds of this frame (0.02 inside a physics step)
    double unscaledDeltaTime = 0.0;  ///< real seconds of this frame
    double time = 0.0;               ///< scaled seconds since start
    double levelLoadTime = 0.0;      ///< value of `time` when the current scene loaded
    double realTime = 0.0;           ///< real seconds since start
    double fixedTime = 0.0;          ///< scaled seconds of physics steps run: fixedSteps × step
    long long fixedSteps = 0;        ///< physics steps run since start
    long long frameCount = 0;        ///< frames begun since start; 0 before the first frame
    bool inFixedStep = false;        ///< true while physics-step moments run

    /// Scaled seconds since the current scene loaded.
    double timeSinceLevelLoad() const { return time - levelLoadTime; }
};

}  // namespace dd
