#pragma once
// Sources of the renderer's programs: meshes (four variants), sky, world effects, UI. Each
// is compiled behind kVersion, the one line that differs per target, so none has a #version.

namespace dd::render::shaders {

// The version line comes first in every program and is the one part that differs per target:
// GLSL 3.30 on the desktop, GLSL ES 3.00 with its precisions for WebGL 2 in the browser.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kVersion =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
#else
inline constexpr const char* kVersion = "#version 330 core\n";
#endif

// Meshes: material colour × vertex colour × texture, lit by sun + ambient, distance fog.
// Compiled in variants behind a line of defines: TEXTURED samples uTexture,
// FOG blends into the fog colour. The renderer uses the variant without FOG for draws that
// lie wholly nearer than the fog start, and the one without TEXTURED for plain colours.
// Light is worked out per vertex: the sun is directional and box, plane and ramp faces are
// flat, so their pixels get exactly what a per-pixel sum would give (round cylinder and wheel
// sides differ by a shade at most). Fog follows the distance to each pixel, which does not
// interpolate across a large triangle such as the ground, so it stays per fragment.

inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec4 uColor;
uniform bool uUnlit;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
out vec4 vColor;
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifdef FOG
out vec3 vFromCamera;
#endif
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vec4 base = uColor * aColor;
    vec3 light = vec3(1.0);
    if (!uUnlit) {
        vec3 n = normalize(mat3(uModel) * aNormal);
        light = uAmbient + uSunColor * max(dot(n, -uSunDir), 0.0);
    }
    vColor = vec4(base.rgb * light, base.a);
#ifdef TEXTURED
    vUv = aUv;
#endif
#ifdef FOG
    vFromCamera = world.xyz - uCameraPos;
#endif
    gl_Position = uViewProj * world;
}
)";

// uFog: fog amount = clamp(distance × x + y, 0, 1), worked out once from start and end.
inline constexpr const char* kMeshFragment = R"(
in vec4 vColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#ifdef FOG
in vec3 vFromCamera;
uniform vec3 uFogColor;
uniform vec2 uFog;
#endif
out vec4 fragColor;
void main() {
    vec4 c = vColor;
#ifdef TEXTURED
    c *= texture(uTexture, vUv);
#endif
#ifdef FOG
    float fog = clamp(length(vFromCamera) * uFog.x + uFog.y, 0.0, 1.0);
    c.rgb = mix(c.rgb, uFogColor, fog);
#endif
    fragColor = c;
}
)";

// World effects built on the CPU each frame: blob shadows, lamp glows, particles.
// aShape: 0 = flat colour, 1 = soft round blob (shadows, particles), 2 = glow.
inline constexpr const char* kEffectVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aShape;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out float vShape;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vWorld = aPos;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kEffectFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vShape;
in vec3 vWorld;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    vec4 c = vColor;
    if (vShape > 1.5) {
        float core = smoothstep(0.35, 0.2, r);
        float halo = pow(clamp(1.0 - r, 0.0, 1.0), 2.0);
        c = vec4(mix(c.rgb, vec3(1.0), core * 0.6), c.a * max(core, halo * 0.8));
    } else if (vShape > 0.5) {
        c.a *= clamp(1.0 - r * r, 0.0, 1.0);
    }
    if (c.a <= 0.003) discard;
    float d = distance(vWorld, uCameraPos);
    float fog = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(c.rgb, uFogColor, fog), c.a * (1.0 - fog * 0.5));
}
)";

// The sky behind everything, drawn after the solid meshes at the far plane (depth 1, which
// passes only where the cleared depth is left) so that only the pixels they left uncovered
// are shaded: haze (the fog colour) at the horizon deepening to the zenith colour overhead,
// and a glow round the sun. The colour is worked out at the corners of a grid over the
// screen and blended between them, which costs a software rasterizer little per pixel; the
// sun's disc, too small for the grid, is a second draw of a small square round it, blended
// over the sky. aPos is a corner in that square's or the screen's own normalised
// device coordinates (uCentre + aPos × uHalf is where it lies on the screen); uRays turns a
// screen point into a direction from the eye (the inverse of the view's rotation and
// projection, no translation).
inline constexpr const char* kSkyColour = R"(
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uToSun;
uniform vec3 uSun;
vec3 skyColour(vec3 d) {
    float up = clamp(d.y, 0.0, 1.0);
    vec3 c = mix(uHorizon, uZenith, sqrt(up));
    float s = max(dot(d, uToSun), 0.0);
    float s2 = s * s;
    float s8 = s2 * s2 * s2 * s2;
    float s64 = s8 * s8 * s8 * s8 * s8 * s8 * s8 * s8;
    return c + uSun * (0.22 * s8 + 0.35 * s64);
}
)";

inline constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec2 aPos;
uniform mat4 uRays;
uniform vec2 uCentre;
uniform vec2 uHalf;
out vec3 vRay;
out vec3 vColor;
out vec3 vToSun;
void main() {
    vec2 ndc = uCentre + aPos * uHalf;
    vec4 far = uRays * vec4(ndc, 1.0, 1.0);
    vRay = far.xyz / far.w;
    vColor = skyColour(normalize(vRay));
    vToSun = uToSun;
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

// uDisc: the square round the sun, blended over the grid's sky: the disc, clear round it.
// The sun's direction comes from the vertex stage (vToSun), so that no uniform is declared in
// both stages, which GLSL ES would have agree in precision.
inline constexpr const char* kSkyFragment = R"(
in vec3 vRay;
in vec3 vColor;
in vec3 vToSun;
uniform bool uDisc;
out vec4 fragColor;
void main() {
    if (!uDisc) {
        fragColor = vec4(vColor, 1.0);
        return;
    }
    float disc = smoothstep(0.9990, 0.9994, dot(normalize(vRay), normalize(vToSun)));
    fragColor = vec4(1.0, 0.99, 0.94, disc);
}
)";

// Cast shadows: a mesh flattened onto the ground along the sun (uModel holds the flattening),
// one translucent dark colour.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * uModel * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kShadowFragment = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = uColor;
}
)";

// Screen-space UI: pixels with y down.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// FLAT (behind a define, as the mesh variants): plain colour, nothing sampled, for the HUD's
// untextured quads and the one-colour middles of its images.
inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
#ifndef FLAT
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
void main() {
#ifdef FLAT
    fragColor = vColor;
#else
    fragColor = vColor * texture(uTexture, vUv);
#endif
}
)";

}  // namespace dd::render::shaders
