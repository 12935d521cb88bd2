// A shader program is compiled and linked on its first use, once: a good one binds and keeps its
// id; a broken one reports the compiler's message from link() and binds no program, for either
// kind of GL (desktop 3.3 core and ES 3.0). Needs SDL's offscreen video driver (EGL + Mesa).
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>

#include "platform/render/gl_program.h"
#include "support/gl_leak_check.h"

namespace gw {
namespace {

const char* kVertex = "layout(location = 0) in vec2 a_pos;\nvoid main() { gl_Position = vec4(a_pos, 0.0, 1.0); }\n";
const char* kFragment = "uniform vec4 u_color;\nout vec4 fragColor;\nvoid main() { fragColor = u_color; }\n";
const char* kBrokenFragment = "out vec4 fragColor;\nvoid main() { fragColor = undeclared; }\n";

class GlProgramTest : public ::testing::TestWithParam<GlslTarget> {
protected:
    void SetUp() override {
        test::openingGl();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        bool es = GetParam() == GlslTarget::Es300;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        window_ = SDL_CreateWindow("test", 0, 0, 64, 64, SDL_WINDOW_OPENGL);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        context_ = SDL_GL_CreateContext(window_);
        ASSERT_NE(context_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    static GLint boundProgram() {
        GLint id = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &id);
        return id;
    }
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

TEST_P(GlProgramTest, IsBuiltOnFirstUseAndOnlyOnce) {
    GlProgram program;
    std::string error;
    ASSERT_TRUE(program.build(GetParam(), kVertex, kFragment, &error));
    GLuint first = program.id();
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(glIsProgram(first));
    EXPECT_GE(program.uniform("u_color"), 0);
    program.use();
    EXPECT_EQ(boundProgram(), static_cast<GLint>(first));
    EXPECT_TRUE(program.link(&error)) << error;     // already built: the same program
    EXPECT_EQ(program.id(), first);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(GlProgramTest, ABrokenShaderReportsTheCompilerAndBindsNoProgram) {
    GlProgram program;
    std::string error;
    ASSERT_TRUE(program.build(GetParam(), kVertex, kBrokenFragment, &error));   // nothing compiled yet
    EXPECT_FALSE(program.link(&error));
    EXPECT_NE(error.find("fragment shader"), std::string::npos) << error;
    EXPECT_EQ(program.id(), 0u);
    program.use();
    EXPECT_EQ(boundProgram(), 0);
    EXPECT_FALSE(program.link(&error));   // tried once; not compiled again
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(BothTargets, GlProgramTest, ::testing::Values(GlslTarget::Desktop330, GlslTarget::Es300),
                         [](const auto& info) { return info.param == GlslTarget::Es300 ? "Es300" : "Desktop330"; });

} // namespace
} // namespace gw
