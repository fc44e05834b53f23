/*
 * Opens the title in two coroutines that run one after the other. Enabling the object starts the
 * first, which holds an opaque overlay over the world until FadeIn() sets a flag, then fades it
 * out and starts the second. That one waits for the game manager's title screen, raises the logo
 * overlay's cut-off along with a burst and a sound, and ends with the demo badge and
 * scoring.authenticate(). ShowTitleErrode replays only the second part. SetTitleParticles supplies
 * the emitter, sound and timings that the erode reads.
 */
#include "gui/GUITitle.h"

#include "core/ManagerLinks.h"
#include "core/SkiGameManager.h"
#include "core/SoundManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/Math.h"
#include "scoring/AchievementManager.h"
#include "engine/tween/Tween.h"

void GUITitle::Fields(engine::FieldVisitor& f) {
    f("worldOverlay", worldOverlay);
    f("worldParticles", worldParticles);
    f("titleImage", titleImage);
    f("titleOverlay", titleOverlay);
    f("demoOverlay", demoOverlay);
    f("demoShowSound", demoShowSound);
    f("fadeInDuration", fadeInDuration);
    f("initialCutoff", initialCutoff);
    f("transitionAnimator", transitionAnimator);
    f("gameManager", gameManager);
}

void GUITitle::Awake() {
    if (!s_instance) s_instance = this;
}

void GUITitle::OnEnable() {
    if (engine::Renderer* overlay = worldOverlay.Get()) overlay->gameObject().SetActive(true);
    StartCoroutine(ProcessFadingIn(), "ProcessFadingIn");
}

// Both overlays are changed through their shared materials, which outlive the title: they go back
// to their first look.
void GUITitle::OnDestroy() {
    if (engine::Renderer* overlay = titleOverlay.Get())
        if (const auto& m = overlay->sharedMaterial()) {
            m->SetColor("_TintColor", engine::Color(1.f));
            m->SetFloat("_Cutoff", initialCutoff);
        }
    SetOverlayAlpha(1.f);
    if (s_instance.Get() == this) s_instance.Reset();
}

void GUITitle::SetOverlayAlpha(float alpha) {
    engine::Renderer* overlay = worldOverlay.Get();
    const auto& m = overlay ? overlay->sharedMaterial() : nullptr;
    if (!m) return;
    engine::Color c = m->GetColor("_TintColor");
    c.a = alpha;
    m->SetColor("_TintColor", c);
}

engine::Routine GUITitle::ProcessFadingIn() {
    // Both flags start afresh on each enabling, so a FadeIn() counts only if it comes after this
    // line.
    m_fadingIn = false;
    m_finishedTransition = false;
    if (engine::Renderer* overlay = worldOverlay.Get()) overlay->SetEnabled(true);
    SetOverlayAlpha(1.f);
    if (engine::ParticleEmitter* p = worldParticles.Get()) p->emit = false;
    ResetTitleOverlay();
    if (engine::ParticleEmitter* p = worldParticles.Get()) p->emit = true;
    co_await engine::NextFrame();
    if (engine::ParticleEmitter* p = worldParticles.Get()) p->emit = false;
    while (!m_fadingIn) co_await engine::NextFrame();
    const float duration = fadeInDuration;
    // t counts down, so alpha is the share of time left: with a duration of 1 s and 0.25 s to go
    // it is 0.25. A duration of 0 skips the loop.
    for (float t = duration; t > 0.f; t -= engine::Time::deltaTime()) {
        SetOverlayAlpha(duration > 0.f ? t / duration : 0.f);
        co_await engine::NextFrame();
    }
    // The loop ends without writing an alpha of 0, so switching the renderer off removes what is
    // left of the overlay.
    if (engine::Renderer* overlay = worldOverlay.Get()) overlay->SetEnabled(false);
    m_finishedTransition = true;
    StartCoroutine(ProcessTitleErrode(), "ProcessTitleErrode");
}

