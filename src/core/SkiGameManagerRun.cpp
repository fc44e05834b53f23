// Run control: rebuilding the world, starting a run, spawning the starting skier, scoring, the
// avalanche's catch with the second chance and the revive offer, the finish and the restart.
#include "core/SkiGameManager.h"

#include "core/FollowCamera.h"

#include "core/Pool.h"
#include "core/SoundManager.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "platform/PlayerPrefs.h"
#include "persistence/GameState.h"
#include "platform/PrefKeys.h"

#include <algorithm>
#include <cmath>

namespace {
ManagerLinks& Links() { return ManagerLinks::Get(); }


constexpr int kGameLayer = 0;
// The slope whose wolves wear the night coat.
constexpr const char* kSpookyWolfSlope = "Slope_04";
const engine::Quaternion kNoRotation(1.f, 0.f, 0.f, 0.f);

// Ground height at x on the game layer. The height starts at 0, so that is the answer when the
// world link leaves it unwritten.
float GameTerrainHeight(float x) {
    float h = 0.f;
    Links().world.height(kGameLayer, x, h);
    return h;
}
}  // namespace

// ---------------------------------------------------------------- building the world

void SkiGameManager::RebuildWorld() {
    // Puts the scene into its waiting state and then takes one of three ways on: straight into a
    // run, into the shop, or to the title. The choice rests on m_autoStartSkiing and
    // m_restartToShop, which Restart sets, and a pending run is looked at before a pending shop
    // visit.
    auto& links = Links();
    links.items.refreshCurrentCosts();
    // The run's origin: the skier spawns here, ScoreDistance measures from its x, and
    // PlaceAvalanche and SpawnAnimal add their offsets to it.
    m_startPos = engine::Vector3(0.f, 1.f, 0.f);
    if (FollowCamera* camera = FollowCamera::Instance()) camera->Snap();
    EnableWorld();
    initSleepEffect();
    bool autoShow = links.scoring.challengeScreenAutoShow();
    // When the challenges will not show themselves, the tutorials may.
    if (!autoShow) autoShow = links.screens.updateTutorialsAutoShow();
    // A screen that shows itself takes precedence over a quick restart. With m_autoStartSkiing
    // cleared here, a QuickSki restart falls through to the FadingIn branch instead of starting a
    // run behind the screen. A pending shop visit is not cancelled.
    if (autoShow) {
        SnapHideTransitions(panels.onTutorialsShowingHideTransitions);
        if (RolloutMenu* menu = Rollout()) menu->SnapHide();
        m_autoStartSkiing = false;
    } else if (RolloutMenu* menu = Rollout()) {
        menu->SnapShow();
    }
    links.items.updateTitleSigns();
    m_titleGUIStateUpdated = false;
    if (m_autoStartSkiing) {
        if (IsFreeMap)
            ADStartSkiing(0);
        else
            StartSkiing();
    } else if (m_restartToShop) {
        // Cleared as it is consumed, so the next rebuild does not open the shop again.
        m_restartToShop = false;
        SetState(State::Shop);
        SnapHideTransitions(panels.onShopHiddenTransitions);
        if (auto* title = titleAnimator.Get()) {
            title->disallowDeactivate = true;
            title->SnapHide();
        }
        if (RolloutMenu* menu = Rollout()) menu->SnapHide();
        m_titleGUIStateUpdated = false;
        m_restartOnShopClose = false;
        if (FollowCamera* camera = FollowCamera::Instance()) camera->Snap();
    } else {
        SetState(State::FadingIn);
        if (SoundManager* sound = SoundManager::Instance()) sound->PlayMusic(titleMusicClip.Get());
    }
}

void SkiGameManager::EnableWorld() {
    Links().world.enable();
    Links().screens.titleFadeIn();
}

// Takes the old run down: world, stunts and active achievements are reset and the current player
// goes back to the pool instead of being destroyed. Having no current player is fine.
void SkiGameManager::DisableWorld() {
    auto& links = Links();
    links.world.disable();
    links.scoring.resetStunts();
    links.scoring.reloadActiveAchievements();
    if (PlayerForm* player = PlayerForm::Current()) Pool::Despawn(&player->gameObject());
}

