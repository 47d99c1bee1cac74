#pragma once
// Turns the active scene objects into one frame's RenderList: the main camera's view, the
// sky, the sun, meshes, shadows, lamps and particles (the UI goes on top: ui/ui_gather.h).
#include "platform/render/render_list.h"

namespace dd {

class World;

namespace render {

/// Fills `out` (cleared first) from the world's scene.
void gather(World& world, RenderList& out);

}  // namespace render
}  // namespace dd
