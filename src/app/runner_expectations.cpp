// The runner's expectations: each reads what the game shows and says whether it holds and what
// was found; the loop counts and reports the outcome.
#include "app/runner_script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "flow/game_mode.h"
#include "platform/ads/ad_service.h"
#include "platform/camera/camera_rig.h"
#include "platform/core/components.h"
#include "platform/core/settings_store.h"
#include "platform/ui/ui.h"

namespace gw::runner {

namespace {

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    // With equal sizes known, one index is valid for both strings in the loop. The casts there
    // matter because tolower is undefined for negative char values.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Angles a and b in degrees are the same direction within tol.
bool sameAngle(double a, double b, double tol) {
    // Whole turns are dropped and the shorter way round is taken: 359.99 and 0.01 differ by
    // 359.98, which leaves 0.02, and 725 against 5 leaves 0.
    double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d) <= tol;
}

// ---- settings values, live or on disk --------------------------------------------------------

struct StoredValue {
    enum class Kind { Absent, Int, Float } kind = Kind::Absent;
    int i = 0;
    float f = 0;
    std::string describe() const {
        switch (kind) {
        case Kind::Absent: return "absent";
        case Kind::Int: return "int " + std::to_string(i);
        case Kind::Float: return "float " + formatNumber(f);
        }
        return "?";
    }
};

StoredValue storedIn(const SettingsStore& store, const std::string& key) {
    StoredValue v;
    // Must come before the probing below: an absent key would give back both defaults, 0 and 1,
    // and pass for a float. An int key holding 7 answers 7 twice.
    if (!store.hasKey(key)) return v;
    // An int key gives its value whatever the default; a float key gives the default.
    if (store.getInt(key, 0) == store.getInt(key, 1)) {
        v.kind = StoredValue::Kind::Int;
        v.i = store.getInt(key, 0);
    } else {
        v.kind = StoredValue::Kind::Float;
        v.f = store.getFloat(key, 0);
    }
    return v;
}

StoredValue storedIn(const SettingsStore::Snapshot& snapshot, const std::string& key) {
    StoredValue v;
    // A snapshot keeps ints and floats in separate maps, so the kind is known without probing. A
    // key in neither map stays absent.
    if (auto it = snapshot.ints.find(key); it != snapshot.ints.end()) {
        v.kind = StoredValue::Kind::Int;
        v.i = it->second;
    } else if (auto ft = snapshot.floats.find(key); ft != snapshot.floats.end()) {
        v.kind = StoredValue::Kind::Float;
        v.f = ft->second;
    }
    return v;
}

// `... int KEY N`, `... float KEY X`, `... absent KEY` against a stored value.
Outcome compareStored(const Command& c, const StoredValue& v) {
    // The last word of the name picks the check, so "expect store int" and "expect disk int" are
    // both handled as "int".
    std::string kind = c.name.substr(c.name.rfind(' ') + 1);
    bool held = false;
    // The kind must match as well as the value: a stored int 3 does not satisfy `float KEY 3`. The
    // absent rows have no second argument, so args[1] is read only in the int and float branches.
    if (kind == "int") held = v.kind == StoredValue::Kind::Int && v.i == static_cast<int>(c.args[1].number);
    else if (kind == "float") held = v.kind == StoredValue::Kind::Float && std::fabs(v.f - c.args[1].number) <= kDefaultTolerance;
    else held = v.kind == StoredValue::Kind::Absent;
    return {held, v.describe()};
}

} // namespace

Outcome ScriptRun::expectScene(const Command& c) {
    requireProgram();
    return {equalsIgnoringCase(engine_.sceneName(), c.args[0].text), engine_.sceneName()};
}

Outcome ScriptRun::expectActive(const Command& c) {
    requireProgram();
    Node* n = lookup(c.args[0].text);
    // A missing node counts as inactive, so `expect active PATH false` also holds when there is no
    // such node. The state is that of the whole tree, so an inactive parent makes the node
    // inactive too.
    bool active = n && n->activeInTree();
    return {active == c.args[1].flag, formatBool(active)};
}

Outcome ScriptRun::expectExists(const Command& c) {
    requireProgram();
    bool exists = lookup(c.args[0].text) != nullptr;
    return {exists == c.args[1].flag, formatBool(exists)};
}

