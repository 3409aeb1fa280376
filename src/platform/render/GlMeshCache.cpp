/*
 * Keeps one set of GL buffers per mesh, keyed by the mesh's address, and uploads again only when
 * the mesh's version changes. Resolve is the way in: it returns buffers ready to draw, or null
 * when there is nothing to draw. Entries hold weak references, so the cache keeps no mesh alive,
 * and PurgeDead frees the buffers of those that are gone. Everything that touches buffers needs
 * the GL context current.
 */
#include "platform/render/GlMeshCache.h"

#include <cstddef>
#include <spdlog/spdlog.h>
#include <vector>

#include "platform/render/Geometry.h"

namespace vantor {

namespace {

// Smooth normals for a mesh that brings none.
std::vector<Vector3> ComputeNormals(const Mesh& mesh) {
    std::vector<Vector3> n(mesh.vertices.size(), Vector3(0));
    for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        const auto a = static_cast<std::size_t>(mesh.triangles[i]), b = static_cast<std::size_t>(mesh.triangles[i + 1]),
                   c = static_cast<std::size_t>(mesh.triangles[i + 2]);
        // Clockwise front faces in a left-handed world: (b-a) x (c-a) points out of the front.
        const Vector3 face = glm::cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
        // The cross product's length is twice the triangle's area, so larger faces pull a shared
        // vertex's normal further their way.
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    // Vertices that no triangle uses, or only flat ones, sum to zero and get an up vector, since
    // normalizing zero gives NaN.
    for (auto& v : n) v = glm::length(v) > 0 ? glm::normalize(v) : Vector3(0, 1, 0);
    return n;
}

}  // namespace

// Records into the bound vertex array and reads from the bound GL_ARRAY_BUFFER, so both must be
// bound before the call.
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

GlMeshCache::~GlMeshCache() { Release(); }

void GlMeshCache::Release() {
    for (auto& [key, m] : meshes_) Delete(m);
    meshes_.clear();
    reported_.clear();
}

// GL ignores the name 0, so this also works on an entry that never got buffers.
void GlMeshCache::Delete(GpuMesh& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
    m.vao = m.vbo = m.ibo = 0;
    m.indexCount = 0;
}

GpuMesh* GlMeshCache::Resolve(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->vertices.empty() || mesh->triangles.empty()) return nullptr;
    GpuMesh& g = meshes_[mesh.get()];
    // The same address may hold a new mesh once the old one is gone.
    if (g.ref.lock() != mesh) {
        Delete(g);
        g.ref = mesh;
        g.version = mesh->version + 1;  // never matches: forces the first upload
    }
    // A zero index count marks a mesh already rejected at this version, so it is not validated
    // again each time.
    if (g.version == mesh->version) return g.indexCount ? &g : nullptr;
    // Changes to the mesh data reach the GPU only if its version changes as well.
    g.version = mesh->version;
    if (!mesh->IsValid()) {
        if (reported_.insert(mesh.get()).second)
            spdlog::warn("a mesh has triangles that index past its {} vertices; not drawn", mesh->vertices.size());
        g.indexCount = 0;
        return nullptr;
    }
    const std::size_t n = mesh->vertices.size();
    // Normals, colours and UVs count only when there is one per vertex; otherwise they are
    // computed, white or zero.
    const std::vector<Vector3> normals = mesh->normals.size() == n ? mesh->normals : ComputeNormals(*mesh);
    std::vector<WorldVertex> vertices(n);
    for (std::size_t i = 0; i < n; ++i) {
        vertices[i].position = mesh->vertices[i];
        vertices[i].normal = normals[i];
        vertices[i].color = mesh->colors.size() == n ? mesh->colors[i] : Color::white();
        vertices[i].uv = mesh->uv.size() == n ? mesh->uv[i] : Vector2(0);
    }
    // A new version of the same mesh reuses its buffer names and only replaces the contents.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(WorldVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    // The vertex array remembers this index buffer binding, so it has to be bound first and
    // unbound before anything else binds one.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->triangles.size() * sizeof(int)),
                 mesh->triangles.data(), GL_STATIC_DRAW);
    SetWorldLayout();
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(mesh->triangles.size());
    return &g;
}

void GlMeshCache::PurgeDead() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.ref.expired()) {
            Delete(it->second);
            // Forgetting the address lets a later mesh allocated there have its own warning.
            reported_.erase(it->first);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace vantor
