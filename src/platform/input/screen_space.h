#pragma once
// The window's drawable area and how UI canvas units map onto it. A canvas unit is 1/1080 of
// the screen's height on screens from 4:3 to 21:9 and wider (the canvas is 1080 units tall and
// 1440..2520 wide in landscape); a screen narrower than 4:3 keeps 1440 units across instead, so
// the canvas is never smaller than 1440x1080. Screen pixels have their origin top-left, y down;
// canvas units bottom-left, y up.
//
// The safe area is the part of the screen free of notches, rounded corners and system bars: the
// window (or the browser build, from env(safe-area-inset-*)) passes its insets in pixels with
// setSafeArea. A strip along the top edge can be kept for the ad banner (reserveTopStrip); UI
// anchored to a canvas is laid out inside both.
#include "platform/core/math.h"
#include "platform/ui/ui.h"

namespace gw {

class Engine;

struct ScreenSpace {
    float width = 1920;     // drawable width, pixels
    float height = 1080;    // drawable height, pixels
    float scale = 1;        // pixels per canvas unit
    float dpi = 96;         // pixels per inch of the display
    Insets safePixels;      // unsafe margins at the edges, pixels
    float topStrip = 0;     // canvas units kept free along the top edge (the ad banner's strip)

    static constexpr float kReferenceWidth = 1920, kReferenceHeight = 1080;
    static constexpr float kMinimumWidth = 1440;   // the 4:3 canvas width
    static ScreenSpace fit(float width, float height, float dpi);

    // Sets the unsafe margins, in pixels of this screen (negative values read as 0).
    void setSafeArea(float left, float top, float right, float bottom);
    // Keeps a strip of `canvasUnits` free along the top edge, below the top safe inset.
    void reserveTopStrip(float canvasUnits) { topStrip = canvasUnits > 0 ? canvasUnits : 0; }
    // The margins UI keeps clear of, canvas units: safe insets plus the top strip.
    Insets layoutInsets() const;

    Vec2 canvasSize() const { return Vec2(width, height) / scale; }
    Vec2 toCanvas(Vec2 pixel) const { return Vec2(pixel.x, height - pixel.y) / scale; }
    Vec2 toNdc(Vec2 pixel) const { return Vec2(2.f * pixel.x / width - 1.f, 1.f - 2.f * pixel.y / height); }
    float aspect() const { return height > 0 ? width / height : 1.f; }
    float pixelsPerMillimetre() const { return dpi / 25.4f; }
};

// Gives every Canvas of the scene the screen's size in canvas units and its layout insets, and
// lays out the rectangles that stretch over the screen or its safe area, so that anchors place
// UI against the real screen edges.
void fitCanvases(Engine& engine, const ScreenSpace& screen);

} // namespace gw
