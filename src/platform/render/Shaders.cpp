/*
 * Holds the GLSL text of the renderer's programs and compiles it for desktop GL or GL ES. The
 * sources carry no version line; ShaderPrefix supplies it, so one text serves both dialects. A
 * program is looked up in the table by name, then CompileShaderProgram compiles its two stages,
 * links them and returns a GL name, or 0 with an error that names the program and the step.
 * Compiling needs a current GL context, while the table and the prefixes do not.
 */
#include "platform/render/Shaders.h"

#include <cstring>
#include <epoxy/gl.h>
#include <stdexcept>

namespace vantor {

namespace {

// Attribute locations are fixed so one vertex layout serves every world program.
const char* kWorldVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;  // xy offset, zw scale
out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColor;
// Centroid: a multisampled pixel on a triangle's edge takes its UV from inside the triangle,
// not from its centre beyond the edge, so a strip of an atlas never reaches the next piece.
centroid out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vColor = aColor;
    vUv = uUvTransform.xy + aUv * uUvTransform.zw;
    gl_Position = uViewProj * world;
}
)";

// The cutoff comes first, on the combined alpha of texture, vertex and material; at 0 nothing is
// dropped. A surface at right angles to the sun has diffuse 0 and wrapped 0.25 / 1.25 = 0.2, so it
// still gets 0.35 * 0.2 = 0.07 of the sun. uLightDir must have unit length, as it is not
// normalised here. Fog goes on last so that it also covers the highlight: from 10 to 50, a point
// at distance 30 keeps half its colour. The 0.001 floor avoids dividing by zero when start equals
// end.
const char* kWorldFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vColor;
centroid in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform float uLit;          // 1: sun + ambient, 0: colour as is
uniform vec3 uLightDir;      // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform float uGloss;        // specular exponent; 0 for none
uniform float uAlphaCutoff;  // fragments below are dropped
uniform vec3 uFog;           // enabled, start, end
uniform vec3 uFogColor;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 base = texture(uTexture, vUv) * vColor * uColor;
    if (base.a < uAlphaCutoff) discard;
    vec3 rgb = base.rgb;
    if (uLit > 0.5) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, -uLightDir), 0.0);
        // A little wrap keeps the shadow side from going flat on a phone screen.
        float wrapped = max((dot(n, -uLightDir) + 0.25) / 1.25, 0.0);
        vec3 light = uAmbient + uLightColor * mix(diffuse, wrapped, 0.35);
        rgb *= light;
        if (uGloss > 0.0 && diffuse > 0.0) {
            vec3 v = normalize(uCameraPos - vWorldPos);
            vec3 h = normalize(v - uLightDir);
            rgb += uLightColor * (0.35 * pow(max(dot(n, h), 0.0), uGloss));
        }
    }
    if (uFog.x > 0.5) {
        float d = distance(uCameraPos, vWorldPos);
        float visible = clamp((uFog.z - d) / max(uFog.z - uFog.y, 0.001), 0.0, 1.0);
        rgb = mix(uFogColor, rgb, visible);
    }
    fragColor = vec4(rgb, base.a);
}
)";

