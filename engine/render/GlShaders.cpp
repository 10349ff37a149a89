#include "engine/render/GlShaders.h"

namespace engine::shaders {

// Per variant like MESH_FS (the same #defines in front): a varying costs a software rasterizer its
// set-up in every triangle and its interpolation in every pixel, so only what the variant reads goes out.
const char* MESH_VS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uUvST;
out vec3 vWorldPos;
out vec4 vColor;
#if LIT
out vec3 vNormal;
#endif
#if TEXTURED || EMISSION_MAP
out vec2 vUv;
#endif
#if DISSOLVE
out vec3 vObjPos;
#endif
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorldPos = w.xyz;
    vColor = aColor;
#if LIT
    vNormal = uNormalMat * aNormal;
#endif
#if TEXTURED || EMISSION_MAP
    vUv = aUv * uUvST.xy + uUvST.zw;
#endif
#if DISSOLVE
    vObjPos = aPos;
#endif
    gl_Position = uViewProj * w;
}
)";

// Lambert with a soft wrap, hemisphere ambient from the sky, a little Blinn highlight and a sky-tinted
// rim, then distance fog towards the horizon colour. Dissolve discards where value noise falls below
// the amount and glows along the edge, so amount 0 is solid and amount 1 is gone.
//
// Compiled per feature set: the renderer puts #defines for LIT, METAL, DISSOLVE, TEXTURED,
// EMISSION_MAP (0 or 1) and SHADOW_TAPS (0, 1, 4 or 9) in front. A software rasterizer runs both
// sides of every branch for the whole quad, so a switch in a uniform would cost every surface what
// the costliest one needs; and a discard anywhere in the program turns off its early depth test.
const char* MESH_FS = R"(
in vec3 vWorldPos;
in vec4 vColor;
#if LIT
in vec3 vNormal;
#endif
#if TEXTURED || EMISSION_MAP
in vec2 vUv;
#endif
#if DISSOLVE
in vec3 vObjPos;
#endif
out vec4 oColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyBottom;
uniform float uAmbient;
uniform vec3 uEye;
uniform vec4 uSurface;  // smoothness, rim, metallic, emission map scale
uniform vec3 uEmission;
uniform sampler2D uEmissionMap;  // light added per texel
uniform vec3 uDissolve;  // amount, edge width, noise scale
uniform vec3 uEdgeColor;
uniform vec2 uFog;  // start, end distance; end <= start: none
uniform sampler2DShadow uShadowMap;  // the sun's depth from its side, compared by the sampler
uniform mat4 uLightViewProj;
uniform float uShadowTexel;  // 1 / the depth map's size

#if LIT && SHADOW_TAPS > 0
// 1 in the sun, down to 0 in full shadow: taps of the sun's depth map, each a filtered 2 x 2
// comparison, so a texel's edge fades instead of showing as a step near the camera. 3 x 3 taps
// soften the edge over three texels; 2 x 2 over two; one tap still fades over one.
float sunlight(vec3 worldPos, float ndl) {
    vec4 ls = uLightViewProj * vec4(worldPos, 1.0);
    vec3 s = ls.xyz / ls.w * 0.5 + 0.5;
    float bias = mix(0.0025, 0.0008, clamp(ndl, 0.0, 1.0));
    // Outside the map: in the sun.
    float z = (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) ? -1.0 : s.z - bias;
    float texel = uShadowTexel;
#if SHADOW_TAPS == 9
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += texture(uShadowMap, vec3(s.xy + vec2(x, y) * texel, z));
    return lit / 9.0;
#elif SHADOW_TAPS == 4
    float lit = texture(uShadowMap, vec3(s.xy + vec2(-0.5, -0.5) * texel, z));
    lit += texture(uShadowMap, vec3(s.xy + vec2(0.5, -0.5) * texel, z));
    lit += texture(uShadowMap, vec3(s.xy + vec2(-0.5, 0.5) * texel, z));
    lit += texture(uShadowMap, vec3(s.xy + vec2(0.5, 0.5) * texel, z));
    return lit * 0.25;
#else
    return texture(uShadowMap, vec3(s.xy, z));
#endif
}
#else
float sunlight(vec3 worldPos, float ndl) { return 1.0; }
#endif

#if DISSOLVE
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
#endif