// Swaps the world under the title without a full Reset: the manager stays active, its scheduled
// calls stay pending and its state is unchanged.
void SkiGameManager::ReloadSlope() {
    DisableWorld();
    EnableWorld();
    Links().screens.showTitleErode();
    Links().items.updateStartingSkierSign();
}

// Replaces the sleeping effect at the start position. The old instance is destroyed and its
// reference cleared before the template is checked, so a missing template leaves no effect instead
// of a stale one. The height is sampled at x = 0, which matches the x of m_startPos.
void SkiGameManager::initSleepEffect() {
    if (auto* old = m_sleepingEffectInstance.Get()) engine::Destroy(old);
    m_sleepingEffectInstance.Reset();
    engine::GameObject* prefab = sleepingEffect.Get();
    if (!prefab) return;
    const engine::Vector3 offset = Links().items.sleepingEffectOffset();
    const engine::Vector3 at = engine::Vector3(0.f, GameTerrainHeight(0.f), 0.f) + offset;
    m_sleepingEffectInstance = engine::Instantiate(*prefab, at, kNoRotation, &transform());
}

// ---------------------------------------------------------------- starting a run

void SkiGameManager::StartSkiing() { BeginRun(State::Spawning); }

void SkiGameManager::ADStartSkiing(int) { BeginRun(State::FreeMapSpawning); }

