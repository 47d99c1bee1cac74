#pragma once
// Dents the vehicle's meshes where it is hit and plays a crash sound. Hits within 3 units
// of the vehicle's origin do not dent.
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "platform/render/scene_components.h"

namespace dd::vehicle {

class VehicleDamage : public dd::Behaviour {
  public:
    float maxMoveDelta = 1.0f;           ///< metres a vertex moves at most per hit
    float maxCollisionStrength = 50.0f;  ///< hit strength of the full displacement
    float YforceDamp = 0.1f;             ///< factor on the vertical impact velocity
    float demolutionRange = 0.5f;        ///< metres around the contact point that move
    float impactDirManipulator = 0.0f;  ///< 0 push away from the contact … 1 toward the mesh origin
    std::vector<dd::ComponentRef<dd::MeshRenderer>> optionalMeshList;
    dd::ComponentRef<dd::AudioSource> crashSound;
    std::vector<dd::ComponentRef<dd::MeshRenderer>> meshfilters;
    float sqrDemRange = 0.0f;
    glm::vec3 colPointToMe{0.0f};
    float colStrength = 0.0f;

    void start() override;
    void onCollisionEnter(const dd::Collision& collision) override;
    /// Dents every mesh around a world point; force 0 … 1 (clamped).
    void OnMeshForce(glm::vec3 originPos, float force);
    /// Same with (x, y, z, force) in one vector.
    void OnMeshForce(glm::vec4 originPosAndForce);
};

}  // namespace dd::vehicle
