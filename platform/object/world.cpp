/*
 * Owns a world's game objects and drives the life of their components: creation, waking, start,
 * update lists, destruction and look-ups. An object lives in a numbered slot whose generation
 * changes on creation and freeing, so handles are checked instead of pointers being kept. Activity
 * flows down the tree through refreshActive, which runs awake, onEnable and onDisable; a behaviour
 * joins the moment lists only after its start has run. Destruction requests wait in queues until
 * flushDestroys, which runs the last moments before memory is freed. Look-ups are cached against
 * the revision counters of GameObject, so structural changes must be announced there.
 */
#include "platform/object/world.h"

#include <algorithm>

#include "platform/object/scheduler.h"

namespace dd {

namespace {
// Every world made in this process, by id; a destroyed world leaves nullptr. Slot 0 is never
// a world, so a zero handle finds nothing.
std::vector<World*>& worldsById() {
    static std::vector<World*> worlds{nullptr};
    return worlds;
}

// Visits an object and every descendant, parents before children.
template <class Fn>
void forEachInSubtree(GameObject& root, Fn&& fn) {
    // Children are read after fn has run on their parent. The stack reverses siblings: a root A
    // with children B and C is visited as A, C, B.
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        fn(*o);
        for (Transform* c : o->transform().children())
            stack.push_back(&c->gameObject());
    }
}
}  // namespace

// Takes a behaviour out of everything that would still call it. Calling it twice is harmless to
// the lists, since removeFromList ignores a behaviour that is not listed.
void World::retire(Behaviour& b) {
    for (int l = 0; l < kMomentListCount; ++l)
        removeFromList(static_cast<MomentList>(l), b);
    scheduler_.forget(b);
}

World::World(Engine& engine, Scheduler& scheduler, const SceneManager& scenes)
    : engine_(engine),
      scheduler_(scheduler),
      scenes_(scenes),
      id_(static_cast<std::uint32_t>(worldsById().size())) {
    // The id was taken from the table's size just before this push, so the entry at id_ is this
    // world.
    worldsById().push_back(this);
    objects_.emplace_back();  // slot 0 is never used: a zero handle means "none"
    generations_.push_back(0);
}

World::~World() {
    // Tear down without moments: the engine is going away. Handles find nothing from here on.
    worldsById()[id_] = nullptr;
    // Every component is marked before the first object is freed, so whatever runs during the
    // clear below sees them all as destroyed. Slot 0 and freed slots hold no object.
    for (auto& o : objects_) {
        if (!o)
            continue;
        for (auto& c : o->components_)
            c->destroyed_ = true;
    }
    GameObject::structureChanged();
    objects_.clear();
}

Component* World::instance(std::type_index type) const {
    const auto it = instances_.find(type);
    return it == instances_.end() ? nullptr : it->second.get();
}

// A second call for the same type replaces the earlier entry.
void World::setInstance(std::type_index type, const Component* component) {
    instances_[type] = component;
}

// Ids are never reused: the table only grows and a destroyed world's entry stays null, so an old
// id cannot reach a newer world.
World* World::byId(std::uint32_t id) {
    const auto& worlds = worldsById();
    return id < worlds.size() ? worlds[id] : nullptr;
}

// Makes an object that is in no root list and runs no moments; addToWorld brings it in,
// discardDetached drops it.
GameObject& World::createDetached(const std::string& name) {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(objects_.size());
        objects_.emplace_back();
        generations_.push_back(0);
    }
    objects_[slot] = std::make_unique<GameObject>(*this, name);
    GameObject& o = *objects_[slot];
    o.slot_ = slot;
    // Creating and freeing each add one. The first object in a slot has generation 1, freeing it
    // makes the slot 2, and the next object there gets 3, so a handle with generation 1 no longer
    // matches.
    o.generation_ = ++generations_[slot];
    ++liveObjects_;
    return o;
}

GameObject& World::createObject(const std::string& name) {
    GameObject& o = createDetached(name);
    addToWorld(o);
    return o;
}

