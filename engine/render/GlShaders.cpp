#include "engine/render/GlShaders.h"

namespace engine::shaders {

const char* MESH_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uUvST;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vObjPos;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorldPos = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUv = aUv * uUvST.xy + uUvST.zw;
    vColor = aColor;
    vObjPos = aPos;
    gl_Position = uViewProj * w;
}
)";

// Lambert with a soft wrap, hemisphere ambient from the sky, a little Blinn highlight and a sky-tinted
// rim, then distance fog towards the horizon colour. Dissolve discards where value noise falls below
// the amount and glows along the edge, so amount 0 is solid and amount 1 is gone.
const char* MESH_FS = R"(#version 330 core
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vObjPos;
out vec4 oColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyBottom;
uniform float uAmbient;
uniform vec3 uEye;
uniform float uSmooth;
uniform float uRim;
uniform float uMetal;
uniform vec3 uEmission;
uniform sampler2D uEmissionMap;  // added light per texel (white without a map: scaled by 0)
uniform float uEmissionMapScale;
uniform float uDissolve;
uniform float uDissolveEdge;
uniform float uNoiseScale;
uniform vec3 uEdgeColor;
uniform vec2 uFog;  // start, end distance; end <= start: none
uniform sampler2DShadow uShadowMap;  // the sun's depth from its side, compared by the sampler
uniform mat4 uLightViewProj;
uniform int uShadows;

// 1 in the sun, down to 0 in full shadow: 3 x 3 taps of the sun's depth map, each a filtered 2 x 2
// comparison, so a texel's edge fades instead of showing as a step near the camera.
float sunlight(vec3 worldPos, float ndl) {
    if (uShadows == 0) return 1.0;
    vec4 ls = uLightViewProj * vec4(worldPos, 1.0);
    vec3 s = ls.xyz / ls.w * 0.5 + 0.5;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    float texel = 1.0 / float(textureSize(uShadowMap, 0).x);
    float bias = mix(0.0025, 0.0008, clamp(ndl, 0.0, 1.0));
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += texture(uShadowMap, vec3(s.xy + vec2(x, y) * texel, s.z - bias));
    return lit / 9.0;
}

float hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float noise(vec3 x) {
    vec3 i = floor(x);
    vec3 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(hash(i), hash(i + vec3(1, 0, 0)), f.x),
                   mix(hash(i + vec3(0, 1, 0)), hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(hash(i + vec3(0, 0, 1)), hash(i + vec3(1, 0, 1)), f.x),
                   mix(hash(i + vec3(0, 1, 1)), hash(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}
void main() {
    vec4 base = uColor * vColor * texture(uTex, vUv);
    vec3 emission = uEmission + texture(uEmissionMap, vUv).rgb * uEmissionMapScale;
    if (uDissolve > 0.0) {
        float n = clamp(noise(vObjPos * uNoiseScale) * 0.65 + noise(vObjPos * uNoiseScale * 2.7) * 0.35, 0.0, 0.999);
        if (n < uDissolve) discard;
        float edge = 1.0 - smoothstep(0.0, max(uDissolveEdge, 1e-4), n - uDissolve);
        emission += uEdgeColor * edge * 1.5;
    }
    vec3 c = base.rgb;
    if (uLit == 1) {
        vec3 N = normalize(vNormal);
        if (!gl_FrontFacing) N = -N;
        vec3 L = -uLightDir;
        vec3 V = normalize(uEye - vWorldPos);
        float ndl = dot(N, L);
        float diffuse = max((ndl + 0.25) / 1.25, 0.0);
        vec3 hemi = N.y >= 0.0 ? mix(uSkyHorizon, uSkyTop, N.y) : mix(uSkyHorizon, uSkyBottom, -N.y);
        vec3 H = normalize(L + V);
        float specular = pow(max(dot(N, H), 0.0), mix(8.0, 96.0, uSmooth)) * uSmooth * step(0.0, ndl);
        float rim = pow(1.0 - max(dot(N, V), 0.0), 3.0) * uRim;
        float sun = sunlight(vWorldPos, ndl);
        c = base.rgb * (hemi * uAmbient + uLightColor * diffuse * sun) + uLightColor * specular * 0.6 * sun + hemi * rim;
        if (uMetal > 0.0) {
            // Metal: little diffuse light, the sky seen in the mirror direction, Schlick's Fresnel toward
            // white at grazing angles, and a bright band above the horizon so a flat blade gleams as it turns.
            vec3 R = reflect(-V, N);
            float t = pow(min(abs(R.y), 1.0), 0.8);
            vec3 env = R.y >= 0.0 ? mix(uSkyHorizon, uSkyTop, t) : mix(uSkyHorizon, uSkyBottom, t);
            env += uLightColor * 0.6 * exp(-(R.y - 0.2) * (R.y - 0.2) * 60.0);
            vec3 F = mix(base.rgb, vec3(1.0), pow(1.0 - max(dot(N, V), 0.0), 5.0));
            vec3 metal = env * F * (0.45 + 0.55 * sun) + uLightColor * specular * 2.5 * sun * F + base.rgb * hemi * uAmbient * 0.15;
            c = mix(c, metal, uMetal);
        }
    }
    c += emission;
    if (uFog.y > uFog.x) {
        float f = clamp((distance(uEye, vWorldPos) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
        c = mix(c, uSkyHorizon, f * f);
    }
    oColor = vec4(c, base.a);
}
)";

// Depth only, from the sun.
const char* SHADOW_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

const char* SHADOW_FS = R"(#version 330 core
void main() {}
)";

const char* SKY_VS = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.9999, 1.0);
}
)";

const char* SKY_FS = R"(#version 330 core
in vec2 vNdc;
out vec4 oColor;
uniform mat4 uInvViewProj;
uniform vec3 uEye;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExponent;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    float t = pow(min(abs(dir.y), 1.0), 1.0 / max(uExponent, 0.01));
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, t) : mix(uHorizon, uBottom, t);
    oColor = vec4(c, 1.0);
}
)";

const char* FLAT_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

const char* FLAT_FS = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
uniform sampler2D uTex;
void main() {
    oColor = vColor * texture(uTex, vUv);
    if (oColor.a <= 0.002) discard;
}
)";

}  // namespace engine::shaders
