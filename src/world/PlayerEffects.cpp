/*
 * Draws ribbons from a buffer of recent positions and switches sounds, particles and ribbons as a
 * body touches ground, glides or flips. FXTrail owns the buffer and its line renderer; the
 * surface, air and backflip effects hold references to trails, showing them by activating their
 * objects and scaling their start width with a ratio they are given. These effects remember
 * whether they are on, so repeated calls with the same state do not restart anything. Sound goes
 * through SoundManager's effects setting, and a surface effect listens for its changes while
 * enabled.
 */
#include "world/PlayerEffects.h"

#include "core/SoundManager.h"

#include "engine/GameObject.h"
#include "engine/Methods.h"
#include "engine/Time.h"

#include <algorithm>

using engine::Vector3;

namespace {
void ShowObject(const engine::Ref<FXTrail>& trail, bool shown) {
    if (FXTrail* t = trail.Get()) t->gameObject().SetActive(shown);
}
}  // namespace

// ---------------------------------------------------------------- FXTrail

void FXTrail::Fields(engine::FieldVisitor& f) {
    f("lifeTime", lifeTime);
    f("maxSegments", maxSegments);
    f("minSegmentDistance", minSegmentDistance);
    f("startWidth", startWidth);
    f("endWidth", endWidth);
    f("startColor", startColor);
    f("endColor", endColor);
    f("material", material);
}

void FXTrail::Validate(engine::FieldErrors& e) const { e.Require(maxSegments >= 1, "maxSegments", "must be at least 1"); }

void FXTrail::Awake() {
    auto* line = gameObject().AddComponent<engine::LineRenderer>();
    line->SetVertexCount(maxSegments);
    line->SetWidth(startWidth, endWidth);
    line->SetColors(startColor, endColor);
    if (material) line->SetSharedMaterial(material.Get());
    if (ManagesLine()) line->SetEnabled(false);
    m_lineRenderer = line;
    // At least one slot is needed, since GenerateSegment always writes to the buffer and, when it
    // is full, rotates it from its second element.
    m_positions.assign(size_t(std::max(1, maxSegments)), Vector3(0.f));
    m_minSegmentDistanceSqr = minSegmentDistance * minSegmentDistance;
}

void FXTrail::OnEnable() {
    const Vector3 p = transform().position();
    // Forgets the positions of the last use, so a reused trail does not stretch from where its
    // object was before.
    std::fill(m_positions.begin(), m_positions.end(), p);
    m_currentSegment = -1;
    GenerateSegment(p);
    if (auto* line = m_lineRenderer.Get()) line->SetEnabled(true);
}

void FXTrail::OnDisable() {
    if (auto* line = m_lineRenderer.Get()) line->SetEnabled(false);
}

void FXTrail::SetStartWidth(float width) {
    startWidth = width;
    if (auto* line = m_lineRenderer.Get()) line->SetWidth(width, endWidth);
}

void FXTrail::SetStartColor(const engine::Color& color) {
    startColor = color;
    if (auto* line = m_lineRenderer.Get()) line->SetColors(color, endColor);
}

void FXTrail::Step() {
    const Vector3 p = transform().position();
    const Vector3 d = p - m_lastPosition;
    // Squared lengths avoid a root. With a minimum of 0.25 the limit is 0.0625: a distance of 0.2
    // gives 0.04 and only moves the newest stored point, 0.3 gives 0.09 and adds one. The distance
    // is taken from the last added point, so slow movement adds up over several frames.
    if (glm::dot(d, d) >= m_minSegmentDistanceSqr)
        GenerateSegment(p);
    else if (m_currentSegment >= 0)
        m_positions[size_t(m_currentSegment)] = p;
}

void FXTrail::GenerateSegment(const Vector3& p) {
    engine::LineRenderer* line = m_lineRenderer.Get();
    const int n = int(m_positions.size());
    // While the buffer has room the line grows by one vertex per call. With 3 slots, the fourth
    // call raises the index to 3, so the oldest position is rotated out and the index returns to
    // 2.
    if (++m_currentSegment < n) {
        if (line) line->SetVertexCount(m_currentSegment + 1);
    } else {
        std::rotate(m_positions.begin(), m_positions.begin() + 1, m_positions.end());
        m_currentSegment = n - 1;
    }
    m_positions[size_t(m_currentSegment)] = p;
    if (line)
        for (int i = 0; i <= m_currentSegment; ++i) line->SetPosition(i, m_positions[size_t(m_currentSegment - i)]);
    m_lastPosition = p;
}

