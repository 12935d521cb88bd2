#include "frontend/outward_links.h"

#ifndef GW_LINK_MORE_GAMES
#define GW_LINK_MORE_GAMES "https://groundwork.example/games"
#endif
#ifndef GW_LINK_RATE_US
#define GW_LINK_RATE_US "https://groundwork.example/store/groundwork"
#endif
#ifndef GW_LINK_MENU_PRIVACY
#define GW_LINK_MENU_PRIVACY "https://groundwork.example/privacy"
#endif
#ifndef GW_LINK_CONSENT_PRIVACY
#define GW_LINK_CONSENT_PRIVACY "https://groundwork.example/privacy/consent"
#endif

namespace gw::links {

const char* moreGames() { return GW_LINK_MORE_GAMES; }
const char* rateUs() { return GW_LINK_RATE_US; }
const char* menuPrivacy() { return GW_LINK_MENU_PRIVACY; }
const char* consentPrivacy() { return GW_LINK_CONSENT_PRIVACY; }

} // namespace gw::links
