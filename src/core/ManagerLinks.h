#pragma once
// What the game manager asks of the subsystems above it (the world and the avalanche, scoring, the
// screens, the item catalog, the publisher layer), which it cannot include. The side that provides a
// service fills its slot when it is linked in; an empty slot is skipped, as the game skips every
// missing optional piece.
#include "engine/GameObject.h"
#include "engine/Math.h"

#include <functional>
#include <optional>
#include <string>

// The equipped starting skier: the form that starts each run and the animal spawned before it.
struct StartingSkierInfo {
    engine::GameObject* skier = nullptr;
    float spawnDelay = 0.f;
    engine::GameObject* animal = nullptr;
    engine::Vector3 animalOffset{0.f};
    float animalSpawnDelay = 0.f;
};

struct ManagerLinks {
    struct World {
        // Every terrain enabled with its first chunks (a following layer after the one it follows),
        // then every spawner.
        std::function<void()> enable;
        // The avalanche destroyed, every spawner and then every terrain disabled.
        std::function<void()> disable;
        // Surface height of a terrain layer at x; false when that terrain has no surface there.
        std::function<bool(int layer, float x, float& height)> height;
        // Depth (z) of a terrain layer.
        std::function<std::optional<float>(int layer)> depth;
        // The terrain layer an avalanche template runs on.
        std::function<int(engine::GameObject& avalancheTemplate)> avalancheLayer;
        // Distance from a point to the avalanche; none without one.
        std::function<std::optional<float>(const engine::Vector3&)> avalancheDistance;
        // The height the camera keeps above the slope ahead, from the game layer's terrain.
        std::function<bool(const engine::Vector3&, float& height)> cameraHeight;
        std::function<bool()> creditsSpawning;
        std::function<void(bool)> enableCredits;
    } world;

    struct Scoring {
        // Before the first frame: the completed challenges counted, the rank level loaded.
        std::function<void()> loadProgress;
        std::function<int()> combo;
        std::function<void()> resetStunts;
        // A run starts playing: the combo shields worn forgive their breaks.
        std::function<void()> armComboShields;
        std::function<bool()> achievementListShowing;
        std::function<void(bool)> showAchievementList;
        std::function<void()> reloadActiveAchievements;
        std::function<int()> activeAchievementCount;
        std::function<int()> completedActiveAchievementCount;
        std::function<bool()> challengeScreenShowing;
        std::function<void(bool)> showChallengeScreen;
        // The challenge screen will open by itself (completed challenges to collect).
        std::function<bool()> challengeScreenAutoShow;
        std::function<int()> currentLevel;
        std::function<bool()> achievementBannerShowing;
        std::function<void()> hideCommentator;
        std::function<void()> countRunForComments;
        // Signs in to the social platform without forcing; the platform answers through OnAuthenticate.
        std::function<void()> authenticate;
    } scoring;

    struct Screens {
        std::function<void(float score, bool highlight)> setScore;
        std::function<void(float points, int combo, const std::string& description)> addStyle;
        std::function<void()> breakCombo;
        std::function<void(int)> showAddedCoinCount;
        std::function<void()> titleFadeIn;
        std::function<bool()> titleFinishedTransition;
        std::function<void()> deactivateTitle;
        // The tutorials show, or are about to show themselves.
        std::function<bool()> tutorialsShowingOrDue;
        std::function<bool()> tutorialsShowing;
        // A tutorial category (Trail 2, ThankYou 4) opens.
        std::function<void(int category)> showTutorialCategory;
        // The help of the tutorials button is open.
        std::function<bool()> helpShowing;
    } screens;

    struct Items {
        // Before the first frame: every item set equips its stored item.
        std::function<void()> load;
        std::function<void()> refreshCurrentCosts;
        std::function<void()> markCurrentItemsUsed;
        std::function<void()> destroyGameInstances;
        std::function<std::optional<StartingSkierInfo>()> startingSkier;
        // Whether the equipped slope is owned; nullopt without a slope.
        std::function<std::optional<bool>()> slopeUnlocked;
        std::function<engine::Vector3()> sleepingEffectOffset;
        // The named item is the one its set has equipped.
        std::function<bool(const std::string& itemName)> itemEquipped;
        std::function<void()> showShop;
        std::function<void()> hideShop;
        std::function<bool()> freeMapPanelShowing;
        std::function<void(bool)> showFreeMapPanel;
        // The free-slope panel has at least one slope to offer.
        std::function<bool()> haveFreeMap;
    } items;

    struct Publisher {
        // An online parameter's text, or the default when it is missing.
        std::function<std::string(const std::string& key, const std::string& fallback)> onlineParam;
        // An online switch: on only for the text "on"; a missing one reads as `defaultOn`.
        std::function<bool(const std::string& key, bool defaultOn)> onlineSwitch;
        // The SDK's publish-channel code.
        std::function<std::string()> channelName;
        // The SDK's exit dialog (an interstitial first while exit adverts are on).
        std::function<void()> showExitGame;
        std::function<void()> showInterstitialAd;
        // The channel advert manager: its window is open; its advert wall; the high score it shows.
        std::function<bool()> adManagerOpen;
        std::function<void()> showAdWall;
        std::function<void(int score)> setAdManagerScore;
        // Any of the channel's modal popups (promotions, service, sign-in, rewards, notices) shows.
        std::function<bool()> blockingPopupShowing;
        // The results screen's coin-multiplier offer; without one no offer is made.
        std::function<void(int coins, int multiple)> showMultipleRewards;
        std::function<void()> hideMultipleRewards;
        std::function<void(float score)> christmasScore;
        std::function<void(const std::string& name, int count)> sendEvent;
        std::function<bool()> christmasAutoShow;
        std::function<void()> showNewYearNotice;
        // The pause's channel advert.
        std::function<void()> showPauseAdvert;
        std::function<void()> showBuffOffer;
        std::function<void()> hideBuffOffer;
        std::function<void()> showRevive;
        std::function<void()> hideRevive;
        std::function<void(bool)> showFlyChest;
    } publisher;

    static ManagerLinks& Get();
};

// Calls a slot when it is filled.
template <class F, class... A>
void CallLink(const F& fn, A&&... args) {
    if (fn) fn(std::forward<A>(args)...);
}
// A filled slot's answer, else the fallback.
template <class R, class F>
R AskLink(const F& fn, R fallback) {
    return fn ? R(fn()) : fallback;
}