Outcome ScriptRun::expectField(const Command& c) {
    requireProgram();
    Member m = member(c.args[1]);
    field(m);   // an unknown field is a script error even when the node is missing
    Node* n = lookup(c.args[0].text);
    // Once the type and field are known to exist, a missing node or component is a failed
    // expectation and the script goes on.
    if (!n) return {false, "no node " + c.args[0].text};
    Component* comp = n->componentOfType(m.type);
    if (!comp) return {false, "no " + m.type + " on " + c.args[0].text};
    Json actual = readField(*comp, m);
    return {sameValue(actual, c.args[2].value, c.tolerance.value_or(kDefaultTolerance)), formatValue(actual)};
}

Outcome ScriptRun::expectText(const Command& c) {
    requireProgram();
    Node* n = lookup(c.args[0].text);
    if (!n) return {false, "no node " + c.args[0].text};
    auto* text = n->get<Text>();
    if (!text) return {false, "no Text on " + c.args[0].text};
    return {text->text == c.args[1].text, quote(text->text)};
}

Outcome ScriptRun::expectTag(const Command& c) {
    requireProgram();
    Node* n = lookup(c.args[0].text);
    if (!n) return {false, "no node " + c.args[0].text};
    return {n->tag() == c.args[1].text, quote(n->tag())};
}

Outcome ScriptRun::expectParent(const Command& c) {
    requireProgram();
    Node* n = lookup(c.args[0].text);
    if (!n) return {false, "no node " + c.args[0].text};
    // `null` holds for a node without a parent.
    return {sameNode(n->parent(), c.args[1]), nodeName(n->parent())};
}

Outcome ScriptRun::expectChildren(const Command& c) {
    requireProgram();
    Node* n = lookup(c.args[0].text);
    if (!n) return {false, "no node " + c.args[0].text};
    return {n->childCount() == static_cast<int>(c.args[1].number), std::to_string(n->childCount())};
}

Outcome ScriptRun::expectNamed(const Command& c) {
    requireProgram();
    int count = 0;
    // Counts over the whole scene, wherever the nodes sit; those already marked destroyed are left
    // out.
    engine_.forEachNode([&](Node& n) { if (!n.destroyed() && n.name() == c.args[0].text) ++count; });
    return {count == static_cast<int>(c.args[1].number), std::to_string(count)};
}

Outcome ScriptRun::expectVector(const Command& c) {
    requireProgram();
    Node* n = lookup(c.args[0].text);
    if (!n) return {false, "no node " + c.args[0].text};
    bool euler = c.name == "expect euler";
    // One handler for four rows, with scale as the remaining case. Position is the only one not
    // read in local terms.
    Vec3 actual = c.name == "expect position"       ? n->position()
                  : c.name == "expect local-position" ? n->localPosition()
                  : euler                             ? n->localEulerAngles()
                                                      : n->localScale();
    // The expected numbers are narrowed to float like the actual ones, so 0.1 in a script meets
    // 0.1f without a rounding gap.
    Vec3 expected = vec(c, 1);
    double tol = c.tolerance.value_or(kDefaultTolerance);
    bool held = true;
    // Angles are compared axis by axis, not as rotations: 0 180 0 does not match 180 0 180, though
    // both turn a node the same way.
    for (int i = 0; i < 3; ++i)
        held = held && (euler ? sameAngle(actual[i], expected[i], tol) : std::fabs(actual[i] - expected[i]) <= tol);
    return {held, formatVec(actual)};
}

Outcome ScriptRun::expectStore(const Command& c) {
    requireProgram();
    return compareStored(c, storedIn(engine_.store(), c.args[0].text));
}

Outcome ScriptRun::expectDisk(const Command& c) {
    // The folder of the next start; a fresh one not made yet is empty.
    SettingsStore::Snapshot empty;
    // Needs no running program. It reads the file rather than the live store, so a change the game
    // has not flushed yet does not show here.
    if (!dataDir_) return compareStored(c, storedIn(empty, c.args[0].text));
    fs::path dir = *dataDir_;
    std::string error;
    auto snapshot = SettingsStore::readFile(dir / "settings.json", &error);
    // An unreadable file fails the expectation, the absent form included, instead of ending the
    // script.
    if (!snapshot) return {false, "an unreadable settings file (" + error + ")"};
    return compareStored(c, storedIn(*snapshot, c.args[0].text));
}

