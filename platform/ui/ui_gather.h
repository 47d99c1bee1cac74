#pragma once
// The UI of a frame, gathered after render::gather: the world's RectTransform objects with Image,
// Text or LinkText, in draw order, on top of the scene.
#include "platform/render/render_list.h"

namespace dd {

class World;

namespace render {

/// Adds the UI of the world (RectTransform objects with Image, Text or LinkText) to `out`.
void gatherUi(World& world, int width, int height, RenderList& out);

}  // namespace render
}  // namespace dd
