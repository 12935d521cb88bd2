// The page's read-only automation interface (window.groundwork in page.js) and its hidden-page
// notice. Each function takes the running session's address, which the page got at start, and
// returns JSON text the caller frees.
#ifdef __EMSCRIPTEN__
#include <cstdlib>
#include <cstring>
#include <string>

#include <emscripten.h>

#include "platform/core/registry.h"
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
    return node && node->activeInHierarchy() ? node : nullptr;
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* gw_page_scene(gw::PlaySession* session) {
    return json(session->engine().sceneName());
}

// A UI node's rectangle in drawable pixels, top-left origin: {x, y, w, h}; null when the node is
// missing, inactive or has no Rect.
EMSCRIPTEN_KEEPALIVE char* gw_page_rect(gw::PlaySession* session, const char* path) {
    gw::Node* node = activeNode(session, path);
    gw::Rect* rect = node ? node->get<gw::Rect>() : nullptr;
    if (!rect) return json(nullptr);
    gw::ScreenSpace screen = session->screen();
    gw::Vec2 min = rect->canvasMin() * screen.scale, size = rect->size * screen.scale;
    return json({{"x", min.x}, {"y", screen.height - min.y - size.y}, {"w", size.x}, {"h", size.y}});
}

// A node's world position [x, y, z]; null when missing.
EMSCRIPTEN_KEEPALIVE char* gw_page_position(gw::PlaySession* session, const char* path) {
    gw::Node* node = session->engine().find(path);
    if (!node) return json(nullptr);
    gw::Vec3 p = node->position();
    return json(gw::Json::array({p.x, p.y, p.z}));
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

EMSCRIPTEN_KEEPALIVE void gw_page_hidden(gw::PlaySession* session, int hidden) {
    session->setHidden(hidden != 0);
}

} // extern "C"
#endif
