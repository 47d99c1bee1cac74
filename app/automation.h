#pragma once
// What --script, --trace and --seconds do, the same in the windowed game and the headless
// runner: the script is played into the engine's input at the start of each frame, as the
// devices feed it; the game's log and events go to the trace; the run ends after --seconds
// (headless: that many seconds of whole 1/60 s frames; windowed: of real time), or, with a
// script and no --seconds, once its last line has been played.
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "app/options.h"
#include "app/script.h"

namespace dd {
class Engine;
}

namespace dd::app {

class ScriptPlayer;

class Automation {
  public:
    Automation() = default;
    Automation(const Automation&) = delete;
    Automation& operator=(const Automation&) = delete;

    /// Reads --script and opens --trace; false, after a message on stderr, when one of the
    /// files cannot be read or written.
    bool open(const Options& options);
    /// Starts playing into the engine. The player goes after the systems already there (the
    /// window), so a scripted input wins over the devices' in the same frame. From here on
    /// the engine writes the trace, and the log goes into it too; the trace closes with the
    /// engine.
    ScriptPlayer& attach(Engine& engine);
    /// --seconds have run (checked before each frame).
    bool timeUp(const Engine& engine) const;
    /// Without --seconds: the script's last line has been played (checked after each frame).
    bool scriptDone() const;
    /// Stops sending the log to the trace (before the engine goes).
    void stop();

  private:
    std::vector<ScriptAction> script_;
    bool scripted_ = false;
    bool headless_ = false;
    std::optional<double> seconds_;
    ScriptPlayer* player_ = nullptr;
    std::unique_ptr<std::ostream> traceFile_;  ///< opened by open(), handed to the engine
    Engine* engine_ = nullptr;                 ///< attached to, until stop()
};

}  // namespace dd::app
