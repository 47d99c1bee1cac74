/*
 * Flattens the active scene into a RenderList in one walk over the objects. gather writes the main
 * camera's view first, then tests each enabled behaviour against the known types and appends
 * draws, lamps, particles or blob shadows; the first Sky and the first directional Light fill the
 * environment. Blobs with a cast height are only noted by index during the walk and are stretched
 * by castAlongSun afterwards, since the sun may sit on an object that comes later.
 */
#include "platform/render/scene_gather.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <utility>
#include <vector>

#include "platform/base/math.h"
#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "platform/render/mesh_batch.h"
#include "platform/render/scene_components.h"

namespace dd::render {

namespace {

// Draws out each (shadow, cast height) blob from under its object to where the sun casts
// the middle of what is held up, and half the blob's width beyond: the crown's shadow
// joined to the trunk's foot. With the sun at or below the horizon they stay put.
void castAlongSun(glm::vec3 sun, const std::vector<std::pair<std::size_t, float>>& cast,
                  std::vector<Shadow>& shadows) {
    // The sun vector points the way the light travels, so y is negative by day. The length test
    // comes first because normalising a zero vector gives NaN; the -0.05 limit, about 3 degrees
    // above the horizon, keeps the shift below 20 m per metre of height.
    if (glm::length(sun) <= 0.0f || glm::normalize(sun).y > -0.05f) {
        return;
    }
    sun = glm::normalize(sun);
    // For a sun of (0.6, -0.8, 0) this is (0.75, 0): something 4 m up casts 3 m along +x, and yaw
    // becomes 90 degrees.
    const glm::vec2 along = glm::vec2(sun.x, sun.z) / -sun.y;  // ground shift per metre up
    const float perMetre = glm::length(along);
    // A sun straight overhead gives no direction, so +z stands in and the division by zero is
    // avoided.
    const glm::vec2 dir = perMetre > 0.0f ? along / perMetre : glm::vec2(0.0f, 1.0f);
    const float yaw = glm::degrees(std::atan2(dir.x, dir.y));
    for (const auto& [index, height] : cast) {
        Shadow& s = shadows[index];
        // From a little behind the foot to the far side of the cast middle.
        const float behind = 0.3f * s.halfExtents.x;
        const float beyond = height * perMetre + s.halfExtents.x;
        // Continuing that example with a half width of 2: behind is 0.6 and beyond 5, so the half
        // length is 2.8 and the centre moves 2.2, covering -0.6 to 5. The max keeps a blob under a
        // high sun from becoming shorter than it is wide.
        s.halfExtents.y = std::max((behind + beyond) * 0.5f, s.halfExtents.x);
        s.center += glm::vec3(dir.x, 0.0f, dir.y) * ((beyond - behind) * 0.5f);
        s.yawDegrees = yaw;
    }
}

// The view a mirror's picture is drawn from: out along its object's +y, +z up.
MirrorPicture mirrorPicture(const Mirror& mirror) {
    const Transform& t = mirror.transform();
    const glm::mat3 axes = glm::mat3_cast(t.rotation());
    MirrorPicture p;
    p.view.position = t.position();
    // The matrix columns are the object's axes in world space: axes[1] is its +y, the viewing
    // direction, and axes[2] its +z, the up vector.
    p.view.rotation = glm::quatLookAtLH(axes[1], axes[2]);
    p.view.fovDegrees = mirror.fieldOfView;
    p.view.farPlane = mirror.farClip;
    // Fractions are cut off, and at least one pixel remains each way, so a resolution of 0 still
    // gives a valid size.
    p.size = glm::max(glm::ivec2(mirror.resolution), glm::ivec2(1));
    return p;
}

}  // namespace

void gather(World& world, RenderList& out) {
    out.clear();
    // Without an enabled Sky or directional Light these defaults stay in force, and castAlongSun
    // then works from the default sunDirection.
    out.environment = Environment{};
    bool haveSky = false, haveSun = false;
    // Indices are kept, not pointers, because out.shadows may reallocate as it grows.
    std::vector<std::pair<std::size_t, float>> cast;  // blob shadows cast along the sun
    if (Camera* cam = mainCamera(world)) {
        const Transform& t = cam->transform();
        out.view.position = t.position();
        out.view.rotation = t.rotation();
        out.view.fovDegrees = cam->fieldOfView;
        out.view.nearPlane = cam->nearClip;
        out.view.farPlane = cam->farClip;
    }
    for (GameObject* o : world.activeObjects()) {
        for (const auto& c : o->components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (b == nullptr || !b->enabled()) {
                continue;
            }
            if (auto* m = dynamic_cast<MeshRenderer*>(b)) {
                MeshDraw d;
                // A mesh set with a filling function is filled here, on the first gather that
                // reaches it.
                d.mesh = m->currentMesh();
                if (!d.mesh) {
                    continue;
                }
                // The offset is applied before the object's own transform, so it turns and scales
                // with the object.
                d.model = glm::translate(o->transform().localToWorld(), m->offset);
                d.color = m->color.vec();
                d.texture = m->currentTexture();
                d.unlit = m->unlit;
                d.transparent = m->transparent;
                d.castsShadow = m->castShadow;
                d.shadowOnly = m->shadowOnly;
                d.groundHeight = m->shadowGround;
                if (auto* mirror = o->getComponent<Mirror>(); mirror && mirror->enabled()) {
                    // The index must be read before the push, while size() is still the new
                    // picture's position.
                    d.mirror = static_cast<int>(out.mirrors.size());
                    out.mirrors.push_back(mirrorPicture(*mirror));
                }
                out.meshes.push_back(std::move(d));
            } else if (auto* batch = dynamic_cast<MeshBatch*>(b)) {
                MeshPtr lit, unlit, shadow;
                batch->meshes(lit, unlit, shadow);
                for (const MeshPtr& mesh : {lit, unlit, shadow}) {
                    if (mesh) {
                        MeshDraw d;
                        d.mesh = mesh;
                        d.model = o->transform().localToWorld();
                        // The role is told by pointer identity; nulls were skipped above, so an
                        // absent mesh cannot match.
                        d.unlit = mesh == unlit;
                        d.castsShadow = d.shadowOnly = mesh == shadow;
                        d.groundHeight = batch->groundHeight;
                        out.meshes.push_back(std::move(d));
                    }
                }
            } else if (auto* l = dynamic_cast<Light*>(b)) {
                if (l->type == "directional") {
                    // Further directional lights are ignored; they do not become lamps.
                    if (!haveSun) {
                        haveSun = true;
                        out.environment.sunDirection = o->transform().forward();
                        out.environment.sunColor = glm::vec3(l->color.vec()) * l->intensity;
                    }
                } else {
                    out.lamps.push_back({o->transform().position(), glm::vec3(l->color.vec()),
                                         l->intensity, l->range});
                }
            } else if (auto* p = dynamic_cast<ParticleEmitter*>(b)) {
                for (const auto& q : p->particles()) {
                    // update has removed particles with age >= lifetime, so t stays below 1. At t
                    // = 0.25 the default alpha 0.6 becomes 0.45 and the size 0.675.
                    const float t = q.age / q.lifetime;
                    glm::vec4 color = p->startColor.vec();
                    color.a *= 1.0f - t;
                    out.particles.push_back(
                        {q.position, p->startSize + (p->endSize - p->startSize) * t, color});
                }
            } else if (auto* s = dynamic_cast<BlobShadow*>(b)) {
                glm::vec3 at = o->transform().position();
                at.y = s->groundHeight;
                const float height = o->transform().position().y - s->groundHeight;
                // Fades as the vehicle leaves the ground.
                const float fade = glm::clamp(1.0f - height / 6.0f, 0.0f, 1.0f);
                if (s->castHeight > 0.0f) {
                    // Noted before the push below, so size() is the index this blob is about to
                    // get.
                    cast.push_back({out.shadows.size(), s->castHeight});
                }
                out.shadows.push_back({at, s->size * 0.5f,
                                       math::toEuler(o->transform().rotation()).y,
                                       s->strength * fade});
            } else if (auto* k = dynamic_cast<Sky*>(b)) {
                if (!haveSky) {
                    haveSky = true;
                    out.environment.sky = glm::vec3(k->skyColor.vec());
                    out.environment.skyGradient = true;
                    out.environment.ambient = glm::vec3(k->ambient.vec());
                    out.environment.fogColor = glm::vec3(k->fogColor.vec());
                    out.environment.fogStart = k->fogStart;
                    out.environment.fogEnd = k->fogEnd;
                }
            }
        }
    }
    // Replaces the length and yaw taken from the object for the noted blobs; their faded strength
    // is kept.
    castAlongSun(out.environment.sunDirection, cast, out.shadows);
}

}  // namespace dd::render
