#pragma once
// What the game manager, the camera and the screens ask of the subsystems above them (the world and
// the avalanche, scoring, the screens, the item catalog, the publisher layer), which they cannot
// include. src/app/Wiring.cpp fills these at start-up; one nothing fills warns once when called and
// answers the value given here. To add one: declare it here, then fill it in the wiring. The other
// links structs: ProfileLinks (persistence/ProfileLinks.h: what the profile asks of the catalog, the
// challenges and the score boards), ItemLinks (items/ItemLinks.h: what the items ask of the publisher
// layer), ChallengeItemLinks (scoring/Achievement.h: what the challenges ask of the catalog) and
// AchievementManager::Screens (scoring/AchievementManager.h: what the challenges ask of their screens).
#include "core/CommentatorMessage.h"

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Link.h"
#include "engine/Math.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class wdjAdManager;
namespace engine {
class Material;
}

// The equipped starting skier: the form that starts each run and the animal spawned before it.
struct StartingSkierInfo {
    engine::GameObject* skier = nullptr;
    float spawnDelay = 0.f;
    engine::GameObject* animal = nullptr;
    engine::Vector3 animalOffset{0.f};
    float animalSpawnDelay = 0.f;
};

// One slope's board as the results board lists it, in the slope set's order.
struct SlopeBoardInfo {
    std::string name;           // the slope item's name
    std::string titleKey;       // locale key of its name
    float titleScale = 1.f;
    std::string leaderboardId;  // where its high scores are kept
    bool unlocked = false;
};

struct ManagerLinks {
    struct World {
        // Every terrain enabled with its first chunks (a following layer after the one it follows),
        // then every spawner.
        engine::Link<void()> enable{"world.enable"};
        // The avalanche destroyed, every spawner and then every terrain disabled.
        engine::Link<void()> disable{"world.disable"};
        // Surface height of a terrain layer at x; false when that terrain has no surface there.
        engine::Link<bool(int layer, float x, float& height)> height{"world.height", false};
        // Depth (z) of a terrain layer.
        engine::Link<std::optional<float>(int layer)> depth{"world.depth"};
        // The terrain layer an avalanche template runs on.
        engine::Link<int(engine::GameObject& avalancheTemplate)> avalancheLayer{"world.avalancheLayer", 0};
        // Distance from a point to the avalanche; none without one.
        engine::Link<std::optional<float>(const engine::Vector3&)> avalancheDistance{"world.avalancheDistance"};
        // The height the camera keeps above the slope ahead, from the game layer's terrain.
        engine::Link<bool(const engine::Vector3&, float& height)> cameraHeight{"world.cameraHeight", false};
        engine::Link<bool()> creditsSpawning{"world.creditsSpawning", false};
        engine::Link<void(bool)> enableCredits{"world.enableCredits"};
        // Spawns one title prop of a spawn rule just off the left edge of the view.
        engine::Link<void(engine::Component& spawnParams)> spawnTitleAmbient{"world.spawnTitleAmbient"};
        // The material's texture given back to the texture cache and the named one taken in its place.
        engine::Link<void(engine::Material& material, const std::string& textureName)> swapTexture{"world.swapTexture"};
    } world;

    struct Scoring {
        // Before the first frame: the completed challenges counted, the rank level loaded.
        engine::Link<void()> loadProgress{"scoring.loadProgress"};
        engine::Link<int()> combo{"scoring.combo", 0};
        engine::Link<void()> resetStunts{"scoring.resetStunts"};
        // A run starts playing: the combo shields worn forgive their breaks.
        engine::Link<void()> armComboShields{"scoring.armComboShields"};
        engine::Link<bool()> achievementListShowing{"scoring.achievementListShowing", false};
        engine::Link<void(bool)> showAchievementList{"scoring.showAchievementList"};
        engine::Link<void()> reloadActiveAchievements{"scoring.reloadActiveAchievements"};
        engine::Link<int()> activeAchievementCount{"scoring.activeAchievementCount", 0};
        engine::Link<int()> completedActiveAchievementCount{"scoring.completedActiveAchievementCount", 0};
        engine::Link<bool()> challengeScreenShowing{"scoring.challengeScreenShowing", false};
        engine::Link<void(bool)> showChallengeScreen{"scoring.showChallengeScreen"};
        // The challenge screen will open by itself (completed challenges to collect).
        engine::Link<bool()> challengeScreenAutoShow{"scoring.challengeScreenAutoShow", false};
        engine::Link<int()> currentLevel{"scoring.currentLevel", 0};
        engine::Link<bool()> achievementBannerShowing{"scoring.achievementBannerShowing", false};
        engine::Link<void()> hideCommentator{"scoring.hideCommentator"};
        engine::Link<void()> countRunForComments{"scoring.countRunForComments"};
        // Signs in to the social platform without forcing; the platform answers through OnAuthenticate.
        engine::Link<void()> authenticate{"scoring.authenticate"};
    } scoring;

