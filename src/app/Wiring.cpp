// The one place where the layers are put together, at start-up, before the first scene loads.
//
// To add a link from a lower layer into a higher one: declare it in the lower layer's links struct
// (ManagerLinks in core/ManagerLinks.h, ProfileLinks in persistence/ProfileLinks.h, ItemLinks in
// items/ItemLinks.h, ChallengeItemLinks in scoring/Achievement.h, AchievementManager::Screens in
// scoring/AchievementManager.h) with its name and the answer it gives while nothing provides it, then
// fill it below (or in ChallengeWiring.cpp), in the section of the layer that provides it. A link left
// unfilled warns once, naming itself, the first time it is called: leave it unfilled only while its
// feature is not built, and list it in tests/app/LinksTest.cpp meanwhile (the test fails on an
// unfilled link it does not list, and on a listed one that is filled). A provider whose body does
// nothing is not a provider: leave the link unfilled instead. Links serve upward calls only; a
// higher layer calls a lower one directly.
//
// To add a component type: add it to its folder's registration list (world/WorldComponents.cpp,
// say). A new folder's list is called from RegisterComponentTypes() here.
#include "app/Wiring.h"

#include "app/ChallengeWiring.h"

#include "core/CoreComponents.h"
#include "core/Launcher.h"
#include "core/ManagerLinks.h"
#include "core/SkiGameManager.h"
#include "engine/EngineComponents.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "gui/GUICoinCount.h"
#include "gui/GUICommentator.h"
#include "gui/GUIScore.h"
#include "items/GUIFreeMap.h"
#include "publisher/ChallengeSkipOffer.h"
#include "publisher/FlyChest.h"
#include "publisher/GUIMultipleRewards.h"
#include "publisher/GUIPlayingBUFF.h"
#include "publisher/GUIPromptBoxPush.h"
#include "gui/GUITutorials.h"
#include "gui/GUITutorialsButton.h"
#include "gui/GUITitle.h"
#include "gui/GuiComponents.h"
#include "items/GUIShop.h"
#include "items/ItemLinks.h"
#include "items/ItemManager.h"
#include "items/ItemsComponents.h"
#include "items/Slope.h"
#include "items/StartingSkier.h"
#include "persistence/PersistenceComponents.h"
#include "persistence/ProfileLinks.h"
#include "platform/PlayerPrefs.h"
#include "platform/PrefKeys.h"
#include "player/Avalanche.h"
#include "player/PlayerComponents.h"
#include "publisher/ChannelHooks.h"
#include "publisher/Christmas2024Manager.h"
#include "publisher/DailyRewards.h"
#include "publisher/GUIChristmasPopup.h"
#include "publisher/GUIRedeemCode.h"
#include "publisher/GUISocialMediaPopup.h"
#include "publisher/KarvexSDKManager.h"
#include "publisher/PublisherComponents.h"
#include "publisher/SeasonTime.h"
#include "publisher/VideoOffer.h"
#include "publisher/duihuanma.h"
#include "publisher/revive.h"
#include "publisher/wdjAdManager.h"
#include "scoring/AchievementManager.h"
#include "scoring/CommentManager.h"
#include "scoring/LevelManager.h"
#include "scoring/ScoringComponents.h"
#include "scoring/SocialManager.h"
#include "scoring/StuntManager.h"
#include "world/MaterialManager.h"
#include "world/SecondarySpawners.h"
#include "world/SpawnManager.h"
#include "world/Terrain.h"
#include "world/WorldComponents.h"

#include <memory>

