#pragma once
// The one road from stunt points to the run score. Stunts raise the combo up to the cap that the
// rank level allows; the game manager adds points x combo to the score and shows the stunt's name;
// damage breaks the combo unless a forgiven break is left.
#include "scoring/Stunt.h"

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/audio/AudioClip.h"

#include <string>
#include <vector>

class StuntManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<Stunt>> stunts;  // templates; one copy of each is made at creation
    engine::AudioClipRef breakComboSound;
    // Items that forgive combo breaks while equipped, by name, and how many breaks they forgive.
    std::vector<std::string> comboShieldItems;
    int forgivenComboBreaks = 3;

    engine::Event<int> OnComboChanged;  // when the combo rises, and when it breaks to 0

    // Combo breaks still forgiven; the game manager arms it when a run starts playing.
    static inline int shin = 0;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    static StuntManager* Instance() { return s_instance.Get(); }

    void AddScore(float points, const std::string& description, int comboIncrease);
    void AddScore(float points, const std::string& description) { AddScore(points, description, 1); }
    void BreakCombo();
    // Combo 0 without an event, the cap from the current rank level, every stunt's own reset.
    void Reset();
    // Arms `shin` for a run: the forgiven breaks when a combo-shield item is equipped, else 0.
    // `equipped` answers whether the named item is worn.
    template <class IsEquipped>
    void ArmComboShields(IsEquipped&& equipped) {
        bool worn = false;
        for (const std::string& name : comboShieldItems) worn = worn || equipped(name);
        shin = worn ? forgivenComboBreaks : 0;
    }

    int Combo() const { return m_combo; }
    int MaxCombo() const { return m_maxCombo; }
    // The stunt points (x combo) this run has added to the score; cleared by Reset.
    float RunPoints() const { return m_runPoints; }
    const std::vector<engine::Ref<Stunt>>& StuntInstances() const { return m_stuntInstances; }

protected:
    void Awake() override;
    void Start() override { Reset(); }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<StuntManager> s_instance;
    std::vector<engine::Ref<Stunt>> m_stuntInstances;
    int m_combo = 0;
    int m_maxCombo = 1;
    float m_runPoints = 0.f;

    void OnPlayerTakeDamage(Player* previous, Player* next);
};
