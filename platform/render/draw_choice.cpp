#include "platform/render/draw_choice.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dd::render {
namespace {

// True when the world box lies wholly outside one of the view's six clip planes.
bool outsideView(const glm::mat4& viewProj, glm::vec3 lo, glm::vec3 hi) {
    const glm::mat4 m = glm::transpose(viewProj);  // rows of viewProj as columns
    for (int p = 0; p < 6; ++p) {
        // Clip space keeps -w <= x <= w, and likewise y and z, so row 3 plus or minus row p/2 is a
        // plane whose inside is positive. It is not normalized, as only the sign is used.
        const glm::vec4 plane = m[3] + (p % 2 == 0 ? 1.0f : -1.0f) * m[p / 2];
        // The box corner farthest along the plane's normal.
        const glm::vec3 far(plane.x >= 0 ? hi.x : lo.x, plane.y >= 0 ? hi.y : lo.y,
                            plane.z >= 0 ? hi.z : lo.z);
        // If even the farthest corner is behind the plane, the whole box is. A box can be out of
        // view and still pass all six.
        if (glm::dot(glm::vec3(plane), far) + plane.w < 0.0f) {
            return true;
        }
    }
    return false;
}

}  // namespace

ViewMetrics viewMetrics(const RenderList& list, int width, int height) {
    return viewMetrics(list.view, list.environment, width, height);
}

ViewMetrics viewMetrics(const View& view, const Environment& env, int width, int height) {
    ViewMetrics v;
    const float aspect =
        height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    v.viewProj = projection(view, aspect) * viewMatrix(view);
    v.camera = view.position;
    // At 1080 pixels high and 90 degrees this is 540 / tan(45°) = 540, so a metre seen from 10 m
    // spans 54 pixels.
    v.pixelsPerMetre =
        static_cast<float>(height) * 0.5f / std::tan(glm::radians(view.fovDegrees) * 0.5f);
    v.fogStart = env.fogStart;
    return v;
}

std::optional<DrawChoice> chooseDraw(const MeshDraw& d, glm::vec3 boundsMin, glm::vec3 boundsMax,
                                     const ViewMetrics& view) {
    // World box of the mesh's corners: how near and how far it can be.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-lo);
    // All eight corners are needed, because a rotation can make any of them the extreme one.
    for (int c = 0; c < 8; ++c) {
        const glm::vec3 local((c & 1) != 0 ? boundsMax.x : boundsMin.x,
                              (c & 2) != 0 ? boundsMax.y : boundsMin.y,
                              (c & 4) != 0 ? boundsMax.z : boundsMin.z);
        const glm::vec3 w(d.model * glm::vec4(local, 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    if (outsideView(view.viewProj, lo, hi)) {
        return std::nullopt;
    }
    const glm::vec3 camera = view.camera;
    const glm::vec3 farthestPoint(camera.x < (lo.x + hi.x) * 0.5f ? hi.x : lo.x,
                                  camera.y < (lo.y + hi.y) * 0.5f ? hi.y : lo.y,
                                  camera.z < (lo.z + hi.z) * 0.5f ? hi.z : lo.z);
    DrawChoice choice;
    // Clamping gives the box point closest to the camera; with the camera inside the box the
    // distance is 0.
    choice.nearest = glm::distance(glm::clamp(camera, lo, hi), camera);
    // No pixel of a draw wholly nearer than the fog start gets any fog.
    choice.fog = glm::distance(farthestPoint, camera) > view.fogStart;
    const Mesh& m = *d.mesh;
    if (m.distant && m.distantFor == m.revision && !m.distant->indices.empty()) {
        const glm::mat3 axes(d.model);
        // The longest axis, so that uneven scaling does not understate the detail lost.
        const float scale =
            std::max({glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2])});
        choice.distant = m.distantDetail * scale * view.pixelsPerMetre < 0.5f * choice.nearest;
    }
    return choice;
}

int mirrorPictureHeight(float screenPixels, int largest) {
    // Written as a negation so that NaN also returns 0.
    if (!(screenPixels >= 32.0f) || largest <= 0) {
        return 0;
    }
    int h = 32;
    while (h < screenPixels && h < largest) {
        h *= 2;
    }
    // Doubling can step past `largest`: 300 pixels with a limit of 200 reaches 256 and returns
    // 200.
    return std::min(h, largest);
}

}  // namespace dd::render
