// OpenGL 3.3 core backend of the renderer.
#include "platform/render/gl_programs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/base/log.h"
#include "platform/render/draw_choice.h"
#include "platform/render/facing_triangles.h"
#include "platform/render/flat_middle.h"
#include "platform/render/mipmaps.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_batches.h"

namespace dd::render {
namespace {

// Meshes of at least this many triangles are drawn with only those that can face the eye
// (FacingTriangles); smaller ones cost less to draw whole than to select from.
constexpr std::size_t kSelectFacingFrom = 256;

struct GpuMesh {
    std::weak_ptr<Mesh> owner;
    std::uint64_t revision = ~0ull;
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};  ///< object space
    bool seeThroughVertices = false;             ///< some vertex colour has alpha < 1
    // Big meshes: the triangles that can face the eye, in their own index buffer (the whole
    // list stays for the passes that draw both sides).
    FacingTriangles facing;
    GLuint facingVao = 0, facingEbo = 0;
    GLsizei facingCount = 0;
};

struct GpuTexture {
    std::weak_ptr<Bitmap> owner;
    std::uint64_t revision = ~0ull;
    GLuint id = 0;
    bool seeThrough = false;  ///< some pixel has alpha < 255
    glm::vec2 visibleMin{0.0f}, visibleMax{1.0f};  ///< see TextureRef
    std::optional<FlatMiddle> flat;                 ///< see TextureRef
    int levels = 0;                                 ///< mip levels below the top
};

struct TextureRef {
    GLuint id = 0;
    bool seeThrough = false;
    glm::vec2 size{1.0f};  ///< pixels
    // The part of the image (0…1) outside which bilinear sampling of the top level gives
    // alpha 0 everywhere: a quad drawn with that sampler may be cut down to it.
    glm::vec2 visibleMin{0.0f}, visibleMax{1.0f};
    // Its one-colour middle, which a HUD quad draws as plain colour (flat_middle.h).
    const FlatMiddle* flat = nullptr;
    int levels = 0;
};

struct EffectVertex {
    glm::vec3 pos;
    glm::vec2 uv;
    glm::vec4 color;
    float shape;
};

struct UiVertex {
    glm::vec2 pos;
    glm::vec2 uv;
    glm::vec4 color;
};

// The sky's grid: fine enough that the glow round the sun blends smoothly between corners.
constexpr int kSkyColumns = 16, kSkyRows = 12, kSkyGridVertices = kSkyColumns * kSkyRows * 6;

// Darkness of a cast shadow.
constexpr float kCastShadowStrength = 0.38f;

// One mesh draw of this frame, resolved against the GPU caches.
struct MeshItem {
    const MeshDraw* draw = nullptr;
    GpuMesh* gpu = nullptr;
    GLuint texture = 0;
    int variant = 0;
    bool blend = false;
    bool mirrored = false;  ///< the model matrix turns the winding round
    int mirror = -1;        ///< shows this mirror's picture (RenderList::mirrors) when it has one
    float nearest = 0.0f;   ///< metres from the camera to the nearest point of the world box
};

// A run of UI triangles sharing texture and sampler.
struct UiBatch {
    GLuint texture = 0, sampler = 0;
    GLint first = 0;
    GLsizei count = 0;
};

// One view of the world being drawn: the main camera's, or a mirror's into its picture.
struct ViewPass {
    View view;
    ViewMetrics metrics;
    glm::mat4 projection{1.0f};  ///< the projection within metrics.viewProj
    bool flipped = false;        ///< turned left to right (a mirror's): the winding turns round
    bool facingOnly = true;      ///< big meshes may draw only the triangles that face the eye
};

// A mirror's picture: a colour texture it is drawn into, with its own depth buffer.
struct MirrorTarget {
    GLuint framebuffer = 0, color = 0, depth = 0;
    glm::ivec2 size{0};
    bool ready = false;  ///< holds a picture
};

// The current context draws in software (Mesa's llvmpipe, softpipe or swrast; a browser's
// SwiftShader).
bool softwareRasterizer() {
    const std::string renderer = rendererName();
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "SwiftShader"}) {
        if (renderer.find(soft) != std::string::npos) {
            return true;
        }
    }
    return false;
}

