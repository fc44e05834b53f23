#pragma once
// The title's logo panel and the two effects that open the title: the world fades in from behind a
// full-screen overlay, then an overlay over the logo is eaten away (its alpha cut-off rises) with the
// equipped slope's burst of particles and sound.
#include "gui/GUITransitionAnimator.h"

#include "engine/Routine.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"

class SkiGameManager;

class GUITitle : public engine::Behaviour {
public:
    engine::Ref<engine::Renderer> worldOverlay;
    engine::Ref<engine::ParticleEmitter> worldParticles;
    engine::Ref<engine::Renderer> titleImage;
    engine::Ref<engine::Renderer> titleOverlay;
    engine::Ref<engine::Renderer> demoOverlay;
    engine::AudioClipRef demoShowSound;
    float fadeInDuration = 1.f;
    float initialCutoff = 0.05f;
    engine::Ref<GUITransitionAnimator> transitionAnimator;
    engine::Ref<SkiGameManager> gameManager;  // the frost clears once its title screen is up

    void Fields(engine::FieldVisitor& f) override;

    static GUITitle* Instance() { return s_instance.Get(); }

    bool FinishedTransition() const { return m_finishedTransition; }
    void FadeIn() { m_fadingIn = true; }
    // The equipped slope's burst, sound and timings; the same template (by name) keeps its instance.
    void SetTitleParticles(engine::GameObject* particlesTemplate, std::shared_ptr<engine::AudioClip> sound,
                           float erodeDelay, float erodeDuration);
    // Plays the erode again, once the first fade-in is over.
    void ShowTitleErrode();
    void SnapToIdle();
    void SnapToWhite() { gameObject().SetActive(true); }
    void ResetTitleOverlay();

    float TitleErodeDelay() const { return m_titleErodeDelay; }
    float TitleErodeDuration() const { return m_titleErodeDuration; }
    engine::ParticleEmitter* TitleParticles() const { return m_titleParticles.Get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<GUITitle> s_instance;
    bool m_fadingIn = false;
    bool m_finishedTransition = false;
    float m_titleErodeDelay = 2.f;
    float m_titleErodeDuration = 1.5f;
    engine::Ref<engine::ParticleEmitter> m_titleParticles;
    std::shared_ptr<engine::AudioClip> m_titleParticlesSound;

    engine::Routine ProcessFadingIn();
    engine::Routine ProcessTitleErrode();
    void SetOverlayAlpha(float alpha);
};
