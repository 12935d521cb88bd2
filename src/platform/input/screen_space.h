#pragma once
// The window's drawable area and how UI canvas units map onto it. The canvas keeps its
// reference size (1920x1080) on a 16:9 screen; on other shapes its units are scaled by the
// geometric mean of the width and height ratios, so anchors keep corners in corners with no
// letterbox. Screen pixels have their origin top-left, y down; canvas units bottom-left, y up.
#include "platform/core/math.h"

namespace gw {

class Engine;

struct ScreenSpace {
    float width = 1920;     // drawable width, pixels
    float height = 1080;    // drawable height, pixels
    float scale = 1;        // pixels per canvas unit
    float dpi = 96;         // pixels per inch of the display

    static constexpr float kReferenceWidth = 1920, kReferenceHeight = 1080;
    static ScreenSpace fit(float width, float height, float dpi);

    Vec2 canvasSize() const { return Vec2(width, height) / scale; }
    Vec2 toCanvas(Vec2 pixel) const { return Vec2(pixel.x, height - pixel.y) / scale; }
    Vec2 toNdc(Vec2 pixel) const { return Vec2(2.f * pixel.x / width - 1.f, 1.f - 2.f * pixel.y / height); }
    float aspect() const { return height > 0 ? width / height : 1.f; }
    float pixelsPerMillimetre() const { return dpi / 25.4f; }
};

// Gives every Canvas of the scene the screen's size in canvas units, so that anchors place UI
// against the real screen edges.
void fitCanvases(Engine& engine, const ScreenSpace& screen);

} // namespace gw
