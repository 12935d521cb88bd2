/*
 * Registers the engine's components by name, with the fields, state and operations that can be
 * reached through those names, and keeps each particle effect on the engine's tracked list between
 * its enable and disable hooks.
 */
#include "platform/core/components.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace gw {

// Neither emitting nor enabled() counts here, only the flag and an active node.
bool Particles::isPlaying() const { return playing && node().activeInTree(); }
// The engine lists plain pointers, so onDisable must take this one out before the component is
// freed.
void Particles::onEnable() { engine().track(*this); }
void Particles::onDisable() { engine().untrack(*this); }


void registerEngineComponents(Registry& r) {
    // "enabled" goes through setEnabled, not a plain field, because a change must also advance
    // runVersion_ and run the enable or disable hook.
    r.add<MeshRenderer>("MeshRenderer")
        .field("mesh", &MeshRenderer::mesh)
        .field("material", &MeshRenderer::material)
        .field("color", &MeshRenderer::color)
        .field("texture", &MeshRenderer::texture)
        .property<bool>("enabled", [](const MeshRenderer& m) { return m.enabled(); }, [](MeshRenderer& m, const bool& v) { m.setEnabled(v); })
        .field("textureOffset", &MeshRenderer::textureOffset);
    // Calling Play on a disabled source sets the flag, but the reported isPlaying stays false
    // until the source is enabled on an active node.
    r.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .range(FieldRange::between(0, 1))
        .field("pitch", &AudioSource::pitch)
        .field("spatial", &AudioSource::spatial)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .property<bool>("enabled", [](const AudioSource& a) { return a.enabled(); }, [](AudioSource& a, const bool& v) { a.setEnabled(v); })
        .state("isPlaying", [](const AudioSource& a) { return Json(a.isPlaying && a.isActiveAndEnabled()); })
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
    r.add<AudioListener>("AudioListener")
        .property<bool>("enabled", [](const AudioListener& a) { return a.enabled(); }, [](AudioListener& a, const bool& v) { a.setEnabled(v); })
        .op("SetEnabled", &AudioListener::SetEnabled);
    // "playing" is the stored switch, "isPlaying" the result with the node's activity. Stop leaves
    // emitting as it was, while Play turns both on.
    r.add<Particles>("Particles")
        .field("preset", &Particles::preset)
        .field("emitting", &Particles::emitting)
        .field("playing", &Particles::playing)
        .field("collision", &Particles::collision)
        .state("isPlaying", [](const Particles& p) { return Json(p.isPlaying()); })
        .op("Play", &Particles::Play)
        .op("Stop", &Particles::Stop);
    r.add<Camera>("Camera").field("fov", &Camera::fov).range({0, 180, true});
}

} // namespace gw
