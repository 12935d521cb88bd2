// The page's read-only automation interface (window.groundwork in page.js) and its hidden-page
// notice. Each function takes the running session's address, which the page got at start, and
// returns JSON text the caller frees.
#ifdef __EMSCRIPTEN__
#include <cstdlib>
#include <cstring>
#include <string>

#include <emscripten.h>

#include "platform/ads/house_ads.h"
#include "platform/core/components.h"
#include "platform/core/registry.h"
#include "platform/physics/physics_components.h"
#include "platform/ui/ui.h"
#include "platform/window/play_session.h"

namespace {

char* text(const std::string& s) {
    char* out = static_cast<char*>(std::malloc(s.size() + 1));
    if (out) std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

char* json(const gw::Json& j) { return text(j.dump()); }

gw::Node* activeNode(gw::PlaySession* session, const char* path) {
    gw::Node* node = session->engine().find(path);
    return node && node->activeInTree() ? node : nullptr;
}

char* pixelRect(const gw::ScreenSpace& screen, gw::Vec2 canvasMin, gw::Vec2 canvasSize) {
    gw::Vec2 min = canvasMin * screen.scale, size = canvasSize * screen.scale;
    return json({{"x", min.x}, {"y", screen.height - min.y - size.y}, {"w", size.x}, {"h", size.y}});
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* gw_page_scene(gw::PlaySession* session) {
    return json(session->engine().sceneName());
}

// A UI node's rectangle in drawable pixels, top-left origin: {x, y, w, h}; null when the node is
// missing, inactive or has no Rect. "#ad-close": the full-screen ad card's close button, once shown.
EMSCRIPTEN_KEEPALIVE char* gw_page_rect(gw::PlaySession* session, const char* path) {
    gw::ScreenSpace screen = session->screen();
    if (std::strcmp(path, "#ad-close") == 0) {
        if (!session->ads().closeButtonShown()) return json(nullptr);
        gw::CardRect r = gw::HouseAds::closeButtonRect(screen.canvasSize());
        return pixelRect(screen, r.min, r.size);
    }
    gw::Node* node = activeNode(session, path);
    gw::Rect* rect = node ? node->get<gw::Rect>() : nullptr;
    if (!rect) return json(nullptr);
    return pixelRect(screen, rect->canvasMin(), rect->size);
}

// A node's world position [x, y, z]; null when missing.
EMSCRIPTEN_KEEPALIVE char* gw_page_position(gw::PlaySession* session, const char* path) {
    gw::Node* node = session->engine().find(path);
    if (!node) return json(nullptr);
    gw::Vec3 p = node->position();
    return json(gw::Json::array({p.x, p.y, p.z}));
}

// Whether a node is active in the tree (itself and every parent); null when missing.
EMSCRIPTEN_KEEPALIVE char* gw_page_active(gw::PlaySession* session, const char* path) {
    gw::Node* node = session->engine().find(path);
    return node ? json(node->activeInTree()) : json(nullptr);
}

// What the scene holds now: meshes (enabled mesh renderers on active nodes, a draw each besides
// the sky, the shadow pass and the particles) and bodies (on active nodes, in the physics world).
EMSCRIPTEN_KEEPALIVE char* gw_page_counts(gw::PlaySession* session) {
    gw::Engine& engine = session->engine();
    int meshes = 0, bodies = 0;
    for (gw::MeshRenderer* m : engine.findAll<gw::MeshRenderer>())
        if (m->enabled()) ++meshes;
    for (gw::Body* b : engine.findAll<gw::Body>())
        if (b->enabled() && b->handle != 0u) ++bodies;
    return json({{"meshes", meshes}, {"bodies", bodies}});
}

// A component's field ("Type.field", or "Type.enabled"), as a scenario's expect field reads it;
// null when the node, the component or the field is missing.
EMSCRIPTEN_KEEPALIVE char* gw_page_read(gw::PlaySession* session, const char* path, const char* member) {
    std::string m = member;
    auto dot = m.find('.');
    gw::Node* node = session->engine().find(path);
    if (!node || dot == std::string::npos) return json(nullptr);
    std::string type = m.substr(0, dot), name = m.substr(dot + 1);
    gw::Component* component = node->componentOfType(type);
    const gw::TypeInfo* info = session->engine().registry().find(type);
    if (!component || !info) return json(nullptr);
    if (const gw::FieldInfo* field = info->field(name)) return json(field->get(*component));
    if (name == "enabled") return json(component->enabled());
    return json(nullptr);
}

// Game time (scaled; it stands still while the game is paused) and unscaled time, seconds.
EMSCRIPTEN_KEEPALIVE char* gw_page_time(gw::PlaySession* session) {
    return json({{"game", session->engine().time()}, {"unscaled", session->engine().unscaledTime()}});
}

EMSCRIPTEN_KEEPALIVE void gw_page_hidden(gw::PlaySession* session, int hidden) {
    session->setHidden(hidden != 0);
}

} // extern "C"
#endif
