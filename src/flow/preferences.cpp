/*
 * Holds the progress values in memory and mirrors them to the settings store. programStart has to
 * supply the store before the first Instance call, because creating the object is what loads it;
 * with no store, Load and Save return at once and the member defaults stand. The store is kept as
 * a plain pointer and is not owned here.
 */
#include "flow/preferences.h"

#include "platform/core/settings_store.h"

namespace gw {

std::unique_ptr<Preferences> Preferences::_instance;
SettingsStore* Preferences::store_ = nullptr;

void Preferences::programStart(SettingsStore& store) {
    // Dropping the object makes the next Instance call load from the new store. References
    // obtained from Instance before this must not be used again.
    _instance.reset();
    store_ = &store;
}

Preferences& Preferences::Instance() {
    if (!_instance) {
        _instance.reset(new Preferences());
        _instance->Load();
    }
    return *_instance;
}

// Keys in their fixed order of reading and writing.
void Preferences::Load() {
    if (!store_) return;
    _level = store_->getInt("level", 1);
    _levelTwo = store_->getInt("levelTwo", 1);
    _levelUnlock = store_->getInt("levelUnlock", 1);
    _levelUnlockTwo = store_->getInt("levelUnlockTwo", 1);
    _score = store_->getInt("score", 0);
    _rateUs = store_->getInt("rateUs", 1);
    _control = store_->getInt("control", 1);
    _SwordSelected = store_->getInt("swordSelected", 1);
    _Sword1Unlock = store_->getInt("sword1Unlock", 0);
    _Sword2Unlock = store_->getInt("sword2Unlock", 0);
}

void Preferences::Save() {
    if (!store_) return;
    store_->setInt("level", _level);
    store_->setInt("levelTwo", _levelTwo);
    store_->setInt("levelUnlock", _levelUnlock);
    store_->setInt("levelUnlockTwo", _levelUnlockTwo);
    store_->setInt("score", _score);
    store_->setInt("rateUs", _rateUs);
    store_->setInt("control", _control);
    store_->setInt("swordSelected", _SwordSelected);
    store_->setInt("sword1Unlock", _Sword1Unlock);
    store_->setInt("sword2Unlock", _Sword2Unlock);
    store_->flush();
}

void Preferences::Reset() {
    if (!store_) return;
    store_->deleteAll();
    store_->flush();
    // With the keys erased, each read falls back to its default, so the level returns to 1 and the
    // score to 0.
    Load();
}

} // namespace gw
