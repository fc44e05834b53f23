#pragma once
// Boosters the player owns in counts and fires during a run: one lights the flame at a high level at
// once, the other puts the rider on a pocket rocket. The count lives in the game state under the
// booster object's name.
#include "player/FlamePowerup.h"

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioClip.h"

#include <string>
#include <vector>

class Player;
class PlayerSkier;
class PlayerSkierMounted;

class Booster : public engine::Behaviour {
public:
    std::string buttonTextureName;

    void Fields(engine::FieldVisitor& f) override { f("buttonTextureName", buttonTextureName); }
    void Methods(engine::MethodTable& m) override;

    virtual bool CanUse() const = 0;

    int CurrentCount() const;
    void SetCurrentCount(int count);
    int UsesSinceGameStarted() const { return m_usesSinceGameStarted; }
    // Fires the booster when its rule allows and there is stock; answers whether it fired.
    bool Use();
    void OnGameStarted() { m_usesSinceGameStarted = 0; }
    void OnGameStopped() {
        if (m_usesSinceGameStarted > 0) m_usesSinceGameStarted = 0;
    }

protected:
    virtual void OnUse() = 0;

private:
    int m_usesSinceGameStarted = 0;
};

class Booster_Ignition : public Booster {
public:
    FlamePowerup::Level ignitionLevel = FlamePowerup::Level::SuperBlue;

    void Fields(engine::FieldVisitor& f) override;
    bool CanUse() const override;

protected:
    void OnUse() override;
};

class Booster_Mount : public Booster {
public:
    engine::Ref<PlayerSkierMounted> playerPrefab;
    float minSpeed = 10.f;
    bool startIgnited = false;
    float minPitch = -60.f;
    float maxPitch = 60.f;
    std::vector<std::string> excludedCategories;

    void Fields(engine::FieldVisitor& f) override;
    bool CanUse() const override;

protected:
    void OnUse() override;
};

// Marks a booster button's free-use badge; the buttons read its flags, it does nothing itself.
class FreeUse : public engine::Behaviour {
public:
    bool IsShow = false;
    bool IsShake = false;

    void Fields(engine::FieldVisitor& f) override {
        f("IsShow", IsShow);
        f("IsShake", IsShake);
    }
};

// The rocket form: unfolds, then shoots forward along its direction of motion.
class PocketRocket : public engine::Behaviour {
public:
    float launchDelay = 0.5f;
    engine::AudioClipRef unfoldSound;
    engine::Ref<PlayerSkier> playerSkier;
    engine::Ref<engine::GameObject> rocketScaleNode;
    engine::Ref<engine::GameObject> effects;
    float speed = 80.f;

    void Fields(engine::FieldVisitor& f) override;
    bool Launched() const { return m_launchTimer <= 0.f; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    float m_launchTimer = 0.f;
    // The rocket form: the one named, else the form on this object.
    PlayerSkier* Form() const;
    bool m_playedUnfoldSound = false;
};
