#pragma once
// Tweens move, scale, rotate, punch, shake and fade objects over time. Each is a component on its
// object, running while the object is active and removed when done or stopped. They run on game
// time unless told otherwise or unless the default is switched to real time.
#include "engine/Component.h"
#include "engine/tween/Easing.h"

#include <functional>
#include <optional>
#include <string>

namespace engine {

class GameObject;
class Renderer;

// Built by chaining: TweenOptions().Ease(EaseType::easeInQuad).Delay(0.5f).OnComplete(fn).
struct TweenOptions {
    float delay = 0.f;
    std::optional<EaseType> ease;          // default: Tween::defaultEase
    std::optional<bool> ignoreTimeScale;   // real time; default: Tween::defaultIgnoreTimeScale
    bool isLocal = false;                  // moves and rotations in the parent's space
    bool includeChildren = true;           // colour and alpha: the children's renderers too
    std::function<void()> onComplete;

    TweenOptions& Delay(float seconds) { delay = seconds; return *this; }
    TweenOptions& Ease(EaseType e) { ease = e; return *this; }
    TweenOptions& RealTime(bool on = true) { ignoreTimeScale = on; return *this; }
    TweenOptions& Local(bool on = true) { isLocal = on; return *this; }
    TweenOptions& IncludeChildren(bool on) { includeChildren = on; return *this; }
    TweenOptions& OnComplete(std::function<void()> fn) { onComplete = std::move(fn); return *this; }
};

class Tween : public Behaviour {
public:
    enum class Kind {
        MoveTo, MoveBy, MoveFrom, ScaleTo, ScaleBy, ScaleFrom, RotateTo, RotateFrom,
        PunchPosition, PunchScale, PunchRotation, ShakePosition, ShakeScale, ShakeRotation, ColorTo, FadeTo, FadeFrom
    };

    // Exponential ease-out: at fraction u of the time the value is start + (end - start)(1 - 2^(-10u)).
    static inline EaseType defaultEase = EaseType::easeOutExpo;
    static inline bool defaultIgnoreTimeScale = false;

    static Tween* MoveTo(GameObject& go, const Vector3& position, float time, TweenOptions o = {});
    static Tween* MoveBy(GameObject& go, const Vector3& amount, float time, TweenOptions o = {});
    // Jumps to `position` and tweens back to where the object is.
    static Tween* MoveFrom(GameObject& go, const Vector3& position, float time, TweenOptions o = {});
    static Tween* ScaleTo(GameObject& go, const Vector3& scale, float time, TweenOptions o = {});
    // Multiplies the scale axis by axis.
    static Tween* ScaleBy(GameObject& go, const Vector3& factor, float time, TweenOptions o = {});
    static Tween* ScaleFrom(GameObject& go, const Vector3& scale, float time, TweenOptions o = {});
    // Euler angles in degrees, each axis the short way round.
    static Tween* RotateTo(GameObject& go, const Vector3& euler, float time, TweenOptions o = {});
    static Tween* RotateFrom(GameObject& go, const Vector3& euler, float time, TweenOptions o = {});
    // A quick excursion by `amount` that swings back and settles where it started.
    static Tween* PunchPosition(GameObject& go, const Vector3& amount, float time, TweenOptions o = {});
    static Tween* PunchScale(GameObject& go, const Vector3& amount, float time, TweenOptions o = {});
    static Tween* PunchRotation(GameObject& go, const Vector3& degrees, float time, TweenOptions o = {});
    // A random jitter within `amount` that dies away to the start.
    static Tween* ShakePosition(GameObject& go, const Vector3& amount, float time, TweenOptions o = {});
    static Tween* ShakeScale(GameObject& go, const Vector3& amount, float time, TweenOptions o = {});
    static Tween* ShakeRotation(GameObject& go, const Vector3& degrees, float time, TweenOptions o = {});
    // A colour property of the object's renderers' own materials.
    static Tween* ColorTo(GameObject& go, const Color& color, float time, std::string property = "_Color", TweenOptions o = {});
    // The alpha of the renderers' own materials' colour.
    static Tween* FadeTo(GameObject& go, float alpha, float time, TweenOptions o = {});
    static Tween* FadeFrom(GameObject& go, float alpha, float time, TweenOptions o = {});
    static void SetAlpha(GameObject& go, float alpha, bool includeChildren = true);

    // Stops every tween on the object where it stands now.
    static void Stop(GameObject& go);
    static int Count(const GameObject& go);

    // The punch curve: 0 at both ends, first swing to 1.
    static float PunchCurve(float u);

    Kind kind() const { return m_kind; }
    bool stopped() const { return m_stopped; }

    // Tweens come and go many times a second during a run: the storage of those that ended serves
    // the next ones instead of going back to the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

protected:
    void Update() override;

private:
    static Tween* Make(GameObject& go, Kind kind, float time, TweenOptions&& o);
    // A vector tween towards `to`, by `amount`, or from `from` back to where the object is.
    static Tween* MakeTo(GameObject& go, Kind kind, const Vector3& to, float time, TweenOptions&& o);
    static Tween* MakeBy(GameObject& go, Kind kind, const Vector3& amount, float time, TweenOptions&& o);
    static Tween* MakeFrom(GameObject& go, Kind kind, const Vector3& from, float time, TweenOptions&& o);
    void Begin();
    void Apply(float u);
    Vector3 ReadVector() const;
    void WriteVector(const Vector3& v);
    void CollectRenderers();
    // A stopped tween's renderer list goes to the kept ones; a colour tween starting takes one.
    void KeepTargets();
    void TakeKeptTargets();

    Kind m_kind = Kind::MoveTo;
    TweenOptions m_options;
    EaseType m_ease = EaseType::easeOutExpo;
    bool m_realTime = false;
    float m_time = 0.f, m_elapsed = 0.f, m_delayLeft = 0.f;
    bool m_configured = false, m_begun = false, m_stopped = false;
    Vector3 m_from{0.f}, m_to{0.f}, m_amount{0.f};
    // Colour and alpha tweens: each renderer with the property's start value.
    std::string m_property;
    Color m_color{1.f};
    float m_alpha = 1.f;
    struct Target {
        Ref<Renderer> renderer;
        Color start;
    };
    std::vector<Target> m_targets;
};

}  // namespace engine
