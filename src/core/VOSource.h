#pragma once
// The voice of a skier form or an animal: voice lines on request and random chatter now and then,
// never cutting into a line that is playing unless forced.
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

#include <memory>
#include <vector>

class VOSource : public engine::Behaviour {
public:
    std::vector<engine::AudioClipRef> chatterSounds;
    float minTimeBetweenChatter = 3.f;
    float maxTimeBetweenChatter = 10.f;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    void PlayRandomVO(const std::vector<engine::AudioClipRef>& clips, bool force = false);
    void PlayVO(const std::shared_ptr<engine::AudioClip>& clip, bool force = false);
    void PlayOneShotVO(const std::shared_ptr<engine::AudioClip>& clip, bool force);

    float ChatterTimer() const { return m_chatterTimer; }

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    float m_chatterTimer = 0.f;

    engine::AudioSource* Source() const { return GetComponent<engine::AudioSource>(); }
    bool CanSpeak(const engine::AudioSource& source, bool force) const;
    void DrawChatterTimer();
};