// Brings a detached subtree in as a whole; a root that is already in the world is left alone.
void World::addToWorld(GameObject& root) {
    if (root.inWorld_)
        return;
    // The whole subtree is flagged before any moment runs, because refreshActive counts an object
    // outside the world as inactive.
    forEachInSubtree(root, [](GameObject& o) { o.inWorld_ = true; });
    GameObject::structureChanged();
    if (!root.transform_.parent())
        registerRoot(root);
    refreshActive(root);
}

// Frees a subtree that never entered the world, without onDisable or onDestroy. An object already
// in the world is not touched and has to go through destroy.
void World::discardDetached(GameObject& root) {
    if (root.inWorld_)
        return;
    // The parent must let go of the child first, or its child list would point at freed memory.
    if (root.transform_.parent())
        root.transform_.parent()->detachChild(&root.transform_);
    freeObject(root);
}

void World::registerRoot(GameObject& object) {
    if (std::find(roots_.begin(), roots_.end(), &object) == roots_.end())
        roots_.push_back(&object);
    GameObject::structureChanged();
}

void World::unregisterRoot(GameObject& object) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &object), roots_.end());
    GameObject::structureChanged();
}

// Starts from the parent's current state; an object without a parent counts as having an active
// one.
void World::refreshActive(GameObject& object) {
    const Transform* parent = object.transform_.parent();
    refreshActive(object, parent ? parent->gameObject().activeInHierarchy_ : true);
}

// Recomputes the state top down and runs moments only where it changed. An object with activeSelf_
// set under an inactive parent is inactive; when the parent comes on, the recursion switches it on
// too. Children are visited even if this object did not change, since their own state may have.
void World::refreshActive(GameObject& object, bool parentActive) {
    const bool now = object.inWorld_ && object.activeSelf_ && parentActive;
    if (now != object.activeInHierarchy_) {
        // Stored before the moments run, so that they and any nested refresh see the new state.
        object.activeInHierarchy_ = now;
        GameObject::flagsChanged();
        if (now) {
            activateComponents(object);
        } else {
            deactivateComponents(object);
        }
    }
    // Children are visited after their parent's moments ran; a moment may have changed the
    // parent again, so read its state afresh. Copy: a moment may re-parent children.
    const auto children = object.transform_.children();
    for (Transform* c : children) {
        // A child that a moment moved elsewhere is skipped, as this object's state no longer
        // applies to it.
        if (c->parent() == &object.transform_)
            refreshActive(c->gameObject(), object.activeInHierarchy_);
    }
}

void World::activateComponents(GameObject& object) {
    // Index loop: awake may add components (they wake in attach).
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        // An awake or onEnable of an earlier component may have switched the object off, and the
        // remaining ones must then stay asleep.
        if (!object.activeInHierarchy_)
            return;
        Component& c = *object.components_[i];
        if (c.destroyed_)
            continue;
        // The first activation wakes a component; later ones only enable behaviours that are
        // switched on.
        if (!c.awoken_) {
            wake(c);
        } else if (auto* b = dynamic_cast<Behaviour*>(&c); b && c.enabled()) {
            enableBehaviour(*b);
        }
    }
}

// Runs awake once, even for a behaviour that is switched off; onEnable follows only if it is on
// and its object active.
void World::wake(Component& c) {
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (!c.awoken_) {
        // Set before the call, so that a refresh triggered from inside awake does not run it
        // again.
        c.awoken_ = true;
        if (b)
            b->awake();
    }
    // Checked after awake, which may have disabled the component, deactivated the object or
    // destroyed it.
    if (b && c.enabled() && c.gameObject().activeInHierarchy_ && !c.destroyed_)
        enableBehaviour(*b);
}

void World::deactivateComponents(GameObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (auto* b = dynamic_cast<Behaviour*>(&c);
            b && c.awoken_ && c.enabled() && !c.destroyed_) {
            disableBehaviour(*b);
        }
    }
    // Comes after the onDisable calls, so routines those started on this object are stopped as
    // well.
    scheduler_.stopRoutinesOn(object);
}

