/*
 * Turns tweens written as names and JSON into running tweens on the engine's TweenManager. The
 * setters given to the registry check authored data as it is set and throw FieldError on a bad
 * value. Playing comes later: TweenAnimation::Play and ClipPlayer::Play both hand their property,
 * target value and timing to startPropertyTween, which looks the names up again and picks the
 * tween call. Checking and starting share propertyByName and isVectorProperty, so both have the
 * same idea of which names exist and how many numbers each takes.
 */
#include "platform/ui/authored_tweens.h"

#include <algorithm>
#include <map>
#include <optional>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_tweens.h"

namespace gw {

namespace {

// The properties an authored tween can name.
enum class TweenProperty { Position, LocalPosition, LocalX, LocalY, LocalZ, Euler, LocalEuler, RotationY, Scale, ScaleX, ScaleY, ScaleZ, Alpha, Fill };

// Names match exactly, case included. "active" is left out on purpose of this table's users: only
// clip steps know it, and they handle it before coming here.
std::optional<TweenProperty> propertyByName(const std::string& p) {
    static const std::map<std::string, TweenProperty> names = {
        {"position", TweenProperty::Position}, {"localPosition", TweenProperty::LocalPosition},
        {"localX", TweenProperty::LocalX}, {"localY", TweenProperty::LocalY}, {"localZ", TweenProperty::LocalZ},
        {"euler", TweenProperty::Euler}, {"localEuler", TweenProperty::LocalEuler}, {"rotationY", TweenProperty::RotationY},
        {"scale", TweenProperty::Scale}, {"scaleX", TweenProperty::ScaleX}, {"scaleY", TweenProperty::ScaleY},
        {"scaleZ", TweenProperty::ScaleZ}, {"alpha", TweenProperty::Alpha}, {"fill", TweenProperty::Fill}};
    auto it = names.find(p);
    if (it == names.end()) return std::nullopt;
    return it->second;
}

// Decides between three numbers and one, both when a value is checked and when it is started. A
// new vector property has to be listed here as well as in the name table and in the switch of
// startPropertyTween.
bool isVectorProperty(TweenProperty p) {
    return p == TweenProperty::Position || p == TweenProperty::LocalPosition || p == TweenProperty::Euler ||
           p == TweenProperty::LocalEuler || p == TweenProperty::Scale;
}

// The value a tween of the property goes to: three numbers for a vector property, else one
// number (also written as a list of one). Empty when it fits.
std::string checkTweenTarget(const std::string& property, const Json& to) {
    // Problems come back as text instead of being thrown, so that setClips can put the clip's name
    // in front of them.
    auto prop = propertyByName(property);
    if (!prop) return "unknown property '" + property + "'";
    if (isVectorProperty(*prop)) {
        if (!to.is_array() || to.size() != 3 || !std::all_of(to.begin(), to.end(), [](const Json& v) { return codec::asFloat(v).has_value(); }))
            return "'" + property + "' goes to [x, y, z], got " + codec::shown(to);
        return {};
    }
    // Only a list of exactly one is unwrapped: [0.5] reads as 0.5, while [1, 2] stays a list and
    // is not taken for its first number.
    const Json& one = to.is_array() && to.size() == 1 ? to[0] : to;
    if (!codec::asFloat(one)) return "'" + property + "' goes to one number, got " + codec::shown(to);
    return {};
}

// A seconds value of a clip step: absent is 0.
bool isSeconds(const Json& step, const char* key) {
    // An absent key passes because Play reads it as 0; a negative or non-numeric value fails.
    if (!step.contains(key)) return true;
    auto n = codec::asFloat(step[key]);
    return n && *n >= 0;
}

} // namespace

// Every name and number is checked before a tween is created, so an unknown property or ease, or a
// value of the wrong form, returns false with nothing started.
bool startPropertyTween(Engine& engine, Node& n, const std::string& property, const Json& to, float duration,
                        float delay, const std::string& easeName, int loops, bool yoyo) {
    auto prop = propertyByName(property);
    auto ease = easeFromName(easeName);
    if (!prop || !ease) return false;
    TweenManager& tw = engine.tweens();
    Vec3 v3{0.f};
    float v1 = 0;
    if (isVectorProperty(*prop)) {
        if (!to.is_array() || to.size() != 3) return false;
        for (int i = 0; i < 3; ++i) {
            auto value = codec::asFloat(to[static_cast<size_t>(i)]);
            if (!value) return false;
            v3[i] = *value;
        }
    } else {
        auto value = codec::asFloat(to.is_array() && to.size() == 1 ? to[0] : to);
        if (!value) return false;
        v1 = *value;
    }
    // Stays empty when alpha or fill is asked of a node without an Image; the test after the
    // switch turns that into false.
    std::optional<TweenBuilder> b;
    switch (*prop) {
    case TweenProperty::Position: b = tw.move(n, v3, duration); break;
    case TweenProperty::LocalPosition: b = tw.moveLocal(n, v3, duration); break;
    case TweenProperty::LocalX: b = tw.moveLocalX(n, v1, duration); break;
    case TweenProperty::LocalY: b = tw.moveLocalY(n, v1, duration); break;
    case TweenProperty::LocalZ: b = tw.moveLocalZ(n, v1, duration); break;
    case TweenProperty::Euler: b = tw.rotate(n, v3, duration); break;
    case TweenProperty::LocalEuler: b = tw.rotateLocal(n, v3, duration); break;
    case TweenProperty::RotationY: {
        // The rotation call takes all three angles, so x and z are read now and passed back as
        // targets. A node at (10, 20, 30) sent to 90 gets the target (10, 90, 30).
        Vec3 e = n.eulerAngles();
        b = tw.rotate(n, Vec3(e.x, v1, e.z), duration);
        break;
    }
    case TweenProperty::Scale: b = tw.scale(n, v3, duration); break;
    case TweenProperty::ScaleX: b = tw.scaleX(n, v1, duration); break;
    case TweenProperty::ScaleY: b = tw.scaleY(n, v1, duration); break;
    case TweenProperty::ScaleZ: b = tw.scaleZ(n, v1, duration); break;
    case TweenProperty::Alpha: if (auto* im = n.get<Image>()) b = tweenAlpha(*im, v1, duration); break;
    case TweenProperty::Fill: if (auto* im = n.get<Image>()) b = tweenFill(*im, v1, duration); break;
    default: break;
    }
    if (!b) return false;
    b->setDelay(delay).setEase(*ease).setLoops(loops, yoyo);
    return true;
}

// Checks the value against the property once more, because the property setter looks only at the
// name. With to = [1, 2, 3] accepted under "position", a later change to "alpha" leaves three
// numbers where one is needed, and this reports it. An empty list passes.
std::string TweenAnimation::validate() const {
    return to.empty() ? std::string() : checkTweenTarget(property, Json(to));
}

void TweenAnimation::onEnable() {
    if (autoplay) Play();
}

void TweenAnimation::Play() {
    // "none" runs once; "restart" and "yoyo" both give -1 and differ only in the yoyo flag passed
    // below.
    int loops = loop == "none" ? 1 : -1;
    // startPropertyTween reads JSON, so the stored floats go back into a list. A single number
    // travels as a list of one, which is unwrapped there.
    Json target = Json::array();
    for (float v : to) target.push_back(v);
    if (!startPropertyTween(engine(), node(), property, target, duration, delay, ease, loops, loop == "yoyo"))
        engine().log().warn("TweenAnimation on " + node().path() + ": cannot tween '" + property + "'");
}

void ClipPlayer::onEnable() {
    if (!autoplay.empty()) Play(autoplay);
}

// Starts all steps of the clip in this one call; any sequence comes from their delays, so steps
// with delays 0 and 0.5 begin half a second apart. An unknown name is logged and leaves current as
// it was.
void ClipPlayer::Play(const std::string& name) {
    if (!clips.is_object() || !clips.contains(name)) {
        engine().log().warn("ClipPlayer on " + node().path() + ": no clip '" + name + "'");
        return;
    }
    current = name;
    // The clips were checked when they were set (setClips).
    for (const Json& step : clips[name]) {
        // Paths are resolved from this player's node, and "." is the default. A target that is not
        // found skips its own step and the rest still run.
        Node* target = engine().resolve(&node(), step.value("target", "."));
        if (!target) continue;
        std::string property = step.value("property", "position");
        float duration = step.contains("duration") ? codec::asFloat(step["duration"]).value_or(0.f) : 0.f;
        float delay = step.contains("delay") ? codec::asFloat(step["delay"]).value_or(0.f) : 0.f;
        // This has to come before startPropertyTween, which does not know "active". The switch
        // happens when a tween with no visible effect completes; the step's duration and ease are
        // not used.
        if (property == "active") {
            bool on = step.value("to", true);
            // The target is looked up again through the reference on completion, since the node
            // may be gone by then.
            NodeRef ref(target);
            engine().tweens().value(node(), [] { return 0.f; }, [](float) {}, 1.f, delay).onComplete([ref, on] {
                if (Node* n = ref.get()) n->setActive(on);
            });
            continue;
        }
        // A step plays once. The result is not looked at, so a step that cannot start, such as
        // alpha on a node without an Image, does not stop the others.
        startPropertyTween(engine(), *target, property, step.value("to", Json()), duration, delay,
                           step.value("ease", std::string("OutQuad")), 1, false);
    }
}

// Checks the authored clips of a ClipPlayer: every step names a target, a known property and a value.
static void setClips(ClipPlayer& c, const Json& j) {
    // Throws at the first problem. The assignment is the last statement, so a refused value leaves
    // the previous clips in place.
    if (!j.is_object()) throw FieldError("clips must be an object of NAME: [STEP, ...]");
    for (auto& [name, steps] : j.items()) {
        if (!steps.is_array()) throw FieldError("clip '" + name + "' must be a list of steps");
        for (auto& s : steps) {
            if (!s.is_object()) throw FieldError("clip '" + name + "': a step must be an object");
            // Unknown keys are refused because a misspelt "delay" would otherwise quietly play
            // with the default of 0.
            for (auto& [k, v] : s.items())
                if (k != "target" && k != "property" && k != "to" && k != "duration" && k != "delay" && k != "ease")
                    throw FieldError("clip '" + name + "': unknown step key '" + k + "'");
            // The type checks come before value(), which throws a JSON error of its own on a wrong
            // type; this way the author gets a FieldError naming the clip. Play also counts on
            // these types.
            if (s.contains("target") && !s["target"].is_string()) throw FieldError("clip '" + name + "': \"target\" must be a node path");
            if (s.contains("property") && !s["property"].is_string()) throw FieldError("clip '" + name + "': \"property\" must be a name");
            std::string p = s.value("property", "position");
            if (p != "active" && !propertyByName(p)) throw FieldError("clip '" + name + "': unknown property '" + p + "'");
            if (p == "active" && s.contains("to") && !s["to"].is_boolean()) throw FieldError("clip '" + name + "': 'active' goes to true or false");
            if (p != "active") {
                // A missing "to" is checked as null, so a property step must give its value. Only
                // "active" may leave it out, and Play then takes it as true.
                std::string problem = checkTweenTarget(p, s.value("to", Json()));
                if (!problem.empty()) throw FieldError("clip '" + name + "': " + problem);
            }
            for (const char* key : {"duration", "delay"})
                if (!isSeconds(s, key)) throw FieldError("clip '" + name + "': \"" + key + "\" must be a number of seconds >= 0");
            // The string test must stay first, since get<std::string>() throws on any other type.
            if (s.contains("ease") && (!s["ease"].is_string() || !easeFromName(s["ease"].get<std::string>())))
                throw FieldError("clip '" + name + "': unknown ease");
        }
    }
    c.clips = j;
}

void registerAuthoredTweens(Registry& r) {
    r.add<TweenAnimation>("TweenAnimation")
        .property<std::string>("property", [](const TweenAnimation& t) { return t.property; },
                               [](TweenAnimation& t, const std::string& v) {
                                   if (!propertyByName(v)) throw FieldError("unknown tween property '" + v + "'");
                                   t.property = v;
                               })
        .json("to", [](const TweenAnimation& t) { return Json(t.to); },
              [](TweenAnimation& t, const Json& v) {
                  // The value is judged by the property held at this moment; validate() covers a
                  // property changed afterwards.
                  std::string problem = checkTweenTarget(t.property, v);
                  if (!problem.empty()) throw FieldError(problem);
                  std::vector<float> to;
                  // A bare number is wrapped, so 5 and [5] are stored alike. Dereferencing asFloat
                  // relies on the check above having passed.
                  for (const Json& e : v.is_array() ? v : Json::array({v})) to.push_back(*codec::asFloat(e));
                  t.to = std::move(to);
              })
        .field("duration", &TweenAnimation::duration)
        .range(FieldRange::atLeast(0))
        .field("delay", &TweenAnimation::delay)
        .range(FieldRange::atLeast(0))
        .property<std::string>("ease", [](const TweenAnimation& t) { return t.ease; },
                               [](TweenAnimation& t, const std::string& v) {
                                   if (!easeFromName(v)) throw FieldError("unknown ease '" + v + "'");
                                   t.ease = v;
                               })
        .property<std::string>("loop", [](const TweenAnimation& t) { return t.loop; },
                               [](TweenAnimation& t, const std::string& v) {
                                   // Play compares against these exact words and would loop on any
                                   // word but "none".
                                   if (v != "none" && v != "restart" && v != "yoyo") throw FieldError("loop must be none, restart or yoyo");
                                   t.loop = v;
                               })
        .field("autoplay", &TweenAnimation::autoplay)
        .op("Play", &TweenAnimation::Play);
    // setClips guards the clips, but autoplay is not compared with them: a name with no clip shows
    // up only as the warning from Play.
    r.add<ClipPlayer>("ClipPlayer")
        .json("clips", [](const ClipPlayer& c) { return c.clips; }, setClips)
        .field("autoplay", &ClipPlayer::autoplay)
        .state("current", [](const ClipPlayer& c) { return Json(c.current); })
        .op("Play", &ClipPlayer::Play);
}

} // namespace gw