void FXTrail::Clear() {
    // At -1 the next segment takes slot 0 and the line shrinks to a single vertex.
    m_currentSegment = -1;
    GenerateSegment(transform().position());
}

// ---------------------------------------------------------------- FXBoostTrail

void FXBoostTrail::OnEnable() {
    m_timer = 0.f;
    // Restarts the ribbon at the present position, because this class's empty OnDisable leaves the
    // old points in the buffer.
    m_currentSegment = -1;
    GenerateSegment(transform().position());
}

void FXBoostTrail::Update() {
    // A lifetime of 0 or less means no fading and no switching off, and keeps the division below
    // from meeting zero.
    if (lifeTime > 0.f) {
        m_timer += engine::Time::deltaTime();
        if (m_timer >= lifeTime) {
            gameObject().SetActive(false);
            return;
        }
        // Replaces the alpha of both colours, whatever it was set to. With a lifetime of 2, half a
        // second in gives 1 - 0.5 / 2 = 0.75.
        startColor.a = endColor.a = 1.f - m_timer / lifeTime;
        if (auto* line = m_lineRenderer.Get()) line->SetColors(startColor, endColor);
    }
    Step();
}

// ---------------------------------------------------------------- FXSurfaceEffect

void FXSurfaceEffect::Fields(engine::FieldVisitor& f) {
    f("surfaceType", surfaceType);
    f("particles", particles);
    f("trailParticles", trailParticles);
    f("trailParticlesDisableDelay", trailParticlesDisableDelay);
    f("trail", trail);
    f("trailMaxStartWidth", trailMaxStartWidth);
    f("slideSound", slideSound);
    f("jumpSound", jumpSound);
    f("landSound", landSound);
    f("minTimeBetweenLands", minTimeBetweenLands);
}

void FXSurfaceEffect::SetActive(bool active) {
    // Callers may repeat the same state; without this check the slide sound would start over on
    // each call.
    if (active == m_active) return;
    m_active = active;
    if (auto* p = particles.Get()) p->emit = active;
    if (auto* p = trailParticles.Get()) {
        // A switch-off still pending from the last loss of contact would otherwise stop the
        // particles after the body has touched down again. The name must match the one registered
        // in Methods.
        CancelInvoke("DisableTrailParticles");
        if (active)
            p->emit = true;
        else
            Invoke("DisableTrailParticles", trailParticlesDisableDelay);
    }
    ShowObject(trail, active);
    auto* audio = GetComponent<engine::AudioSource>();
    if (audio && slideSound && SoundManager::EffectsOn()) {
        if (active) {
            audio->SetClip(slideSound.Get());
            audio->loop = true;
            audio->Play();
        } else {
            audio->Stop();
        }
    }
}

void FXSurfaceEffect::DisableTrailParticles() {
    if (auto* p = trailParticles.Get()) p->emit = false;
}

void FXSurfaceEffect::SetTrailScale(float value) {
    // One value drives both width and loudness: with a maximum width of 2, a value of 0.5 gives
    // width 1 and volume 0.5.
    if (FXTrail* t = trail.Get()) t->SetStartWidth(trailMaxStartWidth * value);
    if (auto* audio = GetComponent<engine::AudioSource>()) audio->volume = value;
}

Vector3 FXSurfaceEffect::Position() const { return transform().position(); }
void FXSurfaceEffect::SetPosition(const Vector3& p) { transform().SetPosition(p); }

void FXSurfaceEffect::PlayOnce(const engine::AudioClipRef& clip) {
    auto* audio = GetComponent<engine::AudioSource>();
    if (!audio || !clip || !SoundManager::EffectsOn()) return;
    audio->loop = false;
    audio->PlayOneShot(clip.Get());
    // The slide sound uses the same audio source and needs looping, so it is turned back on after
    // the one-shot.
    audio->loop = true;
}

void FXSurfaceEffect::Jump() { PlayOnce(jumpSound); }

