#pragma once
// The picture quality the player chose in the settings: what the scene renderer spends on
// shadows and ambient occlusion, and how many pixels it draws the 3D scene at. Stored in the settings store under "Quality" as 0, 1 or 2
// (written without a flush, as the audio settings are); absent = medium.
namespace gw {

enum class RenderQuality { Low = 0, Medium = 1, High = 2 };

inline constexpr const char* kQualityKey = "Quality";

struct RenderLook {
    bool shadows = true;
    bool softShadows = true;          // four filtered taps (soft edges) instead of one
    bool filteredShadows = true;      // a tap blends four texels' comparisons; else the nearest one's
    int shadowSize = 2048;            // texels along each side of the shadow map
    float occlusion = 1;              // strength of the darkening where parts meet the ground
    float sceneScale = 1;             // the 3D scene's pixels per window pixel along each side (the UI's stay 1)
};

// What each quality level draws. Only low draws the 3D scene below the window's size: on a
// software renderer the stretch onto the window costs about what two thirds of the pixels save,
// so medium keeps the full, sharp picture.
inline RenderLook renderLook(RenderQuality quality) {
    switch (quality) {
    case RenderQuality::Low: return {false, false, false, 0, 0.f, 0.6f};
    case RenderQuality::Medium: return {true, false, false, 1024, 0.6f, 1.f};
    case RenderQuality::High: break;
    }
    return {};
}

inline constexpr RenderQuality kDefaultQuality = RenderQuality::Medium;

// A stored value as a quality level: anything outside 0..2 reads as the default.
inline RenderQuality qualityFromSetting(int value) {
    return value == 0 ? RenderQuality::Low : value == 1 ? RenderQuality::Medium : value == 2 ? RenderQuality::High : kDefaultQuality;
}

} // namespace gw
