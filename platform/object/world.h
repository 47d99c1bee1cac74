#pragma once
// Every scene object of the running game, the lists of behaviours by moment, and the queue of
// destroys. Nothing is removed while it is being iterated: destroys wait for the end of the
// frame, and moment lists are compacted only between passes.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/object/game_object.h"

namespace dd {

class Engine;
class SceneManager;
class Scheduler;
struct SceneLoadResult;

class World {
  public:
    /// A world of `engine`, whose behaviours' routines and named calls run on `scheduler`
    /// and whose templates are found through `scenes`.
    World(Engine& engine, Scheduler& scheduler, const SceneManager& scenes);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine& engine() const { return engine_; }
    Scheduler& scheduler() const { return scheduler_; }
    /// Never reused in the process, so a handle that outlives its world finds nothing.
    std::uint32_t id() const { return id_; }
    /// The live world with this id, or nullptr once it is gone.
    static World* byId(std::uint32_t id);

    /// A new, active root object in the world.
    GameObject& createObject(const std::string& name);
    /// A new object not yet in the world: the scene loader builds trees with it, then adds them.
    GameObject& createDetached(const std::string& name);
    /// Puts a detached tree into the world; its active objects wake and enable (awake, onEnable).
    void addToWorld(GameObject& root);
    /// Frees a detached tree that never entered the world (a failed load); no moments run.
    void discardDetached(GameObject& root);
    /// A new instance of a template file ("prefabs/FuelTruck") under parent (nullptr: a root),
    /// built by the scene loader (platform/scene/world_instantiate.cpp);
    /// nullptr after one error line if the template cannot be built. A template that failed is
    /// remembered: later requests for it give nullptr at once, without another line.
    GameObject* instantiate(const std::string& templatePath, Transform* parent = nullptr);
    /// A copy of a live object and its subtree, beside the original unless a parent is given.
    GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);
    /// Destroys the object and its descendants at the end of the frame (onDisable, onDestroy).
    void destroy(GameObject& object);
    /// Destroys one component at the end of the frame.
    void destroy(Component& component);

    /// First active object with this name (depth first over roots in creation order).
    GameObject* find(std::string_view name) const;
    /// Object at "/Root/Child" (from the scene root), inactive ones included; nullptr if none.
    GameObject* findByPath(std::string_view path) const { return findByPath(roots_, path); }
    /// Object at "/Root/Child" among these roots, inactive ones included; nullptr if none.
    static GameObject* findByPath(const std::vector<GameObject*>& roots, std::string_view path);
    /// First active object with this tag.
    GameObject* findWithTag(std::string_view tag) const;
    /// Every active object with this tag.
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    /// First component of type T on an active object, enabled or not.
    template <class T>
    T* findObjectOfType() const {
        // Asked every frame by some components: the answer stands until the hierarchy changes.
        // (A component destroyed inside that revision is looked for again.)
        TypeLookup& cached = byType_[std::type_index(typeid(T))];
        if (cached.revision == GameObject::structureRevision() &&
            (cached.found == nullptr || !cached.found->destroyed_))
            return static_cast<T*>(cached.found);
        return static_cast<T*>(firstOfType(
            cached, [](const GameObject& o) -> Component* { return o.getComponent<T>(); }));
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (GameObject* o : activeList())
            for (T* c : o->getComponents<T>())
                out.push_back(c);
        return out;
    }
    /// First component of this registered type on an active object.
    Component* findComponentOfType(const TypeInfo& type) const;
    /// Every object in the world that is active in the hierarchy, depth first.
    std::vector<GameObject*> activeObjects() const;
    /// Every object in the world, active or not, depth first (parents before children, roots
    /// in creation order). The list stands until the hierarchy changes
    /// (GameObject::hierarchyRevision()): take a copy to run game code while walking it.
    const std::vector<GameObject*>& allObjects() const;
    /// True if the object and every ancestor are active: what the depth-first walks over active
    /// objects reach. (Unlike activeInHierarchy(), it holds while a switch is still being
    /// passed down to the children.)
    static bool reachedActive(const GameObject& object);
    /// Root objects in creation order.
    const std::vector<GameObject*>& roots() const { return roots_; }

    /// Resolves a handle; nullptr when the slot was reused or freed.
    GameObject* resolve(std::uint32_t slot, std::uint32_t generation) const;

    // --- used by the engine's frame ---
    enum MomentList { kUpdateList = 0, kFixedList = 1, kLateList = 2 };
    static_assert(kLateList + 1 == kMomentListCount);
    /// Calls fn(behaviour) for each started, active and enabled behaviour of the list.
    template <class Fn>
    void forEach(MomentList list, Fn&& fn) {
        auto& v = lists_[list];
        ++iterating_;
        const std::size_t n = v.size();
        for (std::size_t i = 0; i < n; ++i) {
            Behaviour* b = v[i];
            if (b && b->isActiveAndEnabled())
                fn(*b);
        }
        --iterating_;
        compact(list);
    }
    /// Runs the start moment of every behaviour enabled since the last call.
    void runPendingStarts();
    /// Applies the queued destroys.
    void flushDestroys();
    /// Destroys every root not marked to survive, at once (scene change).
    void clearScene();
    /// Sends app paused / resumed to every active behaviour that listens.
    void broadcastPause(bool paused);
    /// Objects alive (in the world or being built), for diagnostics and benchmarks.
    std::size_t objectCount() const { return liveObjects_; }