// Runs onEnable, then either queues the first start or, if start has already run, puts the
// behaviour straight back into its lists.
void World::enableBehaviour(Behaviour& b) {
    b.onEnable();
    if (!b.isActiveAndEnabled())
        return;  // onEnable turned it off again
    if (!b.started_) {
        // Switching off and on again before the start is due must not queue the behaviour twice.
        if (!b.pendingStart_) {
            b.pendingStart_ = true;
            pendingStarts_.push_back(&b);
        }
        return;
    }
    addToLists(b);
}

// Leaves the lists before onDisable runs. A pending start stays queued; runPendingStarts drops it
// if the behaviour is still off by then.
void World::disableBehaviour(Behaviour& b) {
    for (int l = 0; l < kMomentListCount; ++l)
        removeFromList(static_cast<MomentList>(l), b);
    b.onDisable();
}

void World::runPendingStarts() {
    if (pendingStarts_.empty())
        return;
    std::vector<Behaviour*> due;
    // The queue is swapped out, so behaviours enabled during these starts wait for the next call
    // and do not grow the vector being walked.
    due.swap(pendingStarts_);
    for (Behaviour* b : due) {
        // Cleared before the checks, so that a behaviour skipped here can be queued again when it
        // is next enabled.
        b->pendingStart_ = false;
        if (b->destroyed_ || b->started_ || !b->isActiveAndEnabled())
            continue;
        // Set before start, so that a behaviour that turns itself off and on inside it is listed
        // and not queued for a second start.
        b->started_ = true;
        b->start();
        if (!b->isActiveAndEnabled())
            continue;
        addToLists(*b);
    }
    // Starts dropped above because their behaviour was off are requeued by its next onEnable.
}

// Uses the bits the type registry derived from overridden methods: a type that overrides only
// update enters the update list and costs the other lists nothing.
void World::addToLists(Behaviour& b) {
    const auto moments = b.type().moments;
    if (moments & kMomentUpdate)
        addToList(kUpdateList, b);
    if (moments & kMomentFixedUpdate)
        addToList(kFixedList, b);
    if (moments & kMomentLateUpdate)
        addToList(kLateList, b);
}

// listIndex_ holds the behaviour's position in the list, or -1 when it is not in it; this guard
// keeps it from being listed twice.
void World::addToList(MomentList list, Behaviour& b) {
    if (b.listIndex_[list] >= 0)
        return;
    b.listIndex_[list] = static_cast<int>(lists_[list].size());
    lists_[list].push_back(&b);
}

void World::removeFromList(MomentList list, Behaviour& b) {
    const int i = b.listIndex_[list];
    if (i < 0)
        return;
    // Emptied in place instead of erased, so a walk in progress keeps its positions. Such a walk
    // must skip null entries.
    lists_[list][static_cast<std::size_t>(i)] = nullptr;
    b.listIndex_[list] = -1;
    listDirty_[list] = true;
    compact(list);
}

// Closes the gaps while keeping the order, but not during a walk; the dirty flag then stays set
// for a later call. [A, null, B] becomes [A, B], and B's index goes from 2 to 1.
void World::compact(MomentList list) {
    if (iterating_ > 0 || !listDirty_[list])
        return;
    auto& v = lists_[list];
    std::size_t out = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i])
            continue;
        v[i]->listIndex_[list] = static_cast<int>(out);
        v[out++] = v[i];
    }
    v.resize(out);
    listDirty_[list] = false;
}

// Only queues the object; it stays usable until flushDestroys. Flagging the subtree makes later
// requests for its descendants do nothing, since they go with this object.
void World::destroy(GameObject& object) {
    if (object.destroyRequested_)
        return;
    forEachInSubtree(object, [](GameObject& o) { o.destroyRequested_ = true; });
    destroyQueue_.push_back(ObjectRef(&object));
}

void World::destroy(Component& component) {
    componentDestroyQueue_.push_back(AnyComponentRef(&component));
}

