// The world's templates and copies are built by the scene loader, which sits above the world
// (README, Layers): World declares instantiate, the scene folder defines it.
#include "platform/base/log.h"
#include "platform/object/world.h"
#include "platform/scene/scene_loader.h"

namespace dd {

GameObject* World::addBuilt(const SceneLoadResult& built) {
    if (!built.ok()) {
        log::error(built.error);
        return nullptr;
    }
    addToWorld(*built.roots.front());
    return built.roots.front();
}

GameObject* World::instantiate(const std::string& templatePath, Transform* parent) {
    // Template files do not change while the game runs, so one that failed fails the same way
    // every time: reported once, not every physics step of every wheel that asks for it.
    if (failedTemplates_.count(templatePath))
        return nullptr;
    const SceneLoadResult built =
        SceneLoader(*this, scenes_).instantiateTemplate(templatePath, parent);
    if (!built.ok())
        failedTemplates_.insert(templatePath);
    return addBuilt(built);
}

GameObject* World::instantiate(const GameObject& original, Transform* parent) {
    return addBuilt(SceneLoader(*this, scenes_)
                        .copyObject(original, parent ? parent : original.transform().parent()));
}

}  // namespace dd
