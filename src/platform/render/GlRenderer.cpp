/*
 * Draws a frame of the world with OpenGL: each camera's picture, then the overlay interface on
 * top. Render steps the particles, picks one light and one settings object, and gathers the
 * drawables into a list that DrawCamera filters, sorts and draws per camera. Meshes come from
 * buffers kept on the GPU, while sprites, lines and particles are built on the CPU in one shared
 * batch and streamed. Create hands out a renderer only once Init has succeeded. The GL context has
 * to be current for all of this, destruction included, and since GL state carries over between
 * steps, their order matters.
 */
#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <spdlog/spdlog.h>
#include <string_view>

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Light.h"
#include "platform/core/RenderSettings.h"
#include "platform/core/Renderers.h"
#include "platform/core/Transform.h"
#include "platform/render/Geometry.h"
#include "platform/render/GlEdgeSmoothing.h"
#include "platform/render/GlMeshCache.h"
#include "platform/render/GlTextureCache.h"
#include "platform/core/ParticleSimulator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Mask.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiParticles.h"
#include "platform/ui/UiDrawListBuilder.h"

namespace vantor {

namespace {

// A string shorter than the prefix gives a shorter substr and simply compares unequal: "UI" does
// not start with "UI/".
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Decides by the start of the name alone, so a shader with "Unlit/" further along in its name
// still counts as lit.
bool IsUnlitShader(std::string_view shader) {
    return StartsWith(shader, "Unlit/") || StartsWith(shader, "UI/") || StartsWith(shader, "Sprites/") ||
           StartsWith(shader, "Particles/");
}

// "Transparent" may stand anywhere in the shader name. Otherwise the material's alpha decides:
// 0.99 blends, while 1.0, or a value a rounding error below it, stays opaque and keeps writing
// depth.
bool IsBlended(const Material& m) {
    return m.shader().find("Transparent") != std::string::npos || m.color().a < 0.999f;
}

Vector3 Rgb(Color c) { return {c.r, c.g, c.b}; }

// The locations hold no value until Init looks them up; only the id starts out defined, as 0.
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
    GLint screenSize, texture, alphaOnly, grey, alphaClip;
};

// A stream of vertices re-filled for every draw that builds its geometry on the CPU.
struct StreamBuffer {
    // Each of the two streams has its own vertex array because their vertex layouts differ:
    // WorldVertex for the scene, UiVertex for the interface.
    GLuint vao = 0, vbo = 0, ibo = 0;
};

}  // namespace

struct GlRenderer::Impl {
    GlslDialect dialect = GlslDialect::Desktop330;
    WorldProgram world;
    SkyProgram sky;
    UiProgram ui;
    GLuint emptyVao = 0;
    StreamBuffer stream, uiStream;
    GlMeshCache meshes;
    GlTextureCache textures;
    ParticleSimulator particles;
    // Shared by sprites, lines and particles. DrawItem clears it, fills it and draws it before the
    // next item, so nothing may hold on to its contents.
    GeometryBatch scratch;
    UiDrawList uiList;  // kept so its buffers are reused frame to frame
    // Zeroed when Render starts. A DrawUi call from outside adds to the same counters until the
    // next frame begins.
    RenderStats stats;
    // Set by the first GL error that gets logged and not cleared again, so a fault that repeats
    // each frame cannot flood the log.
    bool reportedGlError = false;
    int stencilBits = -1;  // of the default framebuffer, asked once
    bool smoothEdges = false;
    GlEdgeSmoothing edgeSmoothing;
    GLuint screenTarget = 0;  // where this frame's cameras draw: the window, or the smoothing pass's picture

    // Per-frame scene values.
    Vector3 lightDir{0, -1, 0};
    Vector3 lightColor{1, 1, 1};
    // Points at the scene's settings or at defaults, chosen anew by Render. It is null before the
    // first frame, so DrawCamera and DrawSky must not run outside Render.
    const RenderSettings* settings = nullptr;
    RenderSettings defaults;

