/*
 * Runs the game binary once per script against a temporary copy of the scene files and turns the
 * trace it leaves into queries. The constructor fills the scenes folder; run() then writes the
 * script, passes every path as an argument and reads the trace once the process has ended. Files
 * are named after the run, so repeating a run name on one MenuFlow meets the same profile again.
 */
#include "tests/support/menu_flow.h"

#include <fstream>
#include <sstream>

namespace dd::test {

namespace fs = std::filesystem;

std::vector<nlohmann::json> FlowRun::events(const std::string& event, const std::string& field,
                                            const nlohmann::json& value) const {
    std::vector<nlohmann::json> out;
    // The contains() test has to come first, because operator[] on a const json must not be given
    // a missing key.
    for (const auto& e : trace)
        if (e["event"] == event && (field.empty() || (e.contains(field) && e[field] == value)))
            out.push_back(e);
    return out;
}

nlohmann::json FlowRun::probe(std::size_t n) const {
    const auto probes = events("probe");
    // An index past the last probe gives a null json instead of an exception.
    return n < probes.size() ? probes[n]["values"] : nlohmann::json();
}

std::vector<std::string> FlowRun::scenes() const {
    std::vector<std::string> out;
    for (const auto& e : events("scene"))
        out.push_back(e["name"]);
    return out;
}

bool FlowRun::logged(const std::string& text) const {
    return !events("log", "text", text).empty();
}

MenuFlow::MenuFlow() : scenes_(dir_.path() / "scenes") {
    fs::create_directories(scenes_);
    const fs::path root = repoRoot();
    // Only .json files directly in scenes/ are copied. The fixtures must follow, since they
    // overwrite copies of the same name.
    for (const auto& entry : fs::directory_iterator(root / "scenes"))
        if (entry.path().extension() == ".json")
            fs::copy_file(entry.path(), scenes_ / entry.path().filename());
    // Small stand-ins for the town's gameplay scenes keep the menu runs quick.
    for (const char* name : {"GamePlay.json", "FreeMode2.json"})
        fs::copy_file(root / "tests/fixtures/flow" / name, scenes_ / name,
                      fs::copy_options::overwrite_existing);
}

std::string MenuFlow::prefsFile(const std::string& run) const {
    return (dir_.path() / (run + ".sqlite")).string();
}

FlowRun MenuFlow::run(const std::string& script, const std::string& run, const std::string& scene,
                      double seconds) {
    const std::string trace = (dir_.path() / (run + ".jsonl")).string();
    std::vector<std::string> args = {
        "--headless",   "--scenes", scenes_.string(),
        "--scene",      scene,      "--prefs",
        prefsFile(run), "--script", dir_.write(run + ".script.jsonl", script),
        "--trace",      trace};
    // A negative value leaves the option out; zero is still passed on.
    if (seconds >= 0) {
        args.push_back("--seconds");
        args.push_back(std::to_string(seconds));
    }
    const RunResult r = runGame(args);
    FlowRun out;
    out.exitCode = r.exitCode;
    out.output = r.output;
    std::ifstream in(trace);
    std::stringstream text;
    text << in.rdbuf();
    out.traceText = text.str();
    out.trace = readTrace(trace);
    return out;
}

}  // namespace dd::test
