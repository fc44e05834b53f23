#include "core/SkiGameManager.h"

#include "core/FollowCamera.h"

#include "core/GameUtils.h"
#include "core/SoundManager.h"
#include "core/timeControl.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/tween/Tween.h"
#include "persistence/GameState.h"
#include "persistence/GameStateKeys.h"

#include <cmath>

namespace {
ManagerLinks& Links() { return ManagerLinks::Get(); }

}  // namespace

// ---------------------------------------------------------------- fields

void SkiGameManager::Fields(engine::FieldVisitor& f) {
    f("mode", mode);
    f("sleepingEffect", sleepingEffect);
    f("playerDefaultAttachmentPrefab", playerDefaultAttachmentPrefab);
    f("m_wolfMaterial", m_wolfMaterial);
    f("startingAmbientSpawnDelayMin", startingAmbientSpawnDelayMin);
    f("startingAmbientSpawnDelayMax", startingAmbientSpawnDelayMax);
    f("restartDelay", restartDelay);
    f("scorePerDistance", scorePerDistance);
    f("scorePerCollectable", scorePerCollectable);
    f("coinMultiplier", coinMultiplier);
    f("lives", lives);
    f("maxLives", maxLives);
    f("secondChancePlayerPrefab", secondChancePlayerPrefab);
    f("avalanchePrefab", avalanchePrefab);
    f("avalancheStartDistance", avalancheStartDistance);
    f("backgroundAvalanchePrefabs", backgroundAvalanchePrefabs);
    f("initialAchievementListShowTime", initialAchievementListShowTime);
    f("FirstShowBUFF", FirstShowBUFF);
    f("ShowBUFFInterval", ShowBUFFInterval);
    f("FlyTime", FlyTime);
    f("leaderboardId", leaderboardId);
    f("GUIRoot", GUIRoot);
    f("finishDelay", finishDelay);
    f("FirstShowFreeMapBtn", FirstShowFreeMapBtn);
    f("startSound", startSound);
    f("titleMusicClip", titleMusicClip);
    f("gameMusicClip", gameMusicClip);
    f("finishStingClips", finishStingClips);
    f("continueButton", continueButton);
    f("guiHighScorePrefab", guiHighScorePrefab);
    f("guiLeaderboardPrefab", guiLeaderboardPrefab);
    f("guiSettingsPrefab", guiSettingsPrefab);
    f("guiAboutPrefab", guiAboutPrefab);
    f("guiQuitPrefab", guiQuitPrefab);
    f("guiPromptPrefab", guiPromptPrefab);
    f("guiBackMenuPrefab", guiBackMenuPrefab);
    f("guiOtherGamesPrefab", guiOtherGamesPrefab);
    f("popupBackground", popupBackground);
    f("Christmas2022Mask", Christmas2022Mask);
    f("Christmas2022Background", Christmas2022Background);
    f("popupFadeDuration", popupFadeDuration);
    f("guiCamera", guiCamera);
    f("guiLayerMask", guiLayerMask);
    f("worldGuiLayerMask", worldGuiLayerMask);
    f("popupGuiLayerMask", popupGuiLayerMask);
    f("titleAnimator", titleAnimator);
    f("shopButton", shopButton);
    f("rolloutButton", rolloutButton);
    f("guiDistance", guiDistance);
    f("startButtonScaleNode", startButtonScaleNode);
    f("resumeButtonScaleNode", resumeButtonScaleNode);
    f("m_jiesuosp", m_jiesuosp);
    f("m_startsp", m_startsp);
    f("guiCoinCount", guiCoinCount);
    f("item1", item1);
    f("item2", item2);
    f("continuebutton", continuebutton);
    f("m_mainMenuButton", m_mainMenuButton);
    f("obj", obj);
    f("debug_HideUI", debug_HideUI);
    f("debug_UIToHide", debug_UIToHide);
    panels.Fields(f);
}

void SkiGameManager::Methods(engine::MethodTable& m) {
    m("SpawnAnimal", &SkiGameManager::SpawnAnimal);
    m("SpawnPlayer", &SkiGameManager::SpawnPlayer);
    m("FinishNameEntry", &SkiGameManager::FinishNameEntry);
    m("ClickThankYouButton", &SkiGameManager::ClickThankYouButton);
    m("ClickShareGame", &SkiGameManager::ClickShareGame);
}

