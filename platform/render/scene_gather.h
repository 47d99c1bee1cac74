#pragma once
// Turns the active scene objects into one frame's RenderList: the main camera's view, the
// sky, the sun, meshes, shadows, lamps, particles, then the UI on top.
#include "platform/render/render_list.h"

namespace dd {

class World;

namespace render {

/// Fills `out` (cleared first) from the world for a screen of width × height pixels.
void gather(World& world, int width, int height, RenderList& out);

}  // namespace render
}  // namespace dd
