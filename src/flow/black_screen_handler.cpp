/*
 * Chains two alpha tweens on the game manager's black image, with the authored action lists run
 * between the steps. blackscrren() starts the first tween, whose completion calls fadeBack() to
 * start the second. With the default times Middle runs about 2 seconds after the start and `after`
 * at about 4.
 */
#include "flow/black_screen_handler.h"

#include "platform/core/engine.h"
#include "platform/ui/ui_tweens.h"

namespace gw {

void BlackScreenHandler::start() {
    // Must precede the fade, which reaches the image through gm.
    if (auto* manager = engine().findScript<GameManager>()) gm = Ref<GameManager>(manager);
    if (allowstart) blackscrren();
}

void BlackScreenHandler::blackscrren() {
    GameManager* manager = gm.get();
    Image* img = manager ? manager->blkScreen.get() : nullptr;
    // Without an image the sequence ends here and none of the action lists run.
    if (!img) return;
    tweenAlpha(*img, 0, 0).setEase(Ease::Linear);
    before.invoke(engine());
    img->node().setActive(true);
    Ref<BlackScreenHandler> self(this);
    tweenAlpha(*img, 1, speed).setDelay(beforeDelay).setEase(Ease::Linear).onComplete([self] {
        if (BlackScreenHandler* h = self.get()) h->fadeBack();
    });
}

void BlackScreenHandler::fadeBack() {
    Middle.invoke(engine());
    // The image is looked up again because time has passed and the Middle actions have just run.
    GameManager* manager = gm.get();
    Image* img = manager ? manager->blkScreen.get() : nullptr;
    if (!img) return;
    Ref<BlackScreenHandler> self(this);
    Ref<Image> image(img);
    // The image is held separately so that it is hidden even if this handler is gone by then.
    tweenAlpha(*img, 0, speed).setDelay(delaytime).setEase(Ease::Linear).onComplete([self, image] {
        if (Image* i = image.get()) i->node().setActive(false);
        if (BlackScreenHandler* h = self.get()) h->after.invoke(h->engine());
    });
}

void registerBlackScreenHandler(Registry& r) {
    r.add<BlackScreenHandler>("BlackScreenHandler")
        .field("before", &BlackScreenHandler::before)
        .field("Middle", &BlackScreenHandler::Middle)
        .field("after", &BlackScreenHandler::after)
        .field("gm", &BlackScreenHandler::gm)
        .field("delaytime", &BlackScreenHandler::delaytime)
        .field("speed", &BlackScreenHandler::speed)
        .field("beforeDelay", &BlackScreenHandler::beforeDelay)
        .field("allowstart", &BlackScreenHandler::allowstart)
        .op("blackscrren", &BlackScreenHandler::blackscrren);
}

} // namespace gw
