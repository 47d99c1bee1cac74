#pragma once
// Small fixtures shared by the test suites.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/frame/engine.h"

namespace dd::test {

/// A fresh temporary folder, removed when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    /// Writes a file under the folder and returns its full path.
    std::string write(const std::string& name, const std::string& text) const;

  private:
    std::filesystem::path path_;
};

/// An engine on a temporary preference file and scenes folder, with the log kept in memory.
class EngineFixture {
  public:
    EngineFixture();
    ~EngineFixture();
    Engine& engine() { return *engine_; }
    World& world() { return engine_->world(); }
    /// Runs frames of 1/60 s.
    void frames(int n);
    /// Writes scenes/<name>.json.
    void writeScene(const std::string& name, const std::string& text) const;
    /// Every log line so far, as "info: text" / "error: text".
    const std::vector<std::string>& logLines() const { return lines_; }
    TempDir& dir() { return dir_; }

  private:
    TempDir dir_;
    std::unique_ptr<Engine> engine_;
    std::vector<std::string> lines_;
    int sink_ = 0;
};

/// Result of running the game binary.
struct RunResult {
    int exitCode = -1;
    std::string output;  ///< stdout and stderr
};

/// The built depotdrive binary: $DEPOTDRIVE_BIN, else the one this test suite was built with.
std::string gameBinary();
/// Runs the built depotdrive binary with these arguments.
RunResult runGame(const std::vector<std::string>& args);
/// The lines of a trace file as JSON.
std::vector<nlohmann::json> readTrace(const std::string& file);
/// True when the trace file holds a log line containing `text`. Tests read the game's log
/// lines here: standard error shows only errors, and only the trace keeps every line.
bool traceLogged(const std::string& file, const std::string& text);
/// The repository root (DEPOTDRIVE_ROOT).
std::string repoRoot();

}  // namespace dd::test
