#pragma once
// Position, rotation and scale of a scene object in a hierarchy. Left-handed frame: +x right,
// +y up, +z forward; Euler angles in degrees applied z, then x, then y.
#include <atomic>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace dd {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    /// Re-parents this transform (nullptr: a root). keepWorldPose keeps where it is in the world.
    void setParent(Transform* parent, bool keepWorldPose = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    /// Descendant by a relative path of names ("Body/Wheel1"), inactive ones included; nullptr if
    /// none.
    Transform* find(std::string_view path) const;
    /// The topmost ancestor (itself for a root).
    Transform& root();
    const Transform& root() const;
    /// True if this is `other` or one of its descendants.
    bool isChildOf(const Transform& other) const;

    glm::vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(glm::vec3 p) {
        localPosition_ = p;
        written();
    }
    glm::quat localRotation() const { return localRotation_; }
    void setLocalRotation(glm::quat q) {
        localRotation_ = glm::normalize(q);
        written();
    }
    glm::vec3 localScale() const { return localScale_; }
    void setLocalScale(glm::vec3 s) {
        localScale_ = s;
        written();
    }
    /// The latest write of a local value or a parent along the chain from this transform up to
    /// its root: while it stays the same, the world pose and scale stay the same.
    std::uint64_t chainRevision() const {
        std::uint64_t latest = 0;
        for (const Transform* t = this; t; t = t->parent_)
            latest = t->revision_ > latest ? t->revision_ : latest;
        return latest;
    }
    /// The latest write anywhere in this transform's tree (its root and every descendant):
    /// while it stays the same, no world pose or scale in the tree changed. One look at the
    /// root tells a whole town of still objects from a tree with something moving in it.
    std::uint64_t treeRevision() const {
        const Transform* t = this;
        while (t->parent_)
            t = t->parent_;
        return t->latestInTree_;
    }
    /// Local Euler angles in degrees, each in [0, 360).
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(glm::vec3 degrees);

    /// World position in metres.
    glm::vec3 position() const;
    void setPosition(glm::vec3 world);
    /// World rotation.
    glm::quat rotation() const;
    void setRotation(glm::quat world);
    /// World Euler angles in degrees, each in [0, 360).
    glm::vec3 eulerAngles() const;
    void setEulerAngles(glm::vec3 degrees);
    /// Product of the scales up the hierarchy (ignores rotation shear).
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const;  ///< world +z of this object
    glm::vec3 right() const;    ///< world +x
    glm::vec3 up() const;       ///< world +y

    /// Object space to world space (position, rotation, scale).
    glm::mat4 localToWorld() const;
    glm::vec3 transformPoint(glm::vec3 local) const;
    glm::vec3 inverseTransformPoint(glm::vec3 world) const;
    glm::vec3 transformDirection(glm::vec3 local) const;  ///< rotation only
    glm::vec3 inverseTransformDirection(glm::vec3 world) const;
    /// Moves by a world-space offset.
    void translate(glm::vec3 worldOffset) { setPosition(position() + worldOffset); }
    /// Turns so that forward points at the world point, up kept as close to worldUp as possible.
    void lookAt(glm::vec3 worldPoint, glm::vec3 worldUp = {0, 1, 0});

  private:
    friend class GameObject;
    friend class World;
    void detachChild(Transform* child);
    // True when transforming this object's origin gives exactly its local position.
    bool originIsPosition() const;
    // No offset, no turn, unit scale.
    bool isIdentity() const;
    // Every write of a local value or of the parent takes the next number of one count shared
    // by all transforms, so a later write anywhere up the chain always shows as a newer stamp.
    void written() {
        revision_ = writes_.fetch_add(1, std::memory_order_relaxed) + 1;
        root().latestInTree_ = revision_;
    }
    // Atomic for games run side by side on threads: a lost increment would reuse a stamp.
    static inline std::atomic<std::uint64_t> writes_{0};
    // World position, rotation and scale, each as of the chain stamp it was worked out at.
    // The town asks for the same poses of objects that never move thousands of times a step;
    // each is worked out with the very operations it always used, once per change, and only
    // when asked for (a moving truck's parts are asked for their rotation far more often than
    // for their scale).
    template <class T>
    struct Kept {
        std::uint64_t stamp = UINT64_MAX;
        T value{};
    };

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    std::uint64_t revision_ = 0;  // writes_ at the last write of the values above or the parent
    mutable Kept<glm::vec3> worldPosition_;
    mutable Kept<glm::quat> worldRotation_;
    mutable Kept<glm::vec3> worldScale_;
    mutable Kept<glm::vec3> worldForward_;
    std::uint64_t latestInTree_ = 0;  // on a root: the latest revision_ among its tree
};

}  // namespace dd