Outcome ScriptRun::expectLog(const Command& c) {
    requireProgram();
    const auto& lines = engine_.log().lines();
    // Each match moves the cursor past its line, so successive expectations check order. With
    // lines A, B, A, expecting B leaves the cursor at 2 and expecting A then matches the third
    // line; expecting B again fails. A failed search leaves the cursor where it was.
    for (size_t i = logCursor_; i < lines.size(); ++i)
        if (lines[i] == c.args[0].text) {
            logCursor_ = i + 1;
            return {true, ""};
        }
    return {false, "no such line"};
}

Outcome ScriptRun::expectLogCount(const Command& c) {
    requireProgram();
    int count = 0;
    // Counts over the whole log, whatever earlier `expect log` commands have consumed.
    for (auto& line : engine_.log().lines()) count += line == c.args[0].text;
    return {count == static_cast<int>(c.args[1].number), std::to_string(count)};
}

Outcome ScriptRun::expectNoLog(const Command& c) {
    requireProgram();
    const auto& lines = engine_.log().lines();
    // Looks only at lines after the last one matched by `expect log`, and does not move the
    // cursor. The reported number counts from 1 over the whole log.
    for (size_t i = logCursor_; i < lines.size(); ++i)
        if (lines[i] == c.args[0].text) return {false, "it as log line " + std::to_string(i + 1)};
    return {true, ""};
}

Outcome ScriptRun::expectTimescale(const Command& c) {
    requireProgram();
    return {std::fabs(engine_.timeScale() - c.args[0].number) <= kDefaultTolerance, formatNumber(engine_.timeScale())};
}

Outcome ScriptRun::expectMode(const Command& c) {
    requireProgram();
    // The mode is a static of GameMode, not state held by this engine.
    return {GameMode::mode == static_cast<int>(c.args[0].number), std::to_string(GameMode::mode)};
}

Outcome ScriptRun::expectTime(const Command& c) {
    requireProgram();
    double tol = c.tolerance.value_or(kDefaultTolerance);
    return {std::fabs(engine_.time() - c.args[0].number) <= tol, formatNumber(engine_.time())};
}

Outcome ScriptRun::expectAudioPaused(const Command& c) {
    requireProgram();
    return {engine_.audioPaused() == c.args[0].flag, formatBool(engine_.audioPaused())};
}

Outcome ScriptRun::expectSky(const Command& c) {
    requireProgram();
    return {engine_.sky() == c.args[0].text, quote(engine_.sky())};
}

Outcome ScriptRun::expectAds(const Command& c) {
    requireProgram();
    // A misspelt operation ends the script instead of being compared as a count.
    if (!Ads::isOperation(c.args[0].text)) throw ScriptError("unknown ad operation '" + c.args[0].text + "'");
    int calls = engine_.system<Ads>().calls(c.args[0].text);
    return {calls == static_cast<int>(c.args[1].number), std::to_string(calls)};
}

Outcome ScriptRun::expectLinks(const Command& c) {
    requireProgram();
    int links = static_cast<int>(engine_.links().size());
    return {links == static_cast<int>(c.args[0].number), std::to_string(links)};
}

Outcome ScriptRun::expectQuit(const Command& c) {
    requireProgram();
    return {engine_.quitRequested() == c.args[0].flag, formatBool(engine_.quitRequested())};
}

Outcome ScriptRun::expectRigTarget(const Command& c) {
    requireProgram();
    bool anchor = c.name == "expect anchor";
    bool found = false;
    Node* target = nullptr;
    engine_.forEachNode([&](Node& n) {
        // The visit is not stopped from in here, so once a rig is found the remaining nodes are
        // skipped and the first rig visited decides.
        if (found) return;
        if (anchor) {
            if (auto* rig = n.get<CameraRig>()) { found = true; target = rig->anchor.get(); }
        } else if (auto* rig = n.get<FreeLookRig>()) {
            found = true;
            target = rig->target.get();
        }
    });
    // A scene without the rig fails even when `null` is expected; null means a rig that has no
    // target.
    if (!found) return {false, anchor ? "no CameraRig" : "no FreeLookRig"};
    return {sameNode(target, c.args[0]), nodeName(target)};
}

} // namespace gw::runner
