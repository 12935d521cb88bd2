/*
 * Cycles the stored picture quality and shows its name. The class keeps no value of its own:
 * stepping and showing both read the store through stored(), so the label follows what was really
 * saved.
 */
#include "frontend/quality_setting.h"

#include "platform/core/engine.h"
#include "platform/render/render_quality.h"

namespace gw {

namespace {
const char* qualityName(RenderQuality q) {
    switch (q) {
    case RenderQuality::Low: return "Low";
    case RenderQuality::Medium: return "Medium";
    // High leaves the switch for the final return, which also names a value outside the enum.
    case RenderQuality::High: break;
    }
    return "High";
}

RenderQuality stored(Engine& engine) {
    return qualityFromSetting(engine.store().getInt(kQualityKey, static_cast<int>(kDefaultQuality)));
}
} // namespace

void QualitySetting::start() { show(); }

void QualitySetting::NextQuality() {
    int now = static_cast<int>(stored(engine()));
    // Steps down and wraps at the bottom: 2 becomes 1, 1 becomes 0, and 0 goes back to 2.
    engine().store().setInt(kQualityKey, now == 0 ? 2 : now - 1);
    show();
}

void QualitySetting::show() {
    if (Text* t = label.get()) t->text = std::string("Picture: ") + qualityName(stored(engine()));
}

void registerQualitySetting(Registry& r) {
    r.add<QualitySetting>("QualitySetting").field("label", &QualitySetting::label).op("NextQuality", &QualitySetting::NextQuality);
}

} // namespace gw
