#pragma once
// The game's window on SDL2 with an OpenGL 3.3 core context (functions through libepoxy):
// resizable, high-DPI aware, fullscreen on demand. Works with SDL's offscreen driver (EGL, no
// display) for screenshots and tests.
#include <string>

#include "platform/input/screen_space.h"

struct SDL_Window;

namespace gw {

struct WindowOptions {
    int width = 1280;              // window size, screen points
    int height = 720;
    std::string title = "Groundwork";
    bool allowOffscreen = false;   // accept SDL's offscreen driver (no display) without asking
};

class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Opens video, the window and the context. False with one line in *error saying what is
    // missing and what to do.
    bool open(const WindowOptions& options, std::string* error);
    void swap();
    void toggleFullscreen();
    // The drawable area now, with the display's DPI.
    ScreenSpace screen() const;
    // Drawable pixels per window point (2 on a high-DPI display).
    float pixelRatio() const;
    SDL_Window* handle() const { return window_; }
    bool offscreen() const { return offscreen_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
    bool fullscreen_ = false;
};

} // namespace gw