    // Also runs after an Init that stopped halfway. The ids not yet created are still 0, which the
    // glDelete calls ignore.
    ~Impl() {
        meshes.Release();
        textures.Release();
        for (StreamBuffer* s : {&stream, &uiStream}) {
            glDeleteBuffers(1, &s->vbo);
            glDeleteBuffers(1, &s->ibo);
            glDeleteVertexArrays(1, &s->vao);
        }
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteProgram(world.id);
        glDeleteProgram(sky.id);
        glDeleteProgram(ui.id);
    }

    // Returns false at the first step that fails. Each program id is stored as soon as it
    // compiles, so the destructor frees the earlier programs when a later one fails.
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
        // A uniform the shader lacks, or that the driver dropped as unused, gives -1, and
        // glUniform calls on -1 do nothing. A misspelt name therefore fails silently.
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
        ui.alphaClip = at(u, "uAlphaClip");
        if (!edgeSmoothing.Init(dialect, error)) return false;

        textures.Init();

        glGenVertexArrays(1, &emptyVao);
        for (StreamBuffer* sb : {&stream, &uiStream}) {
            glGenVertexArrays(1, &sb->vao);
            glGenBuffers(1, &sb->vbo);
            glGenBuffers(1, &sb->ibo);
        }
        // The vertex array remembers the element buffer bound while it is active, and each
        // attribute remembers the array buffer bound when its pointer is set. Both buffers must
        // therefore be bound before the layout is described.
        glBindVertexArray(stream.vao);
        glBindBuffer(GL_ARRAY_BUFFER, stream.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, stream.ibo);
        SetWorldLayout();
        glBindVertexArray(uiStream.vao);
        glBindBuffer(GL_ARRAY_BUFFER, uiStream.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiStream.ibo);
        const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
        glEnableVertexAttribArray(0);
        // Attribute slots 0, 1 and 2 carry position, uv and colour and have to match the inputs of
        // the "ui" shader. A change to UiVertex's member types or counts needs a change here.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
        // Unbound so that a later element buffer binding cannot slip into uiStream's vertex array.
        glBindVertexArray(0);
        return true;
    }

    // ---- a frame -------------------------------------------------------------------------

    enum class Kind { Mesh, Sprite, Line, Particles };
    // One thing to draw, valid for a single frame: the pointers are borrowed from the world and
    // the mesh cache. A particle system is not a Renderer here, hence the Component pointer, which
    // DrawItem casts back according to kind.
    struct Item {
        Kind kind;
        Component* component;
        int layer;
        Material* material;  // may be null: plain white, lit for meshes
        GpuMesh* mesh = nullptr;
        // The object's position, used only to sort by distance. A large object is ordered by this
        // one point, not by its nearest surface.
        Vector3 center;
        bool blended;
    };

    struct View {
        Matrix4x4 viewProj;
        Viewer viewer;
        Vector3 right, up;
    };

    // The order is fixed by what each step leaves for the next: particles are stepped before
    // Gather asks which systems have any, and light and settings are chosen before a camera draws.
    void Render(Engine& engine, int drawableWidth, int drawableHeight) {
        stats = {};
        World& worldRef = engine.world();
        // Particle effects inside the interface simulate and draw with it.
        auto inWorld = [](const ParticleSystem& ps) { return !ps.GetComponent<UiParticles>(); };
        particles.Step(worldRef, engine.time().deltaTime(), inWorld);
        // Has to come before Gather, whose items keep GpuMesh pointers that a purge would leave
        // dangling.
        meshes.PurgeDead();
        textures.PurgeDead();

        // The first enabled settings object wins and further ones are ignored; without one the
        // built-in defaults apply.
        settings = &defaults;
        for (RenderSettings* r : worldRef.FindObjectsOfType<RenderSettings>())
            if (r->enabled()) {
                settings = r;
                break;
            }
        // The light used when no enabled Light exists: slanting downwards and slightly warm.
        // Otherwise the first enabled one replaces both values, since the shader takes a single
        // light.
        lightDir = glm::normalize(Vector3(-0.35f, -0.8f, 0.5f));
        lightColor = Vector3(1.0f, 0.97f, 0.9f);
        for (Light* l : worldRef.FindObjectsOfType<Light>())
            if (l->enabled()) {
                lightDir = glm::normalize(l->transform()->forward());
                // Intensity multiplies the colour without a clamp, so (1, 0.5, 0) at intensity 2
                // becomes (2, 1, 0).
                lightColor = Rgb(l->color) * l->intensity;
                break;
            }

        std::vector<Item> items = Gather(worldRef);

        const Screen& screen = engine.screen();
        // Drawable pixels per screen unit: a 2560 pixel wide drawable on a 1280 wide screen gives
        // 2. A screen without size falls back to 1 rather than dividing by zero.
        const float sx = screen.width > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(screen.width) : 1;
        const float sy = screen.height > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(screen.height) : 1;

        std::vector<Camera*> cameras = Camera::allCameras();
        // Cameras that draw into textures go first so their pictures are fresh when shown.
        std::stable_partition(cameras.begin(), cameras.end(), [](const Camera* c) { return c->targetTexture() != nullptr; });

        // 0 stands for the window. Should Begin return 0, the frame goes on as if smoothing were
        // off, and Finish is not called.
        screenTarget = smoothEdges ? edgeSmoothing.Begin(drawableWidth, drawableHeight) : 0;
        glBindFramebuffer(GL_FRAMEBUFFER, screenTarget);
        glViewport(0, 0, drawableWidth, drawableHeight);
        // glClear obeys both the scissor box and the depth mask, so either one left over from
        // earlier drawing would make this clear incomplete.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        // Laid out once, before the cameras: a camera may follow a UI rect.
        Canvas::ForceUpdateCanvases(worldRef, screen);
        for (Camera* cam : cameras) {
            DrawCamera(*cam, items, sx, sy);
            // A camera that draws into a texture gets no interface over its picture.
            if (cam->targetTexture()) continue;
            // Canvases of this camera go over its picture and under the next camera's.
            BuildCameraUiDrawList(worldRef, screen, *cam, uiList, false);
            DrawUi(uiList, screen.width, screen.height, drawableWidth, drawableHeight, screenTarget);
        }
        // The overlay stays out of the smoothing: its type is sharp as drawn.
        if (screenTarget) edgeSmoothing.Finish();
        screenTarget = 0;
        // Set here and not left to DrawUi, which returns early on an empty list. Whatever follows
        // the frame then finds the window bound at full size.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, drawableWidth, drawableHeight);

        // The overlay interface goes over every camera's picture.
        BuildUiDrawList(worldRef, screen, uiList, false);
        DrawUi(uiList, screen.width, screen.height, drawableWidth, drawableHeight);
        CheckErrors();
    }

    // Collects what can be drawn this frame, once for all cameras; layers and order are left to
    // DrawCamera. Only meshes can be opaque: sprites, lines and particles are marked as blended
    // whatever their material says.
    std::vector<Item> Gather(World& worldRef) {
        std::vector<Item> items;
        for (Renderer* r : worldRef.FindObjectsOfType<Renderer>()) {
            if (!r->enabled()) continue;
            GameObject* go = r->gameObject();
            Material* mat = r->sharedMaterial().get();
            const Vector3 center = r->transform()->position();
            if (dynamic_cast<MeshRenderer*>(r)) {
                auto* filter = go->GetComponent<MeshFilter>();
                GpuMesh* mesh = filter ? meshes.Resolve(filter->mesh()) : nullptr;
                // No filter, or a mesh with nothing to draw, drops the item here, so DrawItem can
                // use item.mesh without a null check.
                if (!mesh) continue;
                items.push_back({Kind::Mesh, r, go->layer(), mat, mesh, center, mat && IsBlended(*mat)});
            } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(r)) {
                if (!sprite->sprite()) continue;
                items.push_back({Kind::Sprite, r, go->layer(), mat, nullptr, center, true});
            } else if (auto* line = dynamic_cast<LineRenderer*>(r)) {
                // A strip needs two points to have any length.
                if (line->positionCount() < 2) continue;
                items.push_back({Kind::Line, r, go->layer(), mat, nullptr, center, true});
            }
        }
        for (ParticleSystem* ps : worldRef.FindObjectsOfType<ParticleSystem>()) {
            // Systems inside the interface are not stepped here, so they have no particles here.
            if (!ps->enabled() || particles.ParticlesOf(ps).empty()) continue;
            items.push_back({Kind::Particles, ps, ps->gameObject()->layer(), nullptr, nullptr, ps->transform()->position(), true});
        }
        return items;
    }

    // Draws the items one camera sees into its texture or into screenTarget. It leaves the scissor
    // test on and the camera's target bound; DrawUi and the next camera set their own.
    void DrawCamera(Camera& cam, const std::vector<Item>& items, float sx, float sy) {
        ++stats.cameras;
        Rect px = cam.pixelRect();
        if (const auto& rt = cam.targetTexture()) {
            glBindFramebuffer(GL_FRAMEBUFFER, textures.TargetFramebuffer(rt));
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, screenTarget);
            // The camera's rect is scaled from screen units to drawable pixels here. A render
            // texture's rect is used as it is, because the window's scale has no bearing on it.
            px = {px.x * sx, px.y * sy, px.width * sx, px.height * sy};
        }
        const GLint x = static_cast<GLint>(std::lround(px.x)), y = static_cast<GLint>(std::lround(px.y));
        // Both edges are rounded and then subtracted, rather than rounding the width, so cameras
        // side by side share an edge. With x 100.4 and width 100.4 the right edge is 200.8, which
        // gives x 100 and w 101; a neighbour starting at 200.8 begins at pixel 201, without gap or
        // overlap.
        const GLsizei w = static_cast<GLsizei>(std::lround(px.x + px.width)) - x;
        const GLsizei h = static_cast<GLsizei>(std::lround(px.y + px.height)) - y;
        // Nothing is cleared or drawn for an empty rect, though the camera has already been
        // counted in the stats.
        if (w <= 0 || h <= 0) return;
        glViewport(x, y, w, h);
        glScissor(x, y, w, h);
        // Keeps the clears below inside this camera's rect; glClear ignores the viewport but obeys
        // the scissor.
        glEnable(GL_SCISSOR_TEST);

        const Transform& t = *cam.transform();
        const Matrix4x4 view = cam.worldToCameraMatrix();
        const Matrix4x4 proj = cam.projectionMatrix();
        View v{proj * view, {t.position(), t.forward(), cam.orthographic()}, t.right(), t.up()};

        // Depth clears do nothing while the depth mask is off.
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

        // The lists point into items, which must not change until both have been drawn.
        std::vector<std::pair<float, const Item*>> opaque, blended;
        for (const Item& item : items) {
            if (!LayerMask::Contains(cam.cullingMask(), item.layer)) continue;
            // An orthographic view measures depth along its forward axis. An item 5 ahead and 100
            // to the side sorts at 5, where the straight distance would be about 100.1 and put it
            // behind nearer things.
            const float d = cam.orthographic() ? glm::dot(item.center - v.viewer.position, v.viewer.forward)
                                               : glm::length(item.center - v.viewer.position);
            (item.blended ? blended : opaque).emplace_back(d, &item);
        }
        // Near to far for opaque (cheaper depth rejection), far to near for blending.
        std::stable_sort(opaque.begin(), opaque.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // The sort is stable, so items at the same distance keep their gathered order and do not
        // swap from frame to frame.
        std::stable_sort(blended.begin(), blended.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

        // Uniforms go to the program in use, and DrawSky may just have switched to its own. The
        // values up to the texture unit hold for the whole camera; DrawItem sets only those that
        // vary by item.
        glUseProgram(world.id);
        glUniformMatrix4fv(world.viewProj, 1, GL_FALSE, glm::value_ptr(v.viewProj));
        glUniform3fv(world.cameraPos, 1, glm::value_ptr(v.viewer.position));
        glUniform3fv(world.lightDir, 1, glm::value_ptr(lightDir));
        glUniform3fv(world.lightColor, 1, glm::value_ptr(lightColor));
        const Vector3 ambient = Rgb(settings->ambientLight);
        glUniform3fv(world.ambient, 1, glm::value_ptr(ambient));
        // Packed into one vector: on or off, start distance, end distance.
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
        // Alpha has its own factors so that coverage adds up properly: half-transparent paint over
        // an empty target leaves alpha 0.5, where the colour factors would leave 0.25.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended items are still tested against the opaque depth but write none, so one
        // transparent surface cannot cut out another.
        glDepthMask(GL_FALSE);
        for (const auto& [d, item] : blended) DrawItem(*item, v);
        // The plain state is restored for whoever draws next; a depth mask left off would also
        // block later depth clears.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glBindVertexArray(0);
    }

    // Fills the camera's rect with one triangle. With the depth test off it writes no depth
    // either.
    void DrawSky(const Camera& cam, const Matrix4x4& proj, const Matrix4x4& view) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(sky.id);
        Matrix4x4 rotationOnly = view;
        // Column 3 of the view matrix holds the translation. Without it the inverse turns screen
        // points into pure directions, so the sky stays put as the camera moves.
        rotationOnly[3] = Vector4(0, 0, 0, 1);
        const Matrix4x4 inverse = glm::inverse(proj * rotationOnly);
        glUniformMatrix4fv(sky.inverseViewProj, 1, GL_FALSE, glm::value_ptr(inverse));
        glUniform1f(sky.orthographic, cam.orthographic() ? 1.0f : 0.0f);
        // lightDir is the way the light travels; the sun lies the opposite way.
        const Vector3 top = Rgb(settings->skyTopColor), bottom = Rgb(settings->skyBottomColor), sun = -lightDir;
        glUniform3fv(sky.top, 1, glm::value_ptr(top));
        glUniform3fv(sky.bottom, 1, glm::value_ptr(bottom));
        glUniform3fv(sky.sunDir, 1, glm::value_ptr(sun));
        glUniform3fv(sky.sunColor, 1, glm::value_ptr(lightColor));
        // The three vertices have no attributes, but a core profile still refuses to draw without
        // a bound vertex array.
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
    }

    // Sets the uniforms that depend on the material and binds the texture to unit 0. The world
    // program must be in use. Callers that want a different sampler or lighting have to apply it
    // afterwards, as this overwrites both.
    void SetMaterial(const Material* mat, bool litByDefault, GLuint texture) {
        const Color c = mat ? mat->color() : Color::white();
        glUniform4f(world.color, c.r, c.g, c.b, c.a);
        const bool lit = mat ? !IsUnlitShader(mat->shader()) : litByDefault;
        glUniform1f(world.lit, lit ? 1.0f : 0.0f);
        const float gloss = mat ? std::clamp(mat->GetFloat("_Glossiness"), 0.0f, 1.0f) : 0.0f;
        // Maps glossiness 0..1 to a value that grows with its square: 0.5 gives 4 + 0.25 * 120 =
        // 34, and 1 gives 124. Exactly 0 stays 0 instead of jumping to 4.
        glUniform1f(world.gloss, gloss > 0 ? 4 + gloss * gloss * 120 : 0);
        float cutoff = 0.004f;  // fully transparent texels never write depth or colour
        if (mat && mat->HasProperty("_Cutoff")) cutoff = mat->GetFloat("_Cutoff");
        glUniform1f(world.alphaCutoff, cutoff);
        glBindTexture(GL_TEXTURE_2D, texture);
        // A sampler left on the unit by BindClamped or the interface would override the texture's
        // own wrap and filter settings.
        glBindSampler(0, 0);
        glUniform4f(world.uvTransform, 0, 0, 1, 1);
    }

    void SetModel(const Matrix4x4& model) {
        glUniformMatrix4fv(world.model, 1, GL_FALSE, glm::value_ptr(model));
        // Normals need the inverse transpose to stay at right angles to a surface that is scaled
        // unevenly: where x is stretched by 2, the normal's x is halved.
        const glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
        glUniformMatrix3fv(world.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
    }

    // Uploads the batch and draws it at once with the current program, uniforms and texture, so
    // SetModel and SetMaterial come first. An empty batch costs neither an upload nor a draw call.
    void DrawStream(const GeometryBatch& batch) {
        if (batch.indices.empty()) return;
        // Binding the vertex array also selects stream.ibo for the index upload below. The array
        // buffer is not part of that state and has to be bound separately.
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

    // A material's main texture; plain white without a material.
    GLuint MaterialTexture(const Material* mat) { return mat ? textures.Resolve(mat->mainTexture()) : textures.white(); }

    // Draws one item with the state DrawCamera has set up. Each kind sets culling itself, because
    // the item before it may have left it either way.
    void DrawItem(const Item& item, const View& v) {
        switch (item.kind) {
            case Kind::Mesh: {
                const Matrix4x4& model = item.component->transform()->localToWorldMatrix();
                SetModel(model);
                SetMaterial(item.material, true, MaterialTexture(item.material));
                // Clockwise fronts; a mirrored object turns its triangles around.
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
                // A scale of (-1, 1, 1) has determinant -1, which reverses the winding on screen;
                // without the switch the object would show its inside.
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
                const GLuint tex = textures.ResolveSprite(sprite);
                SetMaterial(item.material, false, tex);
                // Must follow SetMaterial, which binds the texture again and detaches the sampler
                // of unit 0. The particles below rely on the same order.
                textures.BindClamped(tex);
                glDisable(GL_CULL_FACE);
                scratch.Clear();
                AppendSpriteQuad(sprite, sr->color(), scratch);
                DrawStream(scratch);
                break;
            }
            case Kind::Line: {
                auto* line = static_cast<LineRenderer*>(item.component);
                // The transform is already passed to AppendLineStrip, so the model matrix is the
                // identity; using the transform here as well would apply it twice.
                SetModel(Matrix4x4(1.0f));
                SetMaterial(item.material, false, MaterialTexture(item.material));
                // Overrides what SetMaterial has just chosen: lines are unlit even when their
                // material's shader is a lit one.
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
                const GLuint tex = textures.Resolve(ps->texture ? ps->texture : DefaultParticleTexture());
                SetMaterial(nullptr, false, tex);
                textures.BindClamped(tex);
                glDisable(GL_CULL_FACE);
                scratch.Clear();
                AppendBillboards(particles.ParticlesOf(ps), v.viewer, v.right, v.up, scratch);
                DrawStream(scratch);
                break;
            }
        }
    }

    // Draws a prepared list over whatever the target holds. Vertices and clip rects are in screen
    // units, and the batches are drawn in list order, so later ones cover earlier ones.
    void DrawUi(const UiDrawList& list, int screenWidth, int screenHeight, int drawableWidth, int drawableHeight,
                GLuint target = 0) {
        if (list.indices.empty() || list.batches.empty()) return;
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, drawableWidth, drawableHeight);
        // A camera may have left the scissor on, and the stencil clear below has to reach the
        // whole target.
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
        // The smoothing pass's picture always has a stencil; the window may not.
        const bool stencil = list.usesStencil && (target != 0 || StencilAvailable());
        // When this is false the stencil test stays off, and batches that would be masked draw
        // unclipped instead of vanishing.
        if (stencil) {
            glStencilMask(0xff);
            glClearStencil(0);
            // Each list counts its masks up from 0, so levels left by an earlier list must not
            // remain. The mask of 0xff above is needed because glClear obeys it.
            glClear(GL_STENCIL_BUFFER_BIT);
            glEnable(GL_STENCIL_TEST);
        }
        const float sx = static_cast<float>(drawableWidth) / static_cast<float>(std::max(1, screenWidth));
        const float sy = static_cast<float>(drawableHeight) / static_cast<float>(std::max(1, screenHeight));
        for (const UiBatch& b : list.batches) {
            // Skips empty batches and any that would read past the uploaded indices.
            if (b.indexCount == 0 || static_cast<std::size_t>(b.firstIndex) + b.indexCount > list.indices.size()) continue;
            if (b.clipped) {
                // Edges are rounded as in DrawCamera, so clip rects that touch still touch in
                // pixels. At scale 1.5 a clip from 1 to 4 covers pixels 2 to 6.
                const GLint x0 = static_cast<GLint>(std::lround(b.clip.x * sx));
                const GLint y0 = static_cast<GLint>(std::lround(b.clip.y * sy));
                const GLint x1 = static_cast<GLint>(std::lround((b.clip.x + b.clip.width) * sx));
                const GLint y1 = static_cast<GLint>(std::lround((b.clip.y + b.clip.height) * sy));
                // An empty clip shows nothing, and glScissor reports an error for a negative size.
                if (x1 <= x0 || y1 <= y0) continue;
                glEnable(GL_SCISSOR_TEST);
                glScissor(x0, y0, x1 - x0, y1 - y0);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            if (stencil) SetStencil(b);
            // True for batches that raise or lower the stencil, whose texture gives the mask its
            // shape; these get the mask's alpha threshold, ordinary ones 0.
            const bool shape = b.stencil != UiStencil::Test;
            glUniform1f(ui.alphaClip, shape ? Mask::kAlphaThreshold : 0.0f);
            if (!b.colorWrite) glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            // With colour writes off a batch acts only through the stencil, so without a stencil
            // there is no point in drawing it.
            if (b.colorWrite || stencil) {
                textures.BindClamped(textures.Resolve(b.texture));
                glUniform1f(ui.alphaOnly, b.alphaOnlyTexture && b.texture ? 1.0f : 0.0f);
                glUniform1f(ui.grey, b.grey ? 1.0f : 0.0f);
                // The last argument is a byte offset into the bound index buffer: firstIndex 6
                // means 6 * 4 = 24.
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.firstIndex) * sizeof(std::uint32_t)));
                ++stats.drawCalls;
                stats.triangles += b.indexCount / 3;
            }
            // The colour mask is global and also limits glClear, so it is opened again right after
            // the batch.
            if (!b.colorWrite) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        }
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
        glBindSampler(0, 0);
        glDisable(GL_BLEND);
        CheckErrors();
    }

    // The stencil state of one batch: masks count up as they nest, so a child inside two
    // masks draws where both raised the stencil.
    static void SetStencil(const UiBatch& b) {
        // For a mask inside a mask: the outer raises with ref 0, turning 0 into 1; the inner
        // raises with ref 1, turning 1 into 2 only within the outer. Children test for 2. Lower
        // with ref 1 then matches 2 and brings it back to 1.
        const auto ref = static_cast<GLint>(b.stencilRef);
        switch (b.stencil) {
            case UiStencil::Test:
                glStencilFunc(GL_EQUAL, ref, 0xff);
                glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
                break;
            case UiStencil::Raise:
                glStencilFunc(GL_EQUAL, ref, 0xff);
                glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
                break;
            case UiStencil::Lower:
                glStencilFunc(GL_EQUAL, ref + 1, 0xff);
                glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
                break;
        }
    }

    // Whether the window has stencil bits; without them masks cannot clip, said once.
    bool StencilAvailable() {
        if (stencilBits < 0) {
            GLint bits = 0;
            // Leaves the window bound. DrawUi asks only when its target is 0, so its own binding
            // is not disturbed.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &bits);
            glGetError();  // a context without the attachment reports an error here; it only means 0
            stencilBits = bits;
            if (bits == 0) spdlog::warn("the window has no stencil buffer: UI masks will not clip to their shape");
        }
        return stencilBits > 0;
    }

    // Each call takes one pending error from GL, even after the first has been logged. The error
    // may come from any GL call since the last check, not just the latest draw.
    void CheckErrors() {
        const GLenum e = glGetError();
        if (e != GL_NO_ERROR && !reportedGlError) {
            reportedGlError = true;
            spdlog::error("OpenGL reported error 0x{:04x} while drawing a frame", static_cast<unsigned>(e));
        }
    }
};

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because Impl must be a complete type where unique_ptr deletes it.
GlRenderer::~GlRenderer() = default;