class GlRenderer final : public Renderer {
  public:
    bool init(const Settings& settings) {
        chooseSamples(settings);
        // Every frame draws with the UI program; the others are built when first needed.
        if (programs_.ui() == nullptr) {
            return false;
        }
        // Dynamic buffers for effects and UI.
        glGenVertexArrays(1, &effectVao_);
        glGenBuffers(1, &effectVbo_);
        glBindVertexArray(effectVao_);
        glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
        attrib(0, 3, sizeof(EffectVertex), offsetof(EffectVertex, pos));
        attrib(1, 2, sizeof(EffectVertex), offsetof(EffectVertex, uv));
        attrib(2, 4, sizeof(EffectVertex), offsetof(EffectVertex, color));
        attrib(3, 1, sizeof(EffectVertex), offsetof(EffectVertex, shape));
        glGenVertexArrays(1, &uiVao_);
        glGenBuffers(1, &uiVbo_);
        glBindVertexArray(uiVao_);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
        attrib(0, 2, sizeof(UiVertex), offsetof(UiVertex, pos));
        attrib(1, 2, sizeof(UiVertex), offsetof(UiVertex, uv));
        attrib(2, 4, sizeof(UiVertex), offsetof(UiVertex, color));
        glBindVertexArray(0);
        const std::uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // UI samplers: images shown at about their own size (no mip level below would be
        // chosen) read the top level only, which is much cheaper in software than blending
        // two mip levels; smaller ones keep trilinear filtering.
        glGenSamplers(1, &uiSharp_);
        glGenSamplers(1, &uiMipmapped_);
        for (GLuint sm : {uiSharp_, uiMipmapped_}) {
            glSamplerParameteri(sm, GL_TEXTURE_MIN_FILTER,
                                sm == uiSharp_ ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
            glSamplerParameteri(sm, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glSamplerParameteri(sm, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glSamplerParameteri(sm, GL_TEXTURE_WRAP_T, GL_REPEAT);
        }
        return true;
    }

    ~GlRenderer() override {
        for (auto& [k, m] : meshes_) {
            release(m);
        }
        for (auto& [k, t] : textures_) {
            glDeleteTextures(1, &t.id);
        }
        glDeleteTextures(1, &white_);
        glDeleteSamplers(1, &uiSharp_);
        glDeleteSamplers(1, &uiMipmapped_);
        glDeleteBuffers(1, &effectVbo_);
        glDeleteBuffers(1, &uiVbo_);
        glDeleteVertexArrays(1, &effectVao_);
        glDeleteVertexArrays(1, &uiVao_);
        glDeleteBuffers(1, &skyVbo_);
        glDeleteVertexArrays(1, &skyVao_);
        for (MirrorTarget& t : mirrorTargets_) {
            releaseMirror(t);
        }
        releaseTarget();
    }

    int samples() const override { return samples_; }

    void flush() override { glFlush(); }

    FrameStats draw(const RenderList& list, int width, int height) override {
        stats_ = {};
        ++frame_;
        dropStale();
        ViewPass pass;
        pass.view = list.view;
        pass.metrics = viewMetrics(list, width, height);
        pass.projection =
            projection(list.view, height > 0 ? static_cast<float>(width) / height : 1.0f);
        collectMeshes(list, pass.metrics, true, items_, seeThrough_);
        // The pictures of the mirrors in sight first: this view shows them.
        drawMirrors(list, pass.metrics);
        // The world into the multisampled target (when there is one), the HUD over the
        // resolved picture: text and images are smooth already.
        const bool multisampled = bindTarget(width, height);
        if (!multisampled) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        glViewport(0, 0, width, height);
        const auto& env = list.environment;
        glClearColor(env.sky.r, env.sky.g, env.sky.b, 1.0f);
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        // State the passes track to skip repeated calls.
        glEnable(GL_BLEND);
        blending_ = true;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
        boundTexture_ = 0;
        drawMeshes(list, pass, items_, seeThrough_);
        drawCastShadows(list, pass.metrics);
        drawEffects(list, pass.metrics.viewProj);
        if (multisampled) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, target_);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        drawUi(list, width, height);
        return stats_;
    }

    std::vector<std::uint8_t> readPixels(int width, int height) override {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        // GL's rows run bottom-up; images run top-down.
        const std::size_t row = static_cast<std::size_t>(width) * 4;
        for (int y = 0; y < height / 2; ++y) {
            std::swap_ranges(px.begin() + static_cast<std::ptrdiff_t>(y * row),
                             px.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                             px.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
        }
        return px;
    }

  private:
    // Samples per pixel for the 3D view: what was asked for, as far as the driver goes, none
    // on a software rasterizer unless asked for there too.
    void chooseSamples(const Settings& settings) {
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        samples_ = std::min(settings.samples, static_cast<int>(most));
        if (samples_ > 1 && !settings.softwareSamples && softwareRasterizer()) {
            log::info(
                "Software rendering: edges are not smoothed (multisampling is too slow there)");
            samples_ = 0;
        } else if (settings.samples > 1 && samples_ <= 1) {
            log::info("No multisampling from the graphics driver: edges are not smoothed");
        }
        samples_ = samples_ > 1 ? samples_ : 0;
    }

    // Binds the multisampled target for this size, made or remade as needed; false (drawing
    // straight into the window) without multisampling or when the driver refuses the target.
    bool bindTarget(int width, int height) {
        if (samples_ == 0 || width <= 0 || height <= 0) {
            return false;
        }
        if (target_ == 0 || width != targetW_ || height != targetH_) {
            releaseTarget();
            glGenFramebuffers(1, &target_);
            glGenRenderbuffers(2, targetBuffers_.data());
            glBindRenderbuffer(GL_RENDERBUFFER, targetBuffers_[0]);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, kTargetColorFormat, width,
                                             height);
            glBindRenderbuffer(GL_RENDERBUFFER, targetBuffers_[1]);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, width,
                                             height);
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
            glBindFramebuffer(GL_FRAMEBUFFER, target_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      targetBuffers_[0]);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      targetBuffers_[1]);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                log::info("The driver refuses a multisampled target: edges are not smoothed");
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                releaseTarget();
                samples_ = 0;
                return false;
            }
            targetW_ = width;
            targetH_ = height;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, target_);
        return true;
    }

    void releaseTarget() {
        if (target_ != 0) {
            glDeleteFramebuffers(1, &target_);
            glDeleteRenderbuffers(2, targetBuffers_.data());
        }
        target_ = 0;
        targetBuffers_ = {0, 0};
        targetW_ = targetH_ = 0;
    }

    static void attrib(GLuint index, GLint size, GLsizei stride, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
    }

    static void release(GpuMesh& m) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.facingEbo);
        glDeleteVertexArrays(1, &m.facingVao);
    }

    // Buffers of meshes and images that nobody holds any more.
    void dropStale() {
        for (auto it = meshes_.begin(); it != meshes_.end();) {
            if (it->second.owner.expired()) {
                release(it->second);
                it = meshes_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures_.begin(); it != textures_.end();) {
            if (it->second.owner.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The mesh's buffers, uploaded again only when its revision changed.
    GpuMesh& upload(const MeshPtr& mesh) {
        GpuMesh& g = meshes_[mesh.get()];
        if (g.revision == mesh->revision && !g.owner.expired()) {
            return g;
        }
        if (g.vao == 0) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ebo);
        }
        g.owner = mesh;
        g.revision = mesh->revision;
        mesh->bounds(g.boundsMin, g.boundsMax);
        const std::size_t n = mesh->positions.size();
        Mesh withNormals;
        const std::vector<glm::vec3>* normals = &mesh->normals;
        if (mesh->normals.size() != n) {
            withNormals.positions = mesh->positions;
            withNormals.indices = mesh->indices;
            withNormals.recalculateNormals();
            normals = &withNormals.normals;
        }
        g.seeThroughVertices = false;
        std::vector<float> data;
        data.reserve(n * 12);
        for (std::size_t i = 0; i < n; ++i) {
            const glm::vec3 p = mesh->positions[i], nm = (*normals)[i];
            const glm::vec2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : glm::vec2(0.0f);
            const glm::vec4 c = i < mesh->colors.size() ? mesh->colors[i] : glm::vec4(1.0f);
            g.seeThroughVertices = g.seeThroughVertices || c.a < 1.0f;
            data.insert(data.end(),
                        {p.x, p.y, p.z, nm.x, nm.y, nm.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                     data.data(), GL_DYNAMIC_DRAW);
        constexpr GLsizei stride = 12 * sizeof(float);
        attrib(0, 3, stride, 0);
        attrib(1, 3, stride, 3 * sizeof(float));
        attrib(2, 2, stride, 6 * sizeof(float));
        attrib(3, 4, stride, 8 * sizeof(float));
        // Indices past the vertex list would read out of bounds: keep only whole, valid ones.
        std::vector<std::uint32_t> idx;
        idx.reserve(mesh->indices.size());
        for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            if (mesh->indices[i] < n && mesh->indices[i + 1] < n && mesh->indices[i + 2] < n) {
                idx.insert(idx.end(),
                           {mesh->indices[i], mesh->indices[i + 1], mesh->indices[i + 2]});
            }
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                     GL_DYNAMIC_DRAW);
        g.count = static_cast<GLsizei>(idx.size());
        if (idx.size() / 3 >= kSelectFacingFrom) {
            g.facing.reset(mesh->positions, idx);
            if (g.facingVao == 0) {
                glGenVertexArrays(1, &g.facingVao);
                glGenBuffers(1, &g.facingEbo);
            }
            glBindVertexArray(g.facingVao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            attrib(0, 3, stride, 0);
            attrib(1, 3, stride, 3 * sizeof(float));
            attrib(2, 2, stride, 6 * sizeof(float));
            attrib(3, 4, stride, 8 * sizeof(float));
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.facingEbo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), nullptr,
                         GL_DYNAMIC_DRAW);
        } else {
            g.facing.reset({}, {});
        }
        glBindVertexArray(0);
        return g;
    }

    // The image's texture, uploaded again only when its revision changed; white for none.
    TextureRef texture(const BitmapPtr& img) {
        if (!img || img->empty()) {
            return {white_, false, glm::vec2(1.0f), glm::vec2(0.0f), glm::vec2(1.0f)};
        }
        GpuTexture& t = textures_[img.get()];
        const glm::vec2 size(static_cast<float>(img->width), static_cast<float>(img->height));
        if (t.revision != img->revision || t.owner.expired()) {
            uploadTexture(t, img);
        }
        return {t.id, t.seeThrough, size, t.visibleMin, t.visibleMax,
                t.flat ? &*t.flat : nullptr, t.levels};
    }

    // Uploads the image into t with its mip levels. An image that is white where it shows
    // anything (the font atlas) goes up as its coverage alone, a quarter of the bytes to copy,
    // halve and sample, read back as white with that alpha.
    void uploadTexture(GpuTexture& t, const BitmapPtr& img) {
        if (t.id == 0) {
            glGenTextures(1, &t.id);
        }
        t.owner = img;
        t.revision = img->revision;
        const int w = img->width, h = img->height;
        const std::vector<std::uint8_t>& rgba = img->rgba;
        t.seeThrough = false;
        // A white picture (text, sprites) keeps only its coverage, where the GL can swizzle
        // it back to white with that alpha.
        bool white = kTextureSwizzle;
        glm::ivec2 lo(w, h), hi(-1, -1);  // texels with any alpha
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
                t.seeThrough = t.seeThrough || p[3] != 255;
                white = white && p[0] == 255 && p[1] == 255 && p[2] == 255;
                if (p[3] != 0) {
                    lo = glm::min(lo, glm::ivec2(x, y));
                    hi = glm::max(hi, glm::ivec2(x, y));
                }
            }
        }
        // What can show when sampled from the top level: the texels with alpha and one more
        // on each side, which bilinear filtering blends in (0…1 of the image).
        if (hi.x < 0) {
            t.visibleMin = t.visibleMax = glm::vec2(0.0f);
        } else {
            const glm::vec2 n(static_cast<float>(w), static_cast<float>(h));
            t.visibleMin = glm::vec2(glm::max(lo - 1, glm::ivec2(0))) / n;
            t.visibleMax = glm::vec2(glm::min(hi + 2, glm::ivec2(w, h))) / n;
        }
        t.flat = white ? std::nullopt : flatMiddle(w, h, rgba);
        std::vector<std::uint8_t> coverage;
        if (white) {
            coverage.resize(static_cast<std::size_t>(w) * h);
            for (std::size_t i = 0; i < coverage.size(); ++i) {
                coverage[i] = rgba[i * 4 + 3];
            }
        }
        const int channels = white ? 1 : 4;
        const GLenum internal = white ? GL_R8 : GL_RGBA8, format = white ? GL_RED : GL_RGBA;
        glBindTexture(GL_TEXTURE_2D, t.id);
        boundTexture_ = t.id;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format,
                     GL_UNSIGNED_BYTE, white ? coverage.data() : rgba.data());
        // The levels below are made here, not by glGenerateMipmap: a software rasterizer
        // draws them, at about a frame's cost per image.
        const std::vector<MipLevel> levels = mipLevels(w, h, channels, white ? coverage : rgba);
        t.levels = static_cast<int>(levels.size());
        for (std::size_t i = 0; i < levels.size(); ++i) {
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), static_cast<GLint>(internal),
                         levels[i].width, levels[i].height, 0, format, GL_UNSIGNED_BYTE,
                         levels[i].pixels.data());
        }
        if (kTextureSwizzle) {
            const GLint swizzle[4] = {white ? GL_ONE : GL_RED, white ? GL_ONE : GL_GREEN,
                                      white ? GL_ONE : GL_BLUE, white ? GL_RED : GL_ALPHA};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }

    void setBlend(bool on) {
        if (on != blending_) {
            blending_ = on;
            on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        }
    }

    void bindTexture(GLuint id) {
        if (id != boundTexture_) {
            boundTexture_ = id;
            glBindTexture(GL_TEXTURE_2D, id);
        }
    }

    // Resolves the mesh draws seen from `view`: buffers, textures, program variant, and which
    // need blending. Opaque ones go into `items`, see-through ones into `seeThrough` in list
    // order; chooseDraw leaves out those outside the view and picks stand-ins for the distance.
    // Without `withMirrors` the mirrors' glass is left out (a mirror's own picture, which
    // cannot show a picture being drawn).
    void collectMeshes(const RenderList& list, const ViewMetrics& view, bool withMirrors,
                       std::vector<MeshItem>& items, std::vector<MeshItem>& seeThrough) {
        items.clear();
        seeThrough.clear();
        for (const auto& d : list.meshes) {
            if (!d.mesh || d.mesh->indices.empty() || d.shadowOnly ||
                (d.mirror >= 0 && !withMirrors)) {
                continue;
            }
            GpuMesh& g = upload(d.mesh);
            if (g.count == 0) {
                continue;
            }
            const std::optional<DrawChoice> choice = chooseDraw(d, g.boundsMin, g.boundsMax, view);
            if (!choice) {
                continue;
            }
            const bool textured = d.texture && !d.texture->empty();
            const TextureRef tex = texture(d.texture);
            MeshItem item;
            item.draw = &d;
            item.gpu = choice->distant ? &upload(d.mesh->distant) : &g;
            item.nearest = choice->nearest;
            item.texture = tex.id;
            item.variant = (textured ? kTextured : 0) | (choice->fog ? kFog : 0);
            item.mirrored = glm::determinant(glm::mat3(d.model)) < 0.0f;
            item.mirror = d.mirror < static_cast<int>(list.mirrors.size()) ? d.mirror : -1;
            const bool translucent = d.transparent || d.color.a < 0.999f;
            // Opaque draws whose colours all have full alpha come out the same unblended.
            item.blend =
                translucent || item.gpu->seeThroughVertices || (textured && tex.seeThrough);
            (translucent ? seeThrough : items).push_back(item);
        }
        // Solid draws nearest first. Opaque draws with see-through texels or vertices come after
        // them in list order, so what they let through is whatever solid lies behind.
        std::stable_sort(items.begin(), items.end(), [](const MeshItem& a, const MeshItem& b) {
            if (a.blend != b.blend) {
                return !a.blend;
            }
            return !a.blend && a.nearest < b.nearest;
        });
    }

    void drawMeshes(const RenderList& list, const ViewPass& view,
                    const std::vector<MeshItem>& solid, const std::vector<MeshItem>& seeThrough) {
        const auto& env = list.environment;
        const glm::vec3 sun = sunDirection(env);
        const float fogScale = 1.0f / std::max(env.fogEnd - env.fogStart, 0.001f);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        int program = -1;
        // Opaque ones with back faces culled, nearest first so that hidden pixels fail the
        // depth test before they are shaded; then see-through ones (skid marks) from both
        // sides without writing depth. The sky fills what the solid ones left between them.
        ++viewPass_;
        for (int pass = 0; pass < 2; ++pass) {
            const std::vector<MeshItem>& items = pass == 0 ? solid : seeThrough;
            if (pass == 1 && env.skyGradient) {
                drawSky(list.environment, view);
                program = -1;
            }
            glDepthMask(pass == 0 ? GL_TRUE : GL_FALSE);
            pass == 0 ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            for (const MeshItem& it : items) {
                // A mirror's glass shows its picture once it has one, else its own colour.
                const MirrorTarget* picture = mirrorPicture(it.mirror);
                const int variant = picture != nullptr ? it.variant | kTextured : it.variant;
                MeshProgram* p = programs_.mesh(variant);
                if (p == nullptr) {
                    continue;
                }
                const MeshProgram& m = *p;
                if (variant != program) {
                    program = variant;
                    glUseProgram(m.id);
                    if (p->viewPass != viewPass_) {
                        // This view's matrix and light, set once per view and program.
                        p->viewPass = viewPass_;
                        glUniformMatrix4fv(m.viewProj, 1, GL_FALSE,
                                           glm::value_ptr(view.metrics.viewProj));
                        glUniform3fv(m.sunDir, 1, glm::value_ptr(sun));
                        glUniform3fv(m.sunColor, 1, glm::value_ptr(env.sunColor));
                        glUniform3fv(m.ambient, 1, glm::value_ptr(env.ambient));
                        glUniform3fv(m.cameraPos, 1, glm::value_ptr(view.view.position));
                        glUniform3fv(m.fogColor, 1, glm::value_ptr(env.fogColor));
                        glUniform2f(m.fog, fogScale, -env.fogStart * fogScale);
                    }
                }
                // Meshes wind clockwise seen from outside (meshgen, Mesh::recalculateNormals).
                glFrontFace(it.mirrored != view.flipped ? GL_CCW : GL_CW);
                setBlend(it.blend);
                glUniformMatrix4fv(m.model, 1, GL_FALSE, glm::value_ptr(it.draw->model));
                // A picture shows as it is; the glass's own colour is for when it has none.
                glUniform4fv(m.color, 1,
                             glm::value_ptr(picture != nullptr ? glm::vec4(1.0f) : it.draw->color));
                glUniform1i(m.unlit, it.draw->unlit ? 1 : 0);
                if ((variant & kTextured) != 0) {
                    bindTexture(picture != nullptr ? picture->color : it.texture);
                }
                // Culled passes of big meshes draw the triangles that can face the eye. A
                // mirror's picture only uses the main view's choice where it holds for the
                // mirror's eye too: choosing afresh for each eye would undo it every frame.
                GpuMesh& g = *it.gpu;
                const bool facingOnly = pass == 0 && g.facing.triangles() > 0 &&
                                        facing(g, it.draw->model, view.view.position,
                                               view.facingOnly);
                glBindVertexArray(facingOnly ? g.facingVao : g.vao);
                const GLsizei count = facingOnly ? g.facingCount : g.count;
                glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
                ++stats_.drawCalls;
                stats_.triangles += count / 3;
            }
        }
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glDepthMask(GL_TRUE);
        setBlend(true);
    }

    // The mirror's target when it holds a picture, else null (also for -1, no mirror).
    const MirrorTarget* mirrorPicture(int mirror) const {
        if (mirror < 0 || static_cast<std::size_t>(mirror) >= mirrorTargets_.size()) {
            return nullptr;
        }
        const MirrorTarget& t = mirrorTargets_[static_cast<std::size_t>(mirror)];
        return t.ready ? &t : nullptr;
    }

    // Draws the pictures of the mirrors whose glass the main view (`main`, items_) shows, each
    // as large as the glass is on the screen: every frame those without a picture of that
    // size yet, and every other frame one of the others in turn (two mirrors in sight are
    // drawn again 15 times a second each).
    void drawMirrors(const RenderList& list, const ViewMetrics& main) {
        if (list.mirrors.empty()) {
            return;
        }
        mirrorTargets_.resize(std::max(mirrorTargets_.size(), list.mirrors.size()));
        glassPixels_.assign(list.mirrors.size(), 0.0f);
        for (const MeshItem& it : items_) {
            if (it.mirror >= 0) {
                const glm::vec3 extent =
                    glm::mat3(it.draw->model) * (it.gpu->boundsMax - it.gpu->boundsMin);
                float& px = glassPixels_[static_cast<std::size_t>(it.mirror)];
                px = std::max(px, glm::length(extent) * main.pixelsPerMetre /
                                      std::max(it.nearest, 0.1f));
            }
        }
        std::vector<std::size_t>& shown = shownMirrors_;
        shown.clear();
        for (std::size_t i = 0; i < list.mirrors.size(); ++i) {
            if (mirrorPictureHeight(glassPixels_[i], list.mirrors[i].size.y) > 0) {
                shown.push_back(i);
            }
        }
        if (shown.empty()) {
            return;
        }
        // Every other frame one picture is drawn again in turn (none is due on the others).
        const std::size_t turn =
            frame_ % 2 == 0 ? shown[(frame_ / 2) % shown.size()] : list.mirrors.size();
        for (std::size_t i : shown) {
            const MirrorPicture& m = list.mirrors[i];
            const int h = mirrorPictureHeight(glassPixels_[i], m.size.y);
            const glm::ivec2 size(std::max(1, m.size.x * h / std::max(m.size.y, 1)), h);
            MirrorTarget& t = mirrorTargets_[i];
            if (i == turn || !t.ready || t.size != size) {
                drawMirror(list, m, t, size);
            }
        }
    }

    // The world seen from the mirror, turned left to right, into its target of `size`: solid
    // meshes and the sky; no shadows, glows or see-through meshes at that size.
    void drawMirror(const RenderList& list, const MirrorPicture& m, MirrorTarget& t,
                    glm::ivec2 size) {
        if (!mirrorTarget(t, size)) {
            return;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        glViewport(0, 0, size.x, size.y);
        const auto& env = list.environment;
        glClearColor(env.sky.r, env.sky.g, env.sky.b, 1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ViewPass pass;
        pass.view = m.view;
        pass.metrics = viewMetrics(m.view, env, size.x, size.y);
        const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f));
        pass.projection = flip * projection(m.view, static_cast<float>(size.x) / size.y);
        pass.metrics.viewProj = pass.projection * viewMatrix(m.view);
        pass.flipped = true;
        pass.facingOnly = false;
        collectMeshes(list, pass.metrics, false, mirrorItems_, mirrorSeeThrough_);
        mirrorSeeThrough_.clear();
        drawMeshes(list, pass, mirrorItems_, mirrorSeeThrough_);
        t.ready = true;
    }

    // Makes (or remakes at a new size) the mirror's colour texture and depth buffer; false
    // when the driver refuses them (the glass keeps its own colour).
    bool mirrorTarget(MirrorTarget& t, glm::ivec2 size) {
        if (t.framebuffer != 0 && t.size == size) {
            return true;
        }
        releaseMirror(t);
        glGenFramebuffers(1, &t.framebuffer);
        glGenTextures(1, &t.color);
        glGenRenderbuffers(1, &t.depth);
        glBindTexture(GL_TEXTURE_2D, t.color);
        boundTexture_ = t.color;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            if (!mirrorRefused_) {
                mirrorRefused_ = true;
                log::info("The driver refuses a mirror's picture: mirrors show their glass only");
            }
            releaseMirror(t);
            return false;
        }
        t.size = size;
        return true;
    }

    static void releaseMirror(MirrorTarget& t) {
        glDeleteFramebuffers(1, &t.framebuffer);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
        t = {};
    }

    // The direction the sunlight travels (unit); straight down when the scene gives none.
    static glm::vec3 sunDirection(const Environment& env) {
        return glm::length(env.sunDirection) > 0.0f ? glm::normalize(env.sunDirection)
                                                    : glm::vec3(0, -1, 0);
    }

    // The sky over the pixels no solid mesh covered (see kSkyVertex): a grid over the screen
    // whose corners carry the colour, then a small square round the sun for its disc when the
    // sun is ahead.
    void drawSky(const Environment& env, const ViewPass& view) {
        const SkyProgram* program = programs_.sky();
        if (program == nullptr) {
            return;  // the clear colour stays, the plain sky of before
        }
        if (skyVao_ == 0) {
            makeSkyGrid();
        }
        // Directions from the eye: the view turned, not moved, so the far plane's corners
        // keep their precision.
        const glm::mat4 turn = glm::mat4(glm::mat3(viewMatrix(view.view)));
        const glm::mat4 rays = glm::inverse(view.projection * turn);
        const glm::vec3 toSun = -sunDirection(env);
        glUseProgram(program->id);
        glUniformMatrix4fv(program->rays, 1, GL_FALSE, glm::value_ptr(rays));
        glUniform3fv(program->horizon, 1, glm::value_ptr(env.fogColor));
        glUniform3fv(program->zenith, 1, glm::value_ptr(env.sky));
        glUniform3fv(program->toSun, 1, glm::value_ptr(toSun));
        glUniform3fv(program->sun, 1, glm::value_ptr(env.sunColor));
        glUniform2f(program->centre, 0.0f, 0.0f);
        glUniform2f(program->half, 1.0f, 1.0f);
        glUniform1i(program->disc, 0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        setBlend(false);
        glBindVertexArray(skyVao_);
        glDrawArrays(GL_TRIANGLES, 0, kSkyGridVertices);
        ++stats_.drawCalls;
        stats_.triangles += kSkyGridVertices / 3;
        // The disc: where the sun's direction meets the screen, a square 3 degrees across.
        const glm::vec4 clip = view.projection * turn * glm::vec4(toSun, 0.0f);
        if (clip.w <= 0.0f) {
            return;  // behind the eye
        }
        const glm::vec2 centre = glm::vec2(clip) / clip.w;
        const float across = std::tan(glm::radians(3.0f)) / clip.w;
        const glm::vec2 half(std::abs(view.projection[0][0]) * across,
                             std::abs(view.projection[1][1]) * across);
        if (glm::any(glm::greaterThan(glm::abs(centre) - half, glm::vec2(1.0f)))) {
            return;  // off the screen
        }
        glUniform2fv(program->centre, 1, glm::value_ptr(centre));
        glUniform2fv(program->half, 1, glm::value_ptr(half));
        glUniform1i(program->disc, 1);
        setBlend(true);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, kSkyGridVertices, 6);
        ++stats_.drawCalls;
        stats_.triangles += 2;
    }

    // The sky's grid over the screen (-1…1 both ways) and, after it, the unit square the
    // sun's disc is drawn in.
    void makeSkyGrid() {
        std::vector<float> corners;
        corners.reserve((kSkyGridVertices + 6) * 2);
        auto corner = [&](float x, float y) { corners.insert(corners.end(), {x, y}); };
        auto square = [&](float x0, float y0, float x1, float y1) {
            corner(x0, y0); corner(x1, y0); corner(x1, y1);
            corner(x0, y0); corner(x1, y1); corner(x0, y1);
        };
        for (int row = 0; row < kSkyRows; ++row) {
            for (int col = 0; col < kSkyColumns; ++col) {
                square(-1.0f + 2.0f * col / kSkyColumns, -1.0f + 2.0f * row / kSkyRows,
                       -1.0f + 2.0f * (col + 1) / kSkyColumns, -1.0f + 2.0f * (row + 1) / kSkyRows);
            }
        }
        square(-1.0f, -1.0f, 1.0f, 1.0f);
        glGenVertexArrays(1, &skyVao_);
        glGenBuffers(1, &skyVbo_);
        glBindVertexArray(skyVao_);
        glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)),
                     corners.data(), GL_STATIC_DRAW);
        attrib(0, 2, 2 * sizeof(float), 0);
    }

    // Whether the big mesh's facing index buffer holds for a camera at `camera` (world); with
    // `choose` it is chosen afresh where it does not (and then holds).
    static bool facing(GpuMesh& g, const glm::mat4& model, glm::vec3 camera, bool choose) {
        const glm::vec3 eye(glm::inverse(model) * glm::vec4(camera, 1.0f));
        if (g.facing.holdsFor(eye)) {
            return true;
        }
        if (!choose) {
            return false;
        }
        const std::vector<std::uint32_t>& idx = g.facing.select(eye);
        g.facingCount = static_cast<GLsizei>(idx.size());
        glBindVertexArray(g.facingVao);
        // New storage rather than an update: the frame before may still be reading the old.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                     GL_DYNAMIC_DRAW);
        return true;
    }

    // The shapes of the meshes that cast shadows, flattened onto their ground plane along the
    // sun and drawn a few millimetres above it in one dark translucent colour. The stencil
    // counts the shadow fragments of a pixel, so each pixel is darkened once however many
    // flattened triangles overlap there (without stencil bits, overlaps darken twice).
    // Flattened, a closed caster's faces that turned to the sun and those that turned away
    // each cover its whole shadow once, and wind opposite ways seen from above: culling one
    // set halves the fragments and leaves the same picture (what is left out of an open
    // caster lies under the caster itself).
    void drawCastShadows(const RenderList& list, const ViewMetrics& view) {
        const glm::mat4& viewProj = view.viewProj;
        const glm::vec3 sun = sunDirection(list.environment);
        if (sun.y > -0.05f) {
            return;  // a sun at or below the horizon casts no ground shadow worth drawing
        }
        bool any = false;
        const ShadowProgram* program = nullptr;
        for (const auto& d : list.meshes) {
            if (!d.castsShadow || !d.mesh || d.mesh->indices.empty()) {
                continue;
            }
            if (!any) {
                program = programs_.shadow();
                if (program == nullptr) {
                    return;
                }
                any = true;
                glUseProgram(program->id);
                glUniformMatrix4fv(program->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
                glUniform4f(program->color, 0.0f, 0.0f, 0.0f, kCastShadowStrength);
                glEnable(GL_DEPTH_TEST);
                glDepthMask(GL_FALSE);
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
                glEnable(GL_STENCIL_TEST);
                glStencilFunc(GL_EQUAL, 0, 0xFF);
                glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
                setBlend(true);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            }
            const float h = d.groundHeight + 0.02f;
            glm::mat4 flatten(1.0f);
            flatten[1] = glm::vec4(-sun.x / sun.y, 0.0f, -sun.z / sun.y, 0.0f);
            flatten[3] = glm::vec4(h * sun.x / sun.y, h, h * sun.z / sun.y, 1.0f);
            const glm::mat4 model = flatten * d.model;
            const GpuMesh& g = upload(d.mesh);
            // A town's shadows are one mesh a cell: leave out those wholly outside the view.
            MeshDraw flat;
            flat.mesh = d.mesh;
            flat.model = model;
            if (!chooseDraw(flat, g.boundsMin, g.boundsMax, view)) {
                continue;
            }
            glUniformMatrix4fv(program->model, 1, GL_FALSE, glm::value_ptr(model));
            glBindVertexArray(g.vao);
            glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
            ++stats_.drawCalls;
            stats_.triangles += g.count / 3;
        }
        if (any) {
            glDisable(GL_CULL_FACE);
            glDisable(GL_STENCIL_TEST);
            glDepthMask(GL_TRUE);
        }
    }

    static void quad(std::vector<EffectVertex>& out, glm::vec3 c, glm::vec3 right, glm::vec3 up,
                     glm::vec4 color, float shape) {
        const EffectVertex v[4] = {{c - right - up, {0, 0}, color, shape},
                                   {c + right - up, {1, 0}, color, shape},
                                   {c + right + up, {1, 1}, color, shape},
                                   {c - right + up, {0, 1}, color, shape}};
        for (int i : {0, 1, 2, 0, 2, 3}) {
            out.push_back(v[i]);
        }
    }

    void drawEffects(const RenderList& list, const glm::mat4& viewProj) {
        effects_.clear();
        // Shadows lie a few millimetres above the ground so they do not fight with it.
        for (const auto& s : list.shadows) {
            const float yaw = glm::radians(s.yawDegrees);
            const glm::vec3 fwd(std::sin(yaw), 0, std::cos(yaw)), right(fwd.z, 0, -fwd.x);
            quad(effects_, s.center + glm::vec3(0, 0.02f, 0), right * s.halfExtents.x,
                 fwd * s.halfExtents.y, {0, 0, 0, s.strength}, 1.0f);
        }
        const glm::mat3 cam = glm::mat3_cast(list.view.rotation);
        const glm::vec3 camRight = cam[0], camUp = cam[1];
        for (const auto& p : list.particles) {
            quad(effects_, p.position, camRight * (p.size * 0.5f), camUp * (p.size * 0.5f), p.color,
                 1.0f);
        }
        for (const auto& l : list.lamps) {
            if (l.intensity <= 0.0f) {
                continue;
            }
            quad(effects_, l.position, camRight * l.radius, camUp * l.radius,
                 {l.color, std::clamp(l.intensity, 0.0f, 1.0f)}, 2.0f);
        }
        if (effects_.empty()) {
            return;
        }
        const auto& env = list.environment;
        const EffectProgram* program = programs_.effect();
        if (program == nullptr) {
            return;
        }
        glUseProgram(program->id);
        glUniformMatrix4fv(program->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(program->cameraPos, 1, glm::value_ptr(list.view.position));
        glUniform3fv(program->fogColor, 1, glm::value_ptr(env.fogColor));
        glUniform2f(program->fogRange, env.fogStart, env.fogEnd);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        setBlend(true);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(effectVao_);
        glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(effects_.size() * sizeof(EffectVertex)),
                     effects_.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(effects_.size()));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(effects_.size() / 3);
        glDepthMask(GL_TRUE);
    }

    // Queues one UI quad a-b-c-d in the draw for this texture and sampler that UiBatches
    // places it in.
    void pushUi(GLuint tex, GLuint sampler, glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d,
                glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color) {
        const std::size_t at =
            uiPlaces_.place({tex, sampler}, glm::min(glm::min(a, b), glm::min(c, d)),
                            glm::max(glm::max(a, b), glm::max(c, d)));
        if (at >= uiQueued_.size()) {
            uiQueued_.resize(at + 1);
        }
        const UiVertex v[4] = {{a, {uv0.x, uv0.y}, color},
                               {b, {uv1.x, uv0.y}, color},
                               {c, {uv1.x, uv1.y}, color},
                               {d, {uv0.x, uv1.y}, color}};
        for (int i : {0, 1, 2, 0, 2, 3}) {
            uiQueued_[at].push_back(v[i]);
        }
    }

    // The sampler for an image drawn `texels` texels over `pixels` screen pixels (per axis):
    // when the nearest mip level would be the top one, bilinear from the top level alone.
    GLuint uiSampler(const TextureRef& tex, glm::vec2 texels, glm::vec2 pixels) const {
        if (tex.id == white_) {
            return uiSharp_;
        }
        const glm::vec2 ratio = glm::abs(texels) / glm::max(glm::abs(pixels), glm::vec2(1e-6f));
        return std::max(ratio.x, ratio.y) <= std::sqrt(2.0f) ? uiSharp_ : uiMipmapped_;
    }

    void drawUi(const RenderList& list, int width, int height) {
        ui_.clear();
        uiBatches_.clear();
        uiPlaces_.clear();
        for (auto& q : uiQueued_) {
            q.clear();
        }
        for (const auto& [isText, index] : list.uiOrder) {
            if (isText) {
                const UiText& t = list.texts[index];
                if (!t.font) {
                    continue;
                }
                const TextureRef tex = texture(t.font->atlas());
                for (const auto& g : t.layout.glyphs) {
                    const GLuint sampler = uiSampler(tex, (g.uv1 - g.uv0) * tex.size, g.p1 - g.p0);
                    pushUi(tex.id, sampler, g.p0, {g.p1.x, g.p0.y}, g.p1, {g.p0.x, g.p1.y}, g.uv0,
                           g.uv1, t.color);
                }
            } else {
                const UiQuad& q = list.quads[index];
                if (q.color.a <= 0.0f) {
                    continue;
                }
                const TextureRef tex = texture(q.texture);
                const float r = glm::radians(q.rotationDegrees);
                const float cs = std::cos(r), sn = std::sin(r);
                auto corner = [&](float u, float v) {
                    const glm::vec2 local = (glm::vec2(u, v) - q.pivot) * q.size;
                    // y down: a positive angle turns clockwise on screen.
                    return q.position +
                           glm::vec2(local.x * cs - local.y * sn, local.x * sn + local.y * cs);
                };
                const GLuint sampler = uiSampler(tex, tex.size, q.size);
                // Drawn from the top level, the quad can leave out the image's clear margins
                // (a round dial in its square): the same pixels for less area to fill.
                const glm::vec2 lo = sampler == uiSharp_ ? tex.visibleMin : glm::vec2(0.0f);
                const glm::vec2 hi = sampler == uiSharp_ ? tex.visibleMax : glm::vec2(1.0f);
                if (hi.x <= lo.x || hi.y <= lo.y) {
                    continue;  // nothing of it shows
                }
                auto push = [&](GLuint id, GLuint sm, glm::vec2 a, glm::vec2 b, glm::vec4 color) {
                    pushUi(id, sm, corner(a.x, a.y), corner(b.x, a.y), corner(b.x, b.y),
                           corner(a.x, b.y), a, b, color);
                };
                // An upright image with a one-colour middle: the middle as plain colour, the
                // frame round it (top, bottom, left, right) sampled. The pieces share their
                // corners exactly, so every pixel is drawn once.
                glm::vec4 mid(0.0f);
                if (tex.flat != nullptr && q.rotationDegrees == 0.0f) {
                    const glm::vec2 ratio = tex.size / glm::max(glm::abs(q.size), glm::vec2(1e-6f));
                    mid = flatUvBox(*tex.flat, glm::ivec2(tex.size), std::max(ratio.x, ratio.y),
                                    tex.levels, sampler == uiMipmapped_);
                    mid = glm::vec4(glm::max(glm::vec2(mid.x, mid.y), lo),
                                    glm::min(glm::vec2(mid.z, mid.w), hi));
                }
                if (mid.z <= mid.x || mid.w <= mid.y) {
                    push(tex.id, sampler, lo, hi, q.color);
                    continue;
                }
                const std::uint8_t* c = tex.flat->rgba;
                const glm::vec4 flatColor =
                    q.color * glm::vec4(c[0], c[1], c[2], c[3]) / 255.0f;
                push(tex.id, sampler, lo, {hi.x, mid.y}, q.color);
                push(tex.id, sampler, {lo.x, mid.w}, hi, q.color);
                push(tex.id, sampler, {lo.x, mid.y}, {mid.x, mid.w}, q.color);
                push(tex.id, sampler, {mid.z, mid.y}, {hi.x, mid.w}, q.color);
                push(white_, uiSharp_, {mid.x, mid.y}, {mid.z, mid.w}, flatColor);
            }
        }
        // One vertex list, the draws in order.
        for (std::size_t i = 0; i < uiPlaces_.batches().size(); ++i) {
            const UiBatches::Key key = uiPlaces_.batches()[i].key;
            uiBatches_.push_back({key.texture, key.sampler, static_cast<GLint>(ui_.size()),
                                  static_cast<GLsizei>(uiQueued_[i].size())});
            ui_.insert(ui_.end(), uiQueued_[i].begin(), uiQueued_[i].end());
        }
        if (ui_.empty()) {
            return;
        }
        glDisable(GL_DEPTH_TEST);
        setBlend(true);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        const UiProgram* textured = programs_.ui();  // built by init()
        // Plain colour draws sample nothing, where their program builds; the very first frame
        // samples white for them instead, the same colour, so that a player's first picture
        // waits for one program alone (the driver compiles each when first drawn with).
        const UiProgram* flat = frame_ > 1 ? programs_.ui(true) : nullptr;
        const UiProgram* bound = nullptr;
        auto use = [&](const UiProgram* program) {
            if (program != bound) {
                bound = program;
                glUseProgram(program->id);
                glUniform2f(program->screen, static_cast<float>(width),
                            static_cast<float>(height));
            }
        };
        glBindVertexArray(uiVao_);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
        // The HUD mostly stands still: upload its vertices only when they changed.
        const std::size_t bytes = ui_.size() * sizeof(UiVertex);
        if (ui_.size() != uiUploaded_.size() ||
            std::memcmp(ui_.data(), uiUploaded_.data(), bytes) != 0) {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), ui_.data(),
                         GL_DYNAMIC_DRAW);
            uiUploaded_ = ui_;
        }
        for (const UiBatch& b : uiBatches_) {
            use(b.texture == white_ && flat != nullptr ? flat : textured);
            bindTexture(b.texture);
            glBindSampler(0, b.sampler);
            glDrawArrays(GL_TRIANGLES, b.first, b.count);
            ++stats_.drawCalls;
            stats_.triangles += b.count / 3;
        }
        glBindSampler(0, 0);
        glEnable(GL_DEPTH_TEST);
    }

    GlPrograms programs_;
    unsigned frame_ = 0;     ///< frames drawn (whose turn a mirror's picture is)
    unsigned viewPass_ = 0;  ///< views drawn (a frame's mirrors and its main view), for uniforms
    GLuint effectVao_ = 0, effectVbo_ = 0, uiVao_ = 0, uiVbo_ = 0, white_ = 0;
    GLuint uiSharp_ = 0, uiMipmapped_ = 0;
    GLuint skyVao_ = 0, skyVbo_ = 0;  ///< the sky's triangle, made when first drawn
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Bitmap*, GpuTexture> textures_;
    // Per-frame scratch lists, kept between frames so they do not allocate again.
    std::vector<MeshItem> items_, seeThrough_, mirrorItems_, mirrorSeeThrough_;
    std::vector<MirrorTarget> mirrorTargets_;  ///< by index in RenderList::mirrors
    std::vector<float> glassPixels_;           ///< per mirror: its glass's size on the screen
    std::vector<std::size_t> shownMirrors_;
    bool mirrorRefused_ = false;
    std::vector<EffectVertex> effects_;
    std::vector<UiVertex> ui_, uiUploaded_;
    std::vector<UiBatch> uiBatches_;
    UiBatches uiPlaces_;
    std::vector<std::vector<UiVertex>> uiQueued_;  ///< per batch of uiPlaces_
    bool blending_ = true;
    GLuint boundTexture_ = 0;
    FrameStats stats_;
    int samples_ = 0;
    GLuint target_ = 0;
    std::array<GLuint, 2> targetBuffers_{0, 0};
    int targetW_ = 0, targetH_ = 0;
};

}  // namespace

std::unique_ptr<Renderer> createGlRenderer(const Settings& settings) {
    auto r = std::make_unique<GlRenderer>();
    if (!r->init(settings)) {
        return nullptr;
    }
    return r;
}

}  // namespace dd::render
