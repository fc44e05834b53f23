#pragma once
// The item that decides the world of a run. Enabling the equipped slope's copy hands its whole
// configuration to the world and the game manager (terrain curves of three layers, spawn lists,
// music, theme, title camera, avalanche, sky, template swaps, starting-skier swaps), then has the
// game manager rebuild the world in the way that suits its state. Disabling takes back the sky, the
// sign and the template swaps; curves, lists, music and avalanche stay until the next slope.
#include "items/Item.h"
#include "items/StartingSkier.h"
#include "world/SpawnManager.h"
#include "world/SpawnParams.h"
#include "world/TerrainCurveParams.h"

#include "engine/GameObject.h"
#include "engine/Math.h"

#include <string>
#include <vector>

class Slope : public Item_Product {
public:
    // Owned as a product, or free from its rank level on (a slope that a promotion brings).
    bool Unlocked() const override {
        return Item_Product::Unlocked() || (requiredLevel > 1 && cost == 0 && BaseUnlocked());
    }
    struct PrefabReplacement {
        engine::Ref<engine::GameObject> oldPrefab, newPrefab;
        void Fields(engine::FieldVisitor& f) {
            f("oldPrefab", oldPrefab);
            f("newPrefab", newPrefab);
        }
    };
    struct StartingSkierOverride {
        engine::Ref<StartingSkier> oldStartingSkier, newStartingSkier;
        void Fields(engine::FieldVisitor& f) {
            f("oldStartingSkier", oldStartingSkier);
            f("newStartingSkier", newStartingSkier);
        }
    };

    std::string leaderboardIdFree, leaderboardIdPaid;
    float leaderboardTextScale = 1.f;
    float scorePerDistance = 1.f;
    engine::AudioClipRef titleMusicClip, gameMusicClip;
    std::string theme;
    engine::Ref<GUITitleSign> signPrefab;
    engine::Ref<engine::GameObject> titleParticles;
    engine::AudioClipRef titleParticlesSound;
    float titleErodeDelay = 2.f;
    float titleErodeDuration = 1.5f;
    engine::Vector3 titleCameraOffset{0.f, 6.f, -20.f};
    std::vector<PrefabReplacement> prefabReplacements;
    std::vector<StartingSkierOverride> startingSkierOverrides;
    engine::Vector3 sleepingEffectOffset{0.f};
    engine::Vector3 slopeSignPosition{-10.f, -0.75f, 0.5f};
    engine::Vector3 startingSkierSignOffset{0.f};
    std::vector<engine::Ref<SpawnParams>> startingAmbientSpawns;
    std::vector<SpawnManager::QueuedSpawn> initialQueuedSpawns;
    std::vector<engine::Ref<SpawnParams>> spawnParams, cloudSpawnParams, spawnParamsBG1, spawnParamsBG2;
    engine::Ref<TerrainCurveParams> initialCurveParams, initialCurveParamsBG1, initialCurveParamsBG2;
    std::vector<engine::Ref<TerrainCurveParams>> curveParams, curveParamsBG1, curveParamsBG2;
    engine::Ref<engine::GameObject> avalanchePrefab;
    float avalancheStartDistance = -200.f;
    engine::Ref<engine::GameObject> skyBoxPrefab, skyParticlesPrefab;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;
    void Methods(engine::MethodTable& m) override;

    static Slope* Instance() { return s_instance.Get(); }
    static inline bool s_changingSlopes = false;

    // The equipped starting skier, or this slope's substitute for it.
    StartingSkier* GetStartingSkier() const;
    void UpdateSign();
    void UpdateSignNewState();
    // The title sign's click: the next slope of the set, and the challenges chosen again.
    void SelectNextSlope();
    std::string getLeaderboardId() const { return leaderboardIdFree; }
    engine::GameObject* SkyBox() const { return m_skyBox.Get(); }
    GUITitleSign* Sign() const { return m_guiSign.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override { UpdateSignNewState(); }

private:
    static inline engine::Ref<Slope> s_instance;
    engine::Ref<engine::GameObject> m_skyBox;
    engine::Ref<GUITitleSign> m_guiSign;
    void Rebuild();
    void ConfigureSpawns() const;
};

// The equipped starting skier's and slope's title signs, after the world was built or a level was won.
void UpdateTitleSigns();
// Marks the sign new while its item is unused, and says whether its set holds other unused items.
void UpdateTitleSignNewState(GUITitleSign* sign, const Item& item, const char* setName);

// A slope owned by its flag alone: no seasonal window opens it.
class Item_Product_Slope : public Slope {
public:
    bool Unlocked() const override { return OwnedFlag(); }
};

class Item_NonConsumableProduct_slope : public Item_Product_Slope {
public:
    void SetUnlocked(bool unlocked) override {
        Item::SetUnlocked(unlocked);
        Load();
    }
};

class Item_slope : public Item_NonConsumableProduct_slope {
public:
    bool adFree = false;
    void Fields(engine::FieldVisitor& f) override {
        Slope::Fields(f);
        f("adFree", adFree);
    }
    void Load() override;
};
