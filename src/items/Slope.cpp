/*
 * Turns the enabled slope item into the live world setup. OnEnable registers the slope as the
 * shared instance, copies its data into the game manager, camera, materials, pool, spawn managers
 * and terrains, creates its sky and sign, and then calls Rebuild, which must come last because it
 * acts on what was just handed over. OnDisable destroys the sky box and sign and reverts the
 * template swaps. A sign click runs SelectNextSlope, whose s_changingSlopes flag tells OnEnable
 * that the player is switching slopes.
 */
#include "items/Slope.h"

#include "gui/GUITitle.h"

#include "core/FollowCamera.h"
#include "core/Pool.h"
#include "core/SkiGameManager.h"
#include "core/SoundManager.h"
#include "gui/GUITitle.h"
#include "items/ItemManager.h"
#include "items/ItemLinks.h"
#include "scoring/AchievementManager.h"
#include "world/MaterialManager.h"
#include "world/SpawnManager.h"
#include "world/Terrain.h"

#include "engine/Log.h"
#include "engine/World.h"

void Slope::Fields(engine::FieldVisitor& f) {
    Item_Product::Fields(f);
    f("leaderboardIdFree", leaderboardIdFree);
    f("leaderboardIdPaid", leaderboardIdPaid);
    f("leaderboardTextScale", leaderboardTextScale);
    f("scorePerDistance", scorePerDistance);
    f("titleMusicClip", titleMusicClip);
    f("gameMusicClip", gameMusicClip);
    f("theme", theme);
    f("signPrefab", signPrefab);
    f("titleParticles", titleParticles);
    f("titleParticlesSound", titleParticlesSound);
    f("titleErodeDelay", titleErodeDelay);
    f("titleErodeDuration", titleErodeDuration);
    f("titleCameraOffset", titleCameraOffset);
    f("prefabReplacements", prefabReplacements);
    f("startingSkierOverrides", startingSkierOverrides);
    f("sleepingEffectOffset", sleepingEffectOffset);
    f("slopeSignPosition", slopeSignPosition);
    f("startingSkierSignOffset", startingSkierSignOffset);
    f("startingAmbientSpawns", startingAmbientSpawns);
    f("initialQueuedSpawns", initialQueuedSpawns);
    f("spawnParams", spawnParams);
    f("cloudSpawnParams", cloudSpawnParams);
    f("spawnParamsBG1", spawnParamsBG1);
    f("spawnParamsBG2", spawnParamsBG2);
    f("initialCurveParams", initialCurveParams);
    f("curveParams", curveParams);
    f("initialCurveParamsBG1", initialCurveParamsBG1);
    f("curveParamsBG1", curveParamsBG1);
    f("initialCurveParamsBG2", initialCurveParamsBG2);
    f("curveParamsBG2", curveParamsBG2);
    f("avalanchePrefab", avalanchePrefab);
    f("avalancheStartDistance", avalancheStartDistance);
    f("skyBoxPrefab", skyBoxPrefab);
    f("skyParticlesPrefab", skyParticlesPrefab);
}

void Slope::Validate(engine::FieldErrors& e) const {
    Item_Product::Validate(e);
    e.Require(scorePerDistance >= 0.f, "scorePerDistance", "must not be negative");
    // Both erode times share one check, so a negative duration is also reported under
    // titleErodeDelay.
    e.Require(titleErodeDelay >= 0.f && titleErodeDuration >= 0.f, "titleErodeDelay", "erode times must not be negative");
    // A slope that rebuilds the world must give each layer it configures a first curve.
    e.Require(curveParams.empty() || initialCurveParams, "initialCurveParams", "is needed with curveParams");
    e.Require(curveParamsBG1.empty() || initialCurveParamsBG1, "initialCurveParamsBG1", "is needed with curveParamsBG1");
    e.Require(curveParamsBG2.empty() || initialCurveParamsBG2, "initialCurveParamsBG2", "is needed with curveParamsBG2");
}

// Registers the method under a text name, so that it can be looked up by that name.
void Slope::Methods(engine::MethodTable& m) { m("SelectNextSlope", &Slope::SelectNextSlope); }

// Resolves the substitute on each call and leaves the equipped skier itself unchanged. The result
// is null only when no starting skier is enabled.
StartingSkier* Slope::GetStartingSkier() const {
    StartingSkier* current = StartingSkier::Instance();
    engine::Debug::Log("startingSkier.name = " + (current ? current->Name() : std::string()));
    if (!current) return nullptr;
    // Skiers are matched by name, so the override may refer to a different object than the enabled
    // copy. The first complete match wins; an entry lacking either side is passed over.
    for (const auto& o : startingSkierOverrides)
        if (o.oldStartingSkier && o.oldStartingSkier->Name() == current->Name() && o.newStartingSkier)
            return o.newStartingSkier.Get();
    return current;
}

