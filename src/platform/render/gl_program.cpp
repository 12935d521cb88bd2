/*
 * Stores shader sources and turns them into a GL program at the first use. build only records the
 * text and forgets any earlier program; use, id and uniform go through linked, which calls link
 * once and then keeps returning the cached id. A GL context must therefore be current at first
 * use.
 */
#include "platform/render/gl_program.h"

#include <cstdio>
#include <vector>

namespace gw {

std::string shaderSource(GlslTarget target, const std::string& body, bool fragment) {
    // GLSL wants #version ahead of everything else, so the header goes in front and a body must
    // not bring its own.
    if (target == GlslTarget::Es300)
        return std::string("#version 300 es\n") + (fragment ? "precision mediump float;\n" : "precision highp float;\n") + body;
    return "#version 330 core\n" + body;
}

namespace {
GLuint compile(GLenum stage, const std::string& source, std::string* error) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed byte, so that log.data() is a valid empty string when the driver
        // reports no log.
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        if (error) *error = std::string(stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
} // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(GlslTarget target, const std::string& vertexBody, const std::string& fragmentBody, std::string*) {
    // Clearing both id_ and tried_ lets the new sources be compiled at the next use, even after a
    // failed attempt.
    if (id_) glDeleteProgram(id_);
    id_ = 0;
    tried_ = false;
    vertexSource_ = shaderSource(target, vertexBody, false);
    fragmentSource_ = shaderSource(target, fragmentBody, true);
    return true;
}

bool GlProgram::link(std::string* error) const {
    // Later calls repeat the first outcome without compiling again; the detailed message is given
    // only by the attempt itself.
    if (tried_) {
        if (!id_ && error) *error = "shader program: did not build";
        return id_ != 0;
    }
    // Set before the work starts, so every early return below also counts as the one attempt.
    tried_ = true;
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource_, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource_, error);
    if (!fs) { glDeleteShader(vs); return false; }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL keeps an attached shader alive until its program is deleted, so the handles can be
    // released here whether or not the link succeeded.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        if (error) *error = std::string("link: ") + log;
        glDeleteProgram(program);
        return false;
    }
    id_ = program;
    return true;
}

GLuint GlProgram::linked() const {
    if (!tried_) {
        std::string error;
        // Printed once per build at most, because link has set tried_; a caller that ran link
        // itself gets the error there instead.
        if (!link(&error)) std::fprintf(stderr, "warning: shader program: %s\n", error.c_str());
    }
    return id_;
}

void GlProgram::use() const {
    glUseProgram(linked());
}

void setLinearClampFiltering() {
    // GL's default minifying filter expects mipmaps, and a texture without them would be
    // incomplete; GL_LINEAR needs only the base level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

} // namespace gw
