/*
 * Keeps the results of two searches, objects by tag and box colliders by object, in per-thread
 * maps that fill on first request. Both look-ups go through Kept::of, which empties the map when
 * the world or the hierarchy revision has changed, before they search it. The references returned
 * point into those maps, so they last only until a later call on the same thread clears them.
 */
#include "platform/traffic/vehicle_lookup.h"

#include <cstdint>
#include <unordered_map>

#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "platform/physics/collider.h"

namespace dd::traffic {
namespace {

// Answers of one world as of one hierarchy revision. Each game runs on its own thread (the
// career test runs two), so each thread keeps its own.
template <class Key, class Value>
struct Kept {
    const World* world = nullptr;
    std::uint64_t revision = 0;
    std::unordered_map<Key, Value> answers;

    std::unordered_map<Key, Value>& of(const World& w) {
        if (world != &w || revision != GameObject::hierarchyRevision()) {
            world = &w;
            revision = GameObject::hierarchyRevision();
            answers.clear();
        }
        return answers;
    }
};

void collectTagged(GameObject& o, const std::string& tag, std::vector<GameObject*>& out) {
    if (o.tag() == tag)
        out.push_back(&o);
    for (Transform* child : o.transform().children())
        collectTagged(child->gameObject(), tag, out);
}

}  // namespace

const std::vector<GameObject*>& taggedObjects(const World& world, const std::string& tag) {
    thread_local Kept<std::string, std::vector<GameObject*>> kept;
    auto& answers = kept.of(world);
    auto it = answers.find(tag);
    if (it == answers.end()) {
        std::vector<GameObject*> found;
        for (GameObject* root : world.roots())
            collectTagged(*root, tag, found);
        // An empty list is stored too, so a tag no object carries is searched for once per
        // revision. Adding further keys leaves the lists already handed out where they are.
        it = answers.emplace(tag, std::move(found)).first;
    }
    return it->second;
}

const std::vector<BoxCollider*>& boxesUnder(const GameObject& object) {
    thread_local Kept<const GameObject*, std::vector<BoxCollider*>> kept;
    auto& answers = kept.of(object.world());
    auto it = answers.find(&object);
    if (it == answers.end())
        it = answers.emplace(&object, object.getComponentsInChildren<BoxCollider>(true)).first;
    return it->second;
}

bool isSolidAndActive(const BoxCollider& box) {
    return !box.isTrigger && box.gameObject().activeInHierarchy();
}

}  // namespace dd::traffic