void SkiGameManager::Validate(engine::FieldErrors& e) const {
    e.Require(startingAmbientSpawnDelayMin <= startingAmbientSpawnDelayMax, "startingAmbientSpawnDelayMax",
              "must not be below startingAmbientSpawnDelayMin");
    e.Require(maxLives >= 0, "maxLives", "must not be negative");
    e.Require(FirstShowBUFF >= 0, "FirstShowBUFF", "must not be negative");
    e.Require(ShowBUFFInterval >= 0, "ShowBUFFInterval", "must not be negative");
    e.Require(finishDelay >= 0.f, "finishDelay", "must not be negative");
    e.Require(popupFadeDuration > 0.f, "popupFadeDuration", "must be above 0");
    e.Require(!rolloutButton.Get() || Rollout(), "rolloutButton", "must name the rolling main menu");
}

const char* SkiGameManager::StateName(State state) {
    const std::string* name = EngineEnumInfo(static_cast<State*>(nullptr)).NameOf(static_cast<long long>(state));
    return name ? name->c_str() : "?";
}

// ---------------------------------------------------------------- lifecycle

void SkiGameManager::Awake() {
    s_instance = this;
    // The profile is loaded before anything is written to it.
    if (!GameState::IsInstantiated()) GameState::Synchronise();
    if (GameState::IsInstantiated()) GameState::SetInt(statekeys::kFirstSlope, 1);
    m_fingers.assign(size_t(std::max(0, MaxFingers)), Finger{});
    if (auto* backdrop = popupBackground.Get()) backdrop->SetEnabled(false);
    if (auto* backdrop = Christmas2022Background.Get()) backdrop->SetEnabled(false);
    CreatePanels();
    // Every panel slide, punch and fade keeps moving while the game's time scale is 0.
    engine::Tween::defaultIgnoreTimeScale = true;
    isCMMM = isTelecom = isCMCC = false;
    m_numRestarts = 0;
    ReadPublishChannel();
}

void SkiGameManager::OnEnable() {
    engine::Time::SetTimeScale(1.f);
    engine::AudioListener::SetVolume(1.f);
    CanShowAchievement = false;
    m_startingAmbientSpawnTimer = engine::Random::Range(startingAmbientSpawnDelayMin, startingAmbientSpawnDelayMax);
    m_currentDistance = 0.f;
    MultipleCoinTime = 0.f;
    CoinGetPlayingMultiplier = false;
    m_currentTime_FlyChest = 0.f;
    CanFlyChest = false;
    m_score = 0.f;
    m_currentRank = 0;
    m_lastUpdateTime = engine::Time::realtimeSinceStartup();
    Links().items.destroyGameInstances();
    SetState(State::Initialising);
}

void SkiGameManager::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
}

void SkiGameManager::OnApplicationPause(bool paused) {
    engine::Debug::LogF("OnApplicationPause {} state {}", paused, StateName(m_state));
    if (paused) {
        if (m_state == State::Playing)
            SetPaused(true);
        else
            GameState::Save();  // a run's results wait in memory through the end-of-run screens; waits for the disk
    } else {
        if (m_state == State::Playing) SetPaused(true);
        if (m_popupEnabled) SetPopupEnabled(false);
    }
}

// Closing the window or being told to stop ends the process: what the player earned is kept.
void SkiGameManager::OnApplicationQuit() {
    engine::Debug::Log("OnApplicationQuit: saving the game state");
    GameState::Save();  // waits for the disk
}

// ---------------------------------------------------------------- saving

// The save points of a run: encoded on the frame, written off it.
void SkiGameManager::Save() { GameState::SaveInBackground(); }
void SkiGameManager::Synchronise() { GameState::Synchronise(); }

// ---------------------------------------------------------------- the state machine

void SkiGameManager::SetState(State state) {
    engine::Debug::Log(std::string("----SetState------") + StateName(state));
    if (m_state == State::FreeMap) Links().items.showFreeMapPanel(false);
    if (m_state == State::Shop) Links().items.hideShop();
    m_state = state;
    m_stateTimer = 0.f;
    if (OnStateChanged.HasSubscribers()) {
        OnStateChanged(state);
        // A listener that moved on to another state has run that state's entry actions already.
        if (m_state != state) return;
    }
    EnterActions(state);
}

