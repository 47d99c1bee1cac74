/*
 * Gives tests a throwaway folder, an in-process engine whose log is captured, and helpers that run
 * the game binary through the shell and read its trace file. The engine fixture keeps scenes and
 * preferences in its own temporary folder, so runs do not share state through them. Binary and
 * repository paths come from the environment first, then from values set at compile time.
 */
#include "tests/support/test_support.h"

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

#include "platform/base/log.h"

namespace fs = std::filesystem;

namespace dd::test {

TempDir::TempDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() /
            ("depotdrive-test-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    // This overload reports file system errors through ec; a throw from the destructor would end
    // the program.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
    const fs::path p = path_ / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
    return p.string();
}

EngineFixture::EngineFixture() {
    log::setStderr(false);
    // The sink is in place before the engine is built, so lines logged during its construction are
    // kept too.
    sink_ = log::addSink([this](log::Level level, std::string_view text) {
        lines_.push_back(std::string(log::levelName(level)) + ": " + std::string(text));
    });
    EngineOptions options;
    options.scenesDir = (dir_.path() / "scenes").string();
    options.prefsFile = (dir_.path() / "prefs.sqlite").string();
    fs::create_directories(options.scenesDir);
    engine_ = std::make_unique<Engine>(options);
}

EngineFixture::~EngineFixture() {
    // lines_ is declared after engine_ and would be destroyed first, so the engine goes here while
    // the sink can still store what it logs on the way out.
    engine_.reset();
    log::removeSink(sink_);
}

void EngineFixture::frames(int n) {
    for (int i = 0; i < n; ++i)
        engine_->frame(1.0 / 60.0);
}

void EngineFixture::writeScene(const std::string& name, const std::string& text) const {
    dir_.write("scenes/" + name + ".json", text);
}

std::string gameBinary() {
    const char* bin = std::getenv("DEPOTDRIVE_BIN");
    return bin && *bin ? bin : DEPOTDRIVE_BIN_PATH;
}

RunResult runGame(const std::vector<std::string>& args) {
    RunResult r;
    std::string cmd = "'" + gameBinary() + "'";
    for (const auto& a : args) {
        // Inside single quotes the shell takes everything literally except the quote itself, so
        // it's becomes 'it'\''s'.
        std::string quoted = "'";
        for (char c : a)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        cmd += " " + quoted + "'";
    }
    cmd += " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    std::array<char, 4096> buf{};
    // Reading to the end before pclose keeps a child with much output from blocking on a full
    // pipe.
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p))
        r.output.append(buf.data(), n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::vector<nlohmann::json> readTrace(const std::string& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            lines.push_back(nlohmann::json::parse(line));
    return lines;
}

bool traceLogged(const std::string& file, const std::string& text) {
    for (const auto& line : readTrace(file))
        if (line.value("event", "") == "log" &&
            line.value("text", "").find(text) != std::string::npos)
            return true;
    return false;
}

std::string repoRoot() {
    const char* root = std::getenv("DEPOTDRIVE_ROOT");
    return root ? root : DEPOTDRIVE_SOURCE_DIR;
}

}  // namespace dd::test
