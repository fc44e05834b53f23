/*
 * Runs the profile popups over the title, the sync icon and the cloud status icons. A popup's
 * Start hooks its buttons and starts Animate, which puts the title away, shows the panel and waits
 * for m_readyToHide before it restores the title. The backup popup adds a sign-in, whose success
 * ends the popup just as its okay button does. The sync icon works by request: Show sets a timer,
 * and Update decides when the icon may appear.
 */
#include "gui/GUIProfilePopups.h"

#include "core/SkiGameManager.h"
#include "core/SoundManager.h"
#include "gui/GUITitle.h"
#include "gui/GUITutorials.h"
#include "persistence/GameState.h"
#include "scoring/SocialManager.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/tween/Tween.h"

#include <cmath>

namespace {
void Play(const engine::AudioClipRef& clip) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(clip.Get());
}
void SetActive(engine::GameObject* go, bool active) {
    if (go) go->SetActive(active);
}
}  // namespace

// ---------------------------------------------------------------- the popups

void GUIProfilePopup::Fields(engine::FieldVisitor& f) {
    f("showSound", showSound);
    f("okayButton", okayButton);
    f("okayShowSound", okayShowSound);
    f("transitionAnimator", transitionAnimator);
    f("gameManager", gameManager);
}

// The okay button is hidden here and comes up only after the panel has been on screen for a while;
// see Animate.
void GUIProfilePopup::Start() {
    if (GUIButton* okay = okayButton.Get()) {
        okay->OnClick.Add(this, [this] { Okay(); });
        okay->gameObject().SetActive(false);
    }
    StartCoroutine(Animate(), "Animate");
}

void GUIProfilePopup::OnDestroy() {
    if (GUIButton* okay = okayButton.Get()) okay->OnClick.Remove(this);
}

// Looks each reference up again after a wait, since the object may have gone while the routine was
// suspended.
engine::Routine GUIProfilePopup::Animate() {
    const SkiGameManager* gm = gameManager.Get();
    // Waits longer while the game is still initialising: 3 seconds instead of 1.
    co_await engine::WaitForSeconds(gm && gm->Initialising() ? 3.f : 1.f);
    if (const SkiGameManager* manager = gameManager.Get())
        if (TransitionPanel* title = manager->titleAnimator.Get()) title->Hide();
    if (GUITransitionAnimator* panel = transitionAnimator.Get()) panel->Show();
    Play(showSound);
    co_await engine::WaitForSeconds(3.f);

    GUIButton* okay = okayButton.Get();
    SetActive(okay ? &okay->gameObject() : nullptr, true);
    Play(okayShowSound);
    float pulse = 0.f;
    // The flag may already be set on arrival, when a sign-in succeeds before the okay button
    // appears; the loop is then skipped and the panel closes at once.
    while (!m_readyToHide) {
        co_await engine::NextFrame();
        pulse += engine::Time::deltaTime();
        // The scale swings between 0.9 and 1.1, one full pulse taking 2π / 3, about 2.1 seconds.
        if ((okay = okayButton.Get())) okay->transform().SetLocalScale(engine::Vector3(1.f + 0.1f * std::sin(3.f * pulse)));
    }

    if ((okay = okayButton.Get())) okay->gameObject().SetActive(false);
    if (GUITransitionAnimator* panel = transitionAnimator.Get()) panel->Hide();
    // Half a second passes between hiding the panel and calling the title back.
    co_await engine::WaitForSeconds(0.5f);
    if (const SkiGameManager* manager = gameManager.Get())
        if (TransitionPanel* title = manager->titleAnimator.Get()) title->Show();
    if (GUITitle* title = GUITitle::Instance()) title->SnapToIdle();
    if (GUITutorials* tutorials = GUITutorials::Instance()) tutorials->UpdateAutoShow();
}

void GUIProfileBackupPopup::Fields(engine::FieldVisitor& f) {
    GUIProfilePopup::Fields(f);
    f("minLevelBeforeShowingNewUsers", minLevelBeforeShowingNewUsers);
    f("daysUntilReminder", daysUntilReminder);
    f("socialButton", socialButton);
    f("socialSuccessSound", socialSuccessSound);
    f("socialFailSound", socialFailSound);
}

int32_t GUIProfileBackupPopup::ShowCount() { return GameState::GetInt(s_countKey); }
void GUIProfileBackupPopup::SetShowCount(int32_t count) { GameState::SetInt(s_countKey, count); }

// The social button is hooked before the base Start, which starts the animation.
void GUIProfileBackupPopup::Start() {
    if (GUIButton* social = socialButton.Get()) social->OnClick.Add(this, [this] { ClickSocialButton(); });
    GUIProfilePopup::Start();
}

