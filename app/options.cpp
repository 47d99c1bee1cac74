/*
 * Turns the argument list into one Options value, or into an error message and no options, and
 * holds the help and version texts. One pass from left to right checks each flag and its own
 * value, with the value taken from the argument after the flag. Rules that need the finished set
 * of flags wait until the pass is over, so they hold whatever order the flags came in. The first
 * problem found ends the parsing. Repeating a flag that takes a value replaces the earlier value.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

namespace dd::app {

namespace {

// The headless runner counts --seconds in whole frames (a long long); a year of frames is far
// past any run and far inside that range.
constexpr double kMaxSeconds = 365.0 * 24 * 3600;
constexpr int kMaxFps = 1000;

// A value of digits only is a build index and must fit one; any other value is a scene name.
bool isSceneNameOrIndex(const std::string& value) {
    // A minus sign or a dot is not a digit, so "-1" and "1.5" count as names here. An empty string
    // holds no other character either and falls through to the number check, which refuses it.
    if (value.find_first_not_of("0123456789") != std::string::npos)
        return true;  // a name
    std::size_t index = 0;
    // from_chars reports a number too large for the type instead of wrapping it round, so an
    // overlong run of digits is refused and does not become some other index.
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), index);
    return ec == std::errc() && end == value.data() + value.size();
}

}  // namespace

// The help is a table kept by hand, and parseOptions does not read it. A new flag needs a row here
// as well as a branch there.
std::string usage() {
    struct Flag {
        const char* flag;
        const char* what;
    };
    struct Group {
        const char* title;
        std::vector<Flag> flags;
    };
    static const Group groups[] = {
        {"Playing",
         {{"--level N", "play career level N (1 to 10) straight away"},
          {"--scene NAME|INDEX", "start at this scene (default: build index 0, the splash)"},
          {"--fullscreen", "start fullscreen, and remember it"},
          {"--windowed", "start in a window, and remember it"},
          {"--fps N", "cap the frame rate at N a second (0: vsync, the default)"},
          {"--prefs FILE", "keep progress and settings in FILE"}}},
        {"Automation and tests",
         {{"--headless", "run without a window or sound, 1/60 s a frame"},
          {"--seconds S", "stop after S seconds of game time"},
          {"--script FILE", "play the timed inputs of a JSON lines file"},
          {"--trace FILE", "JSON lines of what the game does to FILE (- for stdout)"},
          {"--seed N", "seed the game's random numbers"},
          {"--autopilot", "let the autopilot play, through the HUD's buttons"},
          {"--hands HOW", "the autopilot's hands: touch (the default), keys or pad"},
          {"--screenshot FILE", "write a PNG of a hidden window at --at, then exit"},
          {"--at SECONDS", "moment of the --screenshot picture (1/60 s frames)"},
          {"--scenes DIR", "read the scene files from DIR"},
          {"--remote-config URL", "the remote configuration's http(s) server"}}},
        {"Information",
         {{"--verbose", "info lines on standard error too, not only errors"},
          {"--version", "print the version and exit"},
          {"--help, -h", "print this help and exit"}}},
    };
    std::string text = "usage: depotdrive [FLAG...]\n";
    for (const Group& g : groups) {
        text += "\n" + std::string(g.title) + ":\n";
        for (const Flag& f : g.flags) {
            std::string line = "  " + std::string(f.flag);
            // Descriptions start in column 24, or two spaces after the flag when it is longer than
            // that allows. "  --level N" is 11 characters and is padded to 24; a line of 30 would
            // grow to 32.
            line.resize(std::max<std::size_t>(line.size() + 2, 24), ' ');
            text += line + f.what + "\n";
        }
    }
    text += "\nProgress: $XDG_DATA_HOME/depotdrive/; the log: $XDG_STATE_HOME/depotdrive/.\n"
            "DEPOTDRIVE_ROOT names another folder of game data (scenes/ and assets/).\n";
    return text;
}

std::string versionLine() {
    return std::string("depotdrive ") + DEPOTDRIVE_VERSION;
}

// Works on a local Options that is dropped on failure, so a caller gets a full set of flags or
// none. `error` is written on failure alone.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    // Needed because some defaults look just like given values: "--hands touch", "--at 0" and
    // "--fps 0" leave Options as it was. Arguments consumed as values are stepped over and do not
    // land in this set.
    std::set<std::string> given;  // flags that only mean something beside another one
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        given.insert(flag);
        // Takes the next argument whatever it looks like: "--trace --headless" names a trace file
        // "--headless" and does not turn headless on. Moving `i` makes the loop skip the value,
        // while `flag` still refers to the flag's own string for later messages.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = "flag " + flag + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        if (flag == "--headless") {
            o.headless = true;
        } else if (flag == "--autopilot") {
            o.autopilot = true;
        } else if (flag == "--hands") {
            auto v = value();
            if (!v)
                return std::nullopt;
            // startAutopilot ignores the result of handsFromName and counts on this check, so the
            // words accepted here must stay ones that function knows.
            if (*v != "touch" && *v != "keys" && *v != "pad") {
                error = "flag --hands needs touch, keys or pad, got \"" + *v + "\"";
                return std::nullopt;
            }
            o.hands = *v;
        } else if (flag == "--help" || flag == "-h") {
            // Parsing goes on after this, so a bad flag elsewhere on the line still gives an error
            // instead of the help.
            o.help = true;
        } else if (flag == "--version") {
            o.version = true;
        } else if (flag == "--verbose") {
            o.verbose = true;
        } else if (flag == "--fullscreen" || flag == "--windowed") {
            const bool full = flag == "--fullscreen";
            // The optional tells "not given" from "windowed". Giving the same flag twice is fine;
            // the second one fails only when it asks for the opposite.
            if (o.fullscreen && *o.fullscreen != full) {
                error = "flags --fullscreen and --windowed contradict each other";
                return std::nullopt;
            }
            o.fullscreen = full;
        } else if (flag == "--scene" || flag == "--prefs" || flag == "--script" ||
                   flag == "--trace" || flag == "--scenes" || flag == "--remote-config") {
            auto v = value();
            if (!v)
                return std::nullopt;
            // An empty string in these fields means the flag was not given, as Automation::open
            // tests for the script and the trace. An empty value would therefore be dropped
            // without a word.
            if (v->empty()) {
                error = "flag " + flag + " needs a non-empty value";
                return std::nullopt;
            }
            if (flag == "--scene" && !isSceneNameOrIndex(*v)) {
                error = "flag --scene needs a scene name or a build index, got \"" + *v + "\"";
                return std::nullopt;
            }
            // The last arm takes whatever the others did not match. A flag added to the condition
            // above needs an arm of its own here, or its value ends up in remoteConfigUrl.
            std::string& dst = flag == "--scene"    ? o.scene
                               : flag == "--prefs"  ? o.prefsFile
                               : flag == "--script" ? o.scriptFile
                               : flag == "--trace"  ? o.traceFile
                               : flag == "--scenes" ? o.scenesDir
                                                    : o.remoteConfigUrl;
            dst = *v;
        } else if (flag == "--seconds") {
            auto v = value();
            if (!v)
                return std::nullopt;
            double s = 0;
            // The whole text must be used up: "2s" parses as 2 but stops before the "s" and is
            // refused. from_chars also reads "inf" and "nan", hence the isfinite test.
            auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), s);
            if (ec != std::errc() || end != v->data() + v->size() || !std::isfinite(s) || s < 0 ||
                s > kMaxSeconds) {
                error = "flag --seconds needs a number of seconds up to " +
                        std::to_string(static_cast<long long>(kMaxSeconds)) + ", got \"" + *v +
                        "\"";
                return std::nullopt;
            }
            // Zero is kept as a real value, different from unset: a headless run then has its time
            // up at 0 frames, while an unset value sets no time limit.
            o.seconds = s;
        } else if (flag == "--seed") {
            auto v = value();
            if (!v)
                return std::nullopt;
            // For an unsigned type from_chars accepts no minus sign, so "-1" is an error and not a
            // huge seed. Numbers past 64 bits are refused too.
            std::uint64_t n = 0;
            auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
            if (ec != std::errc() || end != v->data() + v->size()) {
                error = "flag --seed needs a whole number, got \"" + *v + "\"";
                return std::nullopt;
            }
            o.seed = n;
        } else if (flag == "--screenshot") {
            auto v = value();
            // A missing value and an empty one share this message, which replaces the one value()
            // has set.
            if (!v || v->empty()) {
                error = "flag --screenshot needs a file name";
                return std::nullopt;
            }
            o.screenshotFile = *v;
        } else if (flag == "--at" || flag == "--fps") {
            auto v = value();
            if (!v)
                return std::nullopt;
            // Both flags are read as a double, so "--at 1.5" works. The upper limit further down
            // applies to --fps alone.
            double n = 0;
            auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
            if (ec != std::errc() || end != v->data() + v->size() || !std::isfinite(n) || n < 0) {
                error = "flag " + flag + " needs a number, got \"" + *v + "\"";
                return std::nullopt;
            }
            if (flag == "--at") {
                o.screenshotAt = n;
            } else if (n > kMaxFps) {
                // Checked before the conversion: a number past an int's range has no int.
                error = "flag --fps needs a number from 0 to " + std::to_string(kMaxFps) +
                        ", got \"" + *v + "\"";
                return std::nullopt;
            } else {
                // The fraction is dropped: 59.9 becomes a cap of 59.
                o.fpsCap = static_cast<int>(n);
            }
        } else if (flag == "--level") {
            auto v = value();
            if (!v)
                return std::nullopt;
            // A fraction leaves text unread, so "2.5" is refused although its 2 is in range; "07"
            // is read as 7.
            int n = 0;
            auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
            if (ec != std::errc() || end != v->data() + v->size() || n < 1 || n > 10) {
                error = "flag --level needs a career level 1 to 10, got \"" + *v + "\"";
                return std::nullopt;
            }
            o.level = n;
        } else {
            error = "unknown flag " + flag;
            return std::nullopt;
        }
    }
    // Either window flag sets the optional, so its being set is the test, not its value. The two
    // cannot both have been given by now, so the message names the right one.
    if (o.fullscreen && !o.screenshotFile.empty()) {
        error = "flag --screenshot always renders the same hidden window: leave out " +
                std::string(*o.fullscreen ? "--fullscreen" : "--windowed");
        return std::nullopt;
    }
    // A flag that qualifies another one would be ignored alone.
    if (given.count("--at") && o.screenshotFile.empty()) {
        error = "flag --at is the moment of a --screenshot: add --screenshot FILE";
        return std::nullopt;
    }
    if (given.count("--hands") && !o.autopilot) {
        error = "flag --hands chooses the autopilot's hands: add --autopilot";
        return std::nullopt;
    }
    // Asks whether the flag was typed, not what it holds, so even "--fps 0", which equals the
    // default, is refused.
    if (given.count("--fps") && !o.screenshotFile.empty()) {
        error = "flag --screenshot always renders 1/60 s frames: leave out --fps";
        return std::nullopt;
    }
    // Window flags have nothing to act on without a window.
    if (o.headless) {
        // Picks the first window flag to name in the message, or null when there is none.
        // "--headless --fps 30" gives "flag --fps needs a window: leave out --headless". Pairs
        // such as --screenshot with --fps have already failed above.
        const char* windowFlag = o.fullscreen                ? (*o.fullscreen ? "--fullscreen" : "--windowed")
                                 : !o.screenshotFile.empty() ? "--screenshot"
                                 : given.count("--fps")      ? "--fps"
                                                             : nullptr;
        if (windowFlag) {
            error = std::string("flag ") + windowFlag + " needs a window: leave out --headless";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace dd::app
