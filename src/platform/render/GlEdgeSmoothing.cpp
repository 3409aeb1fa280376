/*
 * Redirects a frame into an offscreen texture and then draws that texture onto the window through
 * the smoothing program. Init comes first; each frame then calls Begin, draws into the framebuffer
 * it returns, and calls Finish. The stored size is the last one tried, even if it failed, so the
 * target is rebuilt only when the size changes. With no target, Finish does nothing and the frame
 * goes straight to the window.
 */
#include "platform/render/GlEdgeSmoothing.h"

#include <spdlog/spdlog.h>

namespace vantor {

GlEdgeSmoothing::~GlEdgeSmoothing() { Release(); }

bool GlEdgeSmoothing::Init(GlslDialect dialect, std::string& error) {
    program_ = CompileShaderProgram(dialect, ShaderProgramNamed("edgesmooth"), error);
    if (!program_) return false;
    sceneAt_ = glGetUniformLocation(program_, "uScene");
    texelAt_ = glGetUniformLocation(program_, "uTexel");
    // Holds no attributes, but a core profile context refuses to draw without a vertex array
    // bound.
    glGenVertexArrays(1, &vao_);
    return true;
}

GLuint GlEdgeSmoothing::Begin(int width, int height) {
    if (!program_ || width <= 0 || height <= 0) return 0;
    if (width == width_ && height == height_) return fbo_;  // 0 again where this size failed
    ReleaseTarget();
    width_ = width;
    height_ = height;
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Stencil too: masks of canvases that belong to a camera draw into this picture.
    glGenRenderbuffers(1, &depthStencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The window's framebuffer is left bound, so the caller has to bind the returned one itself.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        if (!failed_) spdlog::warn("edge smoothing is off: no {}x{} picture can be drawn into", width, height);
        failed_ = true;
        ReleaseTarget();
        // ReleaseTarget zeroed the size; storing it again stops the next frame from retrying the
        // same failing size.
        width_ = width;
        height_ = height;
        return 0;
    }
    return fbo_;
}

void GlEdgeSmoothing::Finish() {
    if (!fbo_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(program_);
    glUniform1i(sceneAt_, 0);
    glUniform2f(texelAt_, 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    // A sampler object left on unit 0 would override the filter and wrap modes set on the texture.
    glBindSampler(0, 0);
    glBindVertexArray(vao_);
    // No vertex buffer feeds these three vertices, so the program has to derive their positions
    // itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Depth clears obey this mask too, so it is switched back on; the tests, blending and culling
    // stay off.
    glDepthMask(GL_TRUE);
}

void GlEdgeSmoothing::ReleaseTarget() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depthStencil_) glDeleteRenderbuffers(1, &depthStencil_);
    if (color_) glDeleteTextures(1, &color_);
    fbo_ = depthStencil_ = color_ = 0;
    width_ = height_ = 0;
}

void GlEdgeSmoothing::Release() {
    ReleaseTarget();
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
    vao_ = program_ = 0;
}

}  // namespace vantor
