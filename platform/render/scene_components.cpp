/*
 * Supplies what scene objects show when drawn: it makes or loads meshes and images on demand, ages
 * and births particles, picks the drawing camera, and registers the component types with their
 * field names. currentMesh and currentTexture cache their result beside the inputs it came from,
 * so asking again costs little until an input changes. update moves the living particles before it
 * calls Emit, so newborn ones first move on the next update.
 */
#include "platform/render/scene_components.h"

#include <algorithm>

#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "platform/render/mesh_generators.h"

namespace dd {

MeshPtr MeshRenderer::currentMesh() {
    if (mesh_) {
        if (fill_) {
            // Taken out of the member before it runs, so a nested currentMesh call would find no
            // filling left to start. The explicit nullptr matters because a moved-from
            // std::function has an unspecified value.
            const auto fill = std::move(fill_);
            fill_ = nullptr;
            fill(*mesh_);
        }
        return mesh_;
    }
    const glm::vec4 detail(cornerRadius, topScale, topShift);
    // These exact comparisons let code change the public fields freely: the next call notices and
    // regenerates.
    if (!generated_ || generatedShape_ != shape || generatedSize_ != size ||
        generatedDetail_ != detail) {
        generated_ = meshgen::byKind(shape, size, {cornerRadius, topScale, topShift});
        generatedShape_ = shape;
        generatedSize_ = size;
        generatedDetail_ = detail;
    }
    return generated_;
}

BitmapPtr MeshRenderer::currentTexture() {
    // Clearing the path keeps the cached image, so setting the same path again reuses it.
    if (texture.empty()) {
        return nullptr;
    }
    if (!texture_ || loadedTexture_ != texture) {
        texture_ = images::load(texture);
        loadedTexture_ = texture;
    }
    return texture_;
}

void ParticleEmitter::update() {
    const float dt = static_cast<float>(engine().clock().deltaTime);
    for (auto& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (emitting) {
        // The fraction carries over between frames: at 20 per second and a dt of 0.03125 s, 0.625
        // is owed, then 1.25, which births one and leaves 0.25.
        owed_ += static_cast<double>(emissionRate) * dt;
        const int n = static_cast<int>(owed_);
        owed_ -= n;
        Emit(n);
    }
}

void ParticleEmitter::Emit(int count) {
    Transform& t = transform();
    auto& rng = engine().random();
    // Births beyond maxParticles are dropped, not postponed, because update has already taken them
    // off owed_.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        const glm::vec3 side(rng.range(-1.0f, 1.0f), 0.0f, rng.range(-1.0f, 1.0f));
        // The sideways part lies in the world's x-z plane, however the object is turned. The
        // lifetime floor of 0.05 s keeps the age / lifetime division in gather away from zero.
        particles_.push_back({t.position(), t.up() * startSpeed + side * spread, 0.0f,
                              std::max(0.05f, startLifetime)});
    }
}

Camera* mainCamera(World& world) {
    Camera* fallback = nullptr;
    for (GameObject* o : world.activeObjects()) {
        for (Camera* c : o->getComponents<Camera>()) {
            if (!c->enabled()) {
                continue;
            }
            // The tag wins over order: an untagged camera met earlier is only kept as the
            // fallback.
            if (o->compareTag("MainCamera")) {
                return c;
            }
            fallback = fallback != nullptr ? fallback : c;
        }
    }
    return fallback;
}

static const Register<MeshRenderer> registerMeshRenderer("MeshRenderer", [](auto& t) {
    t.field("shape", &MeshRenderer::shape);
    t.field("size", &MeshRenderer::size);
    t.field("cornerRadius", &MeshRenderer::cornerRadius);
    t.field("topScale", &MeshRenderer::topScale);
    t.field("topShift", &MeshRenderer::topShift);
    t.field("offset", &MeshRenderer::offset);
    t.field("color", &MeshRenderer::color);
    t.field("texture", &MeshRenderer::texture);
    t.field("unlit", &MeshRenderer::unlit);
    t.field("transparent", &MeshRenderer::transparent);
    t.field("castShadow", &MeshRenderer::castShadow);
    t.field("shadowOnly", &MeshRenderer::shadowOnly);
    t.field("shadowGround", &MeshRenderer::shadowGround);
});

void Mirror::start() {
    // setMesh fixes the glass at its size now, so later changes to size no longer alter it. Other
    // shapes keep their mesh.
    if (auto* glass = gameObject().getComponent<MeshRenderer>(); glass && glass->shape == "plane") {
        glass->setMesh(meshgen::plane({glass->size.x, glass->size.z}));
    }
}

static const Register<Mirror> registerMirror("Mirror", [](auto& t) {
    t.field("fieldOfView", &Mirror::fieldOfView);
    t.field("farClip", &Mirror::farClip);
    t.field("resolution", &Mirror::resolution);
});

static const Register<BlobShadow> registerBlobShadow("BlobShadow", [](auto& t) {
    t.field("size", &BlobShadow::size);
    t.field("groundHeight", &BlobShadow::groundHeight);
    t.field("strength", &BlobShadow::strength);
    t.field("castHeight", &BlobShadow::castHeight);
});

static const Register<Camera> registerCamera("Camera", [](auto& t) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClip", &Camera::nearClip);
    t.field("farClip", &Camera::farClip);
});

static const Register<Sky> registerSky("Sky", [](auto& t) {
    t.field("skyColor", &Sky::skyColor);
    t.field("ambient", &Sky::ambient);
    t.field("fogColor", &Sky::fogColor);
    t.field("fogStart", &Sky::fogStart);
    t.field("fogEnd", &Sky::fogEnd);
});

static const Register<Light> registerLight("Light", [](auto& t) {
    // Registered as "lightType", unlike the member's name. gather treats any text but
    // "directional" as a lamp.
    t.field("lightType", &Light::type);
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("range", &Light::range);
});

static const Register<ParticleEmitter> registerParticleEmitter("ParticleEmitter", [](auto& t) {
    t.field("emitting", &ParticleEmitter::emitting);
    t.field("emissionRate", &ParticleEmitter::emissionRate);
    t.field("startColor", &ParticleEmitter::startColor);
    t.field("startSize", &ParticleEmitter::startSize);
    t.field("endSize", &ParticleEmitter::endSize);
    t.field("startLifetime", &ParticleEmitter::startLifetime);
    t.field("startSpeed", &ParticleEmitter::startSpeed);
    t.field("spread", &ParticleEmitter::spread);
    t.field("maxParticles", &ParticleEmitter::maxParticles);
    t.op("Emit", &ParticleEmitter::Emit);
});

}  // namespace dd
