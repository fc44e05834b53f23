#include "gui/GUIHighScore.h"

#include "gui/GUIContinueButton.h"
#include "gui/GUINumberText.h"

#include "core/BlackCharManager.h"
#include "core/FontUtils.h"
#include "core/LocaleManager.h"
#include "core/SkiGameManager.h"

#include "engine/render/MeshRenderer.h"
#include "engine/Time.h"
#include "engine/Utf8.h"
#include "engine/World.h"
#include "persistence/GameState.h"
#include "platform/PlayerPrefs.h"
#include "platform/Text.h"
#include "platform/PrefKeys.h"

#include <algorithm>

void GUIHighScore::Fields(engine::FieldVisitor& f) {
    f("maxPlayerNameLength", maxPlayerNameLength);
    f("nameText", nameText);
    f("namePrompt", namePrompt);
    f("scoreText", scoreText);
    f("captionText", captionText);
    f("bestCaptionKey", bestCaptionKey);
    f("boardCaptionKey", boardCaptionKey);
    f("transitionAnimator", transitionAnimator);
    f("blinkDuration", blinkDuration);
    f("gameManager", gameManager);
}

void GUIHighScore::Validate(engine::FieldErrors& e) const {
    e.Require(blinkDuration > 0.f, "blinkDuration", "must be above 0");
    e.Require(maxPlayerNameLength > 0 && size_t(maxPlayerNameLength) <= Profile::LeaderboardEntry::kMaxNameLength,
              "maxPlayerNameLength", "must be from 1 to the longest name a board keeps");
}

// The word filter sees the whole typed text, so a listed word across the limit is still caught; what
// the font cannot show goes next, so that it takes no room; then control characters go and the name is
// cut to its length, as the boards keep names.
std::string GUIHighScore::CleanName(const std::string& typed, const engine::Font* font, int maxUnits) {
    return platform::Text::CleanLine(FontUtils::DrawableOnly(BlackCharManager::FixBlackChar(typed), font),
                                     size_t(std::max(0, maxUnits)));
}

void GUIHighScore::SetHighScoreEntry(Profile::Entry entry) {
    m_highScoreEntry = std::move(entry);
    m_blinkOn = false;
    ShowName();
    ShowCaption();
    if (auto* text = scoreText.Get()) text->text = GroupedWholeNumber(Score());
    // A player without a stored name types one straight away.
    if (m_highScoreEntry && m_highScoreEntry->name.empty() && !m_keyboard)
        m_keyboard = engine::TouchScreenKeyboard::Open(std::string(), engine::TouchScreenKeyboardType::URL, false);
}

void GUIHighScore::TakeTypedName(bool confirmOnReturn) {
    if (!m_keyboard || !m_highScoreEntry) return;
    std::string typed = m_keyboard->text();
    const engine::TextMesh* text = nameText.Get();
    const std::string cut = CleanName(typed, text ? text->CurrentFont() : nullptr, maxPlayerNameLength);
    // The player sees the shortened text in the keyboard too.
    if (cut != typed) m_keyboard->SetText(cut);
    if (m_highScoreEntry->name != cut) {
        m_highScoreEntry->name = cut;
        ShowName();
    }
    if (m_keyboard->done()) {
        const bool confirmed = !m_keyboard->wasCanceled();
        m_keyboard.reset();
        if (confirmed && confirmOnReturn && !ConfirmThroughContinueButton()) m_confirmOnContinue = true;
    }
}

bool GUIHighScore::ConfirmThroughContinueButton() {
    const SkiGameManager* gm = gameManager.Get();
    if (!gm) {
        Submit();
        return true;
    }
    auto* button = dynamic_cast<GUIContinueButton*>(gm->continueButton.Get());
    if (!button) return false;  // the game manager confirms by itself then
    if (!button->IsShowing()) return false;
    button->Click(button->transform().position());
    return true;
}

void GUIHighScore::ShowCaption() {
    auto* caption = captionText.Get();
    if (!caption || !m_highScoreEntry) return;
    // Every score of the board's five gets this panel; only the first is a new high score.
    bool best = true;
    const SkiGameManager* gm = gameManager.Get();
    if (const auto* board = gm && GameState::IsInstantiated() ? GameState::GetHighScoreEntries(gm->leaderboardId) : nullptr)
        best = board->empty() || board->front() == m_highScoreEntry;
    if (auto* locale = LocaleManager::Current()) locale->ApplyFontSubstitution(*caption, caption->GetComponent<engine::MeshRenderer>());
    caption->text = LocaleManager::Text(best ? bestCaptionKey : boardCaptionKey);
}

void GUIHighScore::CloseKeyboard() {
    if (m_keyboard) m_keyboard->SetActive(false);
    m_keyboard.reset();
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
    TakeTypedName(false);
    m_confirmOnContinue = false;
    CloseKeyboard();
    if (m_highScoreEntry) platform::PlayerPrefs::SetString(prefkeys::kLastPlayerName, m_highScoreEntry->name);
    GameState::SaveInBackground();
    if (auto* animator = transitionAnimator.Get())
        animator->Hide();
    else
        engine::Destroy(&gameObject());  // nothing to slide out: the panel goes at once
}

void GUIHighScore::OnEnable() { m_blinkTimer = blinkDuration; }

void GUIHighScore::OnDisable() { CloseKeyboard(); }

void GUIHighScore::Update() {
    TakeTypedName(true);
    if (m_confirmOnContinue && ConfirmThroughContinueButton()) m_confirmOnContinue = false;
    m_blinkTimer -= engine::Time::deltaTime();
    if (m_blinkTimer > 0.f) return;
    m_blinkTimer = blinkDuration;
    m_blinkOn = !m_blinkOn;
    ShowName();
}
