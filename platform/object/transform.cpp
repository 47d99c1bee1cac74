/*
 * Stores a pose relative to the parent and derives world values by recursing up the parent chain.
 * World setters convert to local values through the parent and then call written(), which takes a
 * new number from the shared count. The getters for world position, rotation, scale and forward
 * compare the chain's highest number with the stamp on a kept value and recompute when they
 * differ. Changing a local value or the parent without written() would therefore leave stale poses
 * here and in the descendants. These const getters write to the kept values, so threads sharing a
 * tree are not merely reading it.
 */
#include "platform/object/transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/base/math.h"
#include "platform/object/game_object.h"
#include "platform/object/world.h"

namespace dd {

void Transform::setParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_ || parent == this)
        return;
    // A loop in the parent links would keep root() and chainRevision() from ever returning.
    if (parent && parent->isChildOf(*this))
        return;  // would make a cycle
    // Read before anything changes, because these getters go through parent_.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    if (parent_) {
        parent_->detachChild(this);
    } else if (owner_.inWorld_) {
        owner_.world().unregisterRoot(owner_);
    }
    parent_ = parent;
    // Has to follow the change of parent_, so that root() finds the new tree; the fresh number
    // also outdates the world values kept by descendants.
    written();
    GameObject::structureChanged();
    if (parent_) {
        parent_->children_.push_back(this);
    } else if (owner_.inWorld_) {
        owner_.world().registerRoot(owner_);
    }
    if (keepWorldPose) {
        setPosition(worldPos);
        setRotation(worldRot);
        // Solves parent scale times local scale for the local one: a world scale of 2 under a
        // parent at 4 gives 0.5. An axis the parent flattens to zero has no solution and takes the
        // world value.
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // Nothing reads a world value between this stamp and the assignment, so the old scale
        // cannot be kept under the new number.
        written();
        localScale_ = glm::vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                                ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                                ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
    }
    if (owner_.inWorld_)
        owner_.world().refreshActive(owner_);
}

void Transform::detachChild(Transform* child) {
    // The child's own parent_ is left alone here; setParent overwrites it afterwards. The order of
    // the remaining siblings is kept.
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
    GameObject::structureChanged();
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    // "Body//Wheel1" and "./Body/Wheel1" resolve like "Body/Wheel1", and an empty path gives this
    // transform. ".." is matched as an ordinary name.
    while (!path.empty() && at) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (name.empty() || name == ".")
            continue;
        const Transform* next = nullptr;
        // The first child of that name wins with no going back: if it lacks the next part of the
        // path, a later sibling of the same name is not tried.
        for (Transform* c : at->children_) {
            if (c->owner_.name() == name) {
                next = c;
                break;
            }
        }
        at = next;
    }
    return const_cast<Transform*>(at);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

const Transform& Transform::root() const {
    const Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other)
            return true;
    return false;
}

glm::vec3 Transform::localEulerAngles() const {
    return math::toEuler(localRotation_);
}

void Transform::setLocalEulerAngles(glm::vec3 degrees) {
    localRotation_ = math::fromEuler(degrees);
    written();
}

glm::vec3 Transform::position() const {
    // With write number 5 on the parent and 9 here, the stamp is 9. The next write to the parent
    // takes at least 10, so the comparison fails and the position is worked out again.
    const std::uint64_t stamp = chainRevision();
    if (worldPosition_.stamp != stamp) {
        worldPosition_.value = parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
        worldPosition_.stamp = stamp;
    }
    return worldPosition_.value;
}

void Transform::setPosition(glm::vec3 world) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
    written();
}

glm::quat Transform::rotation() const {
    const std::uint64_t stamp = chainRevision();
    if (worldRotation_.stamp != stamp) {
        worldRotation_.value =
            parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
        worldRotation_.stamp = stamp;
    }
    return worldRotation_.value;
}

void Transform::setRotation(glm::quat world) {
    world = glm::normalize(world);
    // World rotation is parent times local, so the parent's is undone from the left; swapping the
    // factors would give a different turn.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world;
    written();
}

glm::vec3 Transform::eulerAngles() const {
    return math::toEuler(rotation());
}

void Transform::setEulerAngles(glm::vec3 degrees) {
    setRotation(math::fromEuler(degrees));
}

