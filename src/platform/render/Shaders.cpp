/*
 * Builds the GLSL source of each render pass as a string. Each function puts the shared Header
 * before a body that has to compile under both GLSL versions. Array sizes come from the C++
 * constants through #define lines, so the shaders and the code that fills their uniforms can share
 * one limit. Attribute locations, uniform names and the in/out names between paired stages are a
 * contract: change one side and the other must follow.
 */
#include "platform/render/Shaders.h"

#include <fmt/format.h>

#include "platform/render/Model.h"

namespace eng {

namespace {

// The #version line has to come first in a shader, so defines go after this text. GLES fragment
// shaders have no default float precision, hence the precision lines.
std::string Header(bool es) {
    return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

}  // namespace

// Skins the vertex if asked, places it in the world and snaps it to the pixel grid. World-laid
// texture coordinates drop the axis the normal mostly follows: a floor with normal (0,1,0) uses
// p.xz. They come from the object's own space times u_uvScale, so the texture travels with the
// object. With u_snapGrid.x at 160, an x of 0.503 becomes floor(80.98) / 160 = 0.5. Snapping needs
// a positive clip.w, since it divides by it; multiplying back afterwards keeps perspective and
// depth intact.
std::string SceneVertexShader(bool es, bool skinned) {
    const std::string skin =
        skinned ? fmt::format("#define SKINNED\n#define MAX_JOINTS {}\n", kMaxModelJoints) : "";
    return Header(es) + skin + R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
#ifdef SKINNED
layout(location = 3) in vec4 a_joints;
layout(location = 4) in vec4 a_weights;
uniform mat4 u_joints[MAX_JOINTS];
#endif
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform mat3 u_normalMatrix;
uniform vec2 u_snapGrid;     // half the target's size in pixels; 0 turns snapping off
uniform vec3 u_uvScale;      // the surface's size in metres, for world-laid textures
uniform float u_worldUV;
uniform float u_tiling;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
void main() {
    vec3 position = a_position;
    vec3 normal = a_normal;
#ifdef SKINNED
    // At most four joints a vertex, their weights summing to one.
    mat4 skin = a_weights.x * u_joints[int(a_joints.x)] + a_weights.y * u_joints[int(a_joints.y)] +
                a_weights.z * u_joints[int(a_joints.z)] + a_weights.w * u_joints[int(a_joints.w)];
    position = (skin * vec4(a_position, 1.0)).xyz;
    normal = mat3(skin) * a_normal;
#endif
    vec4 world = u_model * vec4(position, 1.0);
    v_world = world.xyz;
    v_normal = normalize(u_normalMatrix * normal);
    vec3 p = position * u_uvScale;
    vec3 n = abs(normal);
    vec2 laid = n.x > n.y && n.x > n.z ? p.zy : (n.y > n.z ? p.xz : p.xy);
    v_uv = mix(a_uv, laid, u_worldUV) * u_tiling;
    vec4 clip = u_viewProj * world;
    // Wobble of the old consoles: vertices land on whole pixels of the low-resolution target.
    if (u_snapGrid.x > 0.0 && clip.w > 0.0) {
        vec2 ndc = clip.xy / clip.w;
        ndc = floor(ndc * u_snapGrid + 0.5) / u_snapGrid;
        clip.xy = ndc * clip.w;
    }
    gl_Position = clip;
}
)";
}

// Sums ambient and up to MAX_LIGHTS lights, then fades the result into fog. Falloff reaches zero
// at the range; at half of it, it gives 0.5625 / 3 = 0.1875. A real cone's cosine is at least -1,
// so the -1.5 test tells it from the point light's -2. A cone edge at cosine 0.8 is fully lit from
// 0.87 inwards and drops to a fifth outside. Fog of density 0.08 leaves exp(-1), about 37%, of the
// colour at 12.5 metres. Unlit surfaces skip both light and fog, and the output alpha is always 1.
std::string SceneFragmentShader(bool es) {
    return Header(es) + fmt::format("#define MAX_LIGHTS {}\n", kLightsPerPart) + R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
uniform sampler2D u_texture;
uniform vec4 u_color;
uniform vec3 u_emissive;
uniform float u_unlit;
uniform vec3 u_ambient;
uniform vec3 u_cameraPos;
uniform int u_lightCount;               // the lights that reach this object, brightest first
uniform vec4 u_lightPos[MAX_LIGHTS];    // xyz, range
uniform vec4 u_lightDir[MAX_LIGHTS];    // xyz, cos of the half cone (-2 for a point light)
uniform vec3 u_lightColor[MAX_LIGHTS];  // colour times intensity
uniform vec4 u_fog;                     // rgb, density (0: none)
out vec4 o_color;

float Falloff(float d, float range) {
    float x = clamp(d / range, 0.0, 1.0);
    float w = (1.0 - x * x);
    return w * w / (1.0 + 8.0 * x * x);
}

void main() {
    vec4 albedo = texture(u_texture, v_uv) * u_color;
    vec3 colour;
    if (u_unlit > 0.5) {
        // Full-bright, and brighter than the flashlight makes a surface, so that a highlight stands out.
        colour = albedo.rgb * 1.6 + u_emissive;
    } else {
        vec3 n = normalize(v_normal);
        if (!gl_FrontFacing) n = -n;
        vec3 light = u_ambient;
        for (int i = 0; i < MAX_LIGHTS; ++i) {
            if (i >= u_lightCount) break;
            vec3 toLight = u_lightPos[i].xyz - v_world;
            float d = length(toLight);
            vec3 l = toLight / max(d, 1e-4);
            float k = Falloff(d, u_lightPos[i].w);
            if (u_lightDir[i].w > -1.5) {
                float c = dot(-l, u_lightDir[i].xyz);
                float inner = mix(u_lightDir[i].w, 1.0, 0.35);
                // A torch spills a little light around its cone: what the player holds and the walls
                // beside the beam stay shapes, not cut-outs.
                k *= mix(0.2, 1.0, smoothstep(u_lightDir[i].w, inner, c));
            }
            // Slightly wrapped diffuse keeps the unlit side from going flat black next to a candle.
            float diffuse = clamp((dot(n, l) + 0.2) / 1.2, 0.0, 1.0);
            light += u_lightColor[i] * diffuse * k;
        }
        colour = albedo.rgb * light + u_emissive;
        if (u_fog.w > 0.0) {
            float dist = length(v_world - u_cameraPos);
            float f = exp(-pow(dist * u_fog.w, 2.0));
            colour = mix(u_fog.rgb, colour, clamp(f, 0.0, 1.0));
        }
    }
    o_color = vec4(colour, 1.0);
}
)";
}

