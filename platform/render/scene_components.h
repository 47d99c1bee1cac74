#pragma once
// What scene objects show in the 3D view: meshes, cameras, lights and particles. The render
// system (platform/window/window_system.h) gathers them every rendered frame.
#include <functional>
#include <string>
#include <vector>

#include "platform/base/color.h"
#include "platform/object/component.h"
#include "platform/render/image.h"
#include "platform/render/mesh.h"

namespace dd {

class World;

/// A mesh drawn with a material colour and an optional texture. The mesh comes from a
/// generator (`shape` and `size`) unless code sets `mesh` (skid marks, damage edits).
class MeshRenderer : public Behaviour {
  public:
    std::string shape = "box";     ///< a meshgen::byKind kind: "box", "roundedBox", "capsule", ...
    glm::vec3 size{1.0f};          ///< metres, see meshgen::byKind for each shape
    float cornerRadius = 0.1f;     ///< "roundedBox": edge radius, metres
    glm::vec2 topScale{1.0f};      ///< "taperedBox": top face size / bottom face size (x, z)
    float topShift = 0.0f;         ///< "taperedBox": top face moved along z, metres
    glm::vec3 offset{0.0f};        ///< local offset of the mesh from the object, metres
    Color color = Color::white();  ///< material colour (alpha < 1 is see-through)
    std::string texture;           ///< sprite resource path; "" for none
    bool unlit = false;            ///< ignores sun and ambient
    bool transparent = false;      ///< drawn after the solid meshes (skid marks)
    bool castShadow = false;       ///< its shape is cast by the sun onto the ground
    bool shadowOnly = false;       ///< drawn only as that shadow, not itself
    float shadowGround = 0.0f;     ///< world y of the ground the shadow falls on, metres

    /// The mesh drawn: the one code set, else the generated one (made on first use).
    MeshPtr currentMesh();
    /// True when the mesh drawn is the one generated from shape, size and detail.
    bool drawsItsShape() const { return mesh_ == nullptr; }
    /// Replaces the drawn mesh (nullptr returns to the generator).
    void setMesh(MeshPtr mesh) {
        mesh_ = std::move(mesh);
        fill_ = nullptr;
    }
    /// Replaces the drawn mesh with one that `fill` fills in when it is first asked for (a
    /// run without a window never asks, so it never pays for the filling).
    void setMesh(MeshPtr mesh, std::function<void(Mesh&)> fill) {
        mesh_ = std::move(mesh);
        fill_ = std::move(fill);
    }
    /// The texture image, loaded on first use; empty when `texture` is "".
    BitmapPtr currentTexture();

  private:
    MeshPtr mesh_, generated_;
    std::function<void(Mesh&)> fill_;  // fills mesh_ at its first use
    std::string generatedShape_;
    glm::vec3 generatedSize_{0.0f};
    glm::vec4 generatedDetail_{0.0f};
    BitmapPtr texture_;
    std::string loadedTexture_;
};

/// A mirror: its object's MeshRenderer (the glass) shows the world as seen from the object,
/// looking out along its +y (the way a "plane" faces) with +z up, turned left to right.
class Mirror : public Behaviour {
  public:
    float fieldOfView = 30.0f;         ///< vertical, degrees
    float farClip = 100.0f;            ///< metres
    glm::vec2 resolution{64.0f, 112.0f};  ///< largest picture, pixels

    /// A "plane" glass gets the whole picture across it (scene planes repeat every 4 m).
    void start() override;
};

/// A dark blob on the ground under its object (a vehicle), or cast along the sunlight from
/// something held up above it (a tree's crown).
class BlobShadow : public Behaviour {
  public:
    glm::vec2 size{2.4f, 6.0f};  ///< width and length in metres
    float groundHeight = 0.0f;   ///< world y of the ground under the object, metres
    float strength = 0.55f;      ///< darkness 0…1 at the centre
    /// Height of the middle of what casts it above the object, metres; 0 = straight under
    /// it. Above 0 the blob reaches from under the object to where the sun casts that
    /// middle, and past it by half the width (size.x).
    float castHeight = 0.0f;
};

/// A view into the world. The enabled camera on an active object tagged "MainCamera"
/// draws; if there is none, the first enabled camera does.
class Camera : public Behaviour {
  public:
    float fieldOfView = 60.0f;  ///< vertical, degrees
    float nearClip = 0.3f;      ///< metres
    float farClip = 1000.0f;    ///< metres
};

/// A light. "directional" lights the world as the sun (the first one active); "point"
/// lights glow as lamps (brake, reverse and indicator lights) with their intensity.
class Light : public Behaviour {
  public:
    std::string type = "point";  ///< "directional" or "point"
    Color color = Color::white();
    float intensity = 1.0f;  ///< 0 = off; lamps dim below 1
    float range = 0.3f;      ///< glow radius of a lamp in metres
};

/// Camera-facing particles (wheel dust, boost flames) born at the object's position.
class ParticleEmitter : public Behaviour {
  public:
    bool emitting = true;        ///< new particles are born while true
    float emissionRate = 20.0f;  ///< particles per second
    Color startColor{0.8f, 0.75f, 0.65f, 0.6f};
    float startSize = 0.5f;      ///< metres
    float endSize = 1.2f;        ///< metres at the end of life
    float startLifetime = 1.0f;  ///< seconds
    float startSpeed = 1.0f;     ///< metres per second along the object's up axis
    float spread = 0.5f;         ///< random sideways speed, metres per second
    int maxParticles = 200;

    struct Particle {
        glm::vec3 position, velocity;
        float age, lifetime;
    };
    void update() override;
    const std::vector<Particle>& particles() const { return particles_; }
    /// Adds `count` particles at once (bursts).
    void Emit(int count);

  private:
    std::vector<Particle> particles_;
    double owed_ = 0.0;
};

/// Sky colour, ambient light and distance fog of the scene (the first active one counts).
/// The sky is drawn fading from the fog colour at the horizon to `skyColor` overhead, with
/// the sun of the scene's directional light.
class Sky : public Behaviour {
  public:
    Color skyColor{0.53f, 0.71f, 0.90f, 1.0f};
    Color ambient{0.42f, 0.45f, 0.5f, 1.0f};
    Color fogColor{0.70f, 0.80f, 0.90f, 1.0f};
    float fogStart = 60.0f;  ///< metres from the camera
    float fogEnd = 300.0f;   ///< metres
};

/// The camera that draws: see Camera. nullptr when there is none.
Camera* mainCamera(World& world);

}  // namespace dd
