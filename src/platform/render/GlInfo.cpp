/*
 * Reads the current GL context's kind, version and renderer name, and checks them against the
 * renderer's minimum.
 */
#include "platform/render/GlInfo.h"

#include <epoxy/gl.h>

namespace vantor {

GlContextInfo QueryGlContext() {
    GlContextInfo info;
    info.es = !epoxy_is_desktop_gl();
    info.version = epoxy_gl_version();
    if (const auto* r = glGetString(GL_RENDERER)) info.renderer = reinterpret_cast<const char*>(r);
    return info;
}

std::string GlContextInfo::Describe() const {
    // Version 33 prints as "3.3"; an empty renderer name drops the brackets.
    return std::string(es ? "OpenGL ES " : "OpenGL ") + std::to_string(version / 10) + "." + std::to_string(version % 10) +
           (renderer.empty() ? "" : " (" + renderer + ")");
}

bool IsSupported(const GlContextInfo& info, bool wantEs) {
    return info.es == wantEs && info.version >= (wantEs ? 30 : 33);
}

}  // namespace vantor