std::string ParticleVertexShader(bool es) {
    return Header(es) + R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec3 a_corner;  // corner -1..1 and the particle's size
uniform mat4 u_viewProj;
uniform vec3 u_right;
uniform vec3 u_up;
out vec4 v_color;
out vec2 v_corner;
void main() {
    vec3 p = a_position + (u_right * a_corner.x + u_up * a_corner.y) * a_corner.z;
    v_color = a_color;
    v_corner = a_corner.xy;
    gl_Position = u_viewProj * vec4(p, 1.0);
}
)";
}

// Fades linearly from the centre to nothing at radius 1, which cuts the quad's corners to a round
// spot. The colour is already multiplied by the alpha, so blending by source alpha would apply it
// twice.
std::string ParticleFragmentShader(bool es) {
    return Header(es) + R"(
in vec4 v_color;
in vec2 v_corner;
out vec4 o_color;
void main() {
    float r = length(v_corner);
    float a = clamp(1.0 - r, 0.0, 1.0);
    o_color = vec4(v_color.rgb * a * v_color.a, a * v_color.a);
}
)";
}

// Needs no vertex attributes: ids 0, 1 and 2 give p of (0,0), (2,0) and (0,2), so the corners lie
// at (-1,-1), (3,-1) and (-1,3). Across the visible part v_uv runs from 0 to 1.
std::string PostVertexShader(bool es) {
    return Header(es) + R"(
out vec2 v_uv;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
}

