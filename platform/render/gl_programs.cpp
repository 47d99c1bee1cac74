/*
 * Builds GL programs from the shader texts on demand and hands out structs of uniform locations to
 * draw with. A request goes through buildOnce, which on the first call compiles both stages, links
 * them and lets the caller's lambda store the locations. A "tried" flag records that the attempt
 * was made and a zero id that it failed, so later calls cost only two tests. Requests and
 * destruction both issue GL calls, so the context that owns the programs must be current for them.
 */
#include "platform/render/gl_programs.h"

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/render/gl_shaders.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace dd::render {
namespace {

#ifdef __EMSCRIPTEN__
// The page's WebGL names its renderer only through the debug extension.
EM_JS(char*, unmaskedRenderer, (), {
    const gl = GL.currentContext && GL.currentContext.GLctx;
    const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
    const name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL) || '') : '';
    const size = lengthBytesUTF8(name) + 1;
    const text = _malloc(size);
    stringToUTF8(name, text, size);
    return text;
});
#endif

// Compiles the target's version line (shaders::kVersion) followed by the given source pieces
// (defines, body).
GLuint compile(GLenum type, std::initializer_list<const char*> pieces) {
    GLuint s = glCreateShader(type);
    std::vector<const char*> src{shaders::kVersion};
    src.insert(src.end(), pieces);
    // GL reads the pieces as one continuous text, so kVersion has to stay first (#version may
    // follow only blanks and comments) and a piece of defines must end in a newline. The null
    // length array means each piece is NUL-terminated.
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

// Returns 0 on failure, having released whatever was created. Both stages are compiled before
// either is checked, so errors in both get logged in one run.
GLuint link(std::initializer_list<const char*> vs, std::initializer_list<const char*> fs) {
    GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    if (v == 0 || f == 0) {
        // One of the two may be 0 here, which glDeleteShader ignores.
        glDeleteShader(v);
        glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion and go away with the program, so no handles
    // need keeping after the link.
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
    // glUniform1i writes to the program in use, so this one is bound briefly and the previous one
    // restored; a build in the middle of a frame then leaves the caller's binding as it was. A
    // location of -1 is ignored.
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    glUseProgram(program);
    glUniform1i(location, 0);
    glUseProgram(static_cast<GLuint>(current));
}

}  // namespace

GlPrograms::~GlPrograms() {
    // Programs never requested, or refused, still have id 0, which glDeleteProgram skips.
    for (const MeshProgram& m : meshes_) {
        glDeleteProgram(m.id);
    }
    glDeleteProgram(effect_.id);
    glDeleteProgram(sky_.id);
    glDeleteProgram(shadow_.id);
    glDeleteProgram(ui_.id);
    glDeleteProgram(uiFlat_.id);
}

namespace {

// Links a program the first time it is asked for (a failure is logged once and remembered),
// then looks its uniforms up through locate(at), where at(name) is the uniform's location.
template <class Program, class Locate>
Program* buildOnce(bool& tried, Program& program, std::initializer_list<const char*> vs,
                   std::initializer_list<const char*> fs, Locate locate) {
    if (!tried) {
        // Set before linking so that a failure counts as tried too; otherwise a broken shader
        // would be compiled and logged again on every request.
        tried = true;
        program.id = link(vs, fs);
        if (program.id != 0)
            locate([&](const char* name) { return glGetUniformLocation(program.id, name); });
    }
    return program.id != 0 ? &program : nullptr;
}

}  // namespace

MeshProgram* GlPrograms::mesh(int variant) {
    // The variant indexes the arrays directly, so it must be 0 to 3. For example 3 (kTextured |
    // kFog) falls through to the last branch and gets both defines.
    const auto v = static_cast<std::size_t>(variant);
    MeshProgram& m = meshes_[v];
    const char* defines = variant == 0           ? ""
                          : variant == kTextured ? "#define TEXTURED\n"
                          : variant == kFog      ? "#define FOG\n"
                                                 : "#define TEXTURED\n#define FOG\n";
    // Both stages get the same defines because their interfaces must match: with TEXTURED only in
    // the fragment stage, vUv would be read without being written and the link would fail.
    return buildOnce(meshTried_[v], m, {defines, shaders::kMeshVertex},
                     {defines, shaders::kMeshFragment}, [&](auto at) {
                         // Uniforms a variant does not declare come back as -1, as uFog does
                         // without FOG, and setting location -1 does nothing, so callers can set
                         // them regardless of variant.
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
                     });
}

const EffectProgram* GlPrograms::effect() {
    return buildOnce(effectTried_, effect_, {shaders::kEffectVertex}, {shaders::kEffectFragment},
                     [&](auto at) {
                         effect_.viewProj = at("uViewProj");
                         effect_.cameraPos = at("uCameraPos");
                         effect_.fogColor = at("uFogColor");
                         // Holds fog start and end themselves, unlike the mesh program's scale and
                         // offset. For fog from 50 to 150 this takes (50, 150) and uFog takes
                         // (0.01, -0.5); both give 0.5 at distance 100.
                         effect_.fogRange = at("uFogRange");
                     });
}

const SkyProgram* GlPrograms::sky() {
    // kSkyColour precedes the vertex body because GLSL needs skyColour defined before main calls
    // it.
    return buildOnce(skyTried_, sky_,
                     {shaders::kSkyColour, shaders::kSkyVertex}, {shaders::kSkyFragment},
                     [&](auto at) {
                         sky_.rays = at("uRays");
                         sky_.centre = at("uCentre");
                         sky_.half = at("uHalf");
                         sky_.disc = at("uDisc");
                         sky_.horizon = at("uHorizon");
                         sky_.zenith = at("uZenith");
                         sky_.toSun = at("uToSun");
                         sky_.sun = at("uSun");
                     });
}

const ShadowProgram* GlPrograms::shadow() {
    return buildOnce(shadowTried_, shadow_, {shaders::kShadowVertex}, {shaders::kShadowFragment},
                     [&](auto at) {
                         shadow_.model = at("uModel");
                         shadow_.viewProj = at("uViewProj");
                         // The fragment stage outputs this colour unchanged, so its alpha shows
                         // only while blending is enabled.
                         shadow_.color = at("uColor");
                     });
}

const UiProgram* GlPrograms::ui(bool flat) {
    if (flat) {
        // Only the fragment stage needs FLAT: it still declares vUv, so the shared vertex stage
        // fits both variants. With no sampler there is no texture unit to set.
        return buildOnce(uiFlatTried_, uiFlat_, {shaders::kUiVertex},
                         {"#define FLAT\n", shaders::kUiFragment},
                         [&](auto at) { uiFlat_.screen = at("uScreen"); });
    }
    return buildOnce(uiTried_, ui_, {shaders::kUiVertex}, {shaders::kUiFragment}, [&](auto at) {
        // The vertex stage divides by uScreen, so it must be set to a nonzero size before drawing.
        // On 800 x 600, pixel (400, 150) lands at (0, 0.5).
        ui_.screen = at("uScreen");
        // The unit is stored in the program and persists, so UiProgram needs no field for this
        // location.
        samplerOnUnitZero(ui_.id, at("uTexture"));
    });
}

std::string rendererName() {
#ifdef __EMSCRIPTEN__
    char* name = unmaskedRenderer();
    // The script allocated the text with _malloc, so it is copied before being freed here.
    std::string text = name;
    std::free(name);
    return text;
#else
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString returns null on an error, from which a std::string must not be built.
    return name != nullptr ? name : "";
#endif
}

}  // namespace dd::render
