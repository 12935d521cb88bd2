#pragma once
// The picture-quality row of the settings panel: one button that steps the stored quality
// ("Quality": high, medium, low, then high again) and a label that names the current one. The
// value is written without a flush, as the audio settings are; the renderer reads it every frame
// (shadows, ambient occlusion and the resolution of the 3D scene: see render_quality.h).
#include <string>

#include "platform/core/component.h"
#include "platform/core/refs.h"
#include "platform/ui/ui.h"

namespace gw {

class Registry;

class QualitySetting : public NodeScript {
public:
    Ref<Text> label;                   // shows "Picture: High" / "Medium" / "Low"

    void start() override;
    // Steps to the next lower quality (low goes back to high) and stores it.
    void NextQuality();

private:
    void show();
};

void registerQualitySetting(Registry& registry);

} // namespace gw
