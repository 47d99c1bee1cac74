#pragma once
// Draws the meshes of a subtree that does not move within itself (a truck's bodywork) as a
// few meshes instead of one per part: the software renderer pays for every draw. At start it
// takes over the enabled plain-colour MeshRenderers of its object and its descendants (not
// textured, not see-through, not under an `exclude` object, which keep drawing themselves)
// and draws them merged, one mesh for the lit parts and one for the unlit ones, each part's
// colour in its vertices. A part whose mesh changes (a dent), whose colour changes or whose
// object goes inactive is merged afresh before the next frame draws.
#include <vector>

#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "platform/render/mesh.h"

namespace dd {

class MeshRenderer;

class MeshBatch : public Behaviour {
  public:
    std::vector<ObjectRef> exclude;  ///< subtrees that move on their own (steering wheel, tyres)
    bool castShadow = false;         ///< the merged lit parts cast the sun's shadow on the ground
    float groundHeight = 0.0f;       ///< world y of the ground the shadow falls on, metres

    void start() override;
    /// The merged meshes in the batch's object space, lit and unlit (either may be null),
    /// merged afresh when a part changed since the last call; `shadow` holds the boxes of the
    /// parts bulky enough to show in a cast shadow (half a metre or more across, a tenth or
    /// more thick), null unless castShadow.
    void meshes(MeshPtr& lit, MeshPtr& unlit, MeshPtr& shadow);
    /// Number of parts merged.
    std::size_t partCount() const { return parts_.size(); }

  private:
    struct Part {
        ComponentRef<MeshRenderer> renderer;
        const Mesh* mesh = nullptr;  ///< what was merged: pointer, revision, colour, active
        std::uint64_t revision = 0;
        glm::vec4 color{0.0f};
        bool active = false;
    };
    bool changed();
    void merge();
    std::vector<Part> parts_;
    MeshPtr lit_, unlit_, shadow_;
    bool merged_ = false;
};

}  // namespace dd