    struct Screens {
        engine::Link<void(float score, bool highlight)> setScore{"screens.setScore"};
        engine::Link<void(float points, int combo, const std::string& description)> addStyle{"screens.addStyle"};
        engine::Link<void()> breakCombo{"screens.breakCombo"};
        engine::Link<void(int)> showAddedCoinCount{"screens.showAddedCoinCount"};
        engine::Link<void()> titleFadeIn{"screens.titleFadeIn"};
        engine::Link<bool()> titleFinishedTransition{"screens.titleFinishedTransition", true};
        // The world was built again for a newly equipped slope: the logo clears once more.
        engine::Link<void()> showTitleErode{"screens.showTitleErode"};
        // The tutorials show, or are about to show themselves.
        engine::Link<bool()> tutorialsShowingOrDue{"screens.tutorialsShowingOrDue", false};
        engine::Link<bool()> tutorialsShowing{"screens.tutorialsShowing", false};
        // The tutorials are about to show themselves; and whether they will, decided afresh.
        engine::Link<bool()> tutorialsDue{"screens.tutorialsDue", false};
        engine::Link<bool()> updateTutorialsAutoShow{"screens.updateTutorialsAutoShow", false};
        engine::Link<void()> hideTutorials{"screens.hideTutorials"};
        // A tutorial category opens.
        static constexpr int kTrailTutorial = 2, kThankYouPage = 4;
        engine::Link<void(int category)> showTutorialCategory{"screens.showTutorialCategory"};
        // The help of the tutorials button is open.
        engine::Link<bool()> helpShowing{"screens.helpShowing", false};
        // The commentator's window says a remark: at once, or after those it is saying.
        engine::Link<void(const CommentatorMessage&)> showCommentatorMessage{"screens.showCommentatorMessage"};
        engine::Link<void()> hideCommentatorWindow{"screens.hideCommentatorWindow"};
    } screens;

    struct Items {
        engine::Link<void()> refreshCurrentCosts{"items.refreshCurrentCosts"};
        engine::Link<void()> markCurrentItemsUsed{"items.markCurrentItemsUsed"};
        engine::Link<void()> destroyGameInstances{"items.destroyGameInstances"};
        engine::Link<std::optional<StartingSkierInfo>()> startingSkier{"items.startingSkier"};
        // Whether the equipped slope is owned; nullopt without a slope.
        engine::Link<std::optional<bool>()> slopeUnlocked{"items.slopeUnlocked"};
        engine::Link<engine::Vector3()> sleepingEffectOffset{"items.sleepingEffectOffset", engine::Vector3(0.f)};
        // The title signs of the equipped starting skier and slope, or only the starting skier's.
        engine::Link<void()> updateTitleSigns{"items.updateTitleSigns"};
        engine::Link<void()> updateStartingSkierSign{"items.updateStartingSkierSign"};
        // The equipped snowmobile asks mounts for their dragon form.
        engine::Link<bool()> dragonSnowmobileEquipped{"items.dragonSnowmobileEquipped", false};
        // The named item is the one its set has equipped.
        engine::Link<bool(const std::string& itemName)> itemEquipped{"items.itemEquipped", false};
        // Raised when the shop buys, equips or takes off an item.
        engine::Link<engine::Event<>*()> itemChangedEvent{"items.itemChangedEvent", nullptr};
        // While a suit's skill is worn: the current index of the first set of the shop's third tab
        // (the suits); none without one, or before the shop has three tabs.
        engine::Link<std::optional<int>()> suitTabSetIndex{"items.suitTabSetIndex"};
        // Every slope's board, and the index of the equipped slope among them.
        engine::Link<std::vector<SlopeBoardInfo>()> slopeBoards{"items.slopeBoards"};
        engine::Link<int()> currentSlopeIndex{"items.currentSlopeIndex", 0};
        // The equipped slope's item name; the first slope of the set equipped.
        engine::Link<std::string()> currentSlopeName{"items.currentSlopeName"};
        engine::Link<void()> equipFirstSlope{"items.equipFirstSlope"};
        // Owned items of the named set.
        engine::Link<int(const std::string& setName)> unlockedItemCount{"items.unlockedItemCount", 0};
        engine::Link<void()> showShop{"items.showShop"};
        engine::Link<void()> hideShop{"items.hideShop"};
        engine::Link<bool()> freeMapPanelShowing{"items.freeMapPanelShowing", true};
        engine::Link<void(bool)> showFreeMapPanel{"items.showFreeMapPanel"};
        // The free-slope panel has at least one slope to offer.
        engine::Link<bool()> haveFreeMap{"items.haveFreeMap", false};
    } items;

