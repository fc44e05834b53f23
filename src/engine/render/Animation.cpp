/*
 * Evaluates keyframe curves, loads clips from JSON and plays them on an object and its
 * descendants. Find parses a clip and keeps it in one cache, so components that name it share it,
 * while each component keeps its own AnimationState with time, speed and enabled flag. Update
 * advances the enabled states and hands them to Apply, which wraps the time and has the clip
 * evaluate its curves and write the values into transforms, active flags and materials.
 * EnsureStates builds the states from the component's fields the first time Play, GetState or
 * Sample needs them.
 */
#include "engine/render/Animation.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/Resources.h"

#include <nlohmann/json.hpp>

#include <map>

namespace engine {
// ---- curves ----

AnimationCurve AnimationCurve::Linear(std::vector<std::pair<float, float>> points) {
    std::vector<Keyframe> keys;
    for (auto& [t, v] : points) keys.push_back({t, v, 0.f, 0.f});
    // Points must come in ascending time; two at the same time get slope 0 instead of a division
    // by zero. Points (0,0), (2,4), (3,4) give the middle key an inTangent of 2 and an outTangent
    // of 0.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) {
            float dt = keys[i].time - keys[i - 1].time;
            keys[i].inTangent = dt > 0.f ? (keys[i].value - keys[i - 1].value) / dt : 0.f;
        }
        if (i + 1 < keys.size()) {
            float dt = keys[i + 1].time - keys[i].time;
            keys[i].outTangent = dt > 0.f ? (keys[i + 1].value - keys[i].value) / dt : 0.f;
        }
    }
    return AnimationCurve(std::move(keys));
}

float AnimationCurve::Evaluate(float t) const {
    if (m_keys.empty()) return 0.f;
    if (t <= m_keys.front().time) return m_keys.front().value;
    if (t >= m_keys.back().time) return m_keys.back().value;
    // Past the two clamps a finite t lies strictly between the first and last key times, so there
    // are at least two keys and the search stops at a valid index.
    size_t i = 1;
    while (i < m_keys.size() && m_keys[i].time < t) ++i;
    const Keyframe& a = m_keys[i - 1];
    const Keyframe& b = m_keys[i];
    const float dt = b.time - a.time;
    if (dt <= 0.f) return b.value;
    const float s = (t - a.time) / dt, s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per unit of time, so they are multiplied by dt to fit s, which runs from
    // 0 to 1. Keys (0,0) and (2,4) with tangents of 2 give, at t = 0.5, s = 0.25 and 0.625 +
    // 0.5625 - 0.1875 = 1, which is on the straight line.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * dt * a.outTangent + (-2 * s3 + 3 * s2) * b.value +
           (s3 - s2) * dt * b.inTangent;
}

// ---- clips ----
namespace {
// The transparent std::less<> lets Find look up a string_view without building a string.
std::map<std::string, std::shared_ptr<AnimationClip>, std::less<>>& ClipCache() {
    static std::map<std::string, std::shared_ptr<AnimationClip>, std::less<>> cache;
    return cache;
}

std::string ClipFile(std::string_view name) { return World::Get().DataPath() + "/animations/" + std::string(name) + ".json"; }
// Turns away an empty name, a leading slash and two dots in a row; a subfolder, as in "ui/fade",
// passes.
bool SafeName(std::string_view n) { return !n.empty() && n.front() != '/' && n.find("..") == std::string_view::npos; }

void SetComponent(Vector3& v, char axis, float value) {
    if (axis == 'x') v.x = value;
    if (axis == 'y') v.y = value;
    if (axis == 'z') v.z = value;
}

void ApplyProperty(GameObject& go, const std::string& property, float value) {
    Transform& t = go.transform();
    // Gives the axis letter only when exactly one character follows the prefix. Otherwise it gives
    // '\0', which SetComponent ignores, so the vector is written back as it was read.
    auto axisOf = [&](std::string_view prefix) { return property.size() == prefix.size() + 1 ? property.back() : '\0'; };
    if (property.starts_with("localPosition.")) {
        Vector3 p = t.localPosition();
        SetComponent(p, axisOf("localPosition."), value);
        t.SetLocalPosition(p);
    } else if (property.starts_with("localScale.")) {
        Vector3 s = t.localScale();
        SetComponent(s, axisOf("localScale."), value);
        t.SetLocalScale(s);
    } else if (property.starts_with("localEulerAngles.")) {
        Vector3 e = t.localEulerAngles();
        SetComponent(e, axisOf("localEulerAngles."), value);
        t.SetLocalEulerAngles(e);
    } else if (property == "active") {
        // Curves carry numbers, so a straight curve from 0 to 1 switches the object on halfway.
        go.SetActive(value >= 0.5f);
    } else if (property.starts_with("material.")) {
        // "material._Color.a": a channel of a colour of the object's own material.
        auto* r = go.GetComponent<Renderer>();
        auto dot = property.rfind('.');
        // The colour's name starts at index 9, after "material.", so a last dot at 8 or 9 leaves
        // no name. In "material._Color.a" the last dot is at 15, which gives "_Color" and channel
        // 'a'.
        if (!r || dot == std::string::npos || dot <= 9) return;
        std::string prop = property.substr(9, dot - 9);
        char ch = property.back();
        auto m = r->material();
        Color c = m->GetColor(prop);
        if (ch == 'r') c.r = value;
        if (ch == 'g') c.g = value;
        if (ch == 'b') c.b = value;
        if (ch == 'a') c.a = value;
        m->SetColor(prop, c);
    }
}
}  // namespace