// Returns nullptr when Init fails, with its reason in error; the half-built Impl is destroyed on
// return and frees what it had created.
std::unique_ptr<GlRenderer> GlRenderer::Create(std::string& error) {
    auto impl = std::make_unique<Impl>();
    if (!impl->Init(error)) return nullptr;
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

void GlRenderer::Render(Engine& engine, int drawableWidth, int drawableHeight) {
    impl_->Render(engine, drawableWidth, drawableHeight);
}

// Draws a list straight to the window, unsmoothed, as no target is passed on.
void GlRenderer::DrawUi(const UiDrawList& list, int screenWidth, int screenHeight, int drawableWidth, int drawableHeight) {
    impl_->DrawUi(list, screenWidth, screenHeight, drawableWidth, drawableHeight);
}

// Returns the window's back buffer as RGBA, 4 bytes per pixel, bottom row first as GL delivers it.
// Call it before the buffers are swapped, since the back buffer's contents are undefined
// afterwards. A width or height of zero or less gives an empty vector and touches no GL state.
std::vector<std::uint8_t> GlRenderer::ReadPixels(int width, int height) const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height)) * 4);
    if (pixels.empty()) return pixels;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    GLint multisampled = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &multisampled);
    GLuint resolved = 0, colour = 0;
    if (multisampled > 0) {
        // Reading a multisampled back buffer directly is not resolved everywhere (Mesa's
        // software GL hands back one sample per pixel); a blit into a plain buffer is.
        // OpenGL ES resolves only into the very same colour format.
        GLint alphaBits = 0;
        // The two dialects name the window's colour buffer differently in this query.
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, impl_->dialect == GlslDialect::Es300 ? GL_BACK : GL_BACK_LEFT,
                                              GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, alphaBits > 0 ? GL_RGBA8 : GL_RGB8, width, height);
        glGenFramebuffers(1, &resolved);
        // Only the draw side changes, so the blit still reads from the window. The read side moves
        // to the resolved copy once the blit is done.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        // Source and destination rects are the same because a multisample resolve cannot scale.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
    }
    // Rows are packed without padding, matching the size computed for the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (resolved) {
        // The window is bound again before the temporary buffers go, so later drawing and reading
        // start from it.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &resolved);
        glDeleteRenderbuffers(1, &colour);
        glReadBuffer(GL_BACK);
    }
    return pixels;
}

// Takes effect with the next Render, which reads the flag once as it picks the cameras' target.
void GlRenderer::smoothEdges(bool on) { impl_->smoothEdges = on; }
bool GlRenderer::smoothEdges() const { return impl_->smoothEdges; }

GlslDialect GlRenderer::dialect() const { return impl_->dialect; }
// The reference stays valid as long as the renderer lives, but its numbers change with the next
// frame; copy them to keep them.
const RenderStats& GlRenderer::lastFrame() const { return impl_->stats; }

}  // namespace vantor
