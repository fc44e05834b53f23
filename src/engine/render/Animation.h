#pragma once
// Animation clips: curves of values over time for properties of an object and its children
// ("localPosition.x", "localScale.y", "localEulerAngles.z", "active", "material._Color.a"), played
// by the Animation component on game time or sampled at a chosen time.
#include "engine/Component.h"
#include "engine/render/AssetRef.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

struct Keyframe {
    float time = 0.f, value = 0.f;
    float inTangent = 0.f, outTangent = 0.f;  // slopes on either side of the key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys) : m_keys(std::move(keys)) {}
    // Straight lines between the points: each key's tangents are the slopes to its neighbours.
    static AnimationCurve Linear(std::vector<std::pair<float, float>> points);
    // Hermite between keys, held flat before the first and after the last.
    float Evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return m_keys; }

private:
    std::vector<Keyframe> m_keys;
};

enum class WrapMode { Once, Loop, PingPong, ClampForever };
ENGINE_ENUM(WrapMode, Once, Loop, PingPong, ClampForever)

class AnimationClip {
public:
    static std::shared_ptr<AnimationClip> Create(std::string name);
    // <data>/animations/<name>.json: {"length": s, "wrapMode": "Once", "curves": [{"path": "Child",
    // "property": "localPosition.x", "keys": [[t, v], [t, v, inTangent, outTangent], ...]}]}, cached;
    // nullptr (logged once) when missing or bad.
    static std::shared_ptr<AnimationClip> Find(std::string_view name);

    const std::string& name() const { return m_name; }
    // The time of the last key unless set.
    float length() const;
    void SetLength(float seconds) { m_length = seconds; }
    WrapMode wrapMode = WrapMode::Once;

    // `path` is below the animated object ("" for the object itself, "Arm/Hand" for a descendant).
    // False for a property this engine cannot animate.
    bool SetCurve(std::string path, std::string property, AnimationCurve curve);
    // Applies every curve's value at `time` to `root` and its descendants.
    void SampleAnimation(GameObject& root, float time) const;

    static bool IsAnimatable(std::string_view property);

private:
    struct Binding {
        std::string path, property;
        AnimationCurve curve;
    };
    std::string m_name;
    float m_length = -1.f;
    std::vector<Binding> m_curves;
};

inline constexpr char kAnimationKind[] = "animation";
inline std::shared_ptr<AnimationClip> LookupAnimationClip(std::string_view name) { return AnimationClip::Find(name); }
using AnimationClipRef = AssetRef<AnimationClip, kAnimationKind, &LookupAnimationClip>;

class AnimationState {
public:
    const std::string& name() const { return m_clip->name(); }
    const std::shared_ptr<AnimationClip>& clip() const { return m_clip; }
    float time = 0.f;
    float speed = 1.f;
    float weight = 1.f;
    bool enabled = false;  // playing
    WrapMode wrapMode = WrapMode::Once;
    float length() const { return m_clip->length(); }

private:
    friend class Animation;
    std::shared_ptr<AnimationClip> m_clip;
    float m_sampledTime = -1.f;
};

class Animation : public Behaviour {
public:
    AnimationClipRef clip;                 // the default clip
    std::vector<AnimationClipRef> clips;   // all clips it can play (the default one is added)
    bool playAutomatically = true;

    void Fields(FieldVisitor& f) override;

    bool Play();
    bool Play(std::string_view name);  // stops the other clips; false when there is no such clip
    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;
    // The clip's state, or nullptr.
    AnimationState* GetState(std::string_view name);
    AnimationState* operator[](std::string_view name) { return GetState(name); }
    void AddClip(std::shared_ptr<AnimationClip> c);
    // Applies the playing clips at their times now; with none playing, the clips whose time was set.
    void Sample();

protected:
    void Start() override;
    void Update() override;

private:
    void EnsureStates();
    void Apply(AnimationState& s);
    std::vector<AnimationState> m_states;
    bool m_statesMade = false;
};

}  // namespace engine
