#pragma once
// Shader programs. Bodies are written once in the common subset of GLSL 3.30 core and GLSL ES
// 3.00; the #version line (and for ES the default precision line) is prepended per target.
// A program is compiled and linked when it is first used, not when it is made: a frame needs
// only some of the renderer's programs, and on a software renderer every compile and link
// costs start-up time.
#include <string>

#include <epoxy/gl.h>

namespace gw {

enum class GlslTarget { Desktop330, Es300 };

// The full source of a shader stage for the target: header + body.
std::string shaderSource(GlslTarget target, const std::string& body, bool fragment);

// The bound 2D texture is sampled with linear filtering and clamped at its edges.
void setLinearClampFiltering();

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Keeps the sources; the program is built on first use. Always true: a compile or link
    // error shows when the program is built (link(), or the warning logged at first use).
    bool build(GlslTarget target, const std::string& vertexBody, const std::string& fragmentBody, std::string* error);
    // Compiles and links now if not yet tried; false with the compiler's message in *error.
    bool link(std::string* error) const;
    // Binds the program (building it first); a program that failed to build binds none.
    void use() const;
    GLint uniform(const char* name) const { return glGetUniformLocation(linked(), name); }
    GLuint id() const { return linked(); }

private:
    GLuint linked() const;          // the program's id once built; 0 if its build failed

    std::string vertexSource_, fragmentSource_;
    // Set by the build on first use, which any use may trigger.
    mutable bool tried_ = false;    // a build was attempted (once per build())
    mutable GLuint id_ = 0;
};

} // namespace gw
