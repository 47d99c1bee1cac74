// Builds the gameplay scenes from the town plan and writes them into the game's scenes folder:
// `build/default/tool_make_town .` (from the repository root) after editing
// scenes/town_plan.json, then commit the files it lists. A test fails while they are stale.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/town/plan.h"
#include "tools/town/scene.h"
#include "tools/town/signs.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tool_make_town REPOSITORY_ROOT\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::string error;
    const auto plan = town::loadPlan((root / "scenes/town_plan.json").string(), error);
    if (!plan) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    for (const auto& [path, text] : town::generateScenes(*plan, root / "scenes", plan->traffic)) {
        const auto file = root / "scenes" / path;
        std::ofstream(file, std::ios::binary) << text;
        std::printf("wrote %s (%zu bytes)\n", file.string().c_str(), text.size());
    }
    if (!town::writeSigns(*plan, root / "assets", error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
