// Fuzz target: a scene file through the loader, as a starting scene would be read. Bad data
// must end as one error line; good data is built, copied as Instantiate copies it, and freed.
#include <fstream>
#include <string>

#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/scene/scene_loader.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The game's own scenes folder, so "template" entries find the real prefabs.
    static dd::Engine* engine = [] {
        dd::fuzz::traceEveryLogLine();
        dd::EngineOptions options;
        options.headless = true;
        options.prefsFile = std::string(dd::fuzz::scratchDir()) + "/prefs.sqlite";
        return new dd::Engine(options);
    }();
    static const std::string file = std::string(dd::fuzz::scratchDir()) + "/Scene.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    dd::SceneLoader loader(engine->world(), engine->scenes());
    const dd::SceneLoadResult result = loader.loadFile(file);
    if (!result.ok()) {
        dd::log::error(result.error);
        return 0;
    }
    for (dd::GameObject* root : result.roots) {
        const dd::SceneLoadResult copy = loader.copyObject(*root, nullptr);
        if (!copy.ok())
            dd::log::error(copy.error);
        for (dd::GameObject* c : copy.roots)
            engine->world().discardDetached(*c);
        engine->world().discardDetached(*root);
    }
    return 0;
}
