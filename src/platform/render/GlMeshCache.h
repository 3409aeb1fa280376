#pragma once
// The meshes on the GPU: one vertex array per live Mesh, re-uploaded when its version
// changes and freed once the Mesh is gone.
// Thread: the thread that owns the GL context.
#include <cstdint>
#include <epoxy/gl.h>
#include <memory>
#include <set>
#include <unordered_map>

#include "platform/core/Mesh.h"

namespace vantor {

struct GpuMesh {
    std::weak_ptr<Mesh> ref;
    std::uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

// Points the bound vertex array at WorldVertex data in the bound array buffer. Meshes and
// the streamed geometry share this layout.
void SetWorldLayout();

class GlMeshCache {
public:
    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    // The uploaded mesh, or nullptr when there is nothing to draw (empty or broken). The
    // pointer stays good until the mesh is purged.
    GpuMesh* Resolve(const std::shared_ptr<Mesh>& mesh);
    // Frees the meshes whose Mesh has died.
    void PurgeDead();
    // Frees everything; the cache may be used again afterwards.
    void Release();

private:
    static void Delete(GpuMesh& m);

    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::set<const Mesh*> reported_;
};

}  // namespace vantor