namespace {

// Overwrites both values even when the slope has none, so curves of the previous slope do not
// linger in a layer. A layer without a terrain is skipped.
void Configure(Terrain* terrain, const engine::Ref<TerrainCurveParams>& first,
               const std::vector<engine::Ref<TerrainCurveParams>>& list) {
    if (!terrain) return;
    terrain->initialCurveParams = first;
    terrain->curveParamsList = list;
}

}  // namespace

// Hands each spawn manager its list, empty ones included, which clears what the last slope left. A
// missing manager is worth a warning only when there was something to spawn.
void Slope::ConfigureSpawns() const {
    auto give = [](SpawnManager* spawner, const std::vector<engine::Ref<SpawnParams>>& list, const char* which) {
        if (spawner)
            spawner->spawnParamsList = list;
        else if (!list.empty())
            engine::Debug::LogWarningF("Slope: the scene has no spawn manager for {}; its spawn list is not used", which);
    };
    SpawnManager* game = SpawnManager::ForegroundInstance();
    give(game, spawnParams, "the game layer");
    // Only the game layer receives queued spawns; the background layers get just their lists.
    if (game) game->initialQueuedSpawns = initialQueuedSpawns;
    give(SpawnManager::GetForLayer(TerrainLayer::Background1), spawnParamsBG1, "background layer 1");
    give(SpawnManager::GetForLayer(TerrainLayer::Background2), spawnParamsBG2, "background layer 2");
    // The cloud spawner is found by its object name rather than by layer, and the search ends at
    // the first match.
    for (SpawnManager* spawner : engine::FindObjectsOfType<SpawnManager>())
        if (spawner->name() == "SpawnManager_Clouds") {
            spawner->spawnParamsList = cloudSpawnParams;
            return;
        }
}

void Slope::OnEnable() {
    // Registered before the game manager test, so Instance finds this slope even when the rest of
    // the setup is skipped.
    s_instance = this;
    SkiGameManager* gm = SkiGameManager::Instance();
    if (!gm) return;
    using S = SkiGameManager::State;

    gm->leaderboardId = leaderboardIdFree;
    gm->scorePerDistance = scorePerDistance;
    gm->gameMusicClip = gameMusicClip;
    gm->titleMusicClip = titleMusicClip;
    const S state = gm->state();
    // Title music starts at once only while the game is starting up or on the title. In other
    // states the clips are merely stored in the game manager.
    if (state == S::Initialising || state == S::FadingIn || state == S::Title)
        if (SoundManager* sound = SoundManager::Instance()) sound->PlayMusic(titleMusicClip.Get(), true);

    if (FollowCamera* camera = FollowCamera::Instance()) camera->titleOffset = titleCameraOffset;
    // An empty theme name keeps the theme that is already set.
    if (MaterialManager* materials = MaterialManager::Instance(); materials && !theme.empty()) materials->SetTheme(theme);
    // Swaps are made before Rebuild so that the rebuilt world can draw on the replacements.
    // OnDisable undoes them by the same oldPrefab keys.
    for (const auto& r : prefabReplacements) Pool::Replace(r.oldPrefab.Get(), r.newPrefab.Get());
    gm->startingAmbientSpawns.assign(startingAmbientSpawns.begin(), startingAmbientSpawns.end());
    ConfigureSpawns();

    Configure(Terrain::GetTerrainForLayer(TerrainLayer::Game), initialCurveParams, curveParams);
    Configure(Terrain::GetTerrainForLayer(TerrainLayer::Background1), initialCurveParamsBG1, curveParamsBG1);
    Configure(Terrain::GetTerrainForLayer(TerrainLayer::Background2), initialCurveParamsBG2, curveParamsBG2);

    gm->avalanchePrefab = avalanchePrefab;
    gm->avalancheStartDistance = avalancheStartDistance;

    // The sky box is created without a parent, so its reference is kept for OnDisable to destroy.
    // The sky particles hang under this item's transform instead and are not tracked.
    if (skyBoxPrefab) m_skyBox = engine::Instantiate(*skyBoxPrefab);
    if (skyParticlesPrefab) engine::Instantiate(*skyParticlesPrefab, &transform());
    if (GUITitleSign* prefab = signPrefab.Get()) {
        GUITitleSign* sign = engine::World::Get().Instantiate(*prefab, slopeSignPosition, engine::Quaternion(1.f, 0.f, 0.f, 0.f), &transform());
        m_guiSign = sign;
        sign->gameManager = gm;
        // During a slope change the sign starts hidden even if it ought to show; a later
        // UpdateSign refreshes it without regard to that flag.
        sign->SnapShowing(sign->ShouldShow() && !s_changingSlopes);
        sign->OnClick.Add(this, &Slope::SelectNextSlope);
    }
    if (GUITitle* title = GUITitle::Instance())
        title->SetTitleParticles(titleParticles.Get(), titleParticlesSound.Get(), titleErodeDelay, titleErodeDuration);

    // Comes after all the hand-overs, since a reset or reload started earlier would work from the
    // previous slope's values.
    Rebuild();

    // The select sound marks a switch made through SelectNextSlope; a slope enabled in another way
    // stays silent.
    if (s_changingSlopes)
        if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(selectSound.Get());
    s_changingSlopes = false;
}