// Works in rounds, components before objects, until both queues are empty, because onDisable and
// onDestroy may ask for more destruction.
void World::flushDestroys() {
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // The queue is moved out first, so new requests land in a fresh one and not in the vector
        // being walked.
        auto components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (const auto& ref : components)
            if (Component* c = ref.get())
                destroyComponentNow(*c);
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        // An entry may already be gone, for example a child queued before its parent was freed
        // along with it; its handle then gives null and is skipped.
        for (const auto& ref : objects)
            if (GameObject* o = ref.get())
                destroyNow(*o);
    }
}

// Runs onDestroy at most once, and only for a behaviour that was awoken. It neither runs onDisable
// nor frees memory: callers do the first before and the second after.
void World::finish(Component& c) {
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (b && c.awoken_ && !c.destroyed_) {
        // Set before onDestroy, so that a nested finish does not run it again.
        c.destroyed_ = true;
        b->onDestroy();
    }
    c.destroyed_ = true;
    GameObject::structureChanged();
    if (b)
        retire(*b);
}

void World::destroyComponentNow(Component& c) {
    GameObject& o = c.gameObject();
    auto* b = dynamic_cast<Behaviour*>(&c);
    // A behaviour that is already off had its onDisable when it went off, so it gets none here.
    if (b && c.awoken_ && c.isActiveAndEnabled())
        disableBehaviour(*b);
    finish(c);
    auto& v = o.components_;
    // This frees the component: c must not be used after it, which is why its object was fetched
    // at the start.
    v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == &c; }),
            v.end());
    GameObject::structureChanged();
}

// Destroys a subtree in fixed stages: detach, onDisable throughout, onDestroy throughout, then
// free.
void World::destroyNow(GameObject& object) {
    // Out of the hierarchy first, so that onDisable sees the object leaving.
    if (Transform* parent = object.transform_.parent()) {
        parent->detachChild(&object.transform_);
        object.transform_.parent_ = nullptr;
        object.transform_.written();
        GameObject::structureChanged();
    } else {
        unregisterRoot(object);
    }
    std::vector<GameObject*> subtree;
    forEachInSubtree(object, [&](GameObject& o) {
        subtree.push_back(&o);
        o.destroyRequested_ = true;
    });
    // The whole subtree leaves the world before the refresh, so nothing in it can be activated
    // again by a moment that sets an object active.
    for (GameObject* o : subtree)
        o->inWorld_ = false;
    // Runs onDisable on the active objects, parents before children, and stops their routines.
    refreshActive(object, false);
    for (GameObject* o : subtree) {
        // The size is read again on each pass, as onDestroy may add components.
        for (std::size_t i = 0; i < o->components_.size(); ++i)
            finish(*o->components_[i]);
    }
    // Freed only after every onDestroy has run, so these may still reach other objects of the
    // subtree.
    freeObject(object);
}

// Releases memory and slots without running any moments; callers have run them where needed.
void World::freeObject(GameObject& object) {
    // Children first; the transform's child list is owned by the object being freed.
    const auto children = object.transform_.children();
    for (Transform* c : children)
        freeObject(c->gameObject());
    const std::uint32_t slot = object.slot_;
    for (auto& c : object.components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            retire(*b);
            // Only a behaviour waiting for its start is in the list (a town's batch frees tens
            // of thousands of started parts in its first frame).
            if (b->pendingStart_)
                pendingStarts_.erase(std::remove(pendingStarts_.begin(), pendingStarts_.end(), b),
                                     pendingStarts_.end());
        }
    }
    // From here on, handles made for this object fail the comparison in resolve, even once the
    // slot is used again.
    ++generations_[slot];
    objects_[slot].reset();
    freeSlots_.push_back(slot);
    --liveObjects_;
}

// Destroys every root that is not marked to survive a load, along with its descendants.
void World::clearScene() {
    flushDestroys();
    // A copy, because destroyNow takes each root out of roots_.
    const auto roots = roots_;
    for (GameObject* r : roots) {
        if (!r->survivesLoad_)
            destroyNow(*r);
    }
    flushDestroys();  // onDestroy may have destroyed more
}

