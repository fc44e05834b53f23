#pragma once
// The item that decides who sets off at the top of the slope: the player form spawned at the start
// and the animal placed beside it, after their delays. The equipped copy is StartingSkier::Instance.
#include "gui/GUITitleSign.h"
#include "items/Item.h"

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/render/Renderer.h"

class PlayerForm;

class StartingSkier : public Item {
public:
    engine::Ref<engine::GameObject> animal;
    engine::Vector3 animalOffset{0.f};
    float animalSpawnDelay = 0.f;
    engine::Ref<PlayerForm> skier;
    float spawnDelay = 2.8f;
    engine::Ref<engine::GameObject> guiStartingSkier;
    engine::Ref<GUITitleSign> signPrefab;
    engine::Vector3 signPosition{6.f, -1.f, 1.f};
    engine::Vector3 signRotation{0.f};  // Euler angles in degrees

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    // The equipped (enabled) copy, or none.
    static StartingSkier* Instance() { return s_instance.Get(); }

    // The sign stands only while at least two starting skiers are unlocked.
    void CreateSign();
    void UpdateSign();
    // Places the sign at signPosition plus the enabled slope's startingSkierSignOffset.
    void UpdateSignTransform();
    void UpdateSignNewState();
    GUITitleSign* Sign() const { return m_guiSign.Get(); }
    // The sign's click: the next unlocked starting skier; false when there is none.
    bool SelectNextStartingSkier();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override { UpdateSignNewState(); }

private:
    static inline engine::Ref<StartingSkier> s_instance;
    engine::Ref<GUITitleSign> m_guiSign;
    void OnSignClick() { SelectNextStartingSkier(); }
};

// A starting skier's tile on the challenge screen.
class GUIStartingSkier : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> activeSprite, inactiveSprite, newSprite;
    engine::Ref<engine::Renderer> icon;  // shows the skier's icon, so one tile template serves them all
    engine::Ref<StartingSkier> startingSkier;

    void Fields(engine::FieldVisitor& f) override {
        f("activeSprite", activeSprite);
        f("inactiveSprite", inactiveSprite);
        f("newSprite", newSprite);
        f("icon", icon);
    }
    // The tile of this skier, showing its icon.
    void SetStartingSkier(StartingSkier& skier);
    void SetActive(bool state);
    void SetNew(bool state);

protected:
    void Start() override { SetActive(m_skierActive); }

private:
    bool m_skierActive = false;
};
