#pragma once
// The rider on an animal or vehicle. The mount lets the rider go when hurt, after its time, after
// too many jumps without landing or when pushed backwards, and stays in the world.
#include "player/PlayerSkier.h"

#include <string>
#include <vector>

class PlayerSkierMountTrigger;

class PlayerSkierMounted : public PlayerSkier {
public:
    using OnMountDetachDelegate = engine::Event<PlayerSkierMounted*>;
    static inline OnMountDetachDelegate OnMountDetach;

    std::string mountCategory = "unknown";
    engine::Ref<Player> skierPrefab;
    FlamePowerup::Level ignitionLevelOnRelease = FlamePowerup::Level::None;
    engine::Ref<engine::GameObject> mounteePrefab;
    engine::Ref<AnimatedSprite> mounteeSprite;
    float detachDelay = -1.f;       // no time limit
    int maxJumpsUntilDetach = -1;   // no limit
    std::vector<engine::AudioClipRef> jumpFeedbackVO;
    engine::AudioClipRef detachWarningSound;
    float maxReverseDetachSpeed = -1.f;  // never thrown for moving backwards
    engine::Ref<engine::GameObject> detachEffectPrefab;
    float speedKickOnDetach = 0.f;
    std::vector<engine::Ref<Attachment>> mounteeAttachments;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    std::string Category() const override { return mountCategory; }
    void OnJump() override;
    void OnTakeDamage(float speedImpact) override;
    void OnSoftLanding() override;
    bool PlayAnimation(const std::string& animation, bool forceReset) override;
    Player* OnMount(Player* player) override;
    void OnDespawnAsLeader() override;
    Player* Detach(PlayerSkierMountTrigger* mountTrigger, bool allowTransferToAttachments, bool transferIgnition);

    float DetachTimer() const { return m_detachTimer; }
    int JumpsUntilDetach() const { return m_jumpsUntilDetach; }

protected:
    void OnEnable() override;
    void FixedUpdate() override;

private:
    float m_detachTimer = 0.f;
    int m_jumpsUntilDetach = 0;
    bool m_detachWarningSoundPlayed = false;
};