// What the new configuration needs, by where the game manager stands.
void Slope::Rebuild() {
    // Precondition: a game manager exists. OnEnable, the caller, has already returned if there is
    // none.
    SkiGameManager* gm = SkiGameManager::Instance();
    using S = SkiGameManager::State;
    const S state = gm->state();
    const bool travelled = gm->CurrentDistance() > 0.f;
    // While the game is still starting, the stored configuration is enough and no rebuild is
    // requested.
    if (state == S::Initialising || state == S::FadingIn) return;
    // The order of the tests matters. With a distance of 120, the shop is closed and any other
    // state restarts to the title. With a distance of 0, the title is reset, while the shop, like
    // the remaining states, reloads the slope.
    if (state == S::Shop && travelled) {
        gm->SetShowShop(false);
    } else if (travelled) {
        gm->Restart(SkiGameManager::RestartMode::QuickTitle);
    } else if (state == S::Title) {
        gm->Reset();
    } else {
        gm->ReloadSlope();
    }
}

void Slope::OnDisable() {
    // The references may already be empty if the objects were destroyed elsewhere, hence the tests
    // before destroying.
    if (engine::GameObject* sky = m_skyBox.Get()) engine::Destroy(sky);
    m_skyBox.Reset();
    if (GUITitleSign* sign = m_guiSign.Get()) engine::Destroy(&sign->gameObject());
    m_guiSign.Reset();
    for (const auto& r : prefabReplacements) Pool::Revert(r.oldPrefab.Get());
    // Clears the registration only if it is still this slope's, so a slope enabled before this one
    // was disabled keeps its place.
    if (s_instance.Get() == this) s_instance.Reset();
}

void Slope::UpdateSign() {
    // Computed even without a sign, because the trace below reports it either way.
    const bool show = GUITitleSign::ShouldShow(SkiGameManager::Instance());
    // Traces which slope's title sign is refreshed, and whether it shows.
    engine::Debug::Log("============Updating slope sign: " + Name() + ", " + (show ? "True" : "False"));
    // A rebuilt world has a new start curve under the sign.
    if (GUITitleSign* sign = m_guiSign.Get()) sign->Refresh(show);
    UpdateSignNewState();
}

void Slope::UpdateSignNewState() { UpdateTitleSignNewState(m_guiSign.Get(), *this, ItemManager::kSlopeSet); }

void UpdateTitleSignNewState(GUITitleSign* sign, const Item& item, const char* setName) {
    // Serves both slopes and starting skiers, whose sign may not exist. Without a manager or set,
    // the sign is told that there are no other unused items.
    if (!sign) return;
    ItemManager* manager = ItemManager::Instance();
    const ItemSet* set = manager ? manager->GetItemSet(setName) : nullptr;
    sign->UpdateNewState(!item.HasBeenUsed(), set && set->UnusedItemCount() > 0);
}

void UpdateTitleSigns() {
    // Either item may be absent, and one being absent does not stop the other's update.
    if (StartingSkier* skier = StartingSkier::Instance()) skier->UpdateSign();
    if (Slope* slope = Slope::Instance()) slope->UpdateSign();
}

void Slope::SelectNextSlope() {
    // Raised before the selection so that an OnEnable run by it sees the flag, hides the new sign
    // at first and plays the select sound.
    s_changingSlopes = true;
    ItemManager* manager = ItemManager::Instance();
    if (ItemSet* slopes = manager ? manager->GetItemSet(ItemManager::kSlopeSet) : nullptr) slopes->SelectNextItem_slope();
    // Challenges depend on what is equipped.
    if (AchievementManager* challenges = AchievementManager::Instance()) {
        // The old challenges are cleared and chosen again only after the selection, so that the
        // choice sees the new slope.
        challenges->ClearActiveAchievements();
        challenges->PopulateActiveAchievements();
    }
    // Lowered here as well as in OnEnable, since the selection may not have enabled any slope.
    s_changingSlopes = false;
}

// Only writes a trace. SetUnlocked on the parent class calls it after passing on the new flag.
void Item_slope::Load() { engine::Debug::LogF("Item_slope {} unlocked {}", Name(), Unlocked()); }