void SkiGameManager::EnterActions(State state) {
    auto& links = Links();
    switch (state) {
        case State::Initialising:
            if (auto unlocked = links.items.slopeUnlocked())
                SetStartButtonState(*unlocked);
            ShowTransitions(panels.onInitialiseShowTransitions);
            break;
        case State::FadingIn:
        case State::Shop:
        case State::FreeMap:
            break;
        case State::Title:
            if (links.scoring.challengeScreenAutoShow()) links.scoring.showChallengeScreen(true);
            if (!GameState::IsInstantiated() || !GameState::HasKey(statekeys::kFirstTutorial)) {
                engine::Debug::Log("not haskey tut_None, can not Showpush");
            } else {
                if (!links.publisher.christmasAutoShow() && count == 0) {
                    count = 1;
                    links.publisher.sendEvent("load_Game_Count", 1);
                    links.publisher.showNewYearNotice();
                }
                engine::Debug::Log("haskey tut_None, can Showpush");
            }
            Save();
            break;
        case State::Spawning:
            BuffOfferSchedule();
            IsFreeMap = false;
            break;
        case State::FreeMapSpawning:
            IsFreeMap = true;
            break;
        case State::Playing:
            links.scoring.armComboShields();
            ReleaseFingers();
            engine::AudioListener::SetVolume(1.f);
            links.scoring.showAchievementList(false);
            if (auto* node = resumeButtonScaleNode.Get()) node->transform().SetLocalScale(engine::Vector3(1.f));
            HideTransitions(panels.onPlayHideTransitions);
            if (links.world.creditsSpawning())
                ShowTransitions(panels.onCreditsShowTransitions);
            else
                ShowTransitions(panels.onPlayShowTransitions);
            if (CanFlyChest) links.publisher.showFlyChest(true);
            break;
        case State::PopupBuy:
            ShowTransitions(panels.onPopupShowTransitions);
            [[fallthrough]];
        case State::FlyChest:
            HideTransitions(panels.onPopupHideTransitions);
            if (CanFlyChest) links.publisher.showFlyChest(false);
            break;
        case State::Paused:
            if (CanFlyChest) links.publisher.showFlyChest(false);
            // Reports, on pausing, whether a pause advert is due and its interval.
            engine::Debug::LogF("---State.Paused :{}  ShowAdTime :{}", adverts.isShowAD, adverts.ShowAdTime);
            adverts.OnPauseEntered();
            links.scoring.showAchievementList(true);
            ShowTransitions(panels.onPauseShowTransitions);
            HideTransitions(panels.onPauseHideTransitions);
            Save();
            break;
        case State::Finished:
            EndOfRunActions();
            break;
        case State::LevelUp:
            CanShowAchievement = true;
            if (CanFlyChest) links.publisher.showFlyChest(false);
            if (links.scoring.completedActiveAchievementCount() > 0)
                links.scoring.showChallengeScreen(true);
            break;
        case State::NameEntry:
            EnterNameEntry();
            break;
        case State::ShowingLeaderboard:
            EnterShowingLeaderboard();
            break;
        case State::Restarting:
            links.scoring.hideCommentator();
            links.scoring.showAchievementList(false);
            SetShowLeaderboardGUI(false);
            links.world.enableCredits(false);
            if (auto* node = startButtonScaleNode.Get()) node->transform().SetLocalScale(engine::Vector3(1.f));
            HideTransitions(panels.onRestartHideTransitions);
            if (SoundManager* sound = SoundManager::Instance()) sound->StopMusic();
            links.scoring.countRunForComments();
            if (auto* board = m_guiLeaderboard.Get()) board->SetRecentEntry(nullptr);
            m_secondChanceUsed = false;
            m_highScoreEntry.reset();
            // The run's coins are banked; a later results screen must not offer them again.
            CoinGetPlaying = 0;
            Synchronise();
            ++m_numRestarts;
            break;
        case State::Revive:
            if (CanFlyChest) links.publisher.showFlyChest(false);
            // A catch in the run's first seconds would leave the start's challenge list over the offer.
            links.scoring.showAchievementList(false);
            engine::Time::SetTimeScale(0.f);
            break;
    }
}

void SkiGameManager::Update() {
    const double now = engine::Time::realtimeSinceStartup();
    const float delta = float(now - m_lastUpdateTime);
    m_lastUpdateTime = now;
    m_stateTimer += delta;
    timeControl::m_deltatime = delta;
    if (m_updateEvent.HasSubscribers()) m_updateEvent();
    adverts.Tick(engine::Time::deltaTime());
    FrameWorkBeforeInput();
    if (ReadsInput()) {
        const State before = m_state;
        UpdateInput();
        // A button that changed the state ends this frame's work; the new state's starts next frame.
        if (m_state != before) return;
    }
    StateFrameWork(delta);
}

void SkiGameManager::FrameWorkBeforeInput() {
    if (m_state == State::Title) {
        UpdateTitleAmbientSpawns(engine::Time::deltaTime());
    } else if (m_state == State::Playing) {
        ScoreDistance();
        ReleaseFingers();
    }
}

void SkiGameManager::LateUpdate() { AdvancePopupFade(); }

