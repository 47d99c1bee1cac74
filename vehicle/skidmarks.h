#pragma once
// Skid marks: a ring of the last maxMarks mark points, drawn as one strip mesh in world
// space on this object's mesh renderer, and the per-wheel emitter that lays them while a
// wheel slides sideways.
#include <vector>

#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "platform/physics/wheel_collider.h"

namespace dd::vehicle {

struct markSection {
    glm::vec3 pos{0.0f};               ///< centre on the ground
    glm::vec3 normal{0.0f};            ///< ground normal
    glm::vec4 tangent{0.0f};           ///< strip's sideways direction, w = 1
    glm::vec3 posl{0.0f}, posr{0.0f};  ///< left and right edge
    float intensity = 0.0f;            ///< 0 … 1, the strip's alpha
    int lastIndex = 0;  ///< number of the previous point of the strip, −1 for the first
};

class Skidmarks : public dd::Behaviour {
  public:
    int maxMarks = 1024;
    float markWidth = 0.275f;    ///< metres
    float groundOffset = 0.02f;  ///< metres above the ground along its normal
    int numMarks = 0;
    std::vector<markSection> skidmarks;
    bool updated = false;
    bool skidmake = false;

    void awake() override;
    void start() override;
    void lateUpdate() override;
    /// Adds a mark point; returns its number, or −1 for a negative intensity.
    int AddSkidMark(glm::vec3 pos, glm::vec3 normal, float intensity, int lastIndex);
    /// Tangents of the last built mesh, four per segment (the mesh itself has no tangents).
    const std::vector<glm::vec4>& tangents() const { return tangents_; }

  private:
    void rebuild();
    std::vector<glm::vec4> tangents_;
};

class WheelSkidmarks : public dd::Behaviour {
  public:
    dd::ObjectRef skidCaller;
    float startSlipValue = 0.5f;  ///< m/s of sideways slip above which a mark is laid
    dd::ComponentRef<Skidmarks> skidmarks;
    int lastSkidmark = -1;
    dd::ComponentRef<dd::WheelCollider> wheel_col;

    void start() override;
    void fixedUpdate() override;
};

}  // namespace dd::vehicle
