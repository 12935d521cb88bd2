/*
 * Keeps three things in agreement: the stored volumes, the two sliders and the volumes of the
 * audio sources. start fills the sliders and sources from the store. From then on update copies
 * the sliders to the sources, so moving one is a preview, and SaveSettings writes the slider
 * values back. Resetting goes the other way, from the store to the sliders.
 */
#include "frontend/settings.h"

#include "flow/node_switch.h"
#include "platform/ads/ad_service.h"
#include "platform/core/engine.h"

namespace gw {

namespace {
constexpr const char* kFirstKey = "First";
constexpr const char* kMusicKey = "bgMusic";
constexpr const char* kSoundKey = "Sound";
constexpr float kFullVolume = 1.0f;
} // namespace

void Settings::start() {
    // Must come before the volumes are applied, since applyVolumes reaches only the sources in
    // this list and bgSource.
    gatherSounds();
    SettingsStore& store = engine().store();
    // The marker separates a first run from a player who chose silence: a saved volume of 0 is
    // kept on later starts.
    if (store.getInt(kFirstKey, 0) == 0) {
        store.setInt(kFirstKey, 1);
        store.setFloat(kMusicKey, kFullVolume);
        store.setFloat(kSoundKey, kFullVolume);
    }
    // If the sliders kept their authored values, the next update would overwrite the stored
    // volumes on the sources.
    slidersFromStore();
    applyStoredVolumes();
}

void Settings::update() {
    Slider* music = bgMusic.get();
    Slider* sound = Sound.get();
    // Both sliders are needed; with one missing, the volumes last applied from the store stay in
    // force.
    if (!music || !sound) return;
    applyVolumes(sound->value, music->value);
}

void Settings::gatherSounds() {
    // Drops entries authored in the scene or left from an earlier call, so no source is listed
    // twice.
    sounds.clear();
    for (AudioSource* a : engine().findAll<AudioSource>()) sounds.push_back(Ref<AudioSource>(a));
}

void Settings::slidersFromStore() {
    SettingsStore& store = engine().store();
    if (Slider* s = bgMusic.get()) s->setValue(store.getFloat(kMusicKey, 0));
    if (Slider* s = Sound.get()) s->setValue(store.getFloat(kSoundKey, 0));
}

// Every sound first, then the music player, which is normally one of them and ends at its own volume.
void Settings::applyVolumes(float soundVolume, float musicVolume) {
    for (auto& s : sounds)
        if (AudioSource* a = s.get()) a->volume = soundVolume;
    if (AudioSource* a = bgSource.get()) a->volume = musicVolume;
}

void Settings::applyStoredVolumes() {
    SettingsStore& store = engine().store();
    applyVolumes(store.getFloat(kSoundKey, 0), store.getFloat(kMusicKey, 0));
}

void Settings::SaveSettings() {
    SettingsStore& store = engine().store();
    // A missing slider leaves its stored volume untouched.
    if (Slider* s = bgMusic.get()) store.setFloat(kMusicKey, s->value);
    if (Slider* s = Sound.get()) store.setFloat(kSoundKey, s->value);
    applyStoredVolumes();
}

void Settings::ResetSettings() {
    SettingsStore& store = engine().store();
    store.setFloat(kMusicKey, kFullVolume);
    store.setFloat(kSoundKey, kFullVolume);
    // Without this the sliders would keep their old positions and update would bring the old
    // volumes back.
    slidersFromStore();
    applyStoredVolumes();
}

void Settings::CloseSettings() {
    setActive(settingsPanel, false);
    setActive(menuPanel, true);
    // Closing also saves, so there is no way to leave through this handler and discard moved
    // sliders.
    SaveSettings();
    engine().setTimeScale(1);
    engine().system<Ads>().hideBottomLeftBanner();
}

void registerSettings(Registry& r) {
    r.add<Settings>("Settings")
        .field("menuPanel", &Settings::menuPanel)
        .field("settingsPanel", &Settings::settingsPanel)
        .field("bgMusic", &Settings::bgMusic)
        .field("Sound", &Settings::Sound)
        .field("bgSource", &Settings::bgSource)
        .field("sounds", &Settings::sounds)
        .op("SaveSettings", &Settings::SaveSettings)
        .op("ResetSettings", &Settings::ResetSettings)
        .op("CloseSettings", &Settings::CloseSettings);
}

} // namespace gw