void SkiGameManager::StateFrameWork(float delta) {
    auto& links = Links();
    switch (m_state) {
        case State::Initialising:
            RebuildWorld();
            break;
        case State::FadingIn:
            if (links.screens.titleFinishedTransition()) SetState(State::Title);
            break;
        case State::Title:
            UpdateButtonPulsing(startButtonScaleNode.Get());
            UpdateButtonPulsing(obj.Get());
            if (!links.screens.tutorialsShowingOrDue() &&
                !links.scoring.challengeScreenAutoShow() && m_stateTimer >= 0.5f) {
                if (!m_titleGUIStateUpdated) TitleButtonReveal();
                if (GameState::IsLoadRequested() && !links.scoring.challengeScreenShowing() &&
                    !ShowLeaderboardGUI())
                    Synchronise();
            }
            if (debug_HideUI)
                for (const auto& ref : debug_UIToHide)
                    if (auto* root = ref.Get())
                        for (auto* r : root->GetComponentsInChildren<engine::Renderer>()) r->SetEnabled(false);
            break;
        case State::Shop:
        case State::FreeMap:
            if (m_stateTimer >= 0.5f && ((!FollowCamera::Instance() || FollowCamera::Instance()->IsStationary()) || m_stateTimer >= 1.5f)) {
                if (m_state == State::Shop) {
                    if (!m_titleGUIStateUpdated) {
                        ShowTransitions(panels.onShopVisibleTransitions);
                        links.items.showShop();
                        m_titleGUIStateUpdated = true;
                    }
                } else if (!links.items.freeMapPanelShowing()) {
                    links.items.showFreeMapPanel(true);
                }
            }
            break;
        case State::Spawning:
            if (PlayerForm::Current()) {
                IsFreeMap = false;
                links.publisher.hideBuffOffer();
                SetState(State::Playing);
                CoinGetPlaying = 0;
                RunStartSettings();
            }
            break;
        case State::FreeMapSpawning:
            if (PlayerForm::Current()) {
                // The title goes inactive for the free-slope run, marked hidden so that showing it brings it back.
                if (auto* title = titleAnimator.Get()) {
                    title->disallowDeactivate = false;
                    title->SnapHide();
                }
                IsFreeMap = true;
                SetState(State::Playing);
                RunStartSettings();
            }
            break;
        case State::Playing:
            PlayingFrameWork(delta);
            break;
        case State::PopupBuy:
        case State::FlyChest:
        case State::Revive:
            break;
        case State::LevelUp:
            if (!links.scoring.challengeScreenShowing())
                SetState(State::NameEntry);
            break;
        case State::NameEntry:
            NameEntryFrameWork();
            break;
        case State::ShowingLeaderboard:
            ShowingLeaderboardFrameWork();
            break;
        case State::Paused:
            UpdateButtonPulsing(resumeButtonScaleNode.Get());
            break;
        case State::Finished:
            if (m_stateTimer > finishDelay) {
                // Switching the effects off and on again silences those still playing.
                if (SoundManager* sound = SoundManager::Instance(); sound && sound->SFXEnabled()) {
                    sound->SetSFXEnabled(false);
                    sound->SetSFXEnabled(true);
                }
                SetState(State::LevelUp);
            }
            break;
        case State::Restarting:
            if (m_stateTimer >= restartDelay) Reset();
            break;
    }
}

// ---------------------------------------------------------------- properties that change the state

void SkiGameManager::SetPaused(bool paused) {
    if (paused) {
        if (m_state != State::Playing) return;
        if (ShowPromptGUI()) SetShowPromptGUI(false);
        engine::Time::SetTimeScale(0.f);
        SetState(State::Paused);
        Links().publisher.showPauseAdvert();
    } else {
        if (m_state != State::Paused) return;
        if (ShowPromptGUI()) SetShowPromptGUI(false);
        engine::Time::SetTimeScale(1.f);
        SetState(State::Playing);
    }
}

void SkiGameManager::SetShowingPopupBuy(bool showing) {
    if (showing ? m_state != State::Playing : m_state != State::PopupBuy) return;
    engine::Time::SetTimeScale(0.f);
    SetState(showing ? State::PopupBuy : State::Paused);
}

void SkiGameManager::SetShowingFlyChest(bool showing) {
    engine::Time::SetTimeScale(0.f);
    SetState(showing ? State::FlyChest : State::Paused);
}

void SkiGameManager::UpdateTitleAmbientSpawns(float dt) {
    if (startingAmbientSpawns.empty()) return;
    m_startingAmbientSpawnTimer -= dt;
    if (m_startingAmbientSpawnTimer > 0.f) return;
    const int pick = engine::Random::Range(0, int(startingAmbientSpawns.size()));
    if (engine::Component* params = startingAmbientSpawns[size_t(pick)].Get()) Links().world.spawnTitleAmbient(*params);
    m_startingAmbientSpawnTimer = engine::Random::Range(startingAmbientSpawnDelayMin, startingAmbientSpawnDelayMax);
}