void FXSurfaceEffect::Land(float) {
    if (!landSound || !SoundManager::EffectsOn()) return;
    const double now = engine::Time::time();
    // Limits how often bumpy ground triggers the sound. With a gap of 0.5, landings at 10.0, 10.3
    // and 10.6 play the first and last; the skipped one does not move the stored time. The speed
    // argument is not used.
    if (now - m_lastLandTime <= minTimeBetweenLands) return;
    PlayOnce(landSound);
    m_lastLandTime = now;
}

void FXSurfaceEffect::OnSFXChanged(bool sfxEnabled) {
    auto* audio = GetComponent<engine::AudioSource>();
    if (!audio) return;
    if (!sfxEnabled) {
        audio->Stop();
    } else if (m_active && slideSound) {
        audio->SetClip(slideSound.Get());
        audio->loop = true;
        audio->Play();
    }
}

void FXSurfaceEffect::OnEnable() {
    // Set to true first so that SetActive(false) sees a change and actually switches everything
    // off.
    m_active = true;
    SetActive(false);
    m_lastLandTime = 0.0;
    SoundManager::OnSFXChanged.Add(this, &FXSurfaceEffect::OnSFXChanged);
}

void FXSurfaceEffect::OnDisable() {
    SetActive(false);
    SoundManager::OnSFXChanged.Remove(this, &FXSurfaceEffect::OnSFXChanged);
}

// ---------------------------------------------------------------- FXAirEffect

void FXAirEffect::Fields(engine::FieldVisitor& f) {
    f("glideTrail", glideTrail);
    f("glideTrailMaxStartWidth", glideTrailMaxStartWidth);
    f("glideAudio", glideAudio);
}

void FXAirEffect::OnEnable() {
    m_gliding = false;
    ShowObject(glideTrail, false);
}

void FXAirEffect::SetGlidingRatio(float ratio) {
    FXTrail* trail = glideTrail.Get();
    // Without a trail the whole call is skipped, including the glide volume.
    if (!trail) return;
    if (ratio > 0.f) {
        // The trail object is activated only when the ratio rises above 0; later calls just adjust
        // width and volume.
        if (!m_gliding) {
            trail->gameObject().SetActive(true);
            m_gliding = true;
        }
        trail->SetStartWidth(glideTrailMaxStartWidth * ratio);
        if (auto* audio = glideAudio.Get()) audio->volume = ratio;
    } else if (m_gliding) {
        trail->gameObject().SetActive(false);
        m_gliding = false;
    }
}

// ---------------------------------------------------------------- FXBackflipEffect

void FXBackflipEffect::Fields(engine::FieldVisitor& f) {
    f("backflipTrail", backflipTrail);
    f("backflipMaxStartWidth", backflipMaxStartWidth);
    f("backflipDecayFilter", backflipDecayFilter);
}

void FXBackflipEffect::OnEnable() {
    m_backflipRatio = m_targetBackflipRatio = 0.f;
    ShowObject(backflipTrail, false);
}

void FXBackflipEffect::LateUpdate() {
    FXTrail* trail = backflipTrail.Get();
    const float t = m_targetBackflipRatio;
    // A rising target is taken over at once, while a falling one is followed gradually in the
    // other branch.
    if (m_backflipRatio < t) {
        if (m_backflipRatio == 0.f) ShowObject(backflipTrail, true);
        m_backflipRatio = t;
        if (trail) trail->SetStartWidth(t * backflipMaxStartWidth);
    } else if (m_backflipRatio > 0.f) {
        // Falls by a fixed amount per second, not below the target: from 1 with a filter of 2, a
        // frame of 0.1 seconds gives 0.8.
        m_backflipRatio = std::max(t, m_backflipRatio - backflipDecayFilter * engine::Time::deltaTime());
        if (m_backflipRatio <= 0.01f) {
            // Snapping to exactly 0 lets the equality test above recognise the next start and show
            // the trail again. The target is cleared too, so a tiny leftover value does not bring
            // it back.
            m_backflipRatio = m_targetBackflipRatio = 0.f;
            ShowObject(backflipTrail, false);
        } else if (trail) {
            trail->SetStartWidth(m_backflipRatio * backflipMaxStartWidth);
        }
    }
}
