#pragma once
// One frame's worth of drawing, gathered by the scene components and handed to the
// renderer. World space is the engine's left-handed frame (+x right, +y up, +z forward),
// metres; screen space is drawable pixels with y down.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "platform/render/font.h"
#include "platform/render/image.h"
#include "platform/render/mesh.h"

namespace dd::render {

struct View {
    glm::vec3 position{0.0f};        ///< camera world position, metres
    glm::quat rotation{1, 0, 0, 0};  ///< camera world rotation; it looks along its +z
    float fovDegrees = 60.0f;        ///< vertical field of view, degrees (60…90 in play)
    float nearPlane = 0.3f;          ///< metres
    float farPlane = 1000.0f;        ///< metres
};

struct Environment {
    glm::vec3 sky{0.53f, 0.71f, 0.90f};          ///< overhead (the fog colour at the horizon), 0…1
    /// Draw the sky as a gradient from the fog colour at the horizon to `sky` overhead, with
    /// the sun where its light comes from (a scene with a Sky); else one plain colour.
    bool skyGradient = false;
    glm::vec3 sunDirection{-0.4f, -1.0f, 0.3f};  ///< direction the light travels (world)
    glm::vec3 sunColor{1.0f, 0.96f, 0.88f};      ///< 0…1
    glm::vec3 ambient{0.42f, 0.45f, 0.5f};       ///< 0…1, added to every lit surface
    glm::vec3 fogColor{0.70f, 0.80f, 0.90f};     ///< 0…1
    float fogStart = 60.0f;                      ///< metres from the camera
    float fogEnd = 300.0f;                       ///< metres; full fog beyond
};

struct MeshDraw {
    MeshPtr mesh;
    glm::mat4 model{1.0f};      ///< object to world
    glm::vec4 color{1.0f};      ///< material colour × vertex colour × texture
    BitmapPtr texture;          ///< optional
    bool unlit = false;         ///< ignores sun and ambient (lamps, skid marks)
    bool transparent = false;   ///< drawn after opaque meshes without depth writes
    bool castsShadow = false;   ///< its shape is cast by the sun onto the ground plane
    bool shadowOnly = false;    ///< drawn only as that shadow, not itself
    float groundHeight = 0.0f;  ///< world y of that plane, metres
    int mirror = -1;  ///< >= 0: shows RenderList::mirrors[mirror]'s picture (`color` without one)
};

/// What a mirror shows: the world seen from `view`, drawn into a small picture of `size`
/// pixels, turned left to right as a mirror does. Drawn only while a mesh showing it is in
/// sight, and its picture only as big as the mirror's glass on the screen needs.
struct MirrorPicture {
    View view;
    glm::ivec2 size{64, 112};  ///< largest picture, pixels
};

/// A lamp that glows: a bright camera-facing disc with a soft halo.
struct Lamp {
    glm::vec3 position{0.0f};  ///< world, metres
    glm::vec3 color{1.0f};     ///< 0…1
    float intensity = 1.0f;    ///< 0 = off, 1 = full; dims the glow
    float radius = 0.25f;      ///< halo radius, metres
};

/// A camera-facing square particle.
struct Particle {
    glm::vec3 position{0.0f};  ///< world, metres
    float size = 0.5f;         ///< side, metres
    glm::vec4 color{1.0f};     ///< colour and alpha
};

/// A dark blob on the ground under a vehicle.
struct Shadow {
    glm::vec3 center{0.0f};       ///< world point on the ground, metres
    glm::vec2 halfExtents{1, 2};  ///< half width (x) and half length (z), metres
    float yawDegrees = 0.0f;      ///< heading of the long axis
    float strength = 0.5f;        ///< darkness at the centre, 0…1
};

/// A screen-space rectangle, optionally textured, rotated about its pivot.
struct UiQuad {
    glm::vec2 position{0.0f};   ///< pivot point, pixels
    glm::vec2 size{100.0f};     ///< pixels
    glm::vec2 pivot{0.5f};      ///< 0…1 inside the rectangle, (0, 0) = top left
    float rotationDegrees = 0;  ///< clockwise on screen
    glm::vec4 color{1.0f};
    BitmapPtr texture;  ///< optional; whole image stretched over the quad
};

/// Laid-out text in screen space.
struct UiText {
    text::Layout layout;
    glm::vec4 color{1.0f};
    std::shared_ptr<text::Font> font;
};

struct RenderList {
    View view;
    Environment environment;
    std::vector<MeshDraw> meshes;
    std::vector<MirrorPicture> mirrors;
    std::vector<Shadow> shadows;
    std::vector<Lamp> lamps;
    std::vector<Particle> particles;
    // UI draws in list order: later entries cover earlier ones. Quads and texts interleave
    // through `uiOrder`: each entry is (isText, index).
    std::vector<UiQuad> quads;
    std::vector<UiText> texts;
    std::vector<std::pair<bool, std::size_t>> uiOrder;

    /// Queues a UI rectangle above everything queued before.
    void addQuad(UiQuad q) {
        uiOrder.emplace_back(false, quads.size());
        quads.push_back(std::move(q));
    }
    /// Queues text above everything queued before.
    void addText(UiText t) {
        uiOrder.emplace_back(true, texts.size());
        texts.push_back(std::move(t));
    }
    /// Empties every list, keeping view and environment.
    void clear() {
        meshes.clear();
        mirrors.clear();
        shadows.clear();
        lamps.clear();
        particles.clear();
        quads.clear();
        texts.clear();
        uiOrder.clear();
    }
};

/// Perspective projection for the view (left-handed, depth −1…1) at this aspect ratio.
glm::mat4 projection(const View& v, float aspect);
/// World-to-camera matrix of the view.
glm::mat4 viewMatrix(const View& v);

}  // namespace dd::render