    // --- used by Singleton (singleton.h) ---
    /// The game-wide instance of a type in this world, or nullptr (never set, or destroyed).
    Component* instance(std::type_index type) const;
    /// Makes `component` (nullptr: none) the game-wide instance of `type` in this world.
    void setInstance(std::type_index type, const Component* component);

    // --- used by GameObject and Component ---
    /// Recomputes whether the object and its descendants are active in the hierarchy and runs
    /// the moments of those that changed (awake and onEnable, or onDisable).
    void refreshActive(GameObject& object);
    void enableBehaviour(Behaviour& b);
    void disableBehaviour(Behaviour& b);
    void wake(Component& c);
    std::uint64_t nextComponentId() { return ++componentIds_; }
    void registerRoot(GameObject& object);
    void unregisterRoot(GameObject& object);

  private:
    // Puts the one root a loader built into the world; an error line and nullptr if it failed.
    GameObject* addBuilt(const SceneLoadResult& built);
    // Into the lists of the moments its type overrides.
    void addToLists(Behaviour& b);
    void addToList(MomentList list, Behaviour& b);
    void removeFromList(MomentList list, Behaviour& b);
    void compact(MomentList list);
    void refreshActive(GameObject& object, bool parentActive);
    void activateComponents(GameObject& object);
    void deactivateComponents(GameObject& object);
    void destroyNow(GameObject& object);
    // Out of every moment list, and its routines and named calls dropped (it is being destroyed).
    void retire(Behaviour& b);
    void freeObject(GameObject& object);
    void destroyComponentNow(Component& c);
    // Runs a component's onDestroy once (if it woke) and takes it out of every list.
    void finish(Component& c);

    Engine& engine_;
    Scheduler& scheduler_;
    const SceneManager& scenes_;
    std::uint32_t id_;
    std::vector<std::uint32_t> generations_;  // by slot; bumped when the slot is freed
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // owns every object, by slot
    std::vector<GameObject*> roots_;                    // world roots, in creation order
    std::set<std::string, std::less<>> failedTemplates_;  // template paths that did not build
    struct Lookup {
        GameObject* found = nullptr;
        std::uint64_t revision = 0;  // GameObject::structureRevision() when it was found
    };
    using Lookups = std::map<std::string, Lookup, std::less<>>;
    mutable Lookups byName_;  // find() answers
    mutable Lookups byTag_;   // findWithTag() answers
    struct TypeLookup {
        Component* found = nullptr;
        std::uint64_t revision = UINT64_MAX;
        // The objects holding one, active or not, depth first, as of hierarchyRevision
        // `holdersRevision` (built once the hierarchy stood still between two look-ups).
        std::vector<GameObject*> holders;
        std::uint64_t holdersRevision = UINT64_MAX;
        std::uint64_t wanted = UINT64_MAX;  // hierarchyRevision at the last walk
    };
    // The first component that `first` finds on an active object, depth first; kept in
    // `cached`.
    Component* firstOfType(TypeLookup& cached, Component* (*first)(const GameObject&)) const;
    mutable std::unordered_map<std::type_index, TypeLookup> byType_;  // findObjectOfType() answers
    // Every active object, depth first, as of structureRevision activeRevision_; callers that
    // may run game code while they walk it take a copy (activeObjects()).
    const std::vector<GameObject*>& activeList() const;
    mutable std::vector<GameObject*> active_;
    mutable std::uint64_t activeRevision_ = UINT64_MAX;
    // The objects with one name or tag, active or not, depth first, as of hierarchyRevision
    // `revision`. Activity is read at each look-up, so lamps switching on and off leave the
    // lists standing.
    struct Listed {
        std::uint64_t revision = UINT64_MAX;
        std::vector<GameObject*> objects;
    };
    using Lists = std::map<std::string, Listed, std::less<>>;
    mutable Lists named_, tagged_;
    // The list for a name or tag, or nullptr while the hierarchy changed since the previous
    // look-up that wanted a list (a scene being built: a walk that stops at the first match
    // costs less than a list).
    const std::vector<GameObject*>* settledList(Lists& lists, bool byName,
                                                std::string_view key) const;
    mutable std::uint64_t listWanted_ = UINT64_MAX;  // hierarchyRevision at the last request
    mutable std::vector<GameObject*> all_;
    mutable std::uint64_t allRevision_ = UINT64_MAX;
    enum class Key { Name, Tag };
    GameObject* cachedFirstActive(Lookups& cache, Key kind, std::string_view key) const;
    // Every active object whose name or tag is `key`, depth first; stops at the first if
    // `first`.
    std::vector<GameObject*> activeWith(Key kind, std::string_view key, bool first) const;
    std::vector<Behaviour*> lists_[kMomentListCount];
    bool listDirty_[kMomentListCount] = {};
    int iterating_ = 0;
    std::vector<Behaviour*> pendingStarts_;
    std::vector<ObjectRef> destroyQueue_;
    std::vector<AnyComponentRef> componentDestroyQueue_;
    std::uint64_t componentIds_ = 0;
    std::size_t liveObjects_ = 0;
    std::unordered_map<std::type_index, AnyComponentRef> instances_;  // Singleton slots
};

}  // namespace dd
