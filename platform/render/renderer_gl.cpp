// OpenGL 3.3 core backend of the renderer.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>

#include "platform/log.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/renderer.h"

namespace dd::render {
namespace {

GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char msg[1024] = {};
        glGetShaderInfoLog(s, sizeof msg, nullptr, msg);
        log::error(std::string("Shader does not compile: ") + msg);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* vs, const char* fs) {
    GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    if (v == 0 || f == 0) {
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char msg[1024] = {};
        glGetProgramInfoLog(p, sizeof msg, nullptr, msg);
        log::error(std::string("Shader program does not link: ") + msg);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct GpuMesh {
    std::weak_ptr<Mesh> owner;
    std::uint64_t revision = ~0ull;
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
};

struct GpuTexture {
    std::weak_ptr<Bitmap> owner;
    std::uint64_t revision = ~0ull;
    GLuint id = 0;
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

class GlRenderer final : public Renderer {
  public:
    bool init() {
        meshProgram_ = link(shaders::kMeshVertex, shaders::kMeshFragment);
        effectProgram_ = link(shaders::kEffectVertex, shaders::kEffectFragment);
        uiProgram_ = link(shaders::kUiVertex, shaders::kUiFragment);
        if (meshProgram_ == 0 || effectProgram_ == 0 || uiProgram_ == 0) {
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
        glDeleteBuffers(1, &effectVbo_);
        glDeleteBuffers(1, &uiVbo_);
        glDeleteVertexArrays(1, &effectVao_);
        glDeleteVertexArrays(1, &uiVao_);
        glDeleteProgram(meshProgram_);
        glDeleteProgram(effectProgram_);
        glDeleteProgram(uiProgram_);
    }

    FrameStats draw(const RenderList& list, int width, int height) override {
        stats_ = {};
        dropStale();
        glViewport(0, 0, width, height);
        const auto& env = list.environment;
        glClearColor(env.sky.r, env.sky.g, env.sky.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const float aspect =
            height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
        const glm::mat4 viewProj = projection(list.view, aspect) * viewMatrix(list.view);
        drawMeshes(list, viewProj);
        drawEffects(list, viewProj);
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
    static void attrib(GLuint index, GLint size, GLsizei stride, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
    }

    static void release(GpuMesh& m) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteVertexArrays(1, &m.vao);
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
        const std::size_t n = mesh->positions.size();
        Mesh withNormals;
        const std::vector<glm::vec3>* normals = &mesh->normals;
        if (mesh->normals.size() != n) {
            withNormals.positions = mesh->positions;
            withNormals.indices = mesh->indices;
            withNormals.recalculateNormals();
            normals = &withNormals.normals;
        }
        std::vector<float> data;
        data.reserve(n * 12);
        for (std::size_t i = 0; i < n; ++i) {
            const glm::vec3 p = mesh->positions[i], nm = (*normals)[i];
            const glm::vec2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : glm::vec2(0.0f);
            const glm::vec4 c = i < mesh->colors.size() ? mesh->colors[i] : glm::vec4(1.0f);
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
        glBindVertexArray(0);
        return g;
    }

    GLuint texture(const BitmapPtr& img) {
        if (!img || img->empty()) {
            return white_;
        }
        GpuTexture& t = textures_[img.get()];
        if (t.revision == img->revision && !t.owner.expired()) {
            return t.id;
        }
        if (t.id == 0) {
            glGenTextures(1, &t.id);
        }
        t.owner = img;
        t.revision = img->revision;
        glBindTexture(GL_TEXTURE_2D, t.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, img->rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        return t.id;
    }

    void fogUniforms(GLuint program, const RenderList& list) {
        const auto& env = list.environment;
        glUniform3fv(glGetUniformLocation(program, "uCameraPos"), 1,
                     glm::value_ptr(list.view.position));
        glUniform3fv(glGetUniformLocation(program, "uFogColor"), 1, glm::value_ptr(env.fogColor));
        glUniform2f(glGetUniformLocation(program, "uFogRange"), env.fogStart, env.fogEnd);
    }

    void drawMeshes(const RenderList& list, const glm::mat4& viewProj) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(meshProgram_);
        const auto& env = list.environment;
        glUniformMatrix4fv(glGetUniformLocation(meshProgram_, "uViewProj"), 1, GL_FALSE,
                           glm::value_ptr(viewProj));
        const glm::vec3 sun = glm::length(env.sunDirection) > 0.0f
                                  ? glm::normalize(env.sunDirection)
                                  : glm::vec3(0, -1, 0);
        glUniform3fv(glGetUniformLocation(meshProgram_, "uSunDir"), 1, glm::value_ptr(sun));
        glUniform3fv(glGetUniformLocation(meshProgram_, "uSunColor"), 1,
                     glm::value_ptr(env.sunColor));
        glUniform3fv(glGetUniformLocation(meshProgram_, "uAmbient"), 1,
                     glm::value_ptr(env.ambient));
        fogUniforms(meshProgram_, list);
        glUniform1i(glGetUniformLocation(meshProgram_, "uTexture"), 0);
        const GLint uModel = glGetUniformLocation(meshProgram_, "uModel");
        const GLint uColor = glGetUniformLocation(meshProgram_, "uColor");
        const GLint uTextured = glGetUniformLocation(meshProgram_, "uTextured");
        const GLint uUnlit = glGetUniformLocation(meshProgram_, "uUnlit");
        glActiveTexture(GL_TEXTURE0);
        // Opaque first, then see-through ones (skid marks) without writing depth.
        for (int pass = 0; pass < 2; ++pass) {
            glDepthMask(pass == 0 ? GL_TRUE : GL_FALSE);
            for (const auto& d : list.meshes) {
                if (!d.mesh || d.mesh->indices.empty()) {
                    continue;
                }
                const bool translucent = d.transparent || d.color.a < 0.999f;
                if (translucent != (pass == 1)) {
                    continue;
                }
                GpuMesh& g = upload(d.mesh);
                glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(d.model));
                glUniform4fv(uColor, 1, glm::value_ptr(d.color));
                glUniform1i(uTextured, d.texture && !d.texture->empty() ? 1 : 0);
                glUniform1i(uUnlit, d.unlit ? 1 : 0);
                glBindTexture(GL_TEXTURE_2D, texture(d.texture));
                glBindVertexArray(g.vao);
                glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
                ++stats_.drawCalls;
                stats_.triangles += g.count / 3;
            }
        }
        glDepthMask(GL_TRUE);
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
        glUseProgram(effectProgram_);
        glUniformMatrix4fv(glGetUniformLocation(effectProgram_, "uViewProj"), 1, GL_FALSE,
                           glm::value_ptr(viewProj));
        fogUniforms(effectProgram_, list);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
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

    void flushUi(GLuint tex) {
        if (ui_.empty()) {
            return;
        }
        glBindTexture(GL_TEXTURE_2D, tex);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui_.size() * sizeof(UiVertex)),
                     ui_.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(ui_.size()));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(ui_.size() / 3);
        ui_.clear();
    }

    void pushUi(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, glm::vec2 uv0, glm::vec2 uv1,
                glm::vec4 color) {
        const UiVertex v[4] = {{a, {uv0.x, uv0.y}, color},
                               {b, {uv1.x, uv0.y}, color},
                               {c, {uv1.x, uv1.y}, color},
                               {d, {uv0.x, uv1.y}, color}};
        for (int i : {0, 1, 2, 0, 2, 3}) {
            ui_.push_back(v[i]);
        }
    }

    void drawUi(const RenderList& list, int width, int height) {
        if (list.uiOrder.empty()) {
            return;
        }
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(uiProgram_);
        glUniform2f(glGetUniformLocation(uiProgram_, "uScreen"), static_cast<float>(width),
                    static_cast<float>(height));
        glUniform1i(glGetUniformLocation(uiProgram_, "uTexture"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(uiVao_);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
        // Consecutive entries with the same texture share one draw call.
        GLuint current = 0;
        for (const auto& [isText, index] : list.uiOrder) {
            if (isText) {
                const UiText& t = list.texts[index];
                if (!t.font) {
                    continue;
                }
                const GLuint tex = texture(t.font->atlas());
                if (tex != current) {
                    flushUi(current);
                    current = tex;
                }
                for (const auto& g : t.layout.glyphs) {
                    pushUi(g.p0, {g.p1.x, g.p0.y}, g.p1, {g.p0.x, g.p1.y}, g.uv0, g.uv1, t.color);
                }
            } else {
                const UiQuad& q = list.quads[index];
                if (q.color.a <= 0.0f) {
                    continue;
                }
                const GLuint tex = texture(q.texture);
                if (tex != current) {
                    flushUi(current);
                    current = tex;
                }
                const float r = glm::radians(q.rotationDegrees);
                const float cs = std::cos(r), sn = std::sin(r);
                auto corner = [&](float u, float v) {
                    const glm::vec2 local = (glm::vec2(u, v) - q.pivot) * q.size;
                    // y down: a positive angle turns clockwise on screen.
                    return q.position +
                           glm::vec2(local.x * cs - local.y * sn, local.x * sn + local.y * cs);
                };
                pushUi(corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1), {0, 0}, {1, 1},
                       q.color);
            }
        }
        flushUi(current);
        glEnable(GL_DEPTH_TEST);
    }

    GLuint meshProgram_ = 0, effectProgram_ = 0, uiProgram_ = 0;
    GLuint effectVao_ = 0, effectVbo_ = 0, uiVao_ = 0, uiVbo_ = 0, white_ = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Bitmap*, GpuTexture> textures_;
    std::vector<EffectVertex> effects_;
    std::vector<UiVertex> ui_;
    FrameStats stats_;
};

}  // namespace

std::unique_ptr<Renderer> createGlRenderer() {
    auto r = std::make_unique<GlRenderer>();
    if (!r->init()) {
        return nullptr;
    }
    return r;
}

}  // namespace dd::render
