#pragma once
// The audio settings panel: a background-music slider and a slider for every other sound, with
// save, reset and close. It owns the stored volumes "bgMusic" and "Sound" (floats in [0, 1]),
// written as 1 on the first run; moved sliders are heard at once, before anything is stored.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/components.h"
#include "platform/core/refs.h"
#include "platform/ui/ui.h"

namespace gw {

class Registry;

class Settings : public NodeScript {
public:
    NodeRef menuPanel;                 // shown again when the settings close
    NodeRef settingsPanel;             // the settings panel itself
    Ref<Slider> bgMusic;               // background-music volume
    Ref<Slider> Sound;                 // volume of every other sound
    Ref<AudioSource> bgSource;         // the background-music player
    std::vector<Ref<AudioSource>> sounds;   // audio sources of the active nodes at the first frame

    void start() override;
    void update() override;

    void SaveSettings();
    void ResetSettings();
    void CloseSettings();

private:
    void gatherSounds();
    void slidersFromStore();
    void applyVolumes(float soundVolume, float musicVolume);
    void applyStoredVolumes();
};

void registerSettings(Registry& registry);

} // namespace gw
