#pragma once
// Which of a frame's mesh draws are drawn, and how: not at all when wholly outside the view,
// as the mesh's stand-in for the distance (Mesh::distant) when the detail it leaves out would
// cover less than half a pixel, and with fog only when some of it lies past the fog start.
// Arithmetic on the draw's box alone; the renderer decides with it, and the rendering
// benchmarks draw the very same triangles another way with it.
#include <glm/glm.hpp>
#include <optional>

#include "platform/render/render_list.h"

namespace dd::render {

/// What the choice needs of the frame's view.
struct ViewMetrics {
    glm::mat4 viewProj{1.0f};     ///< world to clip space
    glm::vec3 camera{0.0f};       ///< world, metres
    float pixelsPerMetre = 1.0f;  ///< pixels a metre spans one metre away (screen vertical)
    float fogStart = 0.0f;        ///< metres
};

/// The metrics of `list`'s view and environment drawn at width × height pixels.
ViewMetrics viewMetrics(const RenderList& list, int width, int height);
/// The same for another view of the same world (a mirror's).
ViewMetrics viewMetrics(const View& view, const Environment& env, int width, int height);

struct DrawChoice {
    bool distant = false;  ///< draw the mesh's stand-in for the distance instead of the mesh
    bool fog = false;      ///< some of it lies past the fog start
    float nearest = 0.0f;  ///< metres from the camera to the nearest point of the world box
};

/// How to draw `d`, whose mesh spans boundsMin…boundsMax in object space; nullopt when the
/// draw lies wholly outside the view.
std::optional<DrawChoice> chooseDraw(const MeshDraw& d, glm::vec3 boundsMin, glm::vec3 boundsMax,
                                     const ViewMetrics& view);

/// Height in pixels of the picture of a mirror whose glass spans `screenPixels` on the
/// screen: the power of two at or above that, at most `largest`; 0 when the glass spans under
/// 32 pixels (a truck's mirrors from the chase view) and is left to show its own colour.
int mirrorPictureHeight(float screenPixels, int largest);

}  // namespace dd::render
