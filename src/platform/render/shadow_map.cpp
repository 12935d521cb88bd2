#include "platform/render/shadow_map.h"
#include "platform/render/gl_program.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera/camera_view.h"

namespace gw {

ShadowMap::~ShadowMap() { release(); }

void ShadowMap::release() {
    for (Layer& l : layers_) {
        if (l.framebuffer) glDeleteFramebuffers(1, &l.framebuffer);
        if (l.texture) glDeleteTextures(1, &l.texture);
        l = Layer{};
    }
    size_ = 0;
    sampled_ = 0;
    box_ = Box{};
}

bool ShadowMap::resize(int size, bool filtered) {
    if (size == size_ && sampled_) {
        if (filtered != filtered_)
            for (Layer& l : layers_) {
                glBindTexture(GL_TEXTURE_2D, l.texture);
                setFilter(filtered);
            }
        return true;
    }
    release();
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    bool complete = true;
    for (Layer& l : layers_) {
        glGenTextures(1, &l.texture);
        glBindTexture(GL_TEXTURE_2D, l.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        setLinearClampFiltering();
        setFilter(filtered);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &l.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, l.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, l.texture, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    size_ = size;
    sampled_ = layers_[kStill].texture;
    if (!complete) release();
    return complete;
}

void ShadowMap::setFilter(bool filtered) {
    // The bound texture's filter; edge clamping stays as set at creation.
    const GLint filter = filtered ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    filtered_ = filtered;
}

glm::mat4 ShadowMap::fit(const CameraView& view, float aspect, const glm::vec3& sunDirection, float range, float reachUp) {
    // The corners of the view's slice, eye to range.
    float t = std::tan(glm::radians(view.fov) * 0.5f);
    glm::vec3 corners[8];
    int k = 0;
    for (float d : {view.nearPlane, range})
        for (float x : {-1.f, 1.f})
            for (float y : {-1.f, 1.f}) corners[k++] = view.position + view.rotation * glm::vec3(x * t * aspect * d, y * t * d, d);
    glm::vec3 toSun = glm::normalize(sunDirection);
    glm::vec3 up = std::abs(toSun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // A light view about the world origin: the box then moves in whole texels as the camera moves.
    glm::mat4 lightView = glm::lookAtRH(toSun, glm::vec3(0.f), up);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const glm::vec3& c : corners) {
        glm::vec3 p = glm::vec3(lightView * glm::vec4(c, 1.f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The box's side in steps of 1/8 of an octave, with room to spare around the slice, and its
    // depth in whole steps with one to spare each way. A box that still holds the slice (with
    // two texels of margin each side, clear of the border ring) and is at most one step larger
    // is kept: a view that moves or turns a little keeps the very same box, and so the map.
    const int usable = std::max(1, size_ - 4);
    float extent = std::max(hi.x - lo.x, hi.y - lo.y) * kBoxSlack;
    int step = extent > 0 ? static_cast<int>(std::ceil(std::log2(extent) * 8.f)) : 0;
    constexpr float kDepthStep = 4;   // metres
    const glm::vec2 margin = glm::vec2(2.f * box_.texel);
    bool keep = box_.size == size_ && box_.toSun == toSun && extent > 0 && (box_.step == step || box_.step == step + 1) &&
                lo.x >= box_.lo.x + margin.x && lo.y >= box_.lo.y + margin.y && hi.x <= box_.hi.x - margin.x &&
                hi.y <= box_.hi.y - margin.y && lo.z >= box_.lo.z && hi.z <= box_.hi.z;
    if (!keep) {
        float texel = extent > 0 ? std::exp2(float(step) / 8.f) / float(usable) : 0.f;
        glm::vec3 boxLo = lo, boxHi = hi;
        if (texel > 0) {
            // Centred on the slice, on whole texels.
            glm::vec2 centre = (glm::vec2(lo) + glm::vec2(hi)) * 0.5f;
            float side = texel * float(size_);
            boxLo.x = std::floor((centre.x - side * 0.5f) / texel) * texel;
            boxLo.y = std::floor((centre.y - side * 0.5f) / texel) * texel;
            boxHi.x = boxLo.x + side;
            boxHi.y = boxLo.y + side;
        }
        boxLo.z = (std::floor(lo.z / kDepthStep) - 1.f) * kDepthStep;
        boxHi.z = (std::ceil(hi.z / kDepthStep) + 1.f) * kDepthStep;
        // Right-handed light view looks down -Z: nearer the sun = larger z.
        float nearZ = -(boxHi.z + reachUp), farZ = -boxLo.z + 1.f;
        box_ = Box{size_, step, texel, toSun, boxLo, boxHi, farZ - nearZ,
                   glm::orthoRH_NO(boxLo.x, boxHi.x, boxLo.y, boxHi.y, nearZ, farZ) * lightView};
    }
    depthRange_ = box_.depthRange;
    texelMetres_ = box_.texel;
    return box_.viewProj;
}

void ShadowMap::Area::add(const glm::mat4& lightViewProj, const glm::vec3& centre, float radius) {
    // An orthographic view scales each axis alike everywhere: a row's length is metres to clip units.
    glm::vec2 c = glm::vec2(lightViewProj * glm::vec4(centre, 1.f));
    glm::vec2 r = radius * glm::vec2(glm::length(glm::vec3(lightViewProj[0][0], lightViewProj[1][0], lightViewProj[2][0])),
                                     glm::length(glm::vec3(lightViewProj[0][1], lightViewProj[1][1], lightViewProj[2][1])));
    lo = glm::min(lo, c - r);
    hi = glm::max(hi, c + r);
}

void ShadowMap::begin(bool moving, const Area& copied) {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer_);
    glGetIntegerv(GL_VIEWPORT, previousViewport_);
    drawing_ = moving ? kMoving : kStill;
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glBindFramebuffer(GL_FRAMEBUFFER, layers_[drawing_].framebuffer);
    glViewport(0, 0, size_, size_);
    if (moving) {
        // The moving casters go over a copy of the still ones: the part asked for, in whole
        // texels with one to spare each side.
        auto texel = [this](float clip, bool up) {
            float t = (clip * 0.5f + 0.5f) * float(size_);
            return std::clamp(static_cast<int>(up ? std::ceil(t) + 1.f : std::floor(t) - 1.f), 0, size_);
        };
        if (!copied.empty()) {
            int x0 = texel(std::max(copied.lo.x, -2.f), false), y0 = texel(std::max(copied.lo.y, -2.f), false);
            int x1 = texel(std::min(copied.hi.x, 2.f), true), y1 = texel(std::min(copied.hi.y, 2.f), true);
            if (x1 > x0 && y1 > y0) {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, layers_[kStill].framebuffer);
                glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
                glBindFramebuffer(GL_READ_FRAMEBUFFER, layers_[kMoving].framebuffer);
            }
        }
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, std::max(0, size_ - 2), std::max(0, size_ - 2));
}

void ShadowMap::end() {
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer_));
    glViewport(previousViewport_[0], previousViewport_[1], previousViewport_[2], previousViewport_[3]);
    sampled_ = layers_[drawing_].texture;
}

} // namespace gw
