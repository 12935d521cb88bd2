/*
 * Counts reported items and animates the bar towards the new share. The tween's update callback
 * does the rest: it rewrites the text from the moving fill, tests for completion and then either
 * switches the controls off or schedules WaitInComplete. Without a fill image Progress stops
 * before the tween, so the count rises but completion is not tested.
 */
#include "flow/progress_bar.h"

#include <string>

#include "flow/game_manager.h"
#include "flow/node_switch.h"
#include "flow/preferences.h"
#include "platform/core/engine.h"
#include "platform/ui/ui_tweens.h"
#include "platform/core/text_format.h"

namespace gw {

namespace {
constexpr int kFreePlayLevel = 11;
constexpr float kFillSeconds = 2;
constexpr double kCompleteDelay = 2;
} // namespace

void ProgressBar::start() {
    percentage = 0;
    currCount = 0;
    if (Text* t = progressCount.get()) t->text = formatGeneral(0) + "%";
    if (Image* img = fillImage.get()) img->setFill(0);
}

std::string ProgressBar::validate() const {
    // An empty result means the setting is valid. Progress divides by this total, so zero has to
    // be refused.
    return totalObjects > 0 ? std::string() : "totalObjects must be above 0, got " + std::to_string(totalObjects);
}

void ProgressBar::Progress(int completeValue) {
    ++currCount;
    // The casts keep the division fractional: 3 of 4 gives 75, where whole numbers would give 0.
    percentage = static_cast<float>(currCount) / static_cast<float>(totalObjects) * 100.0f;
    if (Text* t = progressCount.get()) t->text = formatGeneral(percentage);
    Image* img = fillImage.get();
    if (!img) return;
    // The callback holds a Ref and checks it, because the script may be gone while the tween still
    // runs.
    Ref<ProgressBar> self(this);
    tweenFill(*img, percentage / 100.0f, kFillSeconds).onUpdate([self, completeValue] {
        if (ProgressBar* bar = self.get()) bar->onFillUpdate(completeValue);
    });
}

void ProgressBar::onFillUpdate(int completeValue) {
    // The text follows the animated fill, cut to a whole number: a fill of 0.756 shows 75%.
    if (Text* t = progressCount.get())
        if (Image* img = fillImage.get()) t->text = std::to_string(truncateToInt(img->fill * 100.0f)) + "%";
    // This compares the counted percentage, not the visible fill, so with 4 of 4 reported it
    // passes while the bar is still moving.
    if (percentage < static_cast<float>(completeValue)) return;
    if (Preferences::Instance().Level() == kFreePlayLevel) {
        setActive(allControls, false);
        setActive(craneConstrols, false);
    } else {
        invoke("WaitInComplete", kCompleteDelay);
    }
}

void ProgressBar::WaitInComplete() {
    if (auto* manager = engine().findScript<GameManager>()) manager->LevelComplete();
}

void registerProgressBar(Registry& r) {
    r.add<ProgressBar>("ProgressBar")
        .field("allControls", &ProgressBar::allControls)
        .field("craneConstrols", &ProgressBar::craneConstrols)
        .field("progressCount", &ProgressBar::progressCount)
        .field("fillImage", &ProgressBar::fillImage)
        .field("totalObjects", &ProgressBar::totalObjects)
        .field("percentage", &ProgressBar::percentage)
        .field("currCount", &ProgressBar::currCount)
        .op("Progress", &ProgressBar::Progress)
        .op("WaitInComplete", &ProgressBar::WaitInComplete);
}

} // namespace gw
