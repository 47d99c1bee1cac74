#pragma once
// Scripts for the headless runner: JSON lines of timed inputs, each with `t` (real seconds
// since start, never decreasing) and one action:
//   click / press / release  a UI button by object name
//   key / keydown / keyup    a key by name ("C", "Escape", "PageUp", "LeftShift", ...)
//   steer                    the steering axis and tilt, -1..1, from now on
//   tap                      a pointer down and up at [x, y] in screen fractions (the
//                            button there is pressed and released, as by a finger)
//   focus                    false: the app is paused; true: resumed
//   call                     "Type.Operation" on the first active component of that type,
//                            with "arg" (an object path, a number or a string)
//   place                    an object path, with "position" [x, y, z] and "yaw" degrees
//   probe                    a list of items whose values go to the trace
//   ad                       "close": closes the full-screen ad on screen (a rewarded one
//                            earns nothing); "reward": watches it to the end, then closes it
//   quit                     true
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame/input.h"

namespace dd::app {

struct ScriptAction {
    enum class Kind {
        Click,
        Press,
        Release,
        Key,
        KeyDown,
        KeyUp,
        Steer,
        Tap,
        Focus,
        Call,
        Place,
        Probe,
        Ad,
        Quit
    };
    Kind kind = Kind::Quit;
    double t = 0.0;
    int line = 0;      ///< 1-based line in the script file
    std::string name;  ///< button, object path or "Type.Operation"
    Key key = Key::A;
    double number = 0.0;    ///< steer value
    bool flag = false;      ///< focus
    glm::vec2 point{0.0f};  ///< tap
    nlohmann::json arg;     ///< call argument (null for none)
    std::optional<glm::vec3> position;
    std::optional<double> yaw;
    std::vector<std::string> items;  ///< probe
};

/// Parses a script file. On an unreadable file or a malformed line returns nullopt and sets
/// `error` to a message naming the file or the line.
std::optional<std::vector<ScriptAction>> loadScript(const std::string& file, std::string& error);
/// Parses script text (`source` names it in errors).
std::optional<std::vector<ScriptAction>> parseScript(const std::string& text,
                                                     const std::string& source, std::string& error);

}  // namespace dd::app
