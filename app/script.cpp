/*
 * Turns script text into a list of actions in file order. loadScript reads the file and hands its
 * text to parseScript, which goes through it line by line; parseLine checks one line alone and
 * fills its action. Rules between lines, such as the order of times, are kept in parseScript. One
 * bad line rejects the whole script, so a script is never played in part.
 */
#include "app/script.h"

#include <map>
#include <set>
#include <sstream>

#include "platform/base/json_text.h"
#include "platform/object/field_codec.h"

namespace dd::app {

namespace {

using json = nlohmann::json;
using Kind = ScriptAction::Kind;

// The names are the JSON keys of a script line. A new action needs an entry here and a case in
// parseLine's switch.
const std::map<std::string, Kind>& actionNames() {
    static const std::map<std::string, Kind> names = {
        {"click", Kind::Click}, {"press", Kind::Press},     {"release", Kind::Release},
        {"key", Kind::Key},     {"keydown", Kind::KeyDown}, {"keyup", Kind::KeyUp},
        {"steer", Kind::Steer}, {"tap", Kind::Tap},         {"focus", Kind::Focus},
        {"call", Kind::Call},   {"place", Kind::Place},     {"probe", Kind::Probe},
        {"ad", Kind::Ad},       {"quit", Kind::Quit}};
    return names;
}

// Keys that go with an action rather than being one.
const std::set<std::string> kCompanions = {"t", "arg", "position", "yaw"};

// Parses one line into `a`; returns what is wrong, or "".
std::string parseLine(const json& j, ScriptAction& a) {
    if (!j.is_object())
        return "expected a JSON object";
    // The contains test has to come first: reading a missing key of a const JSON object with [] is
    // undefined.
    if (!j.contains("t") || !j["t"].is_number())
        return "needs a number \"t\"";
    a.t = j["t"].get<double>();
    if (a.t < 0)
        return "\"t\" must not be negative";
    std::string action;
    // Every key must be a companion or a known action, so a misspelt key is reported instead of
    // ignored. Keys come in sorted order, so a line with "tap" and "click" is reported as having
    // "click" and "tap", however it was written.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (kCompanions.count(it.key()))
            continue;
        if (!actionNames().count(it.key()))
            return "unknown action \"" + it.key() + "\"";
        if (!action.empty())
            return "has two actions, \"" + action + "\" and \"" + it.key() + "\"";
        action = it.key();
    }
    if (action.empty())
        return "has no action";
    a.kind = actionNames().at(action);
    const json& v = j[action];
    // Stores the string in a.name and returns "" on success; otherwise `what` completes the
    // message. Cases with further checks go on only after an empty result.
    auto needString = [&](const char* what) -> std::string {
        if (!v.is_string() || v.get<std::string>().empty())
            return "\"" + action + "\" needs " + what;
        a.name = v.get<std::string>();
        return "";
    };
    // The loop above skipped the companion keys without looking at the action, so one beside the
    // wrong action is caught here.
    if (j.contains("arg") && a.kind != Kind::Call)
        return "\"arg\" goes with \"call\" only";
    if ((j.contains("position") || j.contains("yaw")) && a.kind != Kind::Place)
        return "\"position\" and \"yaw\" go with \"place\" only";
    switch (a.kind) {
        case Kind::Click:
        case Kind::Press:
        case Kind::Release:
            return needString("a button name");
        case Kind::Key:
        case Kind::KeyDown:
        case Kind::KeyUp: {
            if (auto e = needString("a key name"); !e.empty())
                return e;
            auto key = Input::keyFromName(a.name);
            if (!key)
                return "unknown key \"" + a.name + "\"";
            a.key = *key;
            return "";
        }
        case Kind::Steer:
            if (!v.is_number())
                return "\"steer\" needs a number";
            a.number = v.get<double>();
            // Only the verdict of readFloat counts and `f` is thrown away; the action keeps the
            // value as a double.
            if (float f; !dd::detail::readFloat(v, f))
                return "\"steer\" needs a number within a float's range";
            return "";
        case Kind::Tap:
            // The tests run from left to right, so the two elements are touched only once the
            // value is known to be an array of two.
            if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
                !dd::detail::readFloat(v[0], a.point.x) || !dd::detail::readFloat(v[1], a.point.y))
                return "\"tap\" needs [x, y] in screen fractions";
            return "";
        case Kind::Focus:
            if (!v.is_boolean())
                return "\"focus\" needs true or false";
            a.flag = v.get<bool>();
            return "";
        case Kind::Call: {
            if (auto e = needString("\"Type.Operation\""); !e.empty())
                return e;
            // Both sides of the first dot must have text: "Type." fails because the dot is the
            // last character, ".Operation" because it is at 0.
            const auto dot = a.name.find('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == a.name.size())
                return "\"call\" needs \"Type.Operation\", got \"" + a.name + "\"";
            if (j.contains("arg")) {
                // Without the key, a.arg stays null, which stands for no argument. Writing "arg":
                // null is refused, since null is none of the three accepted types.
                a.arg = j["arg"];
                if (!a.arg.is_number() && !a.arg.is_string() && !a.arg.is_boolean())
                    return "\"arg\" must be an object path, a number or a string";
            }
            return "";
        }
        case Kind::Place: {
            if (auto e = needString("an object path"); !e.empty())
                return e;
            // front() needs a non-empty string, which needString has just made sure of.
            if (a.name.front() != '/')
                return "\"place\" needs an object path starting with /";
            if (j.contains("position")) {
                const json& p = j["position"];
                glm::vec3 position;
                if (!p.is_array() || p.size() != 3)
                    return "\"position\" needs [x, y, z]";
                for (int i = 0; i < 3; ++i)
                    if (!p[i].is_number() || !dd::detail::readFloat(p[i], position[i]))
                        return "\"position\" needs [x, y, z]";
                a.position = position;
            }
            if (j.contains("yaw")) {
                float yaw = 0.0f;
                if (!j["yaw"].is_number() || !dd::detail::readFloat(j["yaw"], yaw))
                    return "\"yaw\" needs a number of degrees";
                a.yaw = yaw;
            }
            // Either one may be left out, but not both. The optionals keep "not given" apart from
            // a real 0, so "yaw": 0 alone is enough.
            if (!a.position && !a.yaw)
                return "\"place\" needs \"position\" or \"yaw\"";
            return "";
        }
        case Kind::Probe:
            if (!v.is_array() || v.empty())
                return "\"probe\" needs a list of items";
            for (const json& item : v) {
                if (!item.is_string() || item.get<std::string>().empty())
                    return "\"probe\" items must be non-empty strings";
                a.items.push_back(item.get<std::string>());
            }
            return "";
        case Kind::Ad:
            if (!v.is_string() || (v.get<std::string>() != "close" && v.get<std::string>() != "reward"))
                return "\"ad\" needs \"close\" or \"reward\"";
            a.name = v.get<std::string>();
            return "";
        case Kind::Quit:
            // "quit": false is an error, not a line without effect.
            if (!v.is_boolean() || !v.get<bool>())
                return "\"quit\" needs true";
            return "";
    }
    return "";
}

}  // namespace