void main() {
#if TEXTURED
    vec4 base = uColor * vColor * texture(uTex, vUv);
#else
    vec4 base = uColor * vColor;
#endif
    vec3 emission = uEmission;
#if EMISSION_MAP
    emission += texture(uEmissionMap, vUv).rgb * uSurface.w;
#endif
#if DISSOLVE
    float n = clamp(noise(vObjPos * uDissolve.z) * 0.65 + noise(vObjPos * uDissolve.z * 2.7) * 0.35, 0.0, 0.999);
    if (n < uDissolve.x) discard;
    float edge = 1.0 - smoothstep(0.0, max(uDissolve.y, 1e-4), n - uDissolve.x);
    emission += uEdgeColor * edge * 1.5;
#endif
    vec3 c = base.rgb;
#if LIT
    vec3 N = normalize(vNormal);
    if (!gl_FrontFacing) N = -N;
    vec3 L = -uLightDir;
    vec3 V = normalize(uEye - vWorldPos);
    float ndl = dot(N, L);
    float diffuse = max((ndl + 0.25) / 1.25, 0.0);
    vec3 hemi = mix(uSkyHorizon, N.y >= 0.0 ? uSkyTop : uSkyBottom, abs(N.y));
    vec3 H = normalize(L + V);
    float smoothness = uSurface.x;
    float specular = pow(max(dot(N, H), 0.0), mix(8.0, 96.0, smoothness)) * smoothness * step(0.0, ndl);
    float rim = pow(1.0 - max(dot(N, V), 0.0), 3.0) * uSurface.y;
    float sun = sunlight(vWorldPos, ndl);
    c = base.rgb * (hemi * uAmbient + uLightColor * diffuse * sun) + uLightColor * specular * 0.6 * sun + hemi * rim;
#if METAL
    // Metal: little diffuse light, the sky seen in the mirror direction, Schlick's Fresnel toward
    // white at grazing angles, and a bright band above the horizon so a flat blade gleams as it turns.
    vec3 R = reflect(-V, N);
    float t = pow(min(abs(R.y), 1.0), 0.8);
    vec3 env = mix(uSkyHorizon, R.y >= 0.0 ? uSkyTop : uSkyBottom, t);
    env += uLightColor * 0.6 * exp(-(R.y - 0.2) * (R.y - 0.2) * 60.0);
    vec3 F = mix(base.rgb, vec3(1.0), pow(1.0 - max(dot(N, V), 0.0), 5.0));
    vec3 metal = env * F * (0.45 + 0.55 * sun) + uLightColor * specular * 2.5 * sun * F + base.rgb * hemi * uAmbient * 0.15;
    c = mix(c, metal, uSurface.z);
#endif
#endif
    c += emission;
    float f = uFog.y > uFog.x ? clamp((distance(uEye, vWorldPos) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0) : 0.0;
    oColor = vec4(mix(c, uSkyHorizon, f * f), base.a);
}
)";

// Depth only, from the sun.
const char* SHADOW_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

// Depth is written from gl_Position without any help from the fragment stage, so main stays empty
// and no colour output is declared.
const char* SHADOW_FS = R"(#version 330 core
void main() {}
)";

const char* SKY_VS = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn after the opaque scene, only where nothing is
}
)";

// Finds each pixel's view direction by taking its far-plane point back to world space, dividing by
// w and subtracting the eye. The matrix and uEye must therefore come from the same camera. The
// blend follows SkyGradient::ColorAt: with exponent 3, a dir.y of 0.125 gives t = 0.5.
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

// Attribute 1 is the UV and 2 the colour, unlike MESH_VS, where 1 is the normal, so the two need
// different vertex layouts.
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

// The texture is always sampled, so plain coloured shapes need a white one bound. Pixels with
// almost no alpha are dropped and leave the depth buffer alone; a single step of 8-bit alpha,
// about 0.0039, still draws at full vertex alpha.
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

// A triangle over the whole target; vUv 0..1 across it.
const char* POST_VS = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Bloom's first level at half or quarter size: four bilinear taps (a 4 x 4 box of the scene), each
// kept by how far its brightness rises over the threshold, with a soft knee so nothing pops in.
// Thresholded per tap, before the average, so a small bright spot keeps its glow at quarter size.
// Without HDR the glow of hot steel is a saturated colour, not a bright one: brightness is the top
// channel, damped for pale colours (sky, paper) unless they are near white (a flame's core).
const char* BLOOM_BRIGHT_FS = R"(#version 330 core
in vec2 vUv;
out vec4 oColor;
uniform sampler2D uSource;
uniform vec2 uSourceTexel;
uniform float uThreshold;
vec3 bright(vec2 uv) {
    vec3 c = texture(uSource, uv).rgb;
    float top = max(c.r, max(c.g, c.b));
    float bottom = min(c.r, min(c.g, c.b));
    float saturation = (top - bottom) / max(top, 1e-4);
    float luma = max(top * (0.7 + 0.3 * saturation), bottom);
    float knee = 0.2;
    float soft = clamp(luma - uThreshold + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee + 1e-4);
    // What rises over the threshold, as a share of the headroom above it: full brightness blooms
    // with its whole colour.
    return c * min(max(soft, luma - uThreshold) / max(1.0 - uThreshold, 1e-2), 1.0);
}
void main() {
    vec3 c = bright(vUv + uSourceTexel * vec2(-1.0, -1.0));
    c += bright(vUv + uSourceTexel * vec2(1.0, -1.0));
    c += bright(vUv + uSourceTexel * vec2(-1.0, 1.0));
    c += bright(vUv + uSourceTexel * vec2(1.0, 1.0));
    oColor = vec4(c * 0.25, 1.0);
}
)";