bool AnimationClip::IsAnimatable(std::string_view p) {
    for (std::string_view prefix : {"localPosition.", "localScale.", "localEulerAngles."})
        if (p.starts_with(prefix) && p.size() == prefix.size() + 1 && std::string_view("xyz").find(p.back()) != std::string_view::npos)
            return true;
    if (p == "active") return true;
    // The shortest match has 12 characters: "material.", a one-letter name, a dot and the channel.
    if (p.starts_with("material.") && p.size() > 11 && p[p.size() - 2] == '.' &&
        std::string_view("rgba").find(p.back()) != std::string_view::npos)
        return true;
    return false;
}

std::shared_ptr<AnimationClip> AnimationClip::Create(std::string name) {
    auto c = std::shared_ptr<AnimationClip>(new AnimationClip());
    c->m_name = std::move(name);
    return c;
}

bool AnimationClip::SetCurve(std::string path, std::string property, AnimationCurve curve) {
    if (!IsAnimatable(property)) return false;
    // A path and property pair has one curve at most: setting it again replaces the old one, so in
    // a clip file the last entry for a pair wins.
    for (auto& b : m_curves)
        if (b.path == path && b.property == property) {
            b.curve = std::move(curve);
            return true;
        }
    m_curves.push_back({std::move(path), std::move(property), std::move(curve)});
    return true;
}

float AnimationClip::length() const {
    // A negative m_length means no length was set; a set length of 0 counts. Without one the
    // longest curve decides, and a clip without keys has length 0.
    if (m_length >= 0.f) return m_length;
    float l = 0.f;
    for (auto& b : m_curves)
        if (!b.curve.keys().empty()) l = std::max(l, b.curve.keys().back().time);
    return l;
}

void AnimationClip::SampleAnimation(GameObject& root, float time) const {
    for (auto& b : m_curves) {
        GameObject* target = &root;
        if (!b.path.empty()) {
            Transform* t = root.transform().Find(b.path);
            // A curve whose descendant is not there is skipped, and the others still apply.
            if (!t) continue;
            target = &t->gameObject();
        }
        ApplyProperty(*target, b.property, b.curve.Evaluate(time));
    }
}

std::shared_ptr<AnimationClip> AnimationClip::Find(std::string_view name) {
    auto& cache = ClipCache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::string file = ClipFile(name);
    std::string problem;
    auto clip = Create(std::string(name));
    // A refused name is never read from disk and is reported as "not found" like a missing file.
    const auto text = SafeName(name) ? Resources::ReadFile(file) : std::nullopt;
    if (!text) {
        problem = "not found";
    } else {
        try {
            auto j = nlohmann::json::parse(*text);
            if (!j.is_object()) throw std::runtime_error("expected an object");
            for (auto& [key, v] : j.items()) {
                if (key == "length") {
                    clip->SetLength(v.get<float>());
                } else if (key == "wrapMode") {
                    long long mode = 0;
                    if (!v.is_string() || !EngineEnumInfo(static_cast<WrapMode*>(nullptr)).ValueOf(v.get<std::string>(), mode))
                        throw std::runtime_error("wrapMode: expected Once, Loop, PingPong or ClampForever");
                    clip->wrapMode = WrapMode(mode);
                } else if (key == "curves") {
                    for (auto& c : v) {
                        std::string property = c.at("property").get<std::string>();
                        std::vector<Keyframe> keys;
                        bool tangents = false;
                        std::vector<std::pair<float, float>> points;
                        for (auto& k : c.at("keys")) {
                            if (!k.is_array() || (k.size() != 2 && k.size() != 4)) throw std::runtime_error(property + ": keys are [t, v] or [t, v, in, out]");
                            points.emplace_back(k[0].get<float>(), k[1].get<float>());
                            if (k.size() == 4) tangents = true;
                            keys.push_back({k[0].get<float>(), k[1].get<float>(), k.size() == 4 ? k[2].get<float>() : 0.f,
                                            k.size() == 4 ? k[3].get<float>() : 0.f});
                        }
                        // One key with four numbers makes the whole curve use explicit tangents,
                        // and its two-number keys then have flat slopes of 0. With none, the keys
                        // are joined by straight lines.
                        AnimationCurve curve = tangents ? AnimationCurve(std::move(keys)) : AnimationCurve::Linear(std::move(points));
                        if (!clip->SetCurve(c.value("path", std::string()), property, std::move(curve)))
                            throw std::runtime_error("property '" + property + "' cannot be animated");
                    }
                } else {
                    throw std::runtime_error("unknown field '" + key + "'");
                }
            }
        } catch (const std::exception& e) {
            problem = e.what();
        }
    }
    // A clip that failed part way is dropped and not cached, so a later Find reads the file again.
    if (!problem.empty()) {
        Resources::WarnOnce(fmt::format("Animation clip '{}' ({}): {}", name, file, problem));
        return nullptr;
    }
    cache.emplace(std::string(name), clip);
    return clip;
}

