// Fuzz target: whatever bytes lie at the preference store's path. The first byte says where:
// even, in the game's own data folder (a damaged file there is set aside); odd, in a folder
// of someone else's, where a file that is not recognisably ours must be refused and left as
// it was, byte for byte, with nothing new beside it. What follows "--wal--" in the input is
// written as the file's write-ahead journal.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/base/log.h"
#include "platform/base/preference_store.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        files[e.path().filename().string()] = s.str();
    }
    return files;
}

void write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Aborts, naming the file, unless the folder holds exactly the files it held, byte for byte.
void expectUnchanged(const fs::path& folder, const std::map<std::string, std::string>& before) {
    const auto after = snapshot(folder);
    for (const auto& [name, bytes] : after) {
        const auto it = before.find(name);
        if (it == before.end() || it->second != bytes) {
            std::fprintf(stderr, "fuzz: the refused store's folder has %s %s\n",
                         it == before.end() ? "a new file" : "a changed file", name.c_str());
            std::abort();
        }
    }
    if (after.size() != before.size()) {
        std::fprintf(stderr, "fuzz: a file went missing beside a refused store\n");
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dd::fuzz::traceEveryLogLine();
    static const fs::path own = fs::path(dd::fuzz::scratchDir()) / "own";
    static const fs::path other = fs::path(dd::fuzz::scratchDir()) / "other";
    fs::create_directories(own);
    fs::create_directories(other);

    const bool foreignFolder = size > 0 && (data[0] & 1) != 0;
    std::string bytes(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0),
                      size > 0 ? size - 1 : 0);
    std::string journal;
    if (const auto mark = bytes.find("--wal--"); mark != std::string::npos) {
        journal = bytes.substr(mark + 7);
        bytes.resize(mark);
    }
    const fs::path folder = foreignFolder ? other : own;
    for (const auto& e : fs::directory_iterator(folder))
        fs::remove(e.path());
    const fs::path file = folder / "prefs.sqlite";
    write(file, bytes);
    if (!journal.empty())
        write(fs::path(file.string() + "-wal"), journal);
    const auto before = snapshot(folder);

    bool refused = false;
    {
        dd::PreferenceStore store(file, own);
        refused = store.refused();
        (void)store.getInt("LevelID");
        (void)store.getFloat("Volume");
        (void)store.getString("PlayerName");
        (void)store.value("CarID");
        if (refused)
            expectUnchanged(folder, before);
        store.setInt("LevelID", 3);
        store.setString("PlayerName", "fuzz");
        store.deleteKey("CarID");
        store.flush();
    }
    if (!foreignFolder && refused) {
        std::fprintf(stderr, "fuzz: a regular file in the game's own folder was refused\n");
        std::abort();
    }
    if (refused)
        expectUnchanged(folder, before);
    return 0;
}