// Turns a handle into an object, or null if the slot is 0, out of range or has moved to another
// generation.
GameObject* World::resolve(std::uint32_t slot, std::uint32_t generation) const {
    if (slot == 0 || slot >= objects_.size())
        return nullptr;
    if (generations_[slot] != generation)
        return nullptr;
    return objects_[slot].get();
}

namespace {
// Visits parents first and siblings in order; fn returns true to end the whole walk. An inactive
// object closes off its entire branch.
template <class Fn>
bool visitActive(GameObject& o, Fn& fn) {
    if (!o.activeInHierarchy())
        return false;
    if (fn(o))
        return true;
    for (Transform* c : o.transform().children())
        if (visitActive(c->gameObject(), fn))
            return true;
    return false;
}

// The first active object, depth first over the roots, for which pred holds.
template <class Pred>
GameObject* firstActive(const std::vector<GameObject*>& roots, Pred pred) {
    GameObject* found = nullptr;
    auto fn = [&](GameObject& o) {
        if (pred(o))
            found = &o;
        return found != nullptr;
    };
    for (GameObject* r : roots)
        if (visitActive(*r, fn))
            break;
    return found;
}
}  // namespace

// Tells whether a walk from the roots would reach the object. Its own flag is not enough: while
// refreshActive runs a parent's moments, the parent is already off but its children still carry
// the old state.
bool World::reachedActive(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (!t->gameObject().activeInHierarchy())
            return false;
    return true;
}

// Lists active and inactive objects alike. The reference stays, but its contents are rebuilt after
// the hierarchy changes.
const std::vector<GameObject*>& World::allObjects() const {
    const std::uint64_t now = GameObject::hierarchyRevision();
    if (allRevision_ != now) {
        all_.clear();
        // Pushed in reverse so that they pop in order: roots A and D, with B and C under A, give
        // A, B, C, D. This matches visitActive, so both ways of searching find the same first
        // object.
        std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            all_.push_back(o);
            const auto& children = o->transform().children();
            for (auto c = children.rbegin(); c != children.rend(); ++c)
                stack.push_back(&(*c)->gameObject());
        }
        allRevision_ = now;
    }
    return all_;
}

// Returns the objects with this name or tag, or null when the caller should walk the tree itself.
// Activity is not considered here.
const std::vector<GameObject*>* World::settledList(Lists& lists, bool byName,
                                                  std::string_view key) const {
    const std::uint64_t now = GameObject::hierarchyRevision();
    auto it = lists.find(key);
    if (it != lists.end() && it->second.revision == now)
        return &it->second.objects;
    // The first miss at a revision only notes it; the next one, for whatever key, builds its list.
    // At revision 7 a miss for one name returns null and a following miss for a tag gets a list,
    // so a hierarchy in constant change does not pay for lists used once.
    if (listWanted_ != now) {
        listWanted_ = now;
        return nullptr;
    }
    if (it == lists.end())
        it = lists.emplace(std::string(key), Listed{}).first;
    Listed& listed = it->second;
    listed.objects.clear();
    for (GameObject* o : allObjects())
        if ((byName ? o->name() : o->tag()) == key)
            listed.objects.push_back(o);
    listed.revision = now;
    return &listed.objects;
}

// Both paths give the same objects in the same order; with first set, the result has at most one.
std::vector<GameObject*> World::activeWith(Key kind, std::string_view key, bool first) const {
    std::vector<GameObject*> out;
    const bool byName = kind == Key::Name;
    if (const auto* listed = settledList(byName ? named_ : tagged_, byName, key)) {
        for (GameObject* o : *listed) {
            if (!reachedActive(*o))
                continue;
            out.push_back(o);
            if (first)
                break;
        }
        return out;
    }
    auto fn = [&](GameObject& o) {
        if ((byName ? o.name() : o.tag()) == key)
            out.push_back(&o);
        return first && !out.empty();
    };
    for (GameObject* r : roots_)
        if (visitActive(*r, fn))
            break;
    return out;
}

