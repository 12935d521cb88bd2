#pragma once
// Shader programs. Bodies are written once in the common subset of GLSL 3.30 core and GLSL ES
// 3.00; the #version line (and for ES the default precision line) is prepended per target.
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

    // Compiles and links; false with the compiler's message in *error.
    bool build(GlslTarget target, const std::string& vertexBody, const std::string& fragmentBody, std::string* error);
    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
};

} // namespace gw
