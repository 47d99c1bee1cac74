#include "platform/render/gl_programs.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/render/gl_shaders.h"

namespace dd::render {
namespace {

// Compiles the concatenation of the given source pieces (version line, defines, body).
GLuint compile(GLenum type, std::initializer_list<const char*> pieces) {
    GLuint s = glCreateShader(type);
    const std::vector<const char*> src(pieces);
    glShaderSource(s, static_cast<GLsizei>(src.size()), src.data(), nullptr);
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

GLuint link(std::initializer_list<const char*> vs, std::initializer_list<const char*> fs) {
    GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    if (v == 0 || f == 0) {
        glDeleteShader(v);
        glDeleteShader(f);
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

// Points the program's sampler uniform at texture unit 0, where every texture is bound.
void samplerOnUnitZero(GLuint program, GLint location) {
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    glUseProgram(program);
    glUniform1i(location, 0);
    glUseProgram(static_cast<GLuint>(current));
}

}  // namespace

GlPrograms::~GlPrograms() {
    for (const MeshProgram& m : meshes_) {
        glDeleteProgram(m.id);
    }
    glDeleteProgram(effect_.id);
    glDeleteProgram(shadow_.id);
    glDeleteProgram(ui_.id);
}

MeshProgram* GlPrograms::mesh(int variant) {
    const auto v = static_cast<std::size_t>(variant);
    MeshProgram& m = meshes_[v];
    if (!meshTried_[v]) {
        meshTried_[v] = true;
        const char* defines = variant == 0           ? ""
                              : variant == kTextured ? "#define TEXTURED\n"
                              : variant == kFog      ? "#define FOG\n"
                                                     : "#define TEXTURED\n#define FOG\n";
        m.id = link({shaders::kVersion, defines, shaders::kMeshVertex},
                    {shaders::kVersion, defines, shaders::kMeshFragment});
        if (m.id != 0) {
            auto at = [&](const char* name) { return glGetUniformLocation(m.id, name); };
            m.model = at("uModel");
            m.viewProj = at("uViewProj");
            m.color = at("uColor");
            m.unlit = at("uUnlit");
            m.sunDir = at("uSunDir");
            m.sunColor = at("uSunColor");
            m.ambient = at("uAmbient");
            m.cameraPos = at("uCameraPos");
            m.fogColor = at("uFogColor");
            m.fog = at("uFog");
            m.texture = at("uTexture");
            samplerOnUnitZero(m.id, m.texture);
        }
    }
    return m.id != 0 ? &m : nullptr;
}

const EffectProgram* GlPrograms::effect() {
    if (!effectTried_) {
        effectTried_ = true;
        effect_.id = link({shaders::kEffectVertex}, {shaders::kEffectFragment});
        if (effect_.id != 0) {
            effect_.viewProj = glGetUniformLocation(effect_.id, "uViewProj");
            effect_.cameraPos = glGetUniformLocation(effect_.id, "uCameraPos");
            effect_.fogColor = glGetUniformLocation(effect_.id, "uFogColor");
            effect_.fogRange = glGetUniformLocation(effect_.id, "uFogRange");
        }
    }
    return effect_.id != 0 ? &effect_ : nullptr;
}

const ShadowProgram* GlPrograms::shadow() {
    if (!shadowTried_) {
        shadowTried_ = true;
        shadow_.id = link({shaders::kShadowVertex}, {shaders::kShadowFragment});
        if (shadow_.id != 0) {
            shadow_.model = glGetUniformLocation(shadow_.id, "uModel");
            shadow_.viewProj = glGetUniformLocation(shadow_.id, "uViewProj");
            shadow_.color = glGetUniformLocation(shadow_.id, "uColor");
        }
    }
    return shadow_.id != 0 ? &shadow_ : nullptr;
}

const UiProgram* GlPrograms::ui() {
    if (!uiTried_) {
        uiTried_ = true;
        ui_.id = link({shaders::kUiVertex}, {shaders::kUiFragment});
        if (ui_.id != 0) {
            ui_.screen = glGetUniformLocation(ui_.id, "uScreen");
            samplerOnUnitZero(ui_.id, glGetUniformLocation(ui_.id, "uTexture"));
        }
    }
    return ui_.id != 0 ? &ui_ : nullptr;
}

}  // namespace dd::render