// An error reads like "run.jsonl:3: has no action". Text with nothing but blank lines gives an
// empty list, not an error.
std::optional<std::vector<ScriptAction>> parseScript(const std::string& text,
                                                     const std::string& source,
                                                     std::string& error) {
    std::vector<ScriptAction> actions;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    double lastT = 0.0;
    while (std::getline(in, line)) {
        // Blank lines are counted too, so the number matches what an editor shows.
        ++number;
        // The "\r" is in the set because getline leaves it on lines that end in CR LF.
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;  // blank
        ScriptAction a;
        a.line = number;
        std::string what;
        // When the text is not valid JSON, the parser's reason stays in `what` and parseLine is
        // not called.
        if (auto parsed = dd::json_text::parse(line, /*comments=*/false, what))
            what = parseLine(*parsed, a);
        // Equal times are allowed, so several actions can share a moment: 2.0 after 2.0 passes,
        // 1.5 after 2.0 fails. The tiny allowance forgives rounding. A line that has already
        // failed is skipped, as its time may not have been read.
        if (what.empty() && a.t + 1e-12 < lastT)
            what = "\"t\" goes back in time";
        if (!what.empty()) {
            error = source + ":" + std::to_string(number) + ": " + what;
            return std::nullopt;
        }
        lastT = a.t;
        actions.push_back(std::move(a));
    }
    return actions;
}

std::optional<std::vector<ScriptAction>> loadScript(const std::string& file, std::string& error) {
    std::string reason;
    const auto text = dd::json_text::readFile(file, reason);
    if (!text) {
        error = "cannot read script file " + file + " (" + reason + ")";
        return std::nullopt;
    }
    // The file name serves as the source, so errors inside the script start with it.
    return parseScript(*text, file, error);
}

}  // namespace dd::app
