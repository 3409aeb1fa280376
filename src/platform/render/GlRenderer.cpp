#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <set>
#include <spdlog/spdlog.h>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Light.h"
#include "platform/core/RenderSettings.h"
#include "platform/core/Renderers.h"
#include "platform/core/Transform.h"
#include "platform/render/Geometry.h"
#include "platform/render/ImageIo.h"
#include "platform/render/ParticleSimulator.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiDrawListBuilder.h"

namespace vantor {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool IsUnlitShader(std::string_view shader) {
    return StartsWith(shader, "Unlit/") || StartsWith(shader, "UI/") || StartsWith(shader, "Sprites/") ||
           StartsWith(shader, "Particles/");
}

bool IsBlended(const Material& m) {
    return m.shader().find("Transparent") != std::string::npos || m.color().a < 0.999f;
}

Vector3 Rgb(Color c) { return {c.r, c.g, c.b}; }

struct WorldProgram {
    GLuint id = 0;
    GLint model, viewProj, normalMatrix, uvTransform, texture, color, lit, lightDir, lightColor, ambient, cameraPos,
        gloss, alphaCutoff, fog, fogColor;
};

struct SkyProgram {
    GLuint id = 0;
    GLint inverseViewProj, orthographic, top, bottom, sunDir, sunColor;
};

struct UiProgram {
    GLuint id = 0;
    GLint screenSize, texture, alphaOnly, grey;
};

struct GpuMesh {
    std::weak_ptr<Mesh> ref;
    std::uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

struct GpuTexture {
    std::weak_ptr<Texture> ref;
    std::uint64_t version = 0;
    GLuint texture = 0;  // 0: draws as the placeholder
    GLuint fbo = 0, depth = 0;
    int width = 0, height = 0;
};

// A stream of vertices re-filled for every draw that builds its geometry on the CPU.
struct StreamBuffer {
    GLuint vao = 0, vbo = 0, ibo = 0;
};

void SetWorldLayout() {
    const auto stride = static_cast<GLsizei>(sizeof(WorldVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(WorldVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(WorldVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(WorldVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(WorldVertex, uv)));
}

// Smooth normals for a mesh that brings none.
std::vector<Vector3> ComputeNormals(const Mesh& mesh) {
    std::vector<Vector3> n(mesh.vertices.size(), Vector3(0));
    for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        const auto a = static_cast<std::size_t>(mesh.triangles[i]), b = static_cast<std::size_t>(mesh.triangles[i + 1]),
                   c = static_cast<std::size_t>(mesh.triangles[i + 2]);
        // Clockwise front faces in a left-handed world: (b-a) x (c-a) points out of the front.
        const Vector3 face = glm::cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    for (auto& v : n) v = glm::length(v) > 0 ? glm::normalize(v) : Vector3(0, 1, 0);
    return n;
}

}  // namespace

struct GlRenderer::Impl {
    GlslDialect dialect = GlslDialect::Desktop330;
    WorldProgram world;
    SkyProgram sky;
    UiProgram ui;
    GLuint white = 0, placeholder = 0, dot = 0;
    GLuint emptyVao = 0;
    // Overlays and sprites must not bleed from the opposite edge: they sample clamped.
    GLuint clampMipmapped = 0, clampPlain = 0;
    std::unordered_set<GLuint> mipmapped;
    StreamBuffer stream, uiStream;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Texture*, GpuTexture> textures;
    std::set<std::string> reportedTextures;
    std::set<const Mesh*> reportedMeshes;
    ParticleSimulator particles;
    GeometryBatch scratch;
    UiDrawList uiList;  // kept so its buffers are reused frame to frame
    RenderStats stats;
    bool reportedGlError = false;

    // Per-frame scene values.
    Vector3 lightDir{0, -1, 0};
    Vector3 lightColor{1, 1, 1};
    const RenderSettings* settings = nullptr;
    RenderSettings defaults;

    ~Impl() {
        for (auto& [key, m] : meshes) DeleteMesh(m);
        for (auto& [key, t] : textures) DeleteTexture(t);
        const GLuint own[] = {white, placeholder, dot};
        glDeleteTextures(3, own);
        for (StreamBuffer* s : {&stream, &uiStream}) {
            glDeleteBuffers(1, &s->vbo);
            glDeleteBuffers(1, &s->ibo);
            glDeleteVertexArrays(1, &s->vao);
        }
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteSamplers(1, &clampMipmapped);
        glDeleteSamplers(1, &clampPlain);
        glDeleteProgram(world.id);
        glDeleteProgram(sky.id);
        glDeleteProgram(ui.id);
    }

    static void DeleteMesh(GpuMesh& m) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteVertexArrays(1, &m.vao);
        m.vao = m.vbo = m.ibo = 0;
        m.indexCount = 0;
    }
    // Frees the GL objects; which texture the entry belongs to stays.
    void DeleteTexture(GpuTexture& t) {
        if (t.texture && t.texture != placeholder) {
            mipmapped.erase(t.texture);
            glDeleteTextures(1, &t.texture);
        }
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        t.texture = t.fbo = t.depth = 0;
        t.width = t.height = 0;
    }

    bool Init(std::string& error) {
        dialect = epoxy_is_desktop_gl() ? GlslDialect::Desktop330 : GlslDialect::Es300;
        const GLuint w = CompileShaderProgram(dialect, ShaderProgramNamed("world"), error);
        if (!w) return false;
        world.id = w;
        const GLuint s = CompileShaderProgram(dialect, ShaderProgramNamed("sky"), error);
        if (!s) return false;
        sky.id = s;
        const GLuint u = CompileShaderProgram(dialect, ShaderProgramNamed("ui"), error);
        if (!u) return false;
        ui.id = u;
        auto at = [](GLuint p, const char* name) { return glGetUniformLocation(p, name); };
        world.model = at(w, "uModel");
        world.viewProj = at(w, "uViewProj");
        world.normalMatrix = at(w, "uNormalMatrix");
        world.uvTransform = at(w, "uUvTransform");
        world.texture = at(w, "uTexture");
        world.color = at(w, "uColor");
        world.lit = at(w, "uLit");
        world.lightDir = at(w, "uLightDir");
        world.lightColor = at(w, "uLightColor");
        world.ambient = at(w, "uAmbient");
        world.cameraPos = at(w, "uCameraPos");
        world.gloss = at(w, "uGloss");
        world.alphaCutoff = at(w, "uAlphaCutoff");
        world.fog = at(w, "uFog");
        world.fogColor = at(w, "uFogColor");
        sky.inverseViewProj = at(s, "uInverseViewProj");
        sky.orthographic = at(s, "uOrthographic");
        sky.top = at(s, "uTop");
        sky.bottom = at(s, "uBottom");
        sky.sunDir = at(s, "uSunDir");
        sky.sunColor = at(s, "uSunColor");
        ui.screenSize = at(u, "uScreenSize");
        ui.texture = at(u, "uTexture");
        ui.alphaOnly = at(u, "uAlphaOnly");
        ui.grey = at(u, "uGrey");

        const std::uint8_t one[4] = {255, 255, 255, 255};
        white = MakeTexture(1, 1, 4, one, false, false);
        // Magenta and black squares: impossible to mistake for art.
        std::vector<std::uint8_t> checker(16 * 16 * 4);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                std::uint8_t* p = &checker[static_cast<std::size_t>((y * 16 + x) * 4)];
                const bool on = ((x / 4) + (y / 4)) % 2 == 0;
                p[0] = on ? 255 : 0;
                p[1] = 0;
                p[2] = on ? 255 : 0;
                p[3] = 255;
            }
        placeholder = MakeTexture(16, 16, 4, checker.data(), false, true);
        // A soft round dot for particles without a texture.
        std::vector<std::uint8_t> disc(32 * 32 * 4);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / 16 - 1, dy = (static_cast<float>(y) + 0.5f) / 16 - 1;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float a = std::clamp(1 - r, 0.0f, 1.0f);
                std::uint8_t* p = &disc[static_cast<std::size_t>((y * 32 + x) * 4)];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<std::uint8_t>(std::lround(255 * std::pow(a, 0.8f)));
            }
        dot = MakeTexture(32, 32, 4, disc.data(), true, false);

        glGenVertexArrays(1, &emptyVao);
        glGenSamplers(1, &clampMipmapped);
        glGenSamplers(1, &clampPlain);
        for (GLuint sampler : {clampMipmapped, clampPlain}) {
            glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, sampler == clampMipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
            glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        for (StreamBuffer* sb : {&stream, &uiStream}) {
            glGenVertexArrays(1, &sb->vao);
            glGenBuffers(1, &sb->vbo);
            glGenBuffers(1, &sb->ibo);
        }
        glBindVertexArray(stream.vao);
        glBindBuffer(GL_ARRAY_BUFFER, stream.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, stream.ibo);
        SetWorldLayout();
        glBindVertexArray(uiStream.vao);
        glBindBuffer(GL_ARRAY_BUFFER, uiStream.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiStream.ibo);
        const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
        glBindVertexArray(0);
        return true;
    }

    GLuint MakeTexture(int w, int h, int channels, const std::uint8_t* pixels, bool mipmaps, bool nearest) {
        GLuint t = 0;
        glGenTextures(1, &t);
        Upload(t, w, h, channels, pixels, mipmaps, nearest);
        return t;
    }

    void Upload(GLuint t, int w, int h, int channels, const std::uint8_t* pixels, bool mipmaps, bool nearest) {
        glBindTexture(GL_TEXTURE_2D, t);
        if (mipmaps)
            mipmapped.insert(t);
        else
            mipmapped.erase(t);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        auto level = [&](int lod, int lw, int lh, const std::uint8_t* data) {
            if (channels == 1)
                glTexImage2D(GL_TEXTURE_2D, lod, GL_R8, lw, lh, 0, GL_RED, GL_UNSIGNED_BYTE, data);
            else
                glTexImage2D(GL_TEXTURE_2D, lod, GL_RGBA8, lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
        };
        level(0, w, h, pixels);
        int levels = 1;
        if (mipmaps) {
            // Box-filtered on the CPU: a software GL compiles a blit program on the first
            // glGenerateMipmap, which costs a tenth of a second at start-up.
            std::vector<std::uint8_t> prev(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * static_cast<std::size_t>(channels));
            std::vector<std::uint8_t> next;
            int pw = w, ph = h;
            while (pw > 1 || ph > 1) {
                const int nw = std::max(1, pw / 2), nh = std::max(1, ph / 2);
                next.assign(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh) * static_cast<std::size_t>(channels), 0);
                for (int y = 0; y < nh; ++y)
                    for (int x = 0; x < nw; ++x)
                        for (int c = 0; c < channels; ++c) {
                            int sum = 0;
                            for (int dy = 0; dy < 2; ++dy)
                                for (int dx = 0; dx < 2; ++dx) {
                                    const int sx = std::min(pw - 1, 2 * x + dx), sy = std::min(ph - 1, 2 * y + dy);
                                    sum += prev[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(pw) + static_cast<std::size_t>(sx)) *
                                                    static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
                                }
                            next[(static_cast<std::size_t>(y) * static_cast<std::size_t>(nw) + static_cast<std::size_t>(x)) *
                                     static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>((sum + 2) / 4);
                        }
                level(levels++, nw, nh, next.data());
                prev.swap(next);
                pw = nw;
                ph = nh;
            }
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        nearest ? GL_NEAREST : (mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }

    void ReportTexture(const Texture& t, const std::string& why) {
        const std::string key = t.file().empty() ? "texture '" + t.name() + "'" : t.file().string();
        if (reportedTextures.insert(key).second)
            spdlog::warn("{}: {}; drawing a placeholder", key, why);
    }

    // Keeps a render texture's framebuffer in step with its size.
    void EnsureTarget(GpuTexture& g, const RenderTexture& rt) {
        const int w = std::max(1, rt.width()), h = std::max(1, rt.height());
        if (g.fbo && g.width == w && g.height == h) return;
        DeleteTexture(g);
        g.width = w;
        g.height = h;
        glGenTextures(1, &g.texture);
        glBindTexture(GL_TEXTURE_2D, g.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &g.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &g.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.texture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            spdlog::error("render texture '{}' ({}x{}) is not a complete framebuffer", rt.name(), w, h);
        // Start from a cleared picture so a lens never shows garbage before its camera runs.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    GpuTexture& Entry(const std::shared_ptr<Texture>& t) {
        GpuTexture& g = textures[t.get()];
        // The same address may hold a new texture once the old one is gone.
        if (g.ref.lock() != t) {
            DeleteTexture(g);
            g.ref = t;
            g.version = t->version + 1;  // never matches: forces the first upload
        }
        return g;
    }

    GLuint Resolve(const std::shared_ptr<Texture>& t) {
        if (!t) return white;
        GpuTexture& g = Entry(t);
        if (auto* rt = dynamic_cast<RenderTexture*>(t.get())) {
            EnsureTarget(g, *rt);
            t->gpuHandle = g.texture;
            return g.texture;
        }
        if (g.version == t->version) return g.texture ? g.texture : placeholder;
        g.version = t->version;
        if (!t->pixels.empty()) {
            const int ch = t->channels == 1 ? 1 : 4;
            const std::size_t need = static_cast<std::size_t>(std::max(0, t->width())) *
                                     static_cast<std::size_t>(std::max(0, t->height())) * static_cast<std::size_t>(ch);
            if (need == 0 || t->pixels.size() < need) {
                ReportTexture(*t, "its pixels do not fill " + std::to_string(t->width()) + "x" + std::to_string(t->height()));
            } else {
                if (!g.texture || g.texture == placeholder) glGenTextures(1, &g.texture);
                Upload(g.texture, t->width(), t->height(), ch, t->pixels.data(), true, false);
            }
        } else if (!t->file().empty()) {
            RgbaImage image;
            std::string why;
            if (LoadImageFile(t->file(), image, why)) {
                if (!g.texture || g.texture == placeholder) glGenTextures(1, &g.texture);
                Upload(g.texture, image.width, image.height, 4, image.rgba.data(), true, false);
            } else {
                ReportTexture(*t, "cannot be read (" + why + ")");
            }
        } else {
            ReportTexture(*t, "has neither pixels nor a file");
        }
        t->gpuHandle = g.texture ? g.texture : placeholder;
        return t->gpuHandle;
    }

    // Binds a texture to unit 0 for a pass that samples it clamped to its edges.
    void BindClamped(GLuint texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindSampler(0, mipmapped.count(texture) ? clampMipmapped : clampPlain);
    }

    GpuMesh* ResolveMesh(const std::shared_ptr<Mesh>& mesh) {
        if (!mesh || mesh->vertices.empty() || mesh->triangles.empty()) return nullptr;
        GpuMesh& g = meshes[mesh.get()];
        if (g.ref.lock() != mesh) {
            DeleteMesh(g);
            g.ref = mesh;
            g.version = mesh->version + 1;
        }
        if (g.version == mesh->version) return g.indexCount ? &g : nullptr;
        g.version = mesh->version;
        if (!mesh->IsValid()) {
            if (reportedMeshes.insert(mesh.get()).second)
                spdlog::warn("a mesh has triangles that index past its {} vertices; not drawn", mesh->vertices.size());
            g.indexCount = 0;
            return nullptr;
        }
        const std::size_t n = mesh->vertices.size();
        const std::vector<Vector3> normals = mesh->normals.size() == n ? mesh->normals : ComputeNormals(*mesh);
        std::vector<WorldVertex> vertices(n);
        for (std::size_t i = 0; i < n; ++i) {
            vertices[i].position = mesh->vertices[i];
            vertices[i].normal = normals[i];
            vertices[i].color = mesh->colors.size() == n ? mesh->colors[i] : Color::white();
            vertices[i].uv = mesh->uv.size() == n ? mesh->uv[i] : Vector2(0);
        }
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(WorldVertex)), vertices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->triangles.size() * sizeof(int)),
                     mesh->triangles.data(), GL_STATIC_DRAW);
        SetWorldLayout();
        glBindVertexArray(0);
        g.indexCount = static_cast<GLsizei>(mesh->triangles.size());
        return &g;
    }

    void PurgeDeadResources() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.ref.expired()) {
                DeleteMesh(it->second);
                reportedMeshes.erase(it->first);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.ref.expired()) {
                DeleteTexture(it->second);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    // ---- a frame -------------------------------------------------------------------------

    enum class Kind { Mesh, Sprite, Line, Particles };
    struct Item {
        Kind kind;
        Component* component;
        int layer;
        Material* material;  // may be null: plain white, lit for meshes
        GpuMesh* mesh = nullptr;
        Vector3 center;
        bool blended;
    };

    struct View {
        Matrix4x4 viewProj;
        Viewer viewer;
        Vector3 right, up;
    };

    void Render(Engine& engine, int drawableWidth, int drawableHeight) {
        stats = {};
        World& worldRef = engine.world();
        particles.Step(worldRef, engine.time().deltaTime());
        PurgeDeadResources();

        settings = &defaults;
        for (RenderSettings* r : worldRef.FindObjectsOfType<RenderSettings>())
            if (r->enabled()) {
                settings = r;
                break;
            }
        lightDir = glm::normalize(Vector3(-0.35f, -0.8f, 0.5f));
        lightColor = Vector3(1.0f, 0.97f, 0.9f);
        for (Light* l : worldRef.FindObjectsOfType<Light>())
            if (l->enabled()) {
                lightDir = glm::normalize(l->transform()->forward());
                lightColor = Rgb(l->color) * l->intensity;
                break;
            }

        std::vector<Item> items = Gather(worldRef);

        const Screen& screen = engine.screen();
        const float sx = screen.width > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(screen.width) : 1;
        const float sy = screen.height > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(screen.height) : 1;

        std::vector<Camera*> cameras = Camera::allCameras();
        // Cameras that draw into textures go first so their pictures are fresh when shown.
        std::stable_partition(cameras.begin(), cameras.end(), [](const Camera* c) { return c->targetTexture() != nullptr; });

        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, drawableWidth, drawableHeight);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        for (Camera* cam : cameras) DrawCamera(*cam, items, sx, sy);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, drawableWidth, drawableHeight);

        // The interface goes over every camera's picture.
        BuildUiDrawList(worldRef, screen, uiList);
        DrawUi(uiList, screen.width, screen.height, drawableWidth, drawableHeight);
        CheckErrors();
    }