glm::vec3 Transform::lossyScale() const {
    const std::uint64_t stamp = chainRevision();
    if (worldScale_.stamp != stamp) {
        worldScale_.value = parent_ ? parent_->lossyScale() * localScale_ : localScale_;
        worldScale_.stamp = stamp;
    }
    return worldScale_.value;
}

glm::vec3 Transform::forward() const {
    const std::uint64_t stamp = chainRevision();
    if (worldForward_.stamp != stamp) {
        worldForward_.value = rotation() * glm::vec3(0, 0, 1);
        worldForward_.stamp = stamp;
    }
    return worldForward_.value;
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

// Rebuilt up the whole chain at each call, unlike the kept pose.
glm::mat4 Transform::localToWorld() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorld() * local : local;
}

bool Transform::originIsPosition() const {
    // This object's own origin comes out as its local position exactly (the rotated and
    // scaled zero adds only zeros) unless a value is not finite or a coordinate is -0, which
    // a +0 would turn into +0.
    const auto plain = [](float v) { return std::isfinite(v) && !(v == 0.0f && std::signbit(v)); };
    return plain(localPosition_.x) && plain(localPosition_.y) && plain(localPosition_.z) &&
           std::isfinite(localRotation_.x) && std::isfinite(localRotation_.y) &&
           std::isfinite(localRotation_.z) && std::isfinite(localRotation_.w) &&
           std::isfinite(localScale_.x) && std::isfinite(localScale_.y) &&
           std::isfinite(localScale_.z);
}

namespace {
// A point with every coordinate finite and not zero goes through an identity transform, either
// way, bit for bit: the zero offset, the unturned rotation and the unit scale add or multiply
// only zeros and ones into it. (A zero could change its sign, an infinity would become NaN.)
bool passesIdentity(glm::vec3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && p.x != 0.0f &&
           p.y != 0.0f && p.z != 0.0f;
}
}  // namespace

bool Transform::isIdentity() const {
    // Compares exactly, since the shortcut has to give the same bits. A rotation with w = -1 turns
    // nothing either, but takes the full calculation.
    return localPosition_.x == 0.0f && localPosition_.y == 0.0f && localPosition_.z == 0.0f &&
           localRotation_.w == 1.0f && localRotation_.x == 0.0f && localRotation_.y == 0.0f &&
           localRotation_.z == 0.0f && localScale_.x == 1.0f && localScale_.y == 1.0f &&
           localScale_.z == 1.0f;
}

// Scales, rotates, offsets, then hands the result to the parent. For a root at (10, 0, 0) with
// scale 2 and no turn, (1, 0, 0) becomes (12, 0, 0). The call to position() may call the parent's
// transformPoint in turn, so the recursion climbs and ends at the root.
glm::vec3 Transform::transformPoint(glm::vec3 local) const {
    // A collider's centre is mostly the object's origin: that is its world position, which is
    // kept between changes, to the same bits.
    if (local.x == 0.0f && local.y == 0.0f && local.z == 0.0f && originIsPosition())
        return position();
    // The town's groups (the traffic's cars, the scripted vehicles) sit at the origin.
    const glm::vec3 inParent = passesIdentity(local) && isIdentity()
                                   ? local
                                   : localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->transformPoint(inParent) : inParent;
}

glm::vec3 Transform::inverseTransformPoint(glm::vec3 world) const {
    // The ancestors are undone first, from the root down, then this level's offset, rotation and
    // scale: (12, 0, 0) in the example of transformPoint goes to (2, 0, 0) and back to (1, 0, 0).
    const glm::vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
    if (passesIdentity(inParent) && isIdentity())
        return inParent;
    const glm::vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    // A zero scale cannot be undone, so that axis passes through undivided instead of becoming
    // infinite or NaN.
    auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : v; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

glm::vec3 Transform::transformDirection(glm::vec3 local) const {
    // Scale and offset play no part, so the vector keeps its length.
    return rotation() * local;
}

glm::vec3 Transform::inverseTransformDirection(glm::vec3 world) const {
    return glm::inverse(rotation()) * world;
}

void Transform::lookAt(glm::vec3 worldPoint, glm::vec3 worldUp) {
    const glm::vec3 f = worldPoint - position();
    // A target this close gives no usable direction, and normalizing a zero vector would yield
    // NaN; the rotation stays as it was.
    if (glm::length(f) < 1e-6f)
        return;
    setRotation(math::lookRotation(glm::normalize(f), worldUp));
}

}  // namespace dd