engine::Routine GUITitle::ProcessTitleErrode() {
    for (;;) {
        const SkiGameManager* gm = gameManager.Get();
        if (gm && gm->TitleScreenActive()) break;
        co_await engine::NextFrame();
    }
    co_await engine::WaitForSeconds(m_titleErodeDelay);
    const GUITransitionAnimator* panel = transitionAnimator.Get();
    // Sampled once, after the delay: a panel hidden by now gets no burst, though the sound and the
    // erode still run.
    const bool showing = panel && panel->IsShowing();
    if (engine::ParticleEmitter* p = m_titleParticles.Get(); showing && p) {
        p->emit = true;
        co_await engine::NextFrame();
        // The emitter is fetched again because SetTitleParticles may have destroyed it during the
        // wait.
        if ((p = m_titleParticles.Get())) p->emit = false;
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(m_titleParticlesSound);
    engine::Renderer* overlay = titleOverlay.Get();
    // With the defaults of 0.05 and 1.5 s the cut-off is 0.525 at t = 0.75. A duration of 0 does
    // not enter the loop, so the division is not reached.
    for (float t = 0.f; t < m_titleErodeDuration; t += engine::Time::deltaTime()) {
        if ((overlay = titleOverlay.Get()))
            if (const auto& m = overlay->sharedMaterial())
                m->SetFloat("_Cutoff", engine::math::Lerp(initialCutoff, 1.f, t / m_titleErodeDuration));
        co_await engine::NextFrame();
    }
    if ((overlay = titleOverlay.Get())) overlay->SetEnabled(false);
    // The panel is asked again because it may have been hidden during the erode.
    panel = transitionAnimator.Get();
    engine::Renderer* badge = demoOverlay.Get();
    if (panel && panel->IsShowing() && badge && AchievementManager::Instance() && AchievementManager::Instance()->IsDemo()) {
        badge->SetEnabled(true);
        engine::Tween::Stop(badge->gameObject());
        engine::Tween::PunchScale(badge->gameObject(), engine::Vector3(0.5f), 1.f);
        if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(demoShowSound.Get());
    }
    ManagerLinks::Get().scoring.authenticate();
}

void GUITitle::ShowTitleErrode() {
    if (!m_finishedTransition) return;
    // A running erode must stop first, or two would write the same cut-off; the reset then brings
    // back the overlay that a finished erode switched off.
    StopAllCoroutines();
    ResetTitleOverlay();
    StartCoroutine(ProcessTitleErrode(), "ProcessTitleErrode");
}

void GUITitle::SnapToIdle() {
    StopAllCoroutines();
    if (engine::Renderer* r = worldOverlay.Get()) r->SetEnabled(false);
    if (engine::Renderer* r = titleOverlay.Get()) r->SetEnabled(false);
    if (engine::ParticleEmitter* p = worldParticles.Get()) p->emit = false;
    if (engine::ParticleEmitter* p = m_titleParticles.Get()) p->emit = false;
}

void GUITitle::ResetTitleOverlay() {
    if (engine::Renderer* overlay = titleOverlay.Get()) {
        overlay->SetEnabled(true);
        if (const auto& m = overlay->sharedMaterial()) {
            m->SetColor("_TintColor", engine::Color(1.f));
            m->SetFloat("_Cutoff", initialCutoff);
        }
    }
    if (engine::ParticleEmitter* p = m_titleParticles.Get()) p->emit = false;
    if (engine::Renderer* badge = demoOverlay.Get()) badge->SetEnabled(false);
}

void GUITitle::SetTitleParticles(engine::GameObject* particlesTemplate, std::shared_ptr<engine::AudioClip> sound,
                                 float erodeDelay, float erodeDuration) {
    // Sound and timings are taken before the early return, so they change even when the emitter
    // stays; a null template also keeps the current one.
    m_titleParticlesSound = std::move(sound);
    m_titleErodeDelay = erodeDelay;
    m_titleErodeDuration = erodeDuration;
    engine::ParticleEmitter* current = m_titleParticles.Get();
    if (!particlesTemplate || (current && current->gameObject().name() == particlesTemplate->name())) return;
    if (current) engine::Destroy(&current->gameObject());
    m_titleParticles.Reset();
    engine::Transform* parent = transform().parent();
    engine::GameObject* made = engine::Instantiate(*particlesTemplate, particlesTemplate->transform().localPosition(),
                                                   particlesTemplate->transform().localRotation(), parent);
    if (!made) return;
    // The early return above compares names, so the copy must carry its template's name exactly.
    made->SetName(particlesTemplate->name());
    m_titleParticles = made->GetComponent<engine::ParticleEmitter>();
    if (engine::ParticleEmitter* p = m_titleParticles.Get()) p->emit = false;
}