// One triangle that covers the viewport; no vertex buffer needed.
const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// A perspective view turns each pixel into a ray through the far plane and colours it by the ray's
// height. Orthographic rays are all parallel, so the gradient follows the height on screen
// instead. SkyBlend subtracts its horizon value and divides by the full span, so it gives exactly
// 0 at up = 0 and 1 at up = 1. The sun is a wide glow plus a tight disc: where the dot product is
// 0.99, pow 24 still gives about 0.79 but pow 900 almost nothing.
const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProj;  // of the camera's rotation only
uniform float uOrthographic;
uniform vec3 uTop;
uniform vec3 uBottom;
uniform vec3 uSunDir;           // towards the sun
uniform vec3 uSunColor;
layout(location = 0) out vec4 fragColor;
// How far the top colour has taken over: 0 at the horizon and below, 1 overhead. Above a few
// degrees it follows pow(up, 0.55); (up^2 + e^2)^(0.55 / 2) leaves the horizon with no slope,
// so it meets the flat bottom colour below without a crease.
const float kSkyCurve = 0.55;
const float kHorizonSoftness = 0.05;
float SkyBlend(float up) {
    float atHorizon = pow(kHorizonSoftness, kSkyCurve);
    float top = pow(1.0 + kHorizonSoftness * kHorizonSoftness, 0.5 * kSkyCurve);
    float here = pow(up * up + kHorizonSoftness * kHorizonSoftness, 0.5 * kSkyCurve);
    return (here - atHorizon) / (top - atHorizon);
}
void main() {
    vec3 rgb;
    if (uOrthographic > 0.5) {
        rgb = mix(uBottom, uTop, clamp(vNdc.y * 0.5 + 0.5, 0.0, 1.0));
    } else {
        vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
        vec3 dir = normalize(far.xyz / far.w);
        rgb = mix(uBottom, uTop, SkyBlend(clamp(dir.y, 0.0, 1.0)));
        float sun = max(dot(dir, uSunDir), 0.0);
        rgb += uSunColor * (0.25 * pow(sun, 24.0) + 0.9 * pow(sun, 900.0));
    }
    fragColor = vec4(rgb, 1.0);
}
)";

// Positions share the unit of uScreenSize, with the origin at the bottom left: on a 1280x720
// screen (0, 0) maps to (-1, -1) and (640, 360) to the centre. Since only the ratio counts, the
// drawable may have another resolution.
const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The clip test reads the texture's coverage before the vertex colour is applied, so a mask with a
// transparent tint still cuts its shape. It has to discard, since a fragment written with alpha 0
// would still change the stencil. The grey weights add up to 1, so white stays white, while pure
// red becomes 0.299.
const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uAlphaOnly;  // one-channel glyph atlas: red is coverage
uniform float uGrey;
uniform float uAlphaClip;  // a mask's shape: texels below this alpha leave the stencil alone
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    if (uAlphaClip > 0.0 && (uAlphaOnly > 0.5 ? t.r : t.a) < uAlphaClip) discard;
    vec4 c = uAlphaOnly > 0.5 ? vec4(vColor.rgb, vColor.a * t.r) : t * vColor;
    if (uGrey > 0.5) c.rgb = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)));
    fragColor = c;
}
)";

// Edge smoothing after the picture is drawn, for windows without multisampling: where a
// pixel's neighbours show an edge, blend along it (in the spirit of FXAA).
// Flat areas keep their pixel, so textures and type stay sharp.
const char* kEdgeSmoothVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The contrast needed is 0.166 of the brightest value but at least 0.0833: 0.166 at 1.0, and
// 0.0833 at 0.4. With 0 in both nw and ne and 1 in both sw and se, dir is (2, 0), along the edge;
// reduce is 0.0625, the scale 16, and the result is clamped to 4 pixels. `a` then samples two
// thirds of a pixel to either side and `b` adds samples 2 pixels out. If `b` leaves the range seen
// around the pixel, it has reached across another edge and `a` is used.
const char* kEdgeSmoothFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;  // one pixel in texture coordinates
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 m = texture(uScene, vUv).rgb;
    vec3 nw = texture(uScene, vUv + vec2(-1.0, -1.0) * uTexel).rgb;
    vec3 ne = texture(uScene, vUv + vec2(1.0, -1.0) * uTexel).rgb;
    vec3 sw = texture(uScene, vUv + vec2(-1.0, 1.0) * uTexel).rgb;
    vec3 se = texture(uScene, vUv + vec2(1.0, 1.0) * uTexel).rgb;
    // Edges are found on the channel that changes most around the pixel, not on luminance
    // alone: an orange ball on green grass is nearly as bright as the grass.
    vec3 lo = min(m, min(min(nw, ne), min(sw, se)));
    vec3 hi = max(m, max(max(nw, ne), max(sw, se)));
    vec3 range = hi - lo;
    vec3 w = (range.r >= range.g && range.r >= range.b) ? vec3(1.0, 0.0, 0.0)
           : (range.g >= range.b ? vec3(0.0, 1.0, 0.0) : vec3(0.0, 0.0, 1.0));
    float lNW = dot(nw, w), lNE = dot(ne, w), lSW = dot(sw, w), lSE = dot(se, w);
    float lMin = dot(lo, w), lMax = dot(hi, w);
    // Low contrast: no edge worth smoothing.
    if (lMax - lMin < max(0.0833, lMax * 0.166)) {
        fragColor = vec4(m, 1.0);
        return;
    }
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-4.0), vec2(4.0)) * uTexel;
    vec3 a = 0.5 * (texture(uScene, vUv + dir * (1.0 / 3.0 - 0.5)).rgb +
                    texture(uScene, vUv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uScene, vUv - dir * 0.5).rgb + texture(uScene, vUv + dir * 0.5).rgb);
    float lB = dot(b, w);
    fragColor = vec4((lB < lMin || lB > lMax) ? a : b, 1.0);
}
)";

