#include "gui/GUIHighScore.h"

#include "gui/GUINumberText.h"

#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "persistence/GameState.h"
#include "platform/PlayerPrefs.h"
#include "platform/Text.h"

ENGINE_COMPONENT(GUIHighScore);

void GUIHighScore::Fields(engine::FieldVisitor& f) {
    f("maxPlayerNameLength", maxPlayerNameLength);
    f("nameText", nameText);
    f("namePrompt", namePrompt);
    f("scoreText", scoreText);
    f("transitionAnimator", transitionAnimator);
    f("blinkDuration", blinkDuration);
}

void GUIHighScore::Validate(engine::FieldErrors& e) const {
    e.Require(blinkDuration > 0.f, "blinkDuration", "must be above 0");
    e.Require(maxPlayerNameLength > 0, "maxPlayerNameLength", "must be above 0");
}

void GUIHighScore::SetHighScoreEntry(Profile::Entry entry) {
    m_highScoreEntry = std::move(entry);
    m_blinkOn = false;
    ShowName();
    if (auto* text = scoreText.Get()) text->text = GroupedWholeNumber(Score());
}

void GUIHighScore::ShowName() {
    const std::string name = PlayerName();
    if (auto* text = nameText.Get()) {
        const bool cursor = m_blinkOn && platform::Text::Utf16Length(name) < size_t(maxPlayerNameLength);
        text->text = cursor ? name + "_" : name;
    }
    if (auto* prompt = namePrompt.Get()) prompt->SetActive(name.empty());
}

void GUIHighScore::Submit() {
    if (m_highScoreEntry) platform::PlayerPrefs::SetString("LastPlayerName", m_highScoreEntry->name);
    GameState::Save();
    if (auto* animator = transitionAnimator.Get())
        animator->Hide();
    else
        engine::Destroy(&gameObject());  // nothing to slide out: the panel goes at once
}

void GUIHighScore::OnEnable() { m_blinkTimer = blinkDuration; }

void GUIHighScore::Update() {
    m_blinkTimer -= engine::Time::deltaTime();
    if (m_blinkTimer > 0.f) return;
    m_blinkTimer = blinkDuration;
    m_blinkOn = !m_blinkOn;
    ShowName();
}