// OnAuthenticate is static and outlives the popup, so a subscription left behind would call into a
// destroyed object.
void GUIProfileBackupPopup::OnDestroy() {
    if (GUIButton* social = socialButton.Get()) social->OnClick.Remove(this);
    SocialManager::OnAuthenticate.Remove(this);
    GUIProfilePopup::OnDestroy();
}

// Sets the flag that Animate polls, so the panel closes on a later step of that routine, not
// inside this call. The reminder date counts from now in UTC and is stored only when a game state
// exists.
void GUIProfileBackupPopup::Okay() {
    m_readyToHide = true;
    s_remindDate = platform::DateTime::UtcNow().AddDays(daysUntilReminder);
    if (GameState::IsInstantiated()) {
        GameState::SetString(s_dateKey, s_remindDate.ToShortString());
        GameState::Save();
        SetShowCount(ShowCount() + 1);
    }
}

// Dropping the old subscription first means repeated clicks get a single answer. With no social
// manager the click is treated as a failed sign-in, so the player still sees the shake and hears
// the sound.
void GUIProfileBackupPopup::ClickSocialButton() {
    SocialManager::OnAuthenticate.Remove(this);
    SocialManager::OnAuthenticate.Add(this, [this](bool success) { OnAuthenticate(success); });
    if (SocialManager* social = SocialManager::Instance())
        social->Authenticate(true);
    else
        OnAuthenticate(false);
}

void GUIProfileBackupPopup::OnAuthenticate(bool success) {
    SocialManager::OnAuthenticate.Remove(this);
    if (success) {
        Play(socialSuccessSound);
        Okay();
        return;
    }
    if (GUIButton* social = socialButton.Get()) {
        // Stopping and straightening first makes each shake start from upright, even when the last
        // one was cut short.
        engine::Tween::Stop(social->gameObject());
        social->transform().SetLocalRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
        engine::Tween::ShakeRotation(social->gameObject(), engine::Vector3(0.f, 0.f, 25.f), 0.3f);
    }
    Play(socialFailSound);
}

// ---------------------------------------------------------------- the sync icon

void GUISyncIndicator::Fields(engine::FieldVisitor& f) {
    f("showDuration", showDuration);
    f("icon", icon);
    f("refreshIcon", refreshIcon);
    f("syncIcon", syncIcon);
    f("gameManager", gameManager);
}

void GUISyncIndicator::ShowIcon() {
    SetActive(refreshIcon.Get(), m_refreshing);
    SetActive(syncIcon.Get(), !m_refreshing);
}

// Does not open the panel itself: Update does that once the title is free. If the icon is already
// up, its picture changes at once and the timer starts over.
void GUISyncIndicator::Show(bool refreshing) {
    m_refreshing = refreshing;
    m_hideTimer = showDuration;
    if (const GUITransitionAnimator* panel = icon.Get(); panel && panel->IsShowing()) ShowIcon();
}

void GUISyncIndicator::Hide() {
    m_hideTimer = 0.f;
    if (GUITransitionAnimator* panel = icon.Get()) panel->Hide();
}

void GUISyncIndicator::Update() {
    const SkiGameManager* gm = gameManager.Get();
    const GUITutorials* tutorials = GUITutorials::Instance();
    GUITransitionAnimator* panel = icon.Get();
    // The timer runs only while the title is active and no tutorial shows or is due, so a request
    // made earlier waits with its full duration.
    if (m_hideTimer > 0.f && gm && gm->TitleScreenActive() && tutorials && !tutorials->IsShowing() && !tutorials->AutoShow()) {
        if (panel && !panel->IsShowing()) {
            ShowIcon();
            panel->Show();
        }
        m_hideTimer -= engine::Time::deltaTime();
    } else if (panel && panel->IsShowing()) {
        // Reached when the time is up or the title is no longer free. Hide also clears the timer,
        // so an interrupted icon does not return by itself.
        Hide();
    }
}

// ---------------------------------------------------------------- the cloud status

void GUICloudStatus::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("statusText", statusText);
    f("cloudIcon", cloudIcon);
    f("cloudText", cloudText);
    f("syncedIcon", syncedIcon);
    f("refreshIcon", refreshIcon);
    f("errorIcon", errorIcon);
}

// State::None has no icon and gives null, which callers must allow for.
engine::GameObject* GUICloudStatus::GetStateIcon(State state) const {
    switch (state) {
        case State::Refresh: return refreshIcon.Get();
        case State::Synced: return syncedIcon.Get();
        case State::Error: return errorIcon.Get();
        case State::None: break;
    }
    return nullptr;
}

// Starts from a blank display on each enable, with the state set back to None to match the hidden
// icon and texts.
void GUICloudStatus::OnEnable() {
    GUIButton::OnEnable();
    SetActive(cloudIcon.Get(), false);
    SetActive(cloudText.Get(), false);
    if (GUIDropShadowText* text = statusText.Get()) text->gameObject().SetActive(false);
    m_state = State::None;
}