    std::vector<Item> Gather(World& worldRef) {
        std::vector<Item> items;
        for (Renderer* r : worldRef.FindObjectsOfType<Renderer>()) {
            if (!r->enabled()) continue;
            GameObject* go = r->gameObject();
            Material* mat = r->sharedMaterial().get();
            const Vector3 center = r->transform()->position();
            if (dynamic_cast<MeshRenderer*>(r)) {
                auto* filter = go->GetComponent<MeshFilter>();
                GpuMesh* mesh = filter ? ResolveMesh(filter->mesh()) : nullptr;
                if (!mesh) continue;
                items.push_back({Kind::Mesh, r, go->layer(), mat, mesh, center, mat && IsBlended(*mat)});
            } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(r)) {
                if (!sprite->sprite()) continue;
                items.push_back({Kind::Sprite, r, go->layer(), mat, nullptr, center, true});
            } else if (auto* line = dynamic_cast<LineRenderer*>(r)) {
                if (line->positionCount() < 2) continue;
                items.push_back({Kind::Line, r, go->layer(), mat, nullptr, center, true});
            }
        }
        for (ParticleSystem* ps : worldRef.FindObjectsOfType<ParticleSystem>()) {
            if (!ps->enabled() || particles.ParticlesOf(ps).empty()) continue;
            items.push_back({Kind::Particles, ps, ps->gameObject()->layer(), nullptr, nullptr, ps->transform()->position(), true});
        }
        return items;
    }

