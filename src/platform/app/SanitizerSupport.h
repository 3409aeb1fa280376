#pragma once
// What the window code needs to know about sanitizer builds, in one place.

// GCC says __SANITIZE_ADDRESS__, clang __has_feature(address_sanitizer).
#if defined(__SANITIZE_ADDRESS__)
#define VANTOR_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTOR_ASAN 1
#endif
#endif

// Allocations the system libraries keep until exit (Mesa's GL driver, D-Bus, SDL's own
// bookkeeping) are theirs, not leaks of ours; ours still fail a sanitizer run. Mesa's EGL
// also keeps the half-made surface of a window whose multisampled surface it refused.
// Expand this once in each program that opens a window (its main file).
#if defined(VANTOR_ASAN)
#define VANTOR_DEFINE_LEAK_SUPPRESSIONS()                                                                      \
    extern "C" const char* __lsan_default_suppressions() {                                                    \
        return "leak:swrast_dri.so\nleak:libGLX_mesa.so\nleak:libEGL_mesa.so\nleak:libLLVM\nleak:libdbus-1.so\nleak:libSDL2-2.0.so\n"; \
    }
#else
#define VANTOR_DEFINE_LEAK_SUPPRESSIONS()
#endif
