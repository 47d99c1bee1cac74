#pragma once
// GLSL 3.30 sources of the renderer's three programs (meshes, world effects, UI).

namespace dd::render::shaders {

// Lit meshes: sun + ambient, material colour × vertex colour × texture, distance fog.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(uModel) * aNormal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform bool uTextured;
uniform bool uUnlit;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    vec4 base = uColor * vColor;
    if (uTextured) base *= texture(uTexture, vUv);
    vec3 lit = base.rgb;
    if (!uUnlit) {
        vec3 n = normalize(vNormal);
        float sun = max(dot(n, -uSunDir), 0.0);
        lit = base.rgb * (uAmbient + uSunColor * sun);
    }
    float d = distance(vWorld, uCameraPos);
    float fog = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, fog), base.a);
}
)";

// World effects built on the CPU each frame: blob shadows, lamp glows, particles.
// aShape: 0 = flat colour, 1 = soft round blob (shadows, particles), 2 = glow.
inline constexpr const char* kEffectVertex = R"(#version 330 core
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

inline constexpr const char* kEffectFragment = R"(#version 330 core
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

// Screen-space UI: pixels with y down.
inline constexpr const char* kUiVertex = R"(#version 330 core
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

inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

}  // namespace dd::render::shaders
