#include "frontend/outward_links.h"

// The addresses come from the build (CMakeLists.txt, GROUNDWORK_LINK_* cache variables).
#if !defined(GW_LINK_MORE_GAMES) || !defined(GW_LINK_RATE_US) || !defined(GW_LINK_MENU_PRIVACY) || \
    !defined(GW_LINK_CONSENT_PRIVACY)
#error "the outward link addresses are build settings: configure with CMake"
#endif

namespace gw::links {

const char* moreGames() { return GW_LINK_MORE_GAMES; }
const char* rateUs() { return GW_LINK_RATE_US; }
const char* menuPrivacy() { return GW_LINK_MENU_PRIVACY; }
const char* consentPrivacy() { return GW_LINK_CONSENT_PRIVACY; }

} // namespace gw::links
