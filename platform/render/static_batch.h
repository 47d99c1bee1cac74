#pragma once
// Static geometry merged for drawing. A town is thousands of boxes and planes that never
// move; drawn one by one they cost a draw call each. `StaticBatch` on the root of such a
// group merges the meshes of its descendants into one mesh per grid cell (and per
// lit/unlit), with each part's colour baked into the vertices, and switches the parts' own
// renderers off. It sorts the parts into cells when it starts; a cell's mesh is filled in
// when it is first drawn (or asked for), so a run without a window does not merge at all. Parts that carry nothing but their mesh are then removed, so
// look-ups walk fewer objects; parts with a tag, colliders, other components or children stay
// as ordinary scene objects. Parts that cast a shadow (`MeshRenderer::castShadow`: the
// town's building bodies) go as well into one shadow mesh per cell and ground height, filled
// in the same way, which the renderer flattens along the sun like a truck's.
//
// Only untextured, opaque meshes of active objects are merged: lamps, signs and anything
// that switches on and off at run time should carry another component (a Light) or a
// texture, or live outside the batch root.
#include "platform/object/component.h"

namespace dd {

class StaticBatch : public Behaviour {
  public:
    float cellSize = 100.0f;  ///< metres: parts are grouped by the cell their origin is in

    void start() override;

    int mergedParts() const { return merged_; }  ///< renderers merged at start

  private:
    int merged_ = 0;
};

}  // namespace dd
