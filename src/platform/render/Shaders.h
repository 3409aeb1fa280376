#pragma once
// The renderer's GLSL programs. Each body is written once; a prefix picked at run time makes
// it desktop GLSL 3.30 core or GLSL ES 3.00, so the same renderer runs on a phone.
#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

enum class GlslDialect { Desktop330, Es300 };

struct ShaderProgramSource {
    const char* name;
    const char* vertex;    // body, without a #version line
    const char* fragment;  // body, without a #version line
};

// The version line and default precisions for one stage.
std::string ShaderPrefix(GlslDialect dialect, bool fragment);

// The programs the renderer draws with: "world" (meshes, sprites, lines, particles), "sky",
// "ui" and "edgesmooth" (the anti-aliasing pass of a window without multisampling).
const std::vector<ShaderProgramSource>& ShaderPrograms();
const ShaderProgramSource& ShaderProgramNamed(const char* name);

// Compiles and links on the current context. 0 and `error` (with the driver's log) on failure.
std::uint32_t CompileShaderProgram(GlslDialect dialect, const ShaderProgramSource& source, std::string& error);

}  // namespace vantor
