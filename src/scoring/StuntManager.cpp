/*
 * Makes a child copy of each stunt template and turns the points the copies hand in into score. An
 * addition raises the combo first and is multiplied by the result. Damage reaches BreakCombo
 * through the player's event, which clears the combo or spends a forgiven break. Reset, also run
 * by Start, takes the combo cap, so it has to come before a run's first points.
 */
#include "scoring/StuntManager.h"

#include "core/SkiGameManager.h"
#include "core/SoundManager.h"
#include "player/Player.h"
#include "scoring/LevelManager.h"

#include "engine/Log.h"
#include "engine/World.h"

#include <algorithm>

void StuntManager::Fields(engine::FieldVisitor& f) {
    f("stunts", stunts);
    f("breakComboSound", breakComboSound);
    f("comboShieldItems", comboShieldItems);
    f("forgivenComboBreaks", forgivenComboBreaks);
}

void StuntManager::Validate(engine::FieldErrors& e) const {
    e.Require(forgivenComboBreaks >= 0, "forgivenComboBreaks", "must be 0 or more");
}

void StuntManager::Awake() {
    s_instance = this;
    m_stuntInstances.clear();
    m_stuntInstances.reserve(stunts.size());
    for (const auto& prefab : stunts) {
        Stunt* source = prefab.Get();
        if (!source) continue;
        engine::GameObject* copy = engine::Instantiate(source->gameObject(), &transform());
        Stunt* stunt = copy ? copy->GetComponent<Stunt>() : nullptr;
        if (!stunt) continue;
        // Until this is set, the copy's AddScore does nothing.
        stunt->SetManager(this);
        m_stuntInstances.emplace_back(stunt);
    }
}

void StuntManager::OnEnable() {
    Player::OnPlayerTakeDamage.Add(this, &StuntManager::OnPlayerTakeDamage);
    m_combo = 0;
}

void StuntManager::OnDisable() { Player::OnPlayerTakeDamage.Remove(this, &StuntManager::OnPlayerTakeDamage); }

void StuntManager::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
}

void StuntManager::OnPlayerTakeDamage(Player*, Player*) { BreakCombo(); }

void StuntManager::AddScore(float points, const std::string& description, int comboIncrease) {
    SkiGameManager* gm = SkiGameManager::Instance();
    if (gm && gm->Finished()) return;
    // At the cap the combo stays and no event is sent, but the points still count. With combo 4,
    // cap 5 and an increase of 2, the combo becomes 5 and 100 points add 500.
    if (m_combo < m_maxCombo) {
        m_combo = std::min(m_maxCombo, m_combo + comboIncrease);
        OnComboChanged(m_combo);
    }
    m_runPoints += points * float(m_combo);
    if (gm) gm->AddScore(points, m_combo, description);
}

void StuntManager::BreakCombo() {
    // Without a combo there is nothing to lose, so no forgiven break is spent.
    if (m_combo <= 0) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(breakComboSound.Get());
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->BreakCombo();
    // With 3 forgiven breaks, three breaks leave the combo standing and the fourth clears it.
    if (shin <= 0) {
        m_combo = 0;
        OnComboChanged(0);
    } else {
        --shin;
        // Traces the combo shields left after one forgave a break.
        engine::Debug::LogF("shin---------------++++++++{}", shin);
    }
}

void StuntManager::Reset() {
    m_combo = 0;
    m_runPoints = 0.f;
    // Levels without a multiplier for the current rank keep the cap they had (1 before any).
    if (const LevelManager* levels = LevelManager::Instance())
        if (const LevelManager::ScoreMultiplier* multiplier = levels->CurrentScoreMultiplier())
            m_maxCombo = multiplier->maxCombo;
    for (const auto& stunt : m_stuntInstances)
        if (Stunt* s = stunt.Get()) s->OnReset();
}