// Works for both kinds of object, since GL has separate calls for shaders and programs.
std::string StageLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The length GL reports includes the closing zero byte. At least one byte is kept so the
    // buffer is valid when the log is empty, and the padding is trimmed below.
    std::string log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, log.data()) : glGetShaderInfoLog(object, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

// Returns 0 on failure with the compiler's log in `error`; otherwise the caller owns the shader
// and must delete it.
GLuint CompileStage(GLenum stage, const std::string& text, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    const char* src = text.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log belongs to the shader object, so it is read before the delete.
        error = StageLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// GLSL wants #version ahead of everything but blanks and comments, so this text must go in front
// of the source.
std::string ShaderPrefix(GlslDialect dialect, bool fragment) {
    if (dialect == GlslDialect::Desktop330) return "#version 330 core\n";
    // GLSL ES has no default float precision in fragment shaders; fog distances and world
    // positions need highp, which every ES 3.0 device has.
    return fragment ? "#version 300 es\nprecision highp float;\nprecision mediump int;\n"
                    : "#version 300 es\nprecision highp float;\n";
}

// The table is built on the first call and lives until the process ends, so references to its
// entries can be kept.
const std::vector<ShaderProgramSource>& ShaderPrograms() {
    static const std::vector<ShaderProgramSource> programs = {
        {"world", kWorldVertex, kWorldFragment},
        {"sky", kSkyVertex, kSkyFragment},
        {"ui", kUiVertex, kUiFragment},
        {"edgesmooth", kEdgeSmoothVertex, kEdgeSmoothFragment},
    };
    return programs;
}

// An unknown name throws instead of returning an empty entry; names are matched exactly, including
// case.
const ShaderProgramSource& ShaderProgramNamed(const char* name) {
    for (const auto& p : ShaderPrograms())
        if (std::strcmp(p.name, name) == 0) return p;
    throw std::out_of_range(std::string("no shader program named ") + name);
}

// The caller owns the returned program. `error` is written only on failure.
std::uint32_t CompileShaderProgram(GlslDialect dialect, const ShaderProgramSource& source, std::string& error) {
    std::string log;
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, ShaderPrefix(dialect, false) + source.vertex, log);
    if (!vs) {
        error = std::string(source.name) + " vertex shader: " + log;
        return 0;
    }
    const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, ShaderPrefix(dialect, true) + source.fragment, log);
    if (!fs) {
        // The vertex stage has already compiled by now and would leak on this early return.
        glDeleteShader(vs);
        error = std::string(source.name) + " fragment shader: " + log;
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it together with the program. Doing it
    // before the status check covers the failed link as well.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    // Stages that compile alone can still fail here, for example when a fragment input has no
    // matching vertex output.
    if (ok != GL_TRUE) {
        error = std::string(source.name) + " link: " + StageLog(program, true);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace vantor
