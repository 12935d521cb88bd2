/*
 * Turns key and gamepad state into named engine axes and presses on hold buttons. The setters just
 * record what is down; apply does the work and expects to run each frame. It refreshes the list of
 * bound controls, sums the devices into one value per axis, writes those values, and then presses
 * or releases hold buttons whose key changed. What was written and pressed last time is
 * remembered, so that letting go is passed on once.
 */
#include "platform/input/device_axes.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/input/pointer_input.h"
#include "platform/ui/ui.h"

namespace gw {

namespace {

// The minus key counts -1 on its axis and the plus key +1.
struct KeyPair { const char* minus; const char* plus; };
// Per operating stick: x keys, then y keys.
const KeyPair kStickKeys[][2] = {{{"j", "l"}, {"k", "i"}}, {{"f", "h"}, {"g", "t"}}, {{"z", "c"}, {"q", "e"}}};
// Must equal the number of rows in kStickKeys, as it bounds the index into them.
constexpr int kStickKeySets = 3;
// Labels for the help text, in the same order as kHoldPadButtons.
const char* const kHoldPad[] = {"A", "B", "X", "Y"};
constexpr PadButton kHoldPadButtons[] = {PadButton::A, PadButton::B, PadButton::X, PadButton::Y};

std::string upper(std::string s) {
    // toupper is undefined for negative values, which a plain char can hold, hence the unsigned
    // cast.
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// With a zone of 0.2, a length of 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5 in the same direction. A
// zone of 1 returns zero before the division by 1 - zone.
Vec2 radialDeadZone(Vec2 v, float zone) {
    float len = glm::length(v);
    if (len > 1.f) { v /= len; len = 1.f; }
    if (len <= zone || len == 0.f) return Vec2(0.f);
    return v * ((len - zone) / (1.f - zone) / len);
}

void DeviceAxes::setKey(const std::string& key, bool down) {
    if (down) keys_.insert(key);
    else keys_.erase(key);
}

void DeviceAxes::setPadAxis(PadAxis axis, float value) { padAxes_[axis] = std::clamp(value, -1.f, 1.f); }

void DeviceAxes::setPadButton(PadButton button, bool down) {
    if (down) padButtons_.insert(button);
    else padButtons_.erase(button);
}

// Clears device state but leaves written_ and pressedHolds_, from which the next apply knows which
// axes to zero and which controls to release.
void DeviceAxes::releaseAll() {
    keys_.clear();
    padAxes_.clear();
    padButtons_.clear();
}

void DeviceAxes::bind(Engine& engine) {
    std::vector<StickBinding> sticks;
    std::vector<HoldBinding> holds;
    engine.forEachNode([&](Node& n) {
        if (!n.activeInTree()) return;
        if (auto* s = n.get<Stick>(); s && s->enabled()) {
            // A driving stick is left out, since the driving keys and the left pad stick already
            // feed its axes, so it uses up no key set.
            bool drives = s->axisX == "Steer" || s->axisY == "Throttle";
            if (!drives) sticks.push_back({s->axisX, s->axisY});
        }
        if (auto* h = n.get<HoldButton>(); h && h->enabled()) holds.push_back({NodeRef(&n), h->axis});
    });
    bool same = sticks.size() == sticks_.size() && holds.size() == holds_.size();
    for (size_t i = 0; same && i < sticks.size(); ++i)
        same = sticks[i].axisX == sticks_[i].axisX && sticks[i].axisY == sticks_[i].axisY;
    for (size_t i = 0; same && i < holds.size(); ++i) same = holds[i].node == holds_[i].node;
    if (same) return;
    sticks_ = std::move(sticks);
    holds_ = std::move(holds);
    // Indices refer to the old list. A key still down therefore counts as a new press on the new
    // list within the same apply.
    pressedHolds_.clear();
}

std::map<std::string, float> DeviceAxes::deviceValues() const {
    std::map<std::string, float> v;
    auto add = [&v](const std::string& axis, float x) {
        // Clamped at each addition: W with Up gives 2, held to 1, and a pad stick at -0.5 then
        // brings it to 0.5. Zero input adds no entry, which is how apply sees that an axis was let
        // go.
        if (!axis.empty() && x != 0.f) v[axis] = std::clamp(v[axis] + x, -1.f, 1.f);
    };
    auto pad = [this](PadAxis a) { auto it = padAxes_.find(a); return it == padAxes_.end() ? 0.f : it->second; };
    auto key = [this](const char* minus, const char* plus) {
        return (held(plus) ? 1.f : 0.f) - (held(minus) ? 1.f : 0.f);
    };
    add("Throttle", key("s", "w") + key("down", "up"));
    add("Steer", key("a", "d") + key("left", "right"));
    Vec2 left = radialDeadZone(Vec2(pad(PadAxis::LeftX), pad(PadAxis::LeftY)), kPadDeadZone);
    add("Steer", left.x);
    add("Throttle", left.y);
    // Sticks past the third get no keys.
    for (size_t i = 0; i < sticks_.size() && i < kStickKeySets; ++i) {
        add(sticks_[i].axisX, key(kStickKeys[i][0].minus, kStickKeys[i][0].plus));
        add(sticks_[i].axisY, key(kStickKeys[i][1].minus, kStickKeys[i][1].plus));
    }
    if (!sticks_.empty()) {
        Vec2 right = radialDeadZone(Vec2(pad(PadAxis::RightX), pad(PadAxis::RightY)), kPadDeadZone);
        add(sticks_[0].axisX, right.x);
        add(sticks_[0].axisY, right.y);
    }
    if (sticks_.size() > 1) {
        auto button = [this](PadButton b) { return padButtons_.count(b) ? 1.f : 0.f; };
        add(sticks_[1].axisX, button(PadButton::DpadRight) - button(PadButton::DpadLeft));
        add(sticks_[1].axisY, button(PadButton::DpadUp) - button(PadButton::DpadDown));
    }
    return v;
}

void DeviceAxes::apply(Engine& engine, PointerInput& pointer) {
    // Comes first, because the values and the hold loop below both read the lists it fills.
    bind(engine);
    std::map<std::string, float> now = deviceValues();
    // An axis written last time but absent now gets one 0; after that it is left to the on-screen
    // controls.
    for (auto& [axis, value] : written_)
        if (!now.count(axis)) engine.setAxis(axis, 0);
    for (auto& [axis, value] : now) engine.setAxis(axis, value);
    written_ = std::move(now);

    for (size_t i = 0; i < holds_.size(); ++i) {
        int index = static_cast<int>(i);
        // The first control answers to key 1 or pad A, the fifth to key 5 alone. The test i < 4
        // also guards the button table.
        bool down = (i < 9 && held(std::to_string(i + 1))) || (i < 4 && padButtons_.count(kHoldPadButtons[i]));
        bool was = pressedHolds_.count(index) > 0;
        Node* node = holds_[i].node.get();
        // Acts on changes, so a key held over many frames presses once.
        if (down == was) continue;
        if (down) pressedHolds_.insert(index);
        else pressedHolds_.erase(index);
        // A press earlier in this loop can run scripts that deactivate this control.
        if (node && node->activeInTree()) {
            if (down) pointer.press(*node);
            else pointer.release(*node);
        }
    }
}

std::vector<std::string> DeviceAxes::helpLines() const {
    std::vector<std::string> lines{"W / S  or  Up / Down    Throttle", "A / D  or  Left / Right    Steer"};
    for (size_t i = 0; i < sticks_.size() && i < kStickKeySets; ++i) {
        if (!sticks_[i].axisX.empty())
            lines.push_back(upper(kStickKeys[i][0].minus) + " / " + upper(kStickKeys[i][0].plus) + "    " + sticks_[i].axisX);
        // The plus key is named first here, so up comes before down, as in "I / K".
        if (!sticks_[i].axisY.empty())
            lines.push_back(upper(kStickKeys[i][1].plus) + " / " + upper(kStickKeys[i][1].minus) + "    " + sticks_[i].axisY);
    }
    for (size_t i = 0; i < holds_.size() && i < 9; ++i) {
        std::string pad = i < 4 ? std::string("  (pad ") + kHoldPad[i] + ")" : "";
        // Without an axis the node's name is shown, or nothing if the node is gone.
        std::string name = holds_[i].axis.empty() ? (holds_[i].node ? holds_[i].node->name() : "") : holds_[i].axis;
        lines.push_back(std::to_string(i + 1) + pad + "    hold " + name);
    }
    lines.push_back("Pad: left stick drives, right stick and d-pad operate");
    return lines;
}

} // namespace gw
