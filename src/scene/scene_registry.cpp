/*
 * Gathers the registration of the scene scripts into one call, which runs each script's own
 * function once on the same registry. Those functions tie a type to its string name and expose
 * what it offers: registerTutorial adds fields and two operations, while registerPonit adds a
 * single field. The list is written by hand, so a new scene script needs both its header included
 * here and its call added below.
 */
#include "scene/scene_registry.h"

#include "platform/core/registry.h"
#include "scene/animat_objects.h"
#include "scene/camera_rotate_around.h"
#include "scene/change_animation.h"
#include "scene/dig_water.h"
#include "scene/draggable.h"
#include "scene/drop_zone.h"
#include "scene/first_level.h"
#include "scene/follow_way_points.h"
#include "scene/generic_parking.h"
#include "scene/move_ofset.h"
#include "scene/moving_textures.h"
#include "scene/ondisable.h"
#include "scene/onenable.h"
#include "scene/onstart.h"
#include "scene/pick_objects.h"
#include "scene/pickup_box.h"
#include "scene/ponit.h"
#include "scene/random_touch.h"
#include "scene/rotate.h"
#include "scene/rotator.h"
#include "scene/sand_particles.h"
#include "scene/scratcher_logic.h"
#include "scene/stone_thrower.h"
#include "scene/tutorial.h"
#include "scene/water_flow.h"
#include "scene/way_points.h"
#include "scene/wheel_mover.h"

namespace gw {

void registerSceneScripts(Registry& r) {
    registerFirstLevel(r);
    registerTutorial(r);
    registerDraggable(r);
    registerDropZone(r);
    // Besides adding the type, this hooks a program-start reset of the counter the boxes share.
    registerPickupBox(r);
    registerSandParticles(r);
    registerDigWater(r);
    registerWaterFlow(r);
    registerScratcherLogic(r);
    registerStoneThrower(r);
    registerPickObjects(r);
    registerGenericParking(r);
    registerAnimatObjects(r);
    registerWayPoints(r);
    registerFollowWayPoints(r);
    registerMovingTextures(r);
    registerMoveOfset(r);
    registerWheelMover(r);
    registerRotator(r);
    registerRotate(r);
    registerCameraRotateAround(r);
    registerRandomTouch(r);
    registerOnstart(r);
    registerOnenable(r);
    registerOndisable(r);
    registerChangeAnimation(r);
    registerPonit(r);
}

} // namespace gw
