#pragma once
// The GL renderer's shader programs, each compiled and linked the first time a frame needs it:
// the splash screen draws only the UI, so it waits for one program, not eight (compiling is
// most of a software driver's start-up). Backend of renderer_gl.cpp; needs a current context.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <array>

namespace dd::render {

// Mesh program variants: index bit 0 = textured, bit 1 = fog.
inline constexpr int kTextured = 1, kFog = 2, kMeshVariants = 4;

struct MeshProgram {
    GLuint id = 0;
    GLint model = -1, viewProj = -1, color = -1, unlit = -1, sunDir = -1, sunColor = -1,
          ambient = -1, cameraPos = -1, fogColor = -1, fog = -1, texture = -1;
    unsigned viewPass = 0;  ///< the view (renderer's count) whose matrix and light its uniforms hold
};

struct EffectProgram {
    GLuint id = 0;
    GLint viewProj = -1, cameraPos = -1, fogColor = -1, fogRange = -1;
};

struct SkyProgram {
    GLuint id = 0;
    GLint rays = -1, centre = -1, half = -1, disc = -1, horizon = -1, zenith = -1, toSun = -1,
          sun = -1;
};

struct ShadowProgram {
    GLuint id = 0;
    GLint model = -1, viewProj = -1, color = -1;
};

struct UiProgram {
    GLuint id = 0;
    GLint screen = -1;
};

class GlPrograms {
  public:
    GlPrograms() = default;
    GlPrograms(const GlPrograms&) = delete;
    GlPrograms& operator=(const GlPrograms&) = delete;
    ~GlPrograms();

    // Each returns the program, built on the first call; null when its shaders do not build
    // (an error line says why, once, and the draws that need it are left out).
    MeshProgram* mesh(int variant);
    const EffectProgram* effect();
    const SkyProgram* sky();
    const ShadowProgram* shadow();
    const UiProgram* ui();

  private:
    std::array<MeshProgram, kMeshVariants> meshes_{};
    EffectProgram effect_;
    SkyProgram sky_;
    ShadowProgram shadow_;
    UiProgram ui_;
    // Programs tried once, built or refused: either way not tried again.
    std::array<bool, kMeshVariants> meshTried_{};
    bool effectTried_ = false, skyTried_ = false, shadowTried_ = false, uiTried_ = false;
};

}  // namespace dd::render
