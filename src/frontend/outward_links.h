#pragma once
// Outward link addresses, settings of the build (CMake cache variables).
namespace gw::links {

const char* moreGames();       // the maker's listing of its games in the app store
const char* rateUs();          // this game's page in the app store
const char* menuPrivacy();     // privacy policy page opened from the main menu
const char* consentPrivacy();  // privacy policy page opened from the consent screen

} // namespace gw::links
