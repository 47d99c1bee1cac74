#pragma once
// Runs the game headless on the real menu scenes with the flow fixture's gameplay scenes
// ("GamePlay", "FreeMode2"): a scenes folder that holds both, a fresh profile, a script.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace dd::test {

struct FlowRun {
    int exitCode = -1;
    std::string output;
    std::string traceText;
    std::vector<nlohmann::json> trace;

    /// Events named `event` (with a field equal to a value when given).
    std::vector<nlohmann::json> events(const std::string& event, const std::string& field = "",
                                       const nlohmann::json& value = nullptr) const;
    /// The values of the n-th probe (0-based).
    nlohmann::json probe(std::size_t n) const;
    /// Names of the scenes loaded, in order.
    std::vector<std::string> scenes() const;
    /// True when a log line with exactly this text was written.
    bool logged(const std::string& text) const;
};

class MenuFlow {
  public:
    MenuFlow();
    /// The folder of scene files the runs use (copy of scenes/ plus the fixtures).
    const std::filesystem::path& scenesDir() const { return scenes_; }
    /// The profile file of the named run (kept between runs of the same name).
    std::string prefsFile(const std::string& run) const;
    /// Runs the script from scene `scene` (a name or a build index) on profile `run`.
    FlowRun run(const std::string& script, const std::string& run = "profile",
                const std::string& scene = "0", double seconds = -1);

  private:
    TempDir dir_;
    std::filesystem::path scenes_;
};

}  // namespace dd::test