    void DrawCamera(Camera& cam, const std::vector<Item>& items, float sx, float sy) {
        ++stats.cameras;
        Rect px = cam.pixelRect();
        if (const auto& rt = cam.targetTexture()) {
            GpuTexture& g = Entry(rt);
            EnsureTarget(g, *rt);
            rt->gpuHandle = g.texture;
            glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            px = {px.x * sx, px.y * sy, px.width * sx, px.height * sy};
        }
        const GLint x = static_cast<GLint>(std::lround(px.x)), y = static_cast<GLint>(std::lround(px.y));
        const GLsizei w = static_cast<GLsizei>(std::lround(px.x + px.width)) - x;
        const GLsizei h = static_cast<GLsizei>(std::lround(px.y + px.height)) - y;
        if (w <= 0 || h <= 0) return;
        glViewport(x, y, w, h);
        glScissor(x, y, w, h);
        glEnable(GL_SCISSOR_TEST);

        const Transform& t = *cam.transform();
        const Matrix4x4 view = cam.worldToCameraMatrix();
        const Matrix4x4 proj = cam.projectionMatrix();
        View v{proj * view, {t.position(), t.forward(), cam.orthographic()}, t.right(), t.up()};

        glDepthMask(GL_TRUE);
        switch (cam.clearFlags) {
            case CameraClearFlags::Skybox:
                DrawSky(cam, proj, view);
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::SolidColor:
                glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, cam.backgroundColor.a);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::Depth:
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::Nothing:
                break;
        }