// Shared start of both kinds of run. The skier is not spawned here: SpawnAnimal and SpawnPlayer
// are scheduled by name with the starting skier's own delays, and the spawning state covers the
// wait. The names passed to Invoke must therefore stay in step with the methods.
void SkiGameManager::BeginRun(State spawningState) {
    auto& links = Links();
    m_currentRank = links.scoring.currentLevel();
    // The haunted slope's wolves wear their night coat.
    if (engine::Material* wolf = m_wolfMaterial.Get().get())
        links.world.swapTexture(*wolf, links.items.itemEquipped(kSpookyWolfSlope) ? "npc_wolf_spooky" : "npc_wolf");

    if (auto skier = links.items.startingSkier()) {
        // A free-slope run comes without the starting animal.
        if (spawningState != State::FreeMapSpawning && !IsFreeMap && skier->animal)
            Invoke("SpawnAnimal", skier->animalSpawnDelay);
        // SpawnPlayer also removes the starting animal, so an animal is only seen when
        // animalSpawnDelay is the shorter of the two delays. With 0.5 and 2 seconds, say, it
        // stands there for 1.5 seconds.
        Invoke("SpawnPlayer", skier->spawnDelay);
    } else {
        // Logged without stopping: the menus still close and the spawning state is still entered,
        // but no player is scheduled.
        engine::Debug::LogError("SkiGameManager: no starting skier is equipped; the run cannot spawn a player");
    }
    links.items.markCurrentItemsUsed();

    // Every menu closes as the run starts.
    links.scoring.showChallengeScreen(false);
    links.screens.hideTutorials();
    SetShowLeaderboardGUI(false);
    if (ShowOtherGamesGUI()) SetShowOtherGamesGUI(false);
    if (ShowAboutGUI()) SetShowAboutGUI(false);
    if (ShowQuitGUI()) SetShowQuitGUI(false);
    HideTransitions(panels.onStartHideTransitions);
    HideTransitions(m_mainMenuButton);
    if (RolloutMenu* menu = Rollout()) menu->Hide(true);

    // Only avalanche mode places avalanches. The main one runs on the game layer, while each
    // background one is set on the layer the world link names for it; empty template references
    // are passed over.
    if (mode == Mode::Avalanche) {
        if (auto* prefab = avalanchePrefab.Get()) PlaceAvalanche(*prefab, kGameLayer);
        for (const auto& ref : backgroundAvalanchePrefabs)
            if (auto* prefab = ref.Get())
                PlaceAvalanche(*prefab, links.world.avalancheLayer(*prefab));
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(startSound.Get());
    SetState(spawningState);
    if (auto* coins = guiCoinCount.Get()) coins->Show();
    m_firstflag = true;
}

// Sets an avalanche on its layer's ground, avalancheStartDistance along x from the start; a
// negative distance puts it behind the skier. Height and depth both fall back to 0 when the layer
// supplies none.
void SkiGameManager::PlaceAvalanche(engine::GameObject& prefab, int layer) {
    const float x = m_startPos.x + avalancheStartDistance;
    float h = 0.f;
    Links().world.height(layer, x, h);
    float z = 0.f;
    if (auto d = Links().world.depth(layer)) z = *d;
    engine::Instantiate(prefab, engine::Vector3(x, h, z), kNoRotation);
}

// Called through Invoke, so the starting skier is looked up again and not carried over from
// BeginRun.
void SkiGameManager::SpawnAnimal() {
    auto skier = Links().items.startingSkier();
    if (!skier || !skier->animal) return;
    m_startingAnimal = Pool::Spawn(skier->animal, m_startPos + skier->animalOffset, kNoRotation);
}

// Called through Invoke once the skier's delay is over. It trades the waiting scene for the run:
// the animal goes back to the pool, the skier appears at m_startPos, the sleeping effect ends and
// the game music takes over.
void SkiGameManager::SpawnPlayer() {
    if (auto* animal = m_startingAnimal.Get()) Pool::Despawn(animal);
    m_startingAnimal.Reset();
    auto skier = Links().items.startingSkier();
    if (!skier || !skier->skier) return;
    engine::GameObject* spawned = Pool::Spawn(skier->skier, m_startPos, kNoRotation);
    PlayerForm* form = spawned ? spawned->GetComponent<PlayerForm>() : nullptr;
    if (!form) {
        engine::Debug::LogError("SkiGameManager: the starting skier's template carries no player form");
        return;
    }
    // Attached before OnPlayerSpawn fires, so subscribers meet the player with its default
    // attachment already on.
    if (engine::GameObject* attachment = playerDefaultAttachmentPrefab.Get()) form->AttachQuietly(*attachment);
    if (OnPlayerSpawn.HasSubscribers()) OnPlayerSpawn(form->AsPlayer());
    if (auto* effect = m_sleepingEffectInstance.Get()) engine::Destroy(effect);
    m_sleepingEffectInstance.Reset();
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayMusic(gameMusicClip.Get());
}

// Entering Spawning: the in-run buff offer comes on every few runs.
void SkiGameManager::BuffOfferSchedule() {
    // Returning before the counter is raised means that runs with adverts closed do not count
    // towards the next offer.
    if (IsCloseVideoAD) return;
    const int n = platform::PlayerPrefs::GetInt(prefkeys::kShowBuff, 0) + 1;
    platform::PlayerPrefs::SetInt(prefkeys::kShowBuff, n);
    // The first offer comes on run FirstShowBUFF + 1, and ShowBUFFInterval runs pass between
    // offers. With FirstShowBUFF = 2 and ShowBUFFInterval = 3, run 3 gives 0 % 4 and run 7 gives 4
    // % 4, so both show it; runs 4 to 6 do not.
    if (n > FirstShowBUFF && (n - FirstShowBUFF - 1) % (ShowBUFFInterval + 1) == 0)
        StartCoroutine(ShowBuffOfferAfterWait());
}

engine::Routine SkiGameManager::ShowBuffOfferAfterWait() {
    co_await engine::WaitForSeconds(1.f);
    // Checked before time is stopped: with no offer provided, nothing would be on screen to lead
    // the player out of a frozen game.
    if (!Links().publisher.showBuffOffer.Provided()) co_return;
    Links().publisher.showBuffOffer();
    engine::Time::SetTimeScale(0.f);
}

// The first chest falls due at 30 seconds on the chest clock. The achievement list opened here is
// closed again by PlayingFrameWork after initialAchievementListShowTime.
void SkiGameManager::RunStartSettings() {
    auto& links = Links();
    FlyTime = 30.f;
    if (links.scoring.activeAchievementCount() > 0 &&
        platform::PlayerPrefs::GetInt(prefkeys::kHideStartChallenges, 0) == 0)
        links.scoring.showAchievementList(true);
}

// ---------------------------------------------------------------- the run

void SkiGameManager::ScoreDistance() {
    auto& links = Links();
    if (PlayerForm* player = PlayerForm::Current()) {
        // Whole units only. From a start at x = 0, a skier at 12.7 gives d = 12; if the furthest
        // point so far was 10, the gain is 2 units, times scorePerDistance and the combo. A combo
        // of 0 counts as 1, so plain skiing still scores.
        const float d = std::floor(player->transform().position().x - m_startPos.x);
        // Only ground beyond the furthest point reached earns points, so sliding back and skiing the
        // same stretch again scores it once.
        if (d - m_currentDistance > 0.f) {
            const int combo = links.scoring.combo();
            m_score += (d - m_currentDistance) * scorePerDistance * float(std::max(1, combo));
            m_currentDistance = d;
        }
        links.screens.setScore(m_score, false);
    }
}

void SkiGameManager::PlayingFrameWork(float realDelta) {
    auto& links = Links();
    m_currentTime_FlyChest += engine::Time::deltaTime();
    if (m_stateTimer > initialAchievementListShowTime && links.scoring.achievementListShowing())
        links.scoring.showAchievementList(false);

    // FlyTime is the clock value at which the chest next changes. Starting hidden with FlyTime at
    // 30, it shows at 30, hides at 40 and shows again at 130: ten seconds on, ninety off.
    if (!IsCloseVideoAD && m_currentTime_FlyChest >= FlyTime) {
        if (CanFlyChest) {
            links.publisher.showFlyChest(false);
            CanFlyChest = false;
            FlyTime += 90.f;
        } else {
            links.publisher.showFlyChest(true);
            CanFlyChest = true;
            FlyTime += 10.f;
        }
    }

    if (CoinGetPlayingMultiplier) {
        // Counted in the realDelta handed in by the caller, whereas the chest clock above uses the
        // engine's own frame time.
        MultipleCoinTime += realDelta;
        if (MultipleCoinTime >= 60.f) {
            CoinGetPlayingMultiplier = false;
            // A later doubling in the same run gets its full minute.
            MultipleCoinTime = 0.f;
        }
    }
}

// The combo multiplies the points as given, so 50 points at combo 3 add 150 and a combo of 0 adds
// nothing. Callers that want a minimum of 1 must clamp first, as IncrementCollectableCount does.
void SkiGameManager::AddScore(float points, int combo, const std::string& styleDescription) {
    m_score += float(combo) * points;
    if (!styleDescription.empty()) Links().screens.addStyle(points, combo, styleDescription);
    Links().screens.setScore(m_score, true);
}

void SkiGameManager::IncrementCollectableCount(int value) {
    auto& links = Links();
    const int combo = links.scoring.combo();
    // The combo raises the score only. Coins are multiplied by coinMultiplier instead: a value of
    // 2 with a multiplier of 3 adds 6 coins whatever the combo is.
    AddScore(float(value) * scorePerCollectable, std::max(1, combo), std::string());
    if (GameState::IsInstantiated()) GameState::IncrementCoinCount(value * coinMultiplier);
    // Only the counter's display gives way to the banner and the credits; the score and coins
    // above are already booked.
    if (!links.scoring.achievementBannerShowing() && !links.world.creditsSpawning()) {
        if (auto* coins = guiCoinCount.Get()) coins->Show();
        if (value > 1) links.screens.showAddedCoinCount(value);
    }
}

void SkiGameManager::BreakCombo() { Links().screens.breakCombo(); }

// Lives change in FreeSki mode only, and the two methods keep them between 0 and maxLives: at the
// maximum a further life is dropped, and at 0 a further loss has no effect.
void SkiGameManager::IncrementLives() {
    if (mode == Mode::FreeSki) lives = std::min(maxLives, lives + 1);
}

void SkiGameManager::DecrementLives() {
    if (mode == Mode::FreeSki) lives = std::max(0, lives - 1);
}

// ---------------------------------------------------------------- the avalanche's catch

void SkiGameManager::OnPlayerHitByAvalanche(PlayerForm&) {
    // With a second-chance form set, the first catch swaps the skier at once, without asking, and
    // the next one ends the run. The revive offer is only considered when no such form is set.
    if (secondChancePlayerPrefab) {
        if (!m_secondChanceUsed)
            fuhuo();
        else
            toFinish();
        return;
    }
    // Without a revive offer to show, the run ends rather than waiting in a stopped game.
    if (!m_secondChanceUsed && !IsCloseVideoAD && Links().publisher.reviveOffered()) {
        SetState(State::Revive);
        setShowRevive();
    } else {
        toFinish();
    }
}

void SkiGameManager::fuhuo() {
    // The revive's form comes with the second-chance item; without one the run goes on in the form it
    // started with, never in none.
    PlayerForm* prefab = secondChancePlayerPrefab.Get();
    engine::GameObject* prefabObject = prefab ? &prefab->gameObject() : nullptr;
    if (!prefabObject)
        if (auto skier = Links().items.startingSkier())
            prefabObject = skier->skier;
    PlayerForm* current = PlayerForm::Current();
    if (!prefabObject || !current) {
        engine::Debug::LogError("SkiGameManager: a second chance without a form to give");
        // The chance counts as spent even when no form could be given, so the next catch leads to
        // toFinish instead of trying again.
        m_secondChanceUsed = true;
        return;
    }
    // Position and rotation are copied before the old form goes back to the pool, so the new one
    // appears exactly where the old one was caught.
    const engine::Vector3 position = current->transform().position();
    const engine::Quaternion rotation = current->transform().rotation();
    Pool::Despawn(&current->gameObject());
    engine::GameObject* spawned = Pool::Spawn(prefabObject, position, rotation);
    PlayerForm* form = spawned ? spawned->GetComponent<PlayerForm>() : nullptr;
    if (form && OnSecondChance.HasSubscribers()) OnSecondChance(form->AsPlayer());
    m_secondChanceUsed = true;
}

void SkiGameManager::toFinish() {
    PlayerForm* current = PlayerForm::Current();
    if (current && OnDieByAvalanche.HasSubscribers()) OnDieByAvalanche(current->AsPlayer());
    // Looked up again because an OnDieByAvalanche subscriber may have replaced or removed the
    // player; the pointer from before the event could be stale.
    if ((current = PlayerForm::Current())) Pool::Despawn(&current->gameObject());
    SetState(State::Finished);
    if (auto* coins = guiCoinCount.Get()) coins->Hide();
    Links().publisher.sendEvent("GAME_END", 1);
}

// The form is swapped while the state is still the old one, so the new player is in place when
// Playing begins.
void SkiGameManager::buyThenFuhuo() {
    fuhuo();
    SetState(State::Playing);
    setHideRevive();
}

void SkiGameManager::setHideRevive() {
    // Traces that the revive offer is asked to close.
    engine::Debug::Log("------setHideRevive");
    Links().publisher.hideRevive();
}

void SkiGameManager::setShowRevive() { Links().publisher.showRevive(); }

// Resumes with the form that is already current: no swap takes place and m_secondChanceUsed keeps
// its value. The time scale goes back to 1 so that the game moves again.
void SkiGameManager::ReviveToPlaying() {
    SetState(State::Playing);
    engine::Time::SetTimeScale(1.f);
    setHideRevive();
}

// ---------------------------------------------------------------- restarting

void SkiGameManager::Restart(RestartMode restartMode) {
    // Both requests are cleared first, so one left from an earlier restart cannot decide where
    // this one leads. Title is the only mode that skips Reset and leaves the world standing in the
    // Restarting state.
    SetState(State::Restarting);
    m_restartToShop = false;
    m_autoStartSkiing = false;
    if (auto* coins = guiCoinCount.Get()) coins->Hide();
    switch (restartMode) {
        case RestartMode::Shop:
            Reset();
            m_restartToShop = true;
            break;
        case RestartMode::QuickSki:
            Reset();
            m_autoStartSkiing = true;
            break;
        case RestartMode::QuickTitle:
            Reset();
            break;
        case RestartMode::Title:
            break;
    }
}

// The world is rebuilt by disabling and re-enabling the manager. Whatever the manager had scheduled
// for the old world (a skier still to spawn, a buff offer still to show) goes with it; the advert
// locks keep running down, since they count game time from the screen that set them.
void SkiGameManager::Reset() {
    DisableWorld();
    if (auto* effect = m_sleepingEffectInstance.Get()) engine::Destroy(effect);
    m_sleepingEffectInstance.Reset();
    CancelInvoke();
    StopAllCoroutines();
    gameObject().SetActive(false);
    gameObject().SetActive(true);
}