// The first request at a hierarchy revision searches the active objects; a second one lists all
// holders, and later ones reuse that list.
Component* World::firstOfType(TypeLookup& cached,
                              Component* (*first)(const GameObject&)) const {
    // Lamps switching change what is active every few frames, not who holds what: the holders
    // are listed once the hierarchy stands still, and only their activity is read again.
    const std::uint64_t hierarchy = GameObject::hierarchyRevision();
    Component* found = nullptr;
    if (cached.holdersRevision == hierarchy || cached.wanted == hierarchy) {
        if (cached.holdersRevision != hierarchy) {
            cached.holders.clear();
            for (GameObject* o : allObjects())
                if (first(*o))
                    cached.holders.push_back(o);
            cached.holdersRevision = hierarchy;
        }
        for (GameObject* o : cached.holders)
            if (reachedActive(*o) && (found = first(*o)) != nullptr)
                break;
    } else {
        cached.wanted = hierarchy;
        for (GameObject* o : activeList())
            if ((found = first(*o)) != nullptr)
                break;
    }
    // A null result is stored too, together with the structure revision it holds for.
    cached.found = found;
    cached.revision = GameObject::structureRevision();
    return found;
}

GameObject* World::cachedFirstActive(Lookups& cache, Key kind, std::string_view key) const {
    // Components ask for the same few names and tags every frame; the answer is looked for
    // again only after the hierarchy, a name, a tag or an object's activity changed.
    const std::uint64_t now = GameObject::structureRevision();
    auto it = cache.find(key);
    if (it != cache.end() && it->second.revision == now)
        return it->second.found;
    const std::vector<GameObject*> found = activeWith(kind, key, true);
    if (it == cache.end())
        it = cache.emplace(std::string(key), Lookup{}).first;
    // A miss is remembered as null, so asking again for an absent name costs no walk until the
    // revision moves.
    it->second = Lookup{found.empty() ? nullptr : found.front(), now};
    return it->second.found;
}

GameObject* World::find(std::string_view name) const {
    return cachedFirstActive(byName_, Key::Name, name);
}

// Expects a leading slash and does not look at activity. For "/Town/House/Door" the root is "Town"
// and "House/Door" is searched below it; if that fails, the next root named "Town" is tried.
GameObject* World::findByPath(const std::vector<GameObject*>& roots, std::string_view path) {
    if (path.empty() || path.front() != '/')
        return nullptr;
    path.remove_prefix(1);
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (GameObject* r : roots) {
        if (r->name() != rootName)
            continue;
        if (slash == std::string_view::npos)
            return r;
        if (Transform* t = r->transform().find(path.substr(slash + 1)))
            return &t->gameObject();
    }
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    return cachedFirstActive(byTag_, Key::Tag, tag);
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    return activeWith(Key::Tag, tag, false);
}

// The contents change on the next call after a structure change, so a caller that runs moments
// while walking needs the copy from activeObjects.
const std::vector<GameObject*>& World::activeList() const {
    // The town has thousands of objects and several look-ups a frame: the walk is done again
    // only after the hierarchy, a name, a tag or a component changed.
    const std::uint64_t now = GameObject::structureRevision();
    if (activeRevision_ != now) {
        active_.clear();
        auto fn = [&](GameObject& o) {
            active_.push_back(&o);
            return false;
        };
        for (GameObject* r : roots_)
            visitActive(*r, fn);
        activeRevision_ = now;
    }
    return active_;
}

std::vector<GameObject*> World::activeObjects() const {
    return activeList();
}

// Walks the tree on each call, without a cache, and finds nothing on inactive objects.
Component* World::findComponentOfType(const TypeInfo& type) const {
    GameObject* o =
        firstActive(roots_, [&](const GameObject& g) { return g.getComponent(type) != nullptr; });
    return o ? o->getComponent(type) : nullptr;
}

void World::broadcastPause(bool paused) {
    // Walks a copy, since a handler may change the structure. Activity is read just before each
    // call, so a behaviour switched off by an earlier handler is passed over.
    for (GameObject* o : activeObjects()) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(o->components_[i].get());
            if (b && (b->type().moments & kMomentPause) && b->isActiveAndEnabled()) {
                b->onApplicationPause(paused);
            }
        }
    }
}

}  // namespace dd