        std::vector<std::pair<float, const Item*>> opaque, blended;
        for (const Item& item : items) {
            if (!LayerMask::Contains(cam.cullingMask(), item.layer)) continue;
            const float d = cam.orthographic() ? glm::dot(item.center - v.viewer.position, v.viewer.forward)
                                               : glm::length(item.center - v.viewer.position);
            (item.blended ? blended : opaque).emplace_back(d, &item);
        }
        // Near to far for opaque (cheaper depth rejection), far to near for blending.
        std::stable_sort(opaque.begin(), opaque.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::stable_sort(blended.begin(), blended.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

        glUseProgram(world.id);
        glUniformMatrix4fv(world.viewProj, 1, GL_FALSE, glm::value_ptr(v.viewProj));
        glUniform3fv(world.cameraPos, 1, glm::value_ptr(v.viewer.position));
        glUniform3fv(world.lightDir, 1, glm::value_ptr(lightDir));
        glUniform3fv(world.lightColor, 1, glm::value_ptr(lightColor));
        const Vector3 ambient = Rgb(settings->ambientLight);
        glUniform3fv(world.ambient, 1, glm::value_ptr(ambient));
        glUniform3f(world.fog, settings->fog ? 1.0f : 0.0f, settings->fogStartDistance, settings->fogEndDistance);
        const Vector3 fogColor = Rgb(settings->fogColor);
        glUniform3fv(world.fogColor, 1, glm::value_ptr(fogColor));
        glUniform1i(world.texture, 0);
        glActiveTexture(GL_TEXTURE0);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        for (const auto& [d, item] : opaque) DrawItem(*item, v);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const auto& [d, item] : blended) DrawItem(*item, v);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glBindVertexArray(0);
    }