// ---- the component ----

void Animation::Fields(FieldVisitor& f) {
    f("clip", clip);
    f("clips", clips);
    f("playAutomatically", playAutomatically);
}

void Animation::EnsureStates() {
    // The fields are read once, so a clip put into them later gets no state from here; AddClip
    // gives it one. A default clip that is also listed in clips still gets a single state.
    if (m_statesMade) return;
    m_statesMade = true;
    if (auto& c = clip.Get()) AddClip(c);
    for (auto& r : clips)
        if (auto& c = r.Get()) AddClip(c);
}

void Animation::AddClip(std::shared_ptr<AnimationClip> c) {
    if (!c) return;
    // Clips are told apart by pointer, not by name; GetState returns the first state whose name
    // matches. Adding a state can move the vector's storage, so pointers from GetState must not be
    // kept across this call.
    for (auto& s : m_states)
        if (s.m_clip == c) return;
    AnimationState s;
    s.m_clip = std::move(c);
    // The state has its own copy of the wrap mode, so changing it leaves the shared clip alone.
    s.wrapMode = s.m_clip->wrapMode;
    m_states.push_back(std::move(s));
}

AnimationState* Animation::GetState(std::string_view name) {
    EnsureStates();
    for (auto& s : m_states)
        if (s.name() == name) return &s;
    return nullptr;
}

bool Animation::Play() {
    EnsureStates();
    auto& c = clip.Get();
    return c ? Play(c->name()) : false;
}

bool Animation::Play(std::string_view name) {
    AnimationState* target = GetState(name);
    // An unknown name returns before anything is stopped, so what was playing goes on.
    if (!target) return false;
    for (auto& s : m_states)
        if (&s != target) s.enabled = false;
    // A clip that is already playing carries on from its time; a stopped one starts from 0. Apply
    // then shows the pose at once instead of at the next Update.
    if (!target->enabled) target->time = 0.f;
    target->enabled = true;
    Apply(*target);
    return true;
}

bool Animation::isPlaying() const {
    for (auto& s : m_states)
        if (s.enabled) return true;
    return false;
}

bool Animation::IsPlaying(std::string_view name) const {
    for (auto& s : m_states)
        if (s.name() == name) return s.enabled;
    return false;
}

void Animation::Apply(AnimationState& s) {
    // The time is recorded before wrapping, so Sample can tell whether s.time was changed since.
    s.m_sampledTime = s.time;
    float l = s.length(), t = s.time;
    // A length of 0 would make fmod return NaN. With length 2, Loop turns 5 into 1 and -0.5 into
    // 1.5, and PingPong turns 3 into 4 - 3 = 1. Other modes pass the time on, and the curves hold
    // their end values.
    if (l > 0.f) {
        if (s.wrapMode == WrapMode::Loop) t = std::fmod(t, l) + (t < 0.f ? l : 0.f);
        if (s.wrapMode == WrapMode::PingPong) {
            float k = std::fmod(std::fabs(t), 2.f * l);
            t = k > l ? 2.f * l - k : k;
        }
    }
    s.m_clip->SampleAnimation(gameObject(), t);
}

void Animation::Sample() {
    EnsureStates();
    bool any = false;
    for (auto& s : m_states)
        if (s.enabled) {
            Apply(s);
            any = true;
        }
    if (any) return;
    // m_sampledTime starts at -1, so a state that was never applied counts as changed even at time
    // 0.
    for (auto& s : m_states)
        if (s.time != s.m_sampledTime) Apply(s);
}

void Animation::Start() {
    if (playAutomatically) Play();
}

void Animation::Update() {
    const float dt = Time::deltaTime();
    for (auto& s : m_states) {
        if (!s.enabled) continue;
        s.time += dt * s.speed;
        const float l = s.length();
        if (s.wrapMode == WrapMode::Once && s.time >= l) {
            // The last pose stays; the clip stops and rewinds.
            s.time = l;
            Apply(s);
            s.enabled = false;
            // Both times are reset together, so a later Sample sees no change and does not replace
            // the last pose with the first.
            s.time = s.m_sampledTime = 0.f;
            continue;
        }
        // The state stays enabled and writes its end pose every frame, while its time stops
        // growing.
        if (s.wrapMode == WrapMode::ClampForever && s.time > l) s.time = l;
        Apply(s);
    }
}

}  // namespace engine