// The order of the steps matters. Fading comes after the gamma lift, so u_fade scales the final
// brightness, and the grain is scaled by it too, so a full fade ends in pure black. Dithering
// comes last because it picks the output level: with 32 levels a value of 0.5 is 15.5 steps, and
// the Bayer threshold, always below 1, sends half the pixels to 15 and half to 16. u_levels must
// be above 1, as n is a divisor. The vignette leaves 45% in the extreme corners.
std::string PostFragmentShader(bool es) {
    return Header(es) + R"(
in vec2 v_uv;
uniform sampler2D u_scene;
uniform vec2 u_sceneSize;
uniform float u_fade;        // remaining brightness, 1 normal .. 0 black
uniform float u_red;         // 0..3
uniform float u_levels;      // colour steps per channel
uniform float u_time;
uniform float u_gamma;       // below 1 lifts the shadows
out vec4 o_color;

// The 4x4 Bayer matrix by bit interleaving, cheaper than a table on software rasterisers.
float Bayer4(ivec2 p) {
    int a = (p.x ^ p.y) & 3;
    int y = p.y & 3;
    int v = ((a & 1) << 3) | ((y & 1) << 2) | (a & 2) | (y >> 1);
    return (float(v) + 0.5) / 16.0;
}

void main() {
    // Nearest upscale: every screen pixel takes its low-resolution pixel, and the dither follows that grid.
    ivec2 px = ivec2(floor(v_uv * u_sceneSize));
    px = clamp(px, ivec2(0), ivec2(u_sceneSize) - 1);
    vec3 c = texelFetch(u_scene, px, 0).rgb;
    vec2 q = v_uv - 0.5;
    c *= 1.0 - dot(q, q) * 1.1;  // the corners sink into the dark
    // The scene is lit in linear terms; this lift gives the shadows the few levels an eye needs to read
    // shapes in them, while black stays black.
    c = pow(max(c, vec3(0.0)), vec3(u_gamma));
    float k = clamp(u_red / 3.0, 0.0, 1.0);
    float lum = dot(c, vec3(0.3, 0.59, 0.11));
    c = mix(c, vec3(min(1.0, lum * 1.7), lum * 0.22, lum * 0.18), k * 0.8);
    c *= u_fade;
    float grain = fract(sin(dot(vec2(px) + u_time, vec2(12.9898, 78.233))) * 43758.5453);
    c += (grain - 0.5) * 0.012 * u_fade;
    float n = u_levels - 1.0;
    c = clamp(floor(clamp(c, 0.0, 1.0) * n + Bayer4(px)) / n, 0.0, 1.0);
    o_color = vec4(c, 1.0);
}
)";
}

// Positions are in the units of u_screen with the origin at the top left. Clip space has y
// upwards, hence the sign change: (0,0) lands at (-1,1).
std::string UIVertexShader(bool es) {
    return Header(es) + R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    vec2 ndc = a_position / u_screen * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
}
)";
}

// The vertex colour tints the texture and scales its alpha; the two are not premultiplied here.
std::string UIFragmentShader(bool es) {
    return Header(es) + R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    o_color = texture(u_texture, v_uv) * v_color;
}
)";
}

// Reads v_uv from the UI vertex shader and ignores its v_color, which GLSL permits. The texture's
// alpha is passed on as well.
std::string CopyFragmentShader(bool es) {
    return Header(es) + R"(
in vec2 v_uv;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    o_color = texture(u_texture, v_uv);
}
)";
}

}  // namespace eng
