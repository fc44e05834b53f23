/*
 * Changes an object's place, scale, rotation or material colour over a set time. A static factory
 * adds the component through Make and stores the goal; Update then runs down the delay, has Begin
 * read the starting state, and passes the elapsed fraction to Apply, which writes the value for
 * that frame. The From kinds do Begin's work in the factory, because they must jump at once.
 * Starting a tween leaves those already on the object running, so a caller that wants a single one
 * calls Stop first.
 */
#include "engine/tween/Tween.h"

#include "engine/GameObject.h"
#include "engine/KeptBlocks.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/EffectsRandom.h"
#include "engine/render/Renderer.h"


namespace engine {
namespace {
using K = Tween::Kind;

bool IsPosition(K k) {
    return k == K::MoveTo || k == K::MoveBy || k == K::MoveFrom || k == K::PunchPosition || k == K::ShakePosition;
}
bool IsScale(K k) { return k == K::ScaleTo || k == K::ScaleBy || k == K::ScaleFrom || k == K::PunchScale || k == K::ShakeScale; }
bool IsPunch(K k) { return k == K::PunchPosition || k == K::PunchScale || k == K::PunchRotation; }
bool IsShake(K k) { return k == K::ShakePosition || k == K::ShakeScale || k == K::ShakeRotation; }
bool IsColor(K k) { return k == K::ColorTo || k == K::FadeTo || k == K::FadeFrom; }

// Returns an end angle that may lie outside 0 to 360, so that a plain linear blend from `from`
// turns the short way: from 350 to 10 gives 370, a turn of 20 degrees instead of 340 back.
Vector3 ShortWay(const Vector3& from, const Vector3& to) {
    return from + Vector3(math::DeltaAngle(from.x, to.x), math::DeltaAngle(from.y, to.y), math::DeltaAngle(from.z, to.z));
}

// 2^(-10u) sin(2πu / 0.3), scaled so that its first swing reaches 1.
constexpr float kPunchDecay = 6.9314718f;  // 10 ln 2
constexpr float kPunchWave = 2.f * math::kPi / 0.3f;
float RawPunch(float u) { return std::exp(-kPunchDecay * u) * std::sin(kPunchWave * u); }
// The slope of the curve is zero where tan(kPunchWave * u) = kPunchWave / kPunchDecay, first at u
// of about 0.06, where RawPunch is about 0.63. PunchCurve divides by this value.
const float kPunchPeak = RawPunch(std::atan(kPunchWave / kPunchDecay) / kPunchWave);
}  // namespace

namespace {
// Blocks of ended tweens, and the renderer lists of colour tweens that ended, each kept with its
// room for the next tween, up to a bound well above the tweens that run at once.
constexpr size_t kKept = 256;
using TweenBlocks = KeptBlocks<Tween, kKept>;
template <class Target>
std::vector<std::vector<Target>>& KeptTargets() {
    static auto* lists = [] {
        auto* v = new std::vector<std::vector<Target>>;
        v->reserve(kKept);
        return v;
    }();
    return *lists;
}
}  // namespace

void Tween::KeepTargets() {
    auto& kept = KeptTargets<Target>();
    if (m_targets.capacity() == 0 || kept.size() >= kKept) return;
    // Clearing drops the renderer references but keeps the capacity, which is what the next tween
    // reuses.
    m_targets.clear();
    kept.push_back(std::move(m_targets));
    m_targets = {};
}

void Tween::TakeKeptTargets() {
    auto& kept = KeptTargets<Target>();
    if (m_targets.capacity() > 0 || kept.empty()) return;
    m_targets = std::move(kept.back());
    kept.pop_back();
}

void* Tween::operator new(std::size_t size) {
    // The kept blocks fit exactly one Tween, so an object of another size, such as a larger
    // derived class, goes to the heap; delete makes the same test to return each block where it
    // came from.
    return size == sizeof(Tween) ? TweenBlocks::Take() : ::operator new(size);
}

void Tween::operator delete(void* p, std::size_t size) noexcept {
    if (p && size == sizeof(Tween))
        TweenBlocks::Give(p);
    else
        ::operator delete(p);
}

float Tween::PunchCurve(float u) {
    if (u <= 0.f || u >= 1.f) return 0.f;
    return RawPunch(u) / kPunchPeak;
}

// Shared first step of the factories. Negative times and delays become 0, and unset options take
// the defaults in force now, so switching a default later does not alter a running tween.
Tween* Tween::Make(GameObject& go, Kind kind, float time, TweenOptions&& o) {
    auto* t = go.AddComponent<Tween>();
    t->m_kind = kind;
    t->m_time = time > 0.f ? time : 0.f;
    t->m_delayLeft = o.delay > 0.f ? o.delay : 0.f;
    t->m_ease = o.ease.value_or(defaultEase);
    t->m_realTime = o.ignoreTimeScale.value_or(defaultIgnoreTimeScale);
    t->m_options = std::move(o);
    t->m_configured = true;
    return t;
}

Vector3 Tween::ReadVector() const {
    Transform& t = transform();
    if (IsPosition(m_kind)) return m_options.isLocal ? t.localPosition() : t.position();
    if (IsScale(m_kind)) return t.localScale();
    return m_options.isLocal ? t.localEulerAngles() : math::EulerAngles(t.rotation());
}

void Tween::WriteVector(const Vector3& v) {
    Transform& t = transform();
    if (IsPosition(m_kind)) {
        if (m_options.isLocal)
            t.SetLocalPosition(v);
        else
            t.SetPosition(v);
    } else if (IsScale(m_kind)) {
        t.SetLocalScale(v);
    } else if (m_options.isLocal) {
        t.SetLocalEulerAngles(v);
    } else {
        t.SetRotation(math::Euler(v));
    }
}

// Reads each start colour as it is at the call, so Begin runs it after the delay, while FadeFrom
// must run it before it writes its own alpha.
void Tween::CollectRenderers() {
    TakeKeptTargets();
    m_targets.clear();
    auto add = [this](Renderer* r) { m_targets.push_back({r, r->material()->GetColor(m_property)}); };
    if (m_options.includeChildren)
        gameObject().ForEachComponentInChildren<Renderer>(add, true);
    else
        gameObject().ForEachComponent<Renderer>(add);
}

// ---- the kinds ----

Tween* Tween::MakeTo(GameObject& go, Kind kind, const Vector3& to, float time, TweenOptions&& o) {
    auto* t = Make(go, kind, time, std::move(o));
    t->m_to = to;
    return t;
}
Tween* Tween::MakeBy(GameObject& go, Kind kind, const Vector3& amount, float time, TweenOptions&& o) {
    auto* t = Make(go, kind, time, std::move(o));
    t->m_amount = amount;
    return t;
}
Tween* Tween::MakeFrom(GameObject& go, Kind kind, const Vector3& from, float time, TweenOptions&& o) {
    auto* t = Make(go, kind, time, std::move(o));
    // The resting value has to be read before the jump overwrites it. The jump happens even when a
    // delay is set, and m_begun keeps Begin from taking the jumped-to value as the start.
    t->m_to = t->ReadVector();
    t->m_from = from;
    t->WriteVector(from);
    t->m_begun = true;
    return t;
}
Tween* Tween::MoveTo(GameObject& go, const Vector3& p, float time, TweenOptions o) {
    return MakeTo(go, Kind::MoveTo, p, time, std::move(o));
}
Tween* Tween::MoveBy(GameObject& go, const Vector3& a, float time, TweenOptions o) {
    return MakeBy(go, Kind::MoveBy, a, time, std::move(o));
}
Tween* Tween::MoveFrom(GameObject& go, const Vector3& p, float time, TweenOptions o) {
    return MakeFrom(go, Kind::MoveFrom, p, time, std::move(o));
}
Tween* Tween::ScaleTo(GameObject& go, const Vector3& s, float time, TweenOptions o) {
    return MakeTo(go, Kind::ScaleTo, s, time, std::move(o));
}
Tween* Tween::ScaleBy(GameObject& go, const Vector3& f, float time, TweenOptions o) {
    return MakeBy(go, Kind::ScaleBy, f, time, std::move(o));
}
Tween* Tween::ScaleFrom(GameObject& go, const Vector3& s, float time, TweenOptions o) {
    return MakeFrom(go, Kind::ScaleFrom, s, time, std::move(o));
}
Tween* Tween::RotateTo(GameObject& go, const Vector3& e, float time, TweenOptions o) {
    return MakeTo(go, Kind::RotateTo, e, time, std::move(o));
}
Tween* Tween::RotateFrom(GameObject& go, const Vector3& e, float time, TweenOptions o) {
    auto* t = Make(go, Kind::RotateFrom, time, std::move(o));
    t->m_to = t->ReadVector();
    // Measured from the resting angle: at rest at 10 with e at 350 the start is -10, so the way
    // back is 20 degrees.
    t->m_from = ShortWay(t->m_to, e);
    t->WriteVector(t->m_from);
    t->m_begun = true;
    return t;
}
Tween* Tween::PunchPosition(GameObject& go, const Vector3& a, float time, TweenOptions o) {
    return MakeBy(go, Kind::PunchPosition, a, time, std::move(o));
}
Tween* Tween::PunchScale(GameObject& go, const Vector3& a, float time, TweenOptions o) {
    return MakeBy(go, Kind::PunchScale, a, time, std::move(o));
}
Tween* Tween::PunchRotation(GameObject& go, const Vector3& a, float time, TweenOptions o) {
    return MakeBy(go, Kind::PunchRotation, a, time, std::move(o));
}
Tween* Tween::ShakePosition(GameObject& go, const Vector3& a, float time, TweenOptions o) {
    return MakeBy(go, Kind::ShakePosition, a, time, std::move(o));
}
Tween* Tween::ShakeScale(GameObject& go, const Vector3& a, float time, TweenOptions o) {
    return MakeBy(go, Kind::ShakeScale, a, time, std::move(o));
}
Tween* Tween::ShakeRotation(GameObject& go, const Vector3& a, float time, TweenOptions o) {
    return MakeBy(go, Kind::ShakeRotation, a, time, std::move(o));
}
Tween* Tween::ColorTo(GameObject& go, const Color& c, float time, std::string property, TweenOptions o) {
    auto* t = Make(go, Kind::ColorTo, time, std::move(o));
    t->m_property = std::move(property);
    t->m_color = c;
    return t;
}
Tween* Tween::FadeTo(GameObject& go, float alpha, float time, TweenOptions o) {
    auto* t = Make(go, Kind::FadeTo, time, std::move(o));
    t->m_property = "_Color";
    t->m_alpha = alpha;
    return t;
}
Tween* Tween::FadeFrom(GameObject& go, float alpha, float time, TweenOptions o) {
    auto* t = Make(go, Kind::FadeFrom, time, std::move(o));
    t->m_property = "_Color";
    t->m_alpha = alpha;
    t->CollectRenderers();
    for (auto& target : t->m_targets)
        if (auto* r = target.renderer.Get()) {
            Color c = target.start;
            c.a = alpha;
            r->material()->SetColor(t->m_property, c);
        }
    // Begin would collect again and store the faded alpha as the value to return to.
    t->m_begun = true;
    return t;
}

void Tween::SetAlpha(GameObject& go, float alpha, bool includeChildren) {
    auto set = [alpha](Renderer* r) {
        auto m = r->material();
        Color c = m->GetColor("_Color");
        c.a = alpha;
        m->SetColor("_Color", c);
    };
    if (includeChildren)
        go.ForEachComponentInChildren<Renderer>(set, true);
    else
        go.ForEachComponent<Renderer>(set);
}

void Tween::Stop(GameObject& go) {
    go.ForEachComponent<Tween>([](Tween* t) {
        if (t->m_stopped) return;
        // The flag makes Update and Count pass over the tween from this moment, whenever its
        // component goes. onComplete is not called.
        t->m_stopped = true;
        t->KeepTargets();
        Destroy(t);
    });
}

int Tween::Count(const GameObject& go) {
    int n = 0;
    go.ForEachComponent<Tween>([&n](const Tween* t) { n += !t->m_stopped; });
    return n;
}

// ---- running ----

void Tween::Begin() {
    m_begun = true;
    if (IsColor(m_kind)) {
        CollectRenderers();
        return;
    }
    // The start is where the object is now, after the delay, so a move made while waiting causes
    // no jump. Punch and shake need only m_from and m_amount.
    m_from = ReadVector();
    switch (m_kind) {
        case Kind::MoveBy: m_to = m_from + m_amount; break;
        case Kind::ScaleBy: m_to = m_from * m_amount; break;
        case Kind::RotateTo: m_to = ShortWay(m_from, m_to); break;
        default: break;
    }
}

void Tween::Apply(float u) {
    if (IsColor(m_kind)) {
        const float e = easing::Evaluate(m_ease, u);
        for (auto& target : m_targets) {
            Renderer* r = target.renderer.Get();
            if (!r) continue;
            // Blending starts from the stored colour, not from the material's present one, so
            // errors do not add up over the frames. Fades change the alpha alone.
            Color c = target.start;
            if (m_kind == Kind::ColorTo) c = target.start + (m_color - target.start) * e;
            if (m_kind == Kind::FadeTo) c.a = target.start.a + (m_alpha - target.start.a) * e;
            if (m_kind == Kind::FadeFrom) c.a = m_alpha + (target.start.a - m_alpha) * e;
            r->material()->SetColor(m_property, c);
        }
        return;
    }
    // Punch and shake have curves of their own and ignore m_ease. A shake at a quarter of the time
    // still uses 0.75 of the amount, and it ends exactly on m_from.
    if (IsPunch(m_kind)) {
        WriteVector(m_from + m_amount * PunchCurve(u));
    } else if (IsShake(m_kind)) {
        WriteVector(u >= 1.f ? m_from : m_from + EffectsRandom::InsideCube() * m_amount * (1.f - u));
    } else {
        WriteVector(m_from + (m_to - m_from) * easing::Evaluate(m_ease, u));
    }
}

void Tween::Update() {
    if (m_stopped) return;
    if (!m_configured) {
        // A copy made by instantiating a tweening object: the tween belongs to the original.
        m_stopped = true;
        Destroy(this);
        return;
    }
    float dt = m_realTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (m_delayLeft > 0.f) {
        m_delayLeft -= dt;
        if (m_delayLeft > 0.f) return;
        // The part of the frame left after the delay counts towards the tween: 0.01 s of delay in
        // a 0.016 s frame leaves 0.006 s.
        dt = -m_delayLeft;
        m_delayLeft = 0.f;
    }
    if (!m_begun) Begin();
    m_elapsed += dt;
    // A time of 0 gives 1 without dividing, so the tween finishes in its first frame after the
    // delay.
    const float u = m_time > 0.f ? m_elapsed / m_time : 1.f;
    if (u < 1.f) {
        Apply(u);
        return;
    }
    Apply(1.f);
    m_stopped = true;
    KeepTargets();
    // The callback is taken out of the component before it is destroyed and called last, with
    // m_stopped already set, so it may stop or start tweens on the same object.
    auto done = std::move(m_options.onComplete);
    Destroy(this);
    if (done) done();
}

}  // namespace engine
