/*
 * Offers a downloadable gift behind a button. A stored gift id starts a request; a usable reply
 * shows the icon and waits for a click, which merges the reply into the game state and reports
 * what was gained. The result then fades and the button returns to its disabled state, from which
 * it looks for an id again. Update drives the timed steps, while Click moves on from the waiting
 * one.
 */
#include "gui/GUIDownloadDeveloperGift.h"

#include "core/SoundManager.h"
#include "core/TransformUtils.h"
#include "gui/GUINumberText.h"
#include "persistence/GameState.h"
#include "platform/PlayerPrefs.h"
#include "platform/PrefKeys.h"
#include "scoring/AchievementManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/tween/Tween.h"

namespace {
// Takes either a game object or a component; for a component it switches the object that carries
// it. Empty references are skipped.
template <class T>
void SetActive(const engine::Ref<T>& ref, bool active) {
    if (T* target = ref.Get()) {
        if constexpr (std::is_same_v<T, engine::GameObject>)
            target->SetActive(active);
        else
            target->gameObject().SetActive(active);
    }
}
void Play(const engine::AudioClipRef& clip) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(clip.Get());
}
// Counts 0 without a manager, so the difference taken in Click shows no gain.
int CompletedChallenges() {
    const AchievementManager* challenges = AchievementManager::Instance();
    return challenges ? challenges->CompletedAchievementCount() : 0;
}
}  // namespace

void GUIDownloadDeveloperGift::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("sprite", sprite);
    f("successSprite", successSprite);
    f("coinSprite", coinSprite);
    f("coinCount", coinCount);
    f("challengeSprite", challengeSprite);
    f("challengeCount", challengeCount);
    f("text", text);
    f("infoText", infoText);
    f("baseUrl", baseUrl);
    f("errorSound", errorSound);
    f("successSound", successSound);
    f("successEffect", successEffect);
    f("disableObjects", disableObjects);
}

void GUIDownloadDeveloperGift::SetState(State state) {
    m_state = state;
    // Each state measures its own time, so every change of state has to go through here.
    m_stateTimer = 0.f;
}

void GUIDownloadDeveloperGift::CheckForGift() {
    if (platform::PlayerPrefs::GetString(prefkeys::kGiftId).empty())
        Disable();
    else
        Load();
}

// Clears the whole gift display and brings back disableObjects, which are visible just while no
// gift is on offer.
void GUIDownloadDeveloperGift::Disable() {
    SetActive(sprite, false);
    SetActive(text, false);
    SetActive(successSprite, false);
    SetActive(infoText, false);
    SetActive(coinSprite, false);
    SetActive(coinCount, false);
    SetActive(challengeSprite, false);
    SetActive(challengeCount, false);
    for (const auto& go : disableObjects) SetActive(go, true);
    SetState(State::Disabled);
}

void GUIDownloadDeveloperGift::Load() {
    // Nothing of the gift shows during the download; the icon waits until UpdateLoading has
    // accepted the reply.
    Disable();
    platform::HttpRequest::Limits limits;
    // Bounds the reply's size and the waiting time, since the whole body is held in memory until
    // the click.
    limits.maxBytes = kMaxGiftBytes;
    limits.timeoutSeconds = requestTimeoutSeconds;
    m_request = platform::HttpRequest::Get(baseUrl + platform::PlayerPrefs::GetString(prefkeys::kGiftId), limits);
    SetState(State::LoadingUrl);
}

void GUIDownloadDeveloperGift::OnActivate() {
    // Activation looks for a gift at once instead of waiting for the next poll.
    CheckForGift();
    GUIButton::OnActivate();
}

void GUIDownloadDeveloperGift::Punch(engine::GameObject& go) {
    engine::Tween::PunchScale(go, engine::Vector3(0.25f), 0.5f);
}

void GUIDownloadDeveloperGift::Update() {
    m_stateTimer += engine::Time::deltaTime();
    switch (m_state) {
        case State::Disabled:
            // Without an id, CheckForGift calls Disable again, which restarts the timer for
            // another kPollSeconds.
            if (m_stateTimer >= kPollSeconds) CheckForGift();
            break;
        case State::LoadingUrl:
            UpdateLoading();
            break;
        // No timeout here: the offer stays until Click or a new activation.
        case State::WaitingForClick:
            break;
        case State::ShowResponse:
            if (m_stateTimer >= kShowSeconds) {
                if (engine::TextMesh* info = infoText.Get())
                    engine::Tween::ColorTo(info->gameObject(), engine::Color(1.f, 1.f, 1.f, 0.f), kFadeSeconds);
                if (engine::GameObject* tick = successSprite.Get()) engine::Tween::ScaleTo(*tick, engine::Vector3(0.f), kFadeSeconds);
                // The new state lasts kFadeSeconds, the same length as the two tweens just
                // started.
                SetState(State::HideResponse);
            }
            break;
        case State::HideResponse:
            if (m_stateTimer >= kFadeSeconds) {
                // Ends the tweens before their objects are switched off; the next message resets
                // colour and scale itself.
                if (engine::TextMesh* info = infoText.Get()) engine::Tween::Stop(info->gameObject());
                if (engine::GameObject* tick = successSprite.Get()) engine::Tween::Stop(*tick);
                Disable();
            }
            break;
    }
}

