#pragma once
// What the current GL context is, for the window to check before the renderer starts.
#include <string>

namespace vantor {

struct GlContextInfo {
    bool es = false;
    int version = 0;  // major * 10 + minor
    std::string renderer;
    std::string Describe() const;
};

GlContextInfo QueryGlContext();
// True when the context can run the renderer: desktop 3.3 or later, or ES 3.0 or later.
bool IsSupported(const GlContextInfo& info, bool wantEs);

}  // namespace vantor