    void DrawSky(const Camera& cam, const Matrix4x4& proj, const Matrix4x4& view) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(sky.id);
        Matrix4x4 rotationOnly = view;
        rotationOnly[3] = Vector4(0, 0, 0, 1);
        const Matrix4x4 inverse = glm::inverse(proj * rotationOnly);
        glUniformMatrix4fv(sky.inverseViewProj, 1, GL_FALSE, glm::value_ptr(inverse));
        glUniform1f(sky.orthographic, cam.orthographic() ? 1.0f : 0.0f);
        const Vector3 top = Rgb(settings->skyTopColor), bottom = Rgb(settings->skyBottomColor), sun = -lightDir;
        glUniform3fv(sky.top, 1, glm::value_ptr(top));
        glUniform3fv(sky.bottom, 1, glm::value_ptr(bottom));
        glUniform3fv(sky.sunDir, 1, glm::value_ptr(sun));
        glUniform3fv(sky.sunColor, 1, glm::value_ptr(lightColor));
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
    }

    void SetMaterial(const Material* mat, bool litByDefault, GLuint texture) {
        const Color c = mat ? mat->color() : Color::white();
        glUniform4f(world.color, c.r, c.g, c.b, c.a);
        const bool lit = mat ? !IsUnlitShader(mat->shader()) : litByDefault;
        glUniform1f(world.lit, lit ? 1.0f : 0.0f);
        const float gloss = mat ? std::clamp(mat->GetFloat("_Glossiness"), 0.0f, 1.0f) : 0.0f;
        glUniform1f(world.gloss, gloss > 0 ? 4 + gloss * gloss * 120 : 0);
        float cutoff = 0.004f;  // fully transparent texels never write depth or colour
        if (mat && mat->HasProperty("_Cutoff")) cutoff = mat->GetFloat("_Cutoff");
        glUniform1f(world.alphaCutoff, cutoff);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindSampler(0, 0);
        glUniform4f(world.uvTransform, 0, 0, 1, 1);
    }

    void SetModel(const Matrix4x4& model) {
        glUniformMatrix4fv(world.model, 1, GL_FALSE, glm::value_ptr(model));
        const glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
        glUniformMatrix3fv(world.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
    }

    void DrawStream(const GeometryBatch& batch) {
        if (batch.indices.empty()) return;
        glBindVertexArray(stream.vao);
        glBindBuffer(GL_ARRAY_BUFFER, stream.vbo);
        // Orphan, then fill: the driver need not wait for the previous draw's data.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices.size() * sizeof(WorldVertex)), nullptr,
                     GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(batch.vertices.size() * sizeof(WorldVertex)),
                        batch.vertices.data());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.indices.size() * sizeof(std::uint32_t)),
                     batch.indices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indices.size()), GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += static_cast<std::int64_t>(batch.indices.size() / 3);
    }

    void DrawItem(const Item& item, const View& v) {
        switch (item.kind) {
            case Kind::Mesh: {
                const Matrix4x4& model = item.component->transform()->localToWorldMatrix();
                SetModel(model);
                SetMaterial(item.material, true, item.material ? Resolve(item.material->mainTexture()) : white);
                // Clockwise fronts; a mirrored object turns its triangles around.
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
                glFrontFace(glm::determinant(glm::mat3(model)) < 0 ? GL_CCW : GL_CW);
                glBindVertexArray(item.mesh->vao);
                glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
                ++stats.drawCalls;
                stats.triangles += item.mesh->indexCount / 3;
                break;
            }
            case Kind::Sprite: {
                auto* sr = static_cast<SpriteRenderer*>(item.component);
                const Sprite& sprite = *sr->sprite();
                SetModel(sr->transform()->localToWorldMatrix());
                GLuint tex = placeholder;
                if (sprite.texture())
                    tex = Resolve(sprite.texture());
                else if (reportedTextures.insert("sprite '" + sprite.name() + "'").second)
                    spdlog::warn("sprite '{}' has no texture; drawing a placeholder", sprite.name());
                SetMaterial(item.material, false, tex);
                BindClamped(tex);
                glDisable(GL_CULL_FACE);
                scratch.Clear();
                AppendSpriteQuad(sprite, sr->color(), scratch);
                DrawStream(scratch);
                break;
            }
            case Kind::Line: {
                auto* line = static_cast<LineRenderer*>(item.component);
                SetModel(Matrix4x4(1.0f));
                SetMaterial(item.material, false, item.material ? Resolve(item.material->mainTexture()) : white);
                glUniform1f(world.lit, 0);
                glDisable(GL_CULL_FACE);
                scratch.Clear();
                AppendLineStrip(*line, line->transform()->localToWorldMatrix(), v.viewer, Color::white(), scratch);
                DrawStream(scratch);
                break;
            }
            case Kind::Particles: {
                auto* ps = static_cast<ParticleSystem*>(item.component);
                SetModel(Matrix4x4(1.0f));
                const GLuint tex = ps->texture ? Resolve(ps->texture) : dot;
                SetMaterial(nullptr, false, tex);
                BindClamped(tex);
                glDisable(GL_CULL_FACE);
                scratch.Clear();
                AppendBillboards(particles.ParticlesOf(ps), v.viewer, v.right, v.up, scratch);
                DrawStream(scratch);
                break;
            }
        }
    }

    void DrawUi(const UiDrawList& list, int screenWidth, int screenHeight, int drawableWidth, int drawableHeight) {
        if (list.indices.empty() || list.batches.empty()) return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, drawableWidth, drawableHeight);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(ui.id);
        glUniform2f(ui.screenSize, static_cast<float>(std::max(1, screenWidth)), static_cast<float>(std::max(1, screenHeight)));
        glUniform1i(ui.texture, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(uiStream.vao);
        glBindBuffer(GL_ARRAY_BUFFER, uiStream.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)), list.vertices.data(),
                     GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
                     list.indices.data(), GL_STREAM_DRAW);
        for (const UiBatch& b : list.batches) {
            if (b.indexCount == 0 || static_cast<std::size_t>(b.firstIndex) + b.indexCount > list.indices.size()) continue;
            BindClamped(Resolve(b.texture));
            glUniform1f(ui.alphaOnly, b.alphaOnlyTexture && b.texture ? 1.0f : 0.0f);
            glUniform1f(ui.grey, b.grey ? 1.0f : 0.0f);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.firstIndex) * sizeof(std::uint32_t)));
            ++stats.drawCalls;
            stats.triangles += b.indexCount / 3;
        }
        glBindVertexArray(0);
        glBindSampler(0, 0);
        glDisable(GL_BLEND);
        CheckErrors();
    }

    void CheckErrors() {
        const GLenum e = glGetError();
        if (e != GL_NO_ERROR && !reportedGlError) {
            reportedGlError = true;
            spdlog::error("OpenGL reported error 0x{:04x} while drawing a frame", static_cast<unsigned>(e));
        }
    }
};

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlRenderer::~GlRenderer() = default;

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string& error) {
    auto impl = std::make_unique<Impl>();
    if (!impl->Init(error)) return nullptr;
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

void GlRenderer::Render(Engine& engine, int drawableWidth, int drawableHeight) {
    impl_->Render(engine, drawableWidth, drawableHeight);
}

void GlRenderer::DrawUi(const UiDrawList& list, int screenWidth, int screenHeight, int drawableWidth, int drawableHeight) {
    impl_->DrawUi(list, screenWidth, screenHeight, drawableWidth, drawableHeight);
}

std::vector<std::uint8_t> GlRenderer::ReadPixels(int width, int height) const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height)) * 4);
    if (pixels.empty()) return pixels;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

GlslDialect GlRenderer::dialect() const { return impl_->dialect; }
const RenderStats& GlRenderer::lastFrame() const { return impl_->stats; }

}  // namespace vantor
