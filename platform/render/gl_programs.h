#pragma once
// The GL renderer's shader programs, each compiled and linked the first time a frame needs it:
// the splash screen draws only the UI, so it waits for one program, not eight (compiling is
// most of a software driver's start-up). Backend of renderer_gl.cpp; needs a current context.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL 2
// Named for the desktop's swizzle call, which kTextureSwizzle leaves out here.
#define GL_TEXTURE_SWIZZLE_RGBA 0x8E46
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif

#include <array>
#include <string>

namespace dd::render {

// Texture swizzles (a one-channel texture read as white with alpha): OpenGL 3.3 has them,
// WebGL 2 has not, so there a white picture is uploaded with all four channels.
// The colour format of the multisampled 3D target, which is resolved into the window: WebGL 2
// resolves only into the same format, and the page's canvas has no alpha (RGB8).
#ifdef __EMSCRIPTEN__
inline constexpr bool kTextureSwizzle = false;
inline constexpr GLenum kTargetColorFormat = GL_RGB8;
#else
inline constexpr bool kTextureSwizzle = true;
inline constexpr GLenum kTargetColorFormat = GL_RGBA8;
#endif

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

/// What draws for the current context, as the driver names it ("llvmpipe (LLVM 15.0.6, 256
/// bits)"); in a browser the name behind the page's masked one ("ANGLE (..., SwiftShader
/// driver)"). "" when it does not say.
std::string rendererName();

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
    /// The HUD's program; `flat` the variant that samples nothing (plain colour).
    const UiProgram* ui(bool flat = false);

  private:
    std::array<MeshProgram, kMeshVariants> meshes_{};
    EffectProgram effect_;
    SkyProgram sky_;
    ShadowProgram shadow_;
    UiProgram ui_, uiFlat_;
    // Programs tried once, built or refused: either way not tried again.
    std::array<bool, kMeshVariants> meshTried_{};
    bool effectTried_ = false, skyTried_ = false, shadowTried_ = false, uiTried_ = false,
         uiFlatTried_ = false;
};

}  // namespace dd::render