namespace app {
namespace {

// Runs at the top of WireGame, before any link is filled. The calls take nothing and return
// nothing, so a folder's list cannot count on a link being there yet.
void RegisterComponentTypes() {
    engine::RegisterEngineComponents();
    RegisterPersistenceComponents();
    RegisterCoreComponents();
    RegisterWorldComponents();
    RegisterPlayerComponents();
    RegisterScoringComponents();
    RegisterGuiComponents();
    RegisterItemsComponents();
    RegisterPublisherComponents();
}

// ---------------------------------------------------------------- the world and the avalanche: terrains, spawners

Terrain* TerrainOf(int layer) {
    // Links pass the layer as a plain int, so it is checked before the cast: -1 or
    // kTerrainLayerCount gives null. A valid layer may have no terrain either, so callers must
    // check the result in both cases.
    if (layer < 0 || layer >= kTerrainLayerCount) return nullptr;
    return Terrain::GetTerrainForLayer(static_cast<TerrainLayer>(layer));
}

// Every terrain enabled first: a following layer builds the layer it follows as it starts.
void EnableTerrains() {
    // Spawners load their (slope's) rules when enabled, so they start from disabled; the curves'
    // fixed spawns and spans reach them while the terrains generate.
    const auto spawners = engine::FindObjectsOfType<SpawnManager>();
    for (SpawnManager* s : spawners) s->SetEnabled(false);
    const auto terrains = engine::FindObjectsOfType<Terrain>();
    for (Terrain* t : terrains) t->SetEnabled(true);
    for (Terrain* t : terrains) t->GenerateInitialChunks();
    // This is the same list that was switched off above, so a spawner that was already disabled
    // before the call ends up enabled as well. By now the initial chunks exist.
    for (SpawnManager* s : spawners) s->SetEnabled(true);
}

// Undoes EnableTerrains in the opposite order, and removes avalanches as well. The objects are
// looked up afresh, so it does not depend on which ones EnableTerrains found.
void DisableTerrains() {
    Avalanche::DestroyAll();
    // Spawners first: they return everything of their rules before the slope goes.
    for (SpawnManager* s : engine::FindObjectsOfType<SpawnManager>()) s->SetEnabled(false);
    for (Terrain* t : engine::FindObjectsOfType<Terrain>()) t->SetEnabled(false);
}

// The lambdas here capture nothing and look up their terrain, spawner or avalanche on each call.
// That lets the links be filled before a scene exists and keeps them from holding a pointer into a
// scene that has gone. The same pattern is used for the other link groups below.
void WireWorld(ManagerLinks::World& world) {
    world.enable = EnableTerrains;
    world.disable = DisableTerrains;
    // False means there is no usable height. When the layer has no terrain, height is left as the
    // caller set it, so it must not be read after a false answer.
    world.height = [](int layer, float x, float& height) {
        const Terrain* t = TerrainOf(layer);
        return t && t->GetHeight(x, height);
    };
    // An empty answer means no terrain, which a plain 0 could not say, since 0 is also a possible
    // depth.
    world.depth = [](int layer) -> std::optional<float> {
        const Terrain* t = TerrainOf(layer);
        if (!t) return std::nullopt;
        return t->transform().position().z;
    };
    world.cameraHeight = [](const engine::Vector3& at, float& height) {
        const Terrain* t = TerrainOf(0);
        return t && t->GetCameraHeight(at, height);
    };
    world.creditsSpawning = [] { return CreditsSpawner::Spawning(); };
    // Without a credits spawner the request is dropped, not remembered: a spawner that appears
    // later does not learn of it.
    world.enableCredits = [](bool on) {
        if (CreditsSpawner* c = CreditsSpawner::Instance()) c->SetEnableSpawning(on);
    };
    // Reads the layer from the template object, so it can be asked before an avalanche has been
    // spawned. A template without the component counts as being on the Game layer.
    world.avalancheLayer = [](engine::GameObject& avalancheTemplate) {
        const Avalanche* a = avalancheTemplate.GetComponent<Avalanche>();
        return int(a ? a->terrainLayer : TerrainLayer::Game);
    };
    // Places one object just outside the edge of the view, standing on the foreground slope. The
    // rule arrives as a plain Component because the core layer's link does not name SpawnParams; a
    // component of another type fails the cast and nothing is spawned. A missing spawner, terrain
    // or camera ends it in the same way.
    world.spawnTitleAmbient = [](engine::Component& rule) {
        auto* params = dynamic_cast<SpawnParams*>(&rule);
        SpawnManager* spawner = SpawnManager::ForegroundInstance();
        const Terrain* terrain = TerrainOf(0);
        const engine::Camera* camera = engine::Camera::main();
        if (!params || !spawner || !terrain || !camera) return;
        // The distance along z from the camera to the slope, made positive so that it does not
        // matter which of them has the larger z. The viewport corner is then projected at exactly
        // that distance, which gives the edge of the view at the slope and not at some other
        // depth.
        const float depth = std::abs(terrain->transform().position().z - camera->transform().position().z);
        const engine::Vector3 edge = camera->ViewportToWorldPoint(engine::Vector3(0.f, 0.f, depth));
        // Moved out by the object's radius so that it starts hidden: an edge at x 100 and a radius
        // of 5 give x 95. The y of 0 is only a placeholder until the ground height is known.
        engine::Vector3 at(edge.x - float(params->radius), 0.f, edge.z);
        engine::Vector3 normal(0.f, 1.f, 0.f);
        float height = 0.f;
        // The height is asked at the shifted x, not at the edge. Where the terrain has no ground
        // yet, nothing is spawned.
        if (!terrain->GetHeightAndNormal(at.x, height, normal)) return;
        at.y = height + params->terrainHeightOffset;
        // With matchSlopeRotation the object keeps facing along z and its up direction follows the
        // ground's normal, so it leans with the slope. Otherwise it gets the identity rotation,
        // whose first number is w.
        const engine::Quaternion rotation = params->matchSlopeRotation
                                                ? engine::math::LookRotation(engine::Vector3(0.f, 0.f, 1.f), normal)
                                                : engine::Quaternion(1.f, 0.f, 0.f, 0.f);
        spawner->ManualSpawn(params, at, rotation, SpawnManager::SpawnFlags::IgnoreDistance);
    };
    world.swapTexture = [](engine::Material& material, const std::string& textureName) {
        MaterialManager* textures = MaterialManager::Instance();
        if (!textures) return;
        // UnloadTexture is given the material, not a texture, so it is called while the material
        // still holds the old one. A material without a texture has nothing to unload. With no
        // material manager the function has already returned and the old texture stays.
        if (material.mainTexture()) textures->UnloadTexture(&material);
        material.SetMainTexture(textures->LoadTexture(textureName));
    };
    // The straight-line distance over all three axes, not just along the slope: an offset of (3,
    // 4, 0) gives 5. It is empty while there is no avalanche, so callers cannot mistake that for
    // one at distance 0.
    world.avalancheDistance = [](const engine::Vector3& from) -> std::optional<float> {
        const Avalanche* a = Avalanche::Instance();
        if (!a) return std::nullopt;
        return glm::length(a->transform().position() - from);
    };
}

// ---------------------------------------------------------------- scoring

void WireScoring(ManagerLinks::Scoring& scoring, ProfileLinks& profile) {
    // Each manager is looked up and checked by itself, so a missing one skips its own steps and
    // the others still run. The stunt reset has to stay after the levels are loaded, because it
    // takes its cap from them.
    scoring.loadProgress = [] {
        AchievementManager* challenges = AchievementManager::Instance();
        if (challenges) challenges->CountCompletedAchievements();
        if (LevelManager* levels = LevelManager::Instance()) levels->Load();
        // The active set is filled once the catalog has equipped its items, which follows at once.
        if (challenges) challenges->RequestPopulate();
        // A stunt manager that started before the levels were loaded takes its cap now.
        if (StuntManager* stunts = StuntManager::Instance()) stunts->Reset();
    };
    // With no level manager the answer is level 1, not 0.
    scoring.currentLevel = [] {
        const LevelManager* levels = LevelManager::Instance();
        return levels ? levels->CurrentLevel() : 1;
    };
    scoring.combo = [] {
        const StuntManager* stunts = StuntManager::Instance();
        return stunts ? stunts->Combo() : 0;
    };
    scoring.resetStunts = [] {
        if (StuntManager* stunts = StuntManager::Instance()) stunts->Reset();
    };
    // The stunt manager gets a function to ask with, so scoring needs no knowledge of the item
    // catalog. The question goes back through ManagerLinks when it is asked, which is why it works
    // although WireItems fills itemEquipped only after this function has run.
    scoring.armComboShields = [] {
        if (StuntManager* stunts = StuntManager::Instance())
            stunts->ArmComboShields([](const std::string& name) { return ManagerLinks::Get().items.itemEquipped(name); });
    };
    // Only starts the sign-in. The result comes back later through the
    // SocialManager::OnAuthenticate event, which WireEvents connects to the game manager.
    scoring.authenticate = [] {
        if (SocialManager* social = SocialManager::Instance()) social->Authenticate(false);
    };
    scoring.hideCommentator = [] {
        if (CommentManager* comments = CommentManager::Instance()) comments->HideGUI();
    };
    scoring.countRunForComments = [] {
        if (CommentManager* comments = CommentManager::Instance()) comments->IncrementRuns();
    };
    profile.challenges.refreshAfterSynchronise = [] {
        if (AchievementManager* challenges = AchievementManager::Instance()) challenges->RefreshAfterSynchronise();
    };
    profile.scores.signedIn = [] {
        const SocialManager* social = SocialManager::Instance();
        return social && social->IsLocalUserAuthenticated();
    };
    // The callback is handed on only when there is a social manager. Without one it is dropped
    // uncalled, so a caller must not depend on hearing back.
    profile.scores.submit = [](const std::string& id, int32_t score, std::function<void(bool)> done) {
        if (SocialManager* social = SocialManager::Instance()) social->SubmitScore(id, score, std::move(done));
    };
}

// ---------------------------------------------------------------- the screens: the in-run HUD

void WireScreens(ManagerLinks::Screens& screens) {
    // The HUD parts exist only in some scenes or moments, so this call and the ones below do
    // nothing while their part is absent, and callers need not check first.
    screens.setScore = [](float score, bool highlight) {
        if (GUIScore* gui = GUIScore::Instance()) gui->SetScore(score, highlight);
    };
    screens.addStyle = [](float points, int combo, const std::string& description) {
        if (GUIScore* gui = GUIScore::Instance()) gui->AddStyle(points, combo, description);
    };
    screens.breakCombo = [] {
        if (GUIScore* gui = GUIScore::Instance()) gui->BreakCombo();
    };
    screens.showAddedCoinCount = [](int amount) {
        if (GUICoinCount* coins = GUICoinCount::Instance()) coins->ShowAddedCoinCount(amount);
    };
    screens.showCommentatorMessage = [](const CommentatorMessage& message) {
        if (GUICommentator* window = GUICommentator::Instance()) window->ShowMessage(message);
    };
    screens.hideCommentatorWindow = [] {
        if (GUICommentator* window = GUICommentator::Instance()) window->Hide();
    };
    // The one tutorial question that also changes something: it updates the auto-show state and
    // then returns the fresh value. tutorialsDue below reads the same state without updating it.
    screens.updateTutorialsAutoShow = [] {
        GUITutorials* tutorials = GUITutorials::Instance();
        if (!tutorials) return false;
        tutorials->UpdateAutoShow();
        return tutorials->AutoShow();
    };
    screens.tutorialsShowingOrDue = [] {
        const GUITutorials* tutorials = GUITutorials::Instance();
        return tutorials && (tutorials->IsShowing() || tutorials->AutoShow());
    };
    screens.tutorialsDue = [] {
        const GUITutorials* tutorials = GUITutorials::Instance();
        return tutorials && tutorials->AutoShow();
    };
    screens.tutorialsShowing = [] {
        const GUITutorials* tutorials = GUITutorials::Instance();
        return tutorials && tutorials->IsShowing();
    };
    // The number is cast without a range check, so the caller has to pass a value of
    // GUITutorials::Category.
    screens.showTutorialCategory = [](int category) {
        if (GUITutorials* tutorials = GUITutorials::Instance()) tutorials->ShowCategory(GUITutorials::Category(category));
    };
    screens.hideTutorials = [] {
        if (GUITutorials* tutorials = GUITutorials::Instance()) tutorials->Hide();
    };
    // The static flag alone is not enough, since it can be set while no tutorials object exists or
    // its pages are hidden; the pages must be showing as well.
    screens.helpShowing = [] {
        const GUITutorials* tutorials = GUITutorials::Instance();
        return GUITutorialsButton::isShowHelp && tutorials && tutorials->IsShowing();
    };
    screens.titleFadeIn = [] {
        if (GUITitle* title = GUITitle::Instance()) title->FadeIn();
    };
    screens.showTitleErode = [] {
        if (GUITitle* title = GUITitle::Instance()) title->ShowTitleErrode();
    };
    // Without a title there is nothing to wait for.
    screens.titleFinishedTransition = [] {
        const GUITitle* title = GUITitle::Instance();
        return !title || title->FinishedTransition();
    };
}

// ---------------------------------------------------------------- the item catalog

Item* CurrentItem(const char* setName) {
    // Null can mean three things: no item manager, no set of that name, or a set with nothing
    // current. Callers treat them alike.
    ItemManager* manager = ItemManager::Instance();
    ItemSet* set = manager ? manager->GetItemSet(setName) : nullptr;
    return set ? set->CurrentItem() : nullptr;
}

// The equipped starting skier, or the equipped slope's substitute for it.
StartingSkier* EquippedStartingSkier() {
    // When a slope exists its answer is final, even if it is null; the equipped starting skier is
    // asked only when there is no slope.
    if (const Slope* slope = Slope::Instance()) return slope->GetStartingSkier();
    return StartingSkier::Instance();
}

// Fills two groups: profileItems answers the saved profile's questions, items those of the core
// layer. Both look up the same ItemManager, which may be absent.
void WireItems(ManagerLinks::Items& items, ProfileLinks::Items& profileItems) {
    profileItems.present = [] { return ItemManager::Instance() != nullptr; };
    profileItems.load = [] {
        if (ItemManager* manager = ItemManager::Instance()) manager->Load();
    };
    profileItems.itemSetNames = [](std::string_view name) -> std::optional<ItemSetNames> {
        ItemManager* manager = ItemManager::Instance();
        return manager ? manager->GetItemSetNames(name) : std::nullopt;
    };
    items.refreshCurrentCosts = [] {
        if (ItemManager* manager = ItemManager::Instance()) manager->RefreshCurrentCosts();
    };
    items.destroyGameInstances = [] {
        if (ItemManager* manager = ItemManager::Instance()) manager->DestrInstanceByGame();
    };
    items.sleepingEffectOffset = [] { return Slope::Instance() ? Slope::Instance()->sleepingEffectOffset : engine::Vector3(0.f); };
    items.updateTitleSigns = [] { UpdateTitleSigns(); };
    items.updateStartingSkierSign = [] {
        if (StartingSkier* skier = StartingSkier::Instance()) skier->UpdateSign();
    };
    items.markCurrentItemsUsed = [] {
        if (ItemManager* manager = ItemManager::Instance()) manager->MarkCurrentItemsUsed();
    };
    // Gathers what is needed to set off into one plain struct, so the core layer does not have to
    // know StartingSkier. The skier and animal are not owned by the struct, so it should be used
    // at once and not kept across a scene change.
    items.startingSkier = []() -> std::optional<StartingSkierInfo> {
        const StartingSkier* s = EquippedStartingSkier();
        if (!s) return std::nullopt;
        StartingSkierInfo info;
        // A starting skier may have no skier object set. The check keeps gameObject() from being
        // reached through an empty reference, and the receiver gets null.
        info.skier = s->skier ? &s->skier->gameObject() : nullptr;
        info.spawnDelay = s->spawnDelay;
        info.animal = s->animal.Get();
        info.animalOffset = s->animalOffset;
        info.animalSpawnDelay = s->animalSpawnDelay;
        return info;
    };
    // Has three answers: true, false, and empty when there is no catalog or no current slope.
    // Callers must not read empty as locked.
    items.slopeUnlocked = []() -> std::optional<bool> {
        if (!ItemManager::Instance()) return std::nullopt;
        const Item* slope = CurrentItem(ItemManager::kSlopeSet);
        if (!slope) return std::nullopt;
        return slope->Unlocked();
    };
    items.showShop = [] {
        if (GUIShop* shop = GUIShop::Instance()) shop->Show();
    };
    items.hideShop = [] {
        if (GUIShop* shop = GUIShop::Instance()) shop->Hide();
    };
    // Lists the slopes in the order of the set. Empty references are skipped, so a board's place
    // can be lower than its slope's index: with A, an empty entry and C, the board for C is at 1
    // while its index in the set is 2.
    items.slopeBoards = [] {
        std::vector<SlopeBoardInfo> boards;
        const ItemManager* manager = ItemManager::Instance();
        if (const ItemSet* set = manager ? manager->GetItemSet(ItemManager::kSlopeSet) : nullptr)
            for (const auto& ref : set->items) {
                const Item* item = ref.Get();
                if (!item) continue;
                // An item in the slope set that is not a Slope still gets a board, with text scale
                // 1 and an empty leaderboard id. The title is slopeName, or displayName when that
                // is empty.
                const auto* slope = dynamic_cast<const Slope*>(item);
                boards.push_back({item->Name(), item->slopeName.empty() ? item->displayName : item->slopeName,
                                  slope ? slope->leaderboardTextScale : 1.f, slope ? slope->getLeaderboardId() : std::string(),
                                  item->Unlocked()});
            }
        return boards;
    };
    items.haveFreeMap = [] {
        GUIFreeMap* panel = GUIFreeMap::Instance();
        return panel && panel->HaveFreeMap();
    };
    items.freeMapPanelShowing = [] {
        const GUIFreeMap* panel = GUIFreeMap::Instance();
        return !panel || panel->ShowGUI();  // without a panel there is nothing to open again
    };
    items.showFreeMapPanel = [](bool show) {
        if (GUIFreeMap* panel = GUIFreeMap::Instance()) panel->SetShowGUI(show);
    };
    items.unlockedItemCount = [](const std::string& setName) {
        const ItemManager* manager = ItemManager::Instance();
        const ItemSet* set = manager ? manager->GetItemSet(setName) : nullptr;
        return set ? set->UnlockedItemCount() : 0;
    };
    // Answers 0 both for the first slope and when there is no catalog. Where the difference
    // matters, currentSlopeName helps: it is empty when there is no current slope.
    items.currentSlopeIndex = [] {
        const ItemManager* manager = ItemManager::Instance();
        const ItemSet* set = manager ? manager->GetItemSet(ItemManager::kSlopeSet) : nullptr;
        return set ? set->CurrentIndex() : 0;
    };
    items.currentSlopeName = [] {
        const Item* slope = CurrentItem("slope");
        return slope ? slope->Name() : std::string();
    };
    items.equipFirstSlope = [] {
        ItemManager* manager = ItemManager::Instance();
        // An empty set is left alone, because it has no item at index 0 to make current.
        if (ItemSet* set = manager ? manager->GetItemSet("slope") : nullptr; set && !set->items.empty()) set->SetCurrentIndex(0);
    };
    // Compares name(), not the Name() that itemEquipped and currentSlopeName use, so the two
    // strings are not interchangeable here.
    items.dragonSnowmobileEquipped = [] {
        const Item* snowmobile = CurrentItem(ItemManager::kSnowmobileSet);
        return snowmobile && snowmobile->name() == "Snowmobile_Dragon";
    };
    // Looks at the current item of each set and stops at the first whose Name() matches. An item
    // that is owned but not current in its set gives false.
    items.itemEquipped = [](const std::string& itemName) {
        const ItemManager* manager = ItemManager::Instance();
        if (!manager) return false;
        for (const auto& set : manager->itemSets)
            if (const ItemSet* s = set.Get())
                if (const Item* current = s->CurrentItem(); current && current->Name() == itemName) return true;
        return false;
    };
    // Hands out the address of the shop's event, so that a lower layer can subscribe to it without
    // including the shop. No shop has to exist for this.
    items.itemChangedEvent = [] { return &GUIShop::OnItemChanged; };
    items.suitTabSetIndex = []() -> std::optional<int> {
        const GUIShop* shop = GUIShop::Instance();
        const ItemManager* manager = ItemManager::Instance();
        // The suits are on the third tab, index 2, so at least three tabs are needed before Tab(2)
        // may be asked. The answer is the current index of that tab's first item set, and it is
        // empty when any link in the chain is missing or SkillCopy() gives nothing.
        if (!shop || shop->TabCount() < 3 || !manager || !manager->SkillCopy()) return std::nullopt;
        const GUIShopTab* suits = shop->Tab(2);
        const ItemSet* set = suits ? suits->ItemSetAt(0) : nullptr;
        if (!set) return std::nullopt;
        return set->CurrentIndex();
    };
}

// ---------------------------------------------------------------- the publisher layer

void WirePublisher(ManagerLinks::Publisher& publisher) {
    // Makes a new manager on each call and gives the caller ownership. The other ad links do not
    // use this object directly: they go through Launcher::m_wdjAdManager and do nothing, or answer
    // false, while that is empty.
    publisher.makeAdManager = [] { return std::make_shared<wdjAdManager>(); };
    publisher.onlineParam = [](const std::string& key, const std::string& fallback) {
        return KarvexSDKManager::GetUMOnlineParams(key, fallback);
    };
    // The default is not passed on as a value: it chooses which of two SDK questions is asked. A
    // switch that should count as on by default must therefore be asked for with defaultOn true.
    publisher.onlineSwitch = [](const std::string& key, bool defaultOn) {
        return defaultOn ? KarvexSDKManager::GetSwitchByKeyDefaultOn(key) : KarvexSDKManager::GetSwitchByKey(key);
    };
    publisher.channelName = [] { return KarvexSDKManager::getChannelName(); };
    publisher.customerServiceOpen = [] { return KarvexSDKManager::IsOpenCustomerService(); };
    publisher.showExitGame = [] { KarvexSDKManager::ShowExitGame(); };
    publisher.showInterstitialAd = [] { KarvexSDKManager::showInterstitialAd(); };
    publisher.interstitialReady = [] { return KarvexSDKManager::InterIsReady(); };
    // The SDK call takes text, so the count is converted: 3 is sent as "3".
    publisher.sendEvent = [](const std::string& name, int count) { KarvexSDKManager::EventWithJson(name, std::to_string(count)); };
    publisher.adManagerOpen = [] { return Launcher::m_wdjAdManager && Launcher::m_wdjAdManager->m_isOpen; };
    publisher.setAdManagerScore = [](int score) {
        if (Launcher::m_wdjAdManager) Launcher::m_wdjAdManager->m_score = score;
    };
    // True while at least one of these popups is up. They keep their state in different places,
    // some in static flags and some behind functions, so a new popup that should block has to be
    // added to this list by hand.
    publisher.blockingPopupShowing = [] {
        const ChannelHooks* hooks = ChannelHooks::Instance();
        return DailyRewards::PopupShowing() || GUIRedeemCode::Showing() || GUIChristmasPopup::Showing() ||
               GUISocialMediaButton::isshowing || GUIserviceButton::isshowing || duihuanma::m_isShowing ||
               (hooks && hooks->AnyPushShowing());
    };
    publisher.showAdWall = [] {
        if (Launcher::m_wdjAdManager) Launcher::m_wdjAdManager->showAdwall();
    };
    publisher.showPauseAdvert = [] {
        if (Launcher::m_wdjAdManager) Launcher::m_wdjAdManager->showAd();
    };
    publisher.showNewYearNotice = [] {
        if (ChannelHooks* hooks = ChannelHooks::Instance()) hooks->ShowNewYearPushhod();
    };
    // The score is credited to the index of the current slope in its set, or to index 0 when there
    // is no catalog or slope set.
    publisher.christmasScore = [](float score) {
        const ItemManager* manager = ItemManager::Instance();
        const ItemSet* set = manager ? manager->GetItemSet("slope") : nullptr;
        Christmas2024Manager::AddRunScore(set ? set->CurrentIndex() : 0, score);
    };
    // The title opens the event by itself once a day, after the first trail tutorial, and never with
    // a tutorial, whose pages wait while a popup is up: the next title opens it then.
    publisher.christmasAutoShow = [] {
        GUIChristmasPopup* popup = GUIChristmasPopup::Instance();
        const GUITutorials* tutorials = GUITutorials::Instance();
        // Returns before the popup's AutoShow is reached, so a showing or due tutorial does not
        // use up the day's opening.
        if (tutorials && (tutorials->IsShowing() || tutorials->AutoShow())) return false;
        // AutoShow stands last because it may open the popup: it is reached only when the popup
        // exists and the preference reads 1. A preference that was never written reads as 0 and
        // holds it back.
        return popup && platform::PlayerPrefs::GetInt(prefkeys::kIsFirstHome, 0) == 1 && popup->AutoShow();
    };
    publisher.reviveOffered = [] { return ReviveOffer::Instance() && ReviveOffer::Instance()->Offer().Popup(); };
    publisher.showRevive = [] {
        if (ReviveOffer* offer = ReviveOffer::Instance()) offer->Offer().setShowRevive();
    };
    publisher.hideRevive = [] {
        if (ReviveOffer* offer = ReviveOffer::Instance()) offer->Offer().setHideRevive();
    };
    publisher.showMultipleRewards = [](int coins, int multiple) {
        if (GUIMultipleRewards* offer = GUIMultipleRewards::Instance()) {
            // The figures are set before the panel is shown, so it does not open with those of an
            // earlier offer.
            offer->SetCoinNextText(coins, multiple);
            offer->Show();
        }
    };
    publisher.hideMultipleRewards = [] {
        if (GUIMultipleRewards* offer = GUIMultipleRewards::Instance()) offer->Hide();
    };
    publisher.showBuffOffer = [] {
        if (GUIPlayingBUFF* offer = GUIPlayingBUFF::Instance()) offer->Open();
    };
    publisher.hideBuffOffer = [] {
        if (GUIPlayingBUFF* offer = GUIPlayingBUFF::Instance()) offer->Close();
    };
    publisher.skipChallenge = [](const std::string& name) { ChallengeSkipOffer::Start(name); };
    // One link serves both directions: true shows the chest and false hides it.
    publisher.showFlyChest = [](bool show) {
        FlyChest* chest = FlyChest::Instance();
        if (!chest) return;
        if (show)
            chest->Show();
        else
            chest->Hide();
    };
}

// The seasons, asked in this order: Halloween wins over Christmas and Christmas over the New Year.
void WireVideoOffers(ItemLinks& items) {
    // Both are needed: a video that is ready does not count while there is no connection.
    items.videoReady = [] { return KarvexSDKManager::IsHasNetConnection() && KarvexSDKManager::VideoIsReady(); };
    items.showVideo = [](std::function<void(bool)> done) { KarvexSDKManager::ShowVideoAd(std::move(done)); };
    items.videoToast = [](const std::string& title, const std::string& line1, const std::string& line2) {
        GUIPromptBoxPush::ShowVideoToast(title, line1, line2);
    };
}

// The shop's products are paid for through the publisher's SDK.
void WirePayments(ItemLinks& items) {
    items.payForProduct = [](const std::string& id, const std::string& name, const std::string& price,
                             std::function<void(PayAnswer)> done) {
        using Result = KarvexSDKManager::PayResult;
        // The callback is moved into the inner function because the payment may be answered after
        // this call has returned, when the parameter no longer exists.
        KarvexSDKManager::PayForProduct(id, name, price, [done = std::move(done)](Result result) {
            // Translates the SDK's result into the shop's own answer, so that items code does not
            // depend on the SDK's type. Anything other than success or cancel becomes Failed, and
            // so would a result value added later.
            done(result == Result::Success ? PayAnswer::Paid
                 : result == Result::Cancel ? PayAnswer::Cancelled
                                            : PayAnswer::Failed);
        });
    };
}

void WireSeasons(ItemLinks& items) {
    // A slope is open when its name matches a season's slope and that same season is active. When
    // seasons overlap, the slopes of all of them are open here, although seasonalSlopeName below
    // names just one.
    items.seasonalSlopeOpen = [](std::string_view name) {
        return (name == HalloweenTime::window.slopeName && HalloweenTime::isActive()) ||
               (name == ChristmasTime::window.slopeName && ChristmasTime::isActive()) ||
               (name == NewYearCNTime::window.slopeName && NewYearCNTime::isActive());
    };
    // The first active season in this order gives the name: with Halloween and Christmas both
    // active, Halloween's slope is returned. An empty string means that no season is active.
    items.seasonalSlopeName = []() -> std::string {
        if (HalloweenTime::isActive()) return HalloweenTime::window.slopeName;
        if (ChristmasTime::isActive()) return ChristmasTime::window.slopeName;
        if (NewYearCNTime::isActive()) return NewYearCNTime::window.slopeName;
        return {};
    };
}

// The game manager hears the social platform's answer to a sign-in.
void OnAuthenticate(bool success) {
    // The answer may come when no game manager exists, and it is then dropped.
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->OnAuthenticate(success);
}

// The address of key, not its value, identifies this subscription; being static, it is the same on
// each call. Removing before adding means that wiring the game a second time leaves one handler,
// so the game manager does not hear an answer twice.
void WireEvents() {
    static const char key = 0;
    SocialManager::OnAuthenticate.Remove(&key);
    SocialManager::OnAuthenticate.Add(&key, OnAuthenticate);
}

}  // namespace

// May be called again: the link structs are replaced with fresh ones and the event handler is
// swapped, so nothing from an earlier wiring is left. It only stores functions, and the managers
// they look up need not exist yet.
void WireGame() {
    RegisterComponentTypes();
    WireEvents();

    // Assigns a fresh struct to the shared one and then refers to the shared one, so what is
    // filled below is what the rest of the game sees. The reset has to come before the Wire calls,
    // or it would wipe what they filled.
    ManagerLinks& manager = ManagerLinks::Get() = ManagerLinks();
    ProfileLinks& profile = ProfileLinks::Get() = ProfileLinks();
    // The profile record reads one field only on one channel: it asks the launcher's number.
    profile.buildChannel = [] { return Launcher::CHANNELID; };
    WireWorld(manager.world);
    WireScoring(manager.scoring, profile);
    // Adds to the same scoring group that WireScoring has just filled, so the two should not set
    // the same link: the later one would win.
    WireChallenges(manager.scoring);
    WireScreens(manager.screens);
    WireItems(manager.items, profile.items);
    WirePublisher(manager.publisher);
    // Reset here for the same reason as the two structs above. The three functions after it and
    // the last link share this one struct.
    ItemLinks& itemLinks = ItemLinks::Get() = ItemLinks();
    WireSeasons(itemLinks);
    WireVideoOffers(itemLinks);
    WirePayments(itemLinks);
    // The booster refill's video.
    itemLinks.showRewardedVideo = [](std::function<void(bool)> watched) { return VideoOffer::Show(std::move(watched)); };
}

}  // namespace app