    struct Publisher {
        // The channel advert manager the launcher keeps; without one there is none.
        engine::Link<std::shared_ptr<wdjAdManager>()> makeAdManager{"publisher.makeAdManager"};
        // An online parameter's text, or the default when it is missing.
        engine::Link<std::string(const std::string& key, const std::string& fallback)> onlineParam{"publisher.onlineParam"};
        // An online switch: on only for the text "on"; a missing one reads as `defaultOn`.
        engine::Link<bool(const std::string& key, bool defaultOn)> onlineSwitch{"publisher.onlineSwitch", false};
        // The SDK's publish-channel code.
        engine::Link<std::string()> channelName{"publisher.channelName"};
        // The SDK's exit dialog (an interstitial first while exit adverts are on).
        engine::Link<void()> showExitGame{"publisher.showExitGame"};
        engine::Link<void()> showInterstitialAd{"publisher.showInterstitialAd"};
        engine::Link<bool()> interstitialReady{"publisher.interstitialReady", false};
        // The channel advert manager: its window is open; its advert wall; the high score it shows.
        engine::Link<bool()> adManagerOpen{"publisher.adManagerOpen", false};
        engine::Link<void()> showAdWall{"publisher.showAdWall"};
        engine::Link<void(int score)> setAdManagerScore{"publisher.setAdManagerScore"};
        // Any of the channel's modal popups (promotions, service, sign-in, rewards, notices) shows.
        engine::Link<bool()> blockingPopupShowing{"publisher.blockingPopupShowing", false};
        // The results screen's coin-multiplier offer; without one no offer is made.
        engine::Link<void(int coins, int multiple)> showMultipleRewards{"publisher.showMultipleRewards"};
        engine::Link<void()> hideMultipleRewards{"publisher.hideMultipleRewards"};
        engine::Link<void(float score)> christmasScore{"publisher.christmasScore"};
        engine::Link<void(const std::string& name, int count)> sendEvent{"publisher.sendEvent"};
        engine::Link<bool()> christmasAutoShow{"publisher.christmasAutoShow", false};
        engine::Link<void()> showNewYearNotice{"publisher.showNewYearNotice"};
        // The pause's channel advert.
        engine::Link<void()> showPauseAdvert{"publisher.showPauseAdvert"};
        engine::Link<void()> showBuffOffer{"publisher.showBuffOffer"};
        engine::Link<void()> hideBuffOffer{"publisher.hideBuffOffer"};
        // A caught skier without a second chance is offered a revive; without an offer the run ends.
        engine::Link<bool()> reviveOffered{"publisher.reviveOffered", false};
        engine::Link<void()> showRevive{"publisher.showRevive"};
        engine::Link<void()> hideRevive{"publisher.hideRevive"};
        engine::Link<void(bool)> showFlyChest{"publisher.showFlyChest"};
        // A rewarded video skips the named challenge; without the offer its row has no skip button.
        engine::Link<void(const std::string& challengeName)> skipChallenge{"publisher.skipChallenge"};
        // The publisher's customer service is switched on for this build.
        engine::Link<bool()> customerServiceOpen{"publisher.customerServiceOpen", false};
    } publisher;

    static ManagerLinks& Get();
    // Every link of this struct, for the links test.
    std::vector<const engine::LinkBase*> All() const { return engine::LinksOf(*this); }
};
