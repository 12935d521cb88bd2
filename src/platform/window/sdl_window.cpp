/*
 * Brings up SDL video, a resizable GL window and its context, then answers size and density
 * questions about them. open() has to succeed before swap(), toggleFullscreen(), screen() or
 * pixelRatio() are used, since these hand window_ to SDL unchecked. open() settles early whether a
 * run without a display is acceptable, and the offscreen_ flag it sets then steers the swap
 * interval and how swap() ends a frame. A failed open() leaves what it had created in the members
 * for the destructor to release.
 */
#include "platform/window/sdl_window.h"

#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <epoxy/gl.h>

namespace gw {

// The context goes before the window it was made for, and video shuts down last. Either handle is
// null when open() stopped early.
SdlWindow::~SdlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::open(const WindowOptions& options, std::string* error) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
#ifdef __EMSCRIPTEN__
    bool noDisplay = false;   // the page's canvas is the display
#else
    bool noDisplay = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
#endif
    // A driver named in SDL_VIDEODRIVER skips this check, so SDL gets to try it even with both
    // display variables unset.
    if (noDisplay && !asked) {
        if (!options.allowOffscreen) {
            *error = "no display found (DISPLAY and WAYLAND_DISPLAY unset): run the game on a desktop or under xvfb-run; "
                     "for screenshots use SDL_VIDEODRIVER=offscreen with --frames N --screenshot FILE";
            return false;
        }
        // The hint must come before SDL_InitSubSystem, which is where SDL picks its driver.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("no display (") + SDL_GetError() +
                 "): run the game on a desktop, under xvfb-run, or with SDL_VIDEODRIVER=offscreen for --frames/--screenshot";
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    offscreen_ = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    bool askedOffscreen = asked && (std::strcmp(asked, "offscreen") == 0 || std::strcmp(asked, "dummy") == 0);
    // The driver SDL really settled on is checked too: ending up on offscreen or dummy passes only
    // if the environment named one of them or the options allow it.
    if (offscreen_ && !askedOffscreen && !options.allowOffscreen) {
        *error = "no display found (DISPLAY and WAYLAND_DISPLAY unset): run the game on a desktop or under xvfb-run; "
                 "for screenshots use SDL_VIDEODRIVER=offscreen with --frames N --screenshot FILE";
        return false;
    }
#ifdef __EMSCRIPTEN__
    // The browser: OpenGL ES 3.0, which is WebGL2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    // GL attributes only count when set before the window and context are created.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) {
        *error = std::string("cannot open a window (") + SDL_GetError() + "): check the display, or run under xvfb-run";
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
#ifdef __EMSCRIPTEN__
    if (!context_) {
        *error = std::string("no WebGL2 (") + SDL_GetError() + "): this browser or device cannot show the game";
        return false;
    }
#else
    // epoxy_gl_version() returns ten times the major version plus the minor, so 3.3 reads as 33
    // and a 3.2 context, 32, is refused. It needs a current context, hence the null test first.
    if (!context_ || epoxy_gl_version() < 33) {
        *error = std::string("no OpenGL 3.3 core context (") + (context_ ? "driver offers less" : SDL_GetError()) +
                 "): update the graphics driver, or use Mesa's software renderer (LIBGL_ALWAYS_SOFTWARE=1)";
        return false;
    }
#endif
    if (!offscreen_) SDL_GL_SetSwapInterval(1);
    return true;
}

void SdlWindow::swap() {
    SDL_GL_SwapWindow(window_);
    // An offscreen (pbuffer) swap presents nothing and so never ends the frame's work; finish it
    // here, or the software renderer keeps every frame's buffers queued.
    if (offscreen_) glFinish();
}

// The desktop flavour of fullscreen keeps the display's own resolution instead of switching modes;
// flag 0 goes back to a window.
void SdlWindow::toggleFullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

float SdlWindow::pixelRatio() const {
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    // 2560 drawable pixels across 1280 points give 2. A zero width gives 1 instead of a division
    // by zero.
    return w > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.f;
}

ScreenSpace SdlWindow::screen() const {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    float dpi = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    // A negative index means the display is unknown and must not reach SDL_GetDisplayDPI. Either
    // failure falls back to 96 DPI.
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0) dpi = 96;
    return ScreenSpace::fit(static_cast<float>(dw), static_cast<float>(dh), dpi);
}

} // namespace gw