// Down and up the mip chain: four bilinear taps one source texel out on the diagonals (down: a
// 4 x 4 box; up, added onto the level above: a tent), so the blur widens with every level.
const char* BLOOM_BLUR_FS = R"(#version 330 core
in vec2 vUv;
out vec4 oColor;
uniform sampler2D uSource;
uniform vec2 uSourceTexel;
uniform float uScale;
void main() {
    vec3 c = texture(uSource, vUv + uSourceTexel * vec2(-1.0, -1.0)).rgb;
    c += texture(uSource, vUv + uSourceTexel * vec2(1.0, -1.0)).rgb;
    c += texture(uSource, vUv + uSourceTexel * vec2(-1.0, 1.0)).rgb;
    c += texture(uSource, vUv + uSourceTexel * vec2(1.0, 1.0)).rgb;
    oColor = vec4(c * 0.25 * uScale, 1.0);
}
)";

// The scene onto the target: heat haze bends the lookup inside its ellipse, the edge filter smooths
// along edges the luma shows, and the bloom is added. Compiled per pass set (FXAA, BLOOM, HAZE: 0 or
// 1 in front), so a frame pays only for what it draws; the haze variant is drawn again over the
// ellipse's rectangle alone.
const char* COMPOSITE_FS = R"(
in vec2 vUv;
out vec4 oColor;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform vec2 uTexel;
uniform float uBloomStrength;
uniform vec4 uHaze;            // centre (uv) and radii (uv) of the shimmering ellipse
uniform float uHazeStrength;   // the offset's size in pixels
uniform float uTime;

#if FXAA
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

vec3 edgeFiltered(vec2 uv) {
    vec3 m = texture(uScene, uv).rgb;
    float lm = luma(m);
    float nw = luma(texture(uScene, uv + vec2(-1.0, 1.0) * uTexel).rgb);
    float ne = luma(texture(uScene, uv + vec2(1.0, 1.0) * uTexel).rgb);
    float sw = luma(texture(uScene, uv + vec2(-1.0, -1.0) * uTexel).rgb);
    float se = luma(texture(uScene, uv + vec2(1.0, -1.0) * uTexel).rgb);
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -8.0, 8.0) * uTexel;
    vec3 a = 0.5 * (texture(uScene, uv - dir * (1.0 / 6.0)).rgb + texture(uScene, uv + dir * (1.0 / 6.0)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uScene, uv - dir * 0.5).rgb + texture(uScene, uv + dir * 0.5).rgb);
    float lb = luma(b);
    vec3 filtered = (lb < lo || lb > hi) ? a : b;
    return hi - lo < max(0.05, hi * 0.125) ? m : filtered;
}
#endif

void main() {
    vec2 uv = vUv;
#if HAZE
    vec2 d = (uv - uHaze.xy) / uHaze.zw;
    float w = clamp(1.0 - dot(d, d), 0.0, 1.0);
    // Rising ripples: the shimmer moves up, faster waves over slower ones, strongest low down.
    float y = (uv.y - uHaze.y) / uHaze.w;
    vec2 p = vec2(d.x * 6.0, y * 9.0 - uTime * 5.0);
    vec2 wave = vec2(sin(p.y * 2.1 + sin(p.x * 1.7 + uTime * 3.0)), sin(p.y * 1.3 + p.x * 2.3 + uTime * 2.0) * 0.5);
    uv += wave * (w * w) * (1.0 - 0.5 * clamp(y, 0.0, 1.0)) * uHazeStrength * uTexel;
#endif
#if FXAA
    vec3 c = edgeFiltered(uv);
#else
    vec3 c = texture(uScene, uv).rgb;
#endif
#if BLOOM
    c += texture(uBloom, vUv).rgb * uBloomStrength;
#endif
    oColor = vec4(c, 1.0);
}
)";

}  // namespace engine::shaders