void GUIDownloadDeveloperGift::UpdateLoading() {
    if (!m_request) {
        engine::Debug::LogError("Request is null");
        Disable();
        return;
    }
    // Polled once per update, so a slow download does not block the game.
    if (!m_request->isDone()) return;
    const std::string& error = m_request->error();
    if (error.starts_with("refused")) {
        // Said once: the same refusal comes back at every poll.
        if (error != m_lastRefusal) engine::Debug::LogWarning("Gift download " + error);
        m_lastRefusal = error;
    } else if (!error.empty()) {
        engine::Debug::Log("Gift download: " + error);
    }
    // A web page can arrive without a transport error, so a body containing "<html>" is turned
    // down along with an empty one.
    const bool usable = error.empty() && !m_request->bytes().empty() && m_request->text().find("<html>") == std::string::npos;
    if (!usable) {
        // The id stays stored, so the next poll tries the download again.
        Disable();
        return;
    }
    SetActive(sprite, true);
    SetActive(text, true);
    if (engine::GameObject* icon = sprite.Get()) Punch(*icon);
    // These objects give way to the offer until Disable brings them back.
    for (const auto& go : disableObjects) SetActive(go, false);
    SetState(State::WaitingForClick);
}

void GUIDownloadDeveloperGift::ShowMessage(const std::string& message) {
    SetActive(sprite, false);
    SetActive(text, false);
    if (engine::TextMesh* info = infoText.Get()) {
        info->gameObject().SetActive(true);
        info->text = message;
        // An earlier fade left the text at alpha 0; full white makes it visible again.
        info->color = engine::Color(1.f);
    }
}

void GUIDownloadDeveloperGift::ShowGain(const engine::Ref<engine::GameObject>& icon, const engine::Ref<engine::TextMesh>& count,
                                        std::string gain) {
    SetActive(icon, true);
    if (engine::TextMesh* text = count.Get()) {
        text->gameObject().SetActive(true);
        text->text = std::move(gain);
        // Back to full size first, so that repeated punches start from the same scale.
        text->transform().SetLocalScale(engine::Vector3(1.f));
        Punch(text->gameObject());
    }
}

void GUIDownloadDeveloperGift::Click(engine::Vector3 position) {
    // Clicks during loading or while a result is showing do nothing.
    if (m_state != State::WaitingForClick) return;
    // Totals are taken before the merge because the gain is shown as a difference: 120 coins
    // before and 620 after give 500.
    const int32_t coinsBefore = GameState::IsInstantiated() ? GameState::CoinCount() : 0;
    const int challengesBefore = CompletedChallenges();
    // The bytes are copied out before the request that owns them is released.
    std::vector<uint8_t> bytes = m_request ? m_request->bytes() : std::vector<uint8_t>{};
    m_request.reset();
    if (GameState::IsInstantiated() && GameState::MergeGiftProfile(std::move(bytes))) {
        Play(successSound);
        // Removing the id stops the next poll from fetching the same gift. A failed merge skips
        // this, so the gift can be offered again.
        platform::PlayerPrefs::DeleteKey(prefkeys::kGiftId);
        platform::PlayerPrefs::Save();
        GameState::Save();
        // Widened to 64 bits so the subtraction cannot overflow. A merge that adds no coins shows
        // no coin line.
        if (const int64_t gain = int64_t(GameState::CoinCount()) - coinsBefore; gain > 0)
            ShowGain(coinSprite, coinCount, GroupedWholeNumber(double(gain)));
        if (const int gain = CompletedChallenges() - challengesBefore; gain > 0)
            ShowGain(challengeSprite, challengeCount, std::to_string(gain));
        ShowMessage("Gift received!");
        if (engine::GameObject* tick = successSprite.Get()) {
            tick->SetActive(true);
            // The previous fade shrank the tick to 0, and a punch alone would not bring it back to
            // full size.
            tick->transform().SetLocalScale(engine::Vector3(1.f));
            Punch(*tick);
        }
        if (engine::GameObject* icon = sprite.Get(); icon && successEffect.Get())
            TransformUtils::Instantiate(successEffect.Get(), icon->transform(), false);
    } else {
        Play(errorSound);
        ShowMessage("Unable to process gift");
    }
    // Success and failure share the same display time and fade.
    SetState(State::ShowResponse);
    GUIButton::Click(position);
}
