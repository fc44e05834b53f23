/*
 * Runs a popup that takes one of three answers. Awake wires the buttons, and Start picks the store
 * text and address for the platform and launches Animate, which shows the panel and then waits.
 * The answer methods do not close the panel themselves: they set m_readyToHide, and Animate sees
 * the flag and hides it. Two of them also record the app version, which decides whether the coins
 * are due.
 */
#include "gui/GUIRatingPopup.h"

#include "core/AppInfo.h"
#include "core/ManagerLinks.h"
#include "core/SkiGameManager.h"
#include "core/SoundManager.h"
#include "persistence/GameState.h"
#include "platform/UrlOpener.h"

#include "engine/tween/Tween.h"

void GUIRatingPopup::PlatformInfo::Fields(engine::FieldVisitor& f) {
    f("url", url);
    f("line1", line1);
    f("line2", line2);
}

void GUIRatingPopup::Fields(engine::FieldVisitor& f) {
    f("numRestartsBeforeShowing", numRestartsBeforeShowing);
    f("minLevelBeforeShowing", minLevelBeforeShowing);
    f("hoursUntilReminder", hoursUntilReminder);
    f("firstTimeBeforeShowing", firstTimeBeforeShowing);
    f("showSound", showSound);
    f("okaySound", okaySound);
    f("remindMeSound", remindMeSound);
    f("noThanksSound", noThanksSound);
    f("iOSInfoFree", iOSInfoFree);
    f("iOSInfoPaid", iOSInfoPaid);
    f("googlePlayInfo", googlePlayInfo);
    f("amazonInfo", amazonInfo);
    f("nookInfo", nookInfo);
    f("okayButton", okayButton);
    f("noThanksButton", noThanksButton);
    f("remindMeButton", remindMeButton);
    f("textMesh1", textMesh1);
    f("textMesh2", textMesh2);
    f("transitionAnimator", transitionAnimator);
    f("gameManager", gameManager);
}

namespace {
void Play(const engine::AudioClipRef& clip) {
    if (SoundManager* sound = SoundManager::Instance(); sound && clip.Get()) sound->PlaySound(clip.Get());
}
}  // namespace

void GUIRatingPopup::Awake() {
    // Clearing first leaves the button with this one handler, whatever was bound before. A button
    // that is not set is skipped.
    auto bind = [this](GUIButton* b, void (GUIRatingPopup::*answer)()) {
        if (!b) return;
        b->OnClick.Clear();
        b->OnClick.Add(this, [this, answer] { (this->*answer)(); });
    };
    bind(okayButton.Get(), &GUIRatingPopup::Okay);
    bind(remindMeButton.Get(), &GUIRatingPopup::RemindMe);
    bind(noThanksButton.Get(), &GUIRatingPopup::NoThanks);
}

void GUIRatingPopup::Start() {
    // On other platforms neither branch runs: m_url stays empty, the texts keep their scene
    // content, and Okay opens no page.
    const std::string platform = AppInfo::PlatformName();
    if (platform == "Android")
        SetupPlatform(googlePlayInfo);
    else if (platform == "IPhonePlayer")
        SetupPlatform(iOSInfoFree);
    StartCoroutine(Animate());
}

void GUIRatingPopup::SetupPlatform(const PlatformInfo& info) {
    m_url = info.url;
    if (auto* t = textMesh1.Get()) t->text = info.line1;
    if (auto* t = textMesh2.Get()) t->text = info.line2;
}

bool GUIRatingPopup::Showing() const {
    const GUITransitionAnimator* panel = transitionAnimator.Get();
    return panel && panel->IsShowing();
}

engine::Routine GUIRatingPopup::Animate() {
    const SkiGameManager* gm = gameManager.Get();
    // The wait is chosen once: three seconds if the game is still initialising at this point, one
    // second otherwise or without a game manager.
    co_await engine::WaitForSeconds(gm && gm->Initialising() ? 3.f : 1.f);
    if (auto* panel = transitionAnimator.Get()) panel->Show();
    engine::Tween::PunchRotation(gameObject(), engine::Vector3(0.f, 0.f, 20.f), 1.5f);
    Play(showSound);
    while (!m_readyToHide) co_await engine::NextFrame();
    if (auto* panel = transitionAnimator.Get()) panel->Hide();
    ManagerLinks::Get().screens.updateTutorialsAutoShow();
}

void GUIRatingPopup::Okay() {
    if (!Showing()) return;
    m_readyToHide = true;
    Play(okaySound);
    // The reward is for rating this version; answering again for it grants nothing more.
    const bool rewarded = GameState::GetString(s_versionKey) == AppInfo::Version();
    // Has to come after the comparison above; stored first, the version would match itself and the
    // coins would never be paid.
    GameState::SetString(s_versionKey, AppInfo::Version());
    if (!rewarded) GameState::IncrementCoinCount(kRatingCoins);
    GameState::Save();
    if (!m_url.empty()) platform::UrlOpener::Open(m_url);
}

void GUIRatingPopup::NoThanks() {
    if (!Showing()) return;
    m_readyToHide = true;
    Play(noThanksSound);
    // Refusing stores the version too, so a later Okay for the same version finds it and pays no
    // coins.
    GameState::SetString(s_versionKey, AppInfo::Version());
    GameState::Save();
}

void GUIRatingPopup::RemindMe() {
    if (!Showing()) return;
    m_readyToHide = true;
    Play(remindMeSound);
    // No version is stored here, so a reward not yet claimed stays open; only the restart count
    // goes back to zero.
    if (SkiGameManager* gm = gameManager.Get()) gm->SetNumRestarts(0);
}
