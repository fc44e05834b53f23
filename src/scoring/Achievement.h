#pragma once
// A challenge: a component on a template in scene data (the general list of the challenge manager,
// or an item's list). An active challenge is a copy of its template under the manager; it listens to
// game events while enabled and keeps its progress in the game state under its object's name, with
// the name plus "_viewed" saying whether it is new (absent), viewed (1) or collected as a star (2).
#include "player/FlamePowerup.h"
#include "world/AchievementFlags.h"

#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/Link.h"
#include "engine/Math.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class AchievementManager;
class Player;

// What the challenges ask of the item catalog, which lives above them; the catalog fills it when it
// is linked in. Items are passed as their components.
struct ChallengeItemLinks {
    struct ItemSetView {
        engine::Behaviour* current = nullptr;  // the equipped item, or none
        std::vector<engine::Behaviour*> items;  // catalog order
    };
    using ItemList = std::vector<engine::Ref<engine::Behaviour>>;
    engine::Link<std::vector<ItemSetView>()> itemSets{"challenges.itemSets"};
    engine::Link<const ItemList*(engine::Behaviour& item)> achievements{"challenges.itemAchievements", nullptr};
    engine::Link<AchievementFlags(engine::Behaviour& item)> flags{"challenges.itemFlags", AchievementFlags::None};
    engine::Link<bool(engine::Behaviour& item)> isCurrent{"challenges.itemIsCurrent", false};
    engine::Link<bool(engine::Behaviour& item)> unlocked{"challenges.itemUnlocked", false};
    engine::Link<std::string(engine::Behaviour& item)> iconTextureName{"challenges.itemIconTextureName"};
    // What a promotion to the level brings from the catalog: for each item set, its first free item
    // of that level that has a reward template, with that template and the localised text; and the
    // title's signs refreshed after it.
    struct LevelReward {
        engine::GameObject* reward = nullptr;
        std::string description;
    };
    engine::Link<std::vector<LevelReward>(int level)> levelRewards{"challenges.levelRewards"};
    engine::Link<void()> refreshTitleSigns{"challenges.refreshTitleSigns"};
    // The challenges screen's starting-skier tiles: made once under the screen, one for each
    // starting skier of the catalog from the second on, the k-th at start + k x separation; and a
    // tile's look at a rank level (lit from its skier's level on, marked new only while lit).
    engine::Link<std::vector<engine::Ref<engine::Behaviour>>(engine::Transform& screen, engine::Vector3 start,
                                                              engine::Vector3 separation)>
        makeStartingSkierTiles{"challenges.makeStartingSkierTiles"};
    engine::Link<void(engine::Behaviour& tile, int level)> showStartingSkierTile{"challenges.showStartingSkierTile"};
    static ChallengeItemLinks& Get();
    // Every link of this struct, for the links test.
    std::vector<const engine::LinkBase*> All() const { return engine::LinksOf(*this); }
};

// The localised text of a key formatted with the arguments; a text that does not fit them shows as is.
std::string FormatLocalised(const std::string& key, const std::vector<std::string>& args);

class Achievement : public engine::Behaviour {
public:
    std::string description;  // locale key
    float descriptionTextScale = 1.f;
    AchievementFlags requiredFlags = AchievementFlags::None;
    int requiredLevel = 0;
    engine::Ref<engine::Behaviour> requiredItem;  // an item
    std::vector<engine::Ref<engine::Behaviour>> otherRequiredItems;
    bool isTest = false;

    void Fields(engine::FieldVisitor& f) override;

    AchievementManager* Manager() const { return m_manager; }
    void SetManager(AchievementManager* manager) { m_manager = manager; }

    const std::string& Name() const { return name(); }
    // Kept, as it is asked for on every frame the challenge measures.
    const std::string& ViewedKey() const;
    bool IsNew() const;
    void SetIsNew(bool isNew);
    bool IsDone() const;
    void SetIsDone(bool done);

    // What the challenge's line shows: its description alone (no format), or the description and a
    // figure in the format's text, with a plural ending after the figure where the format has one.
    struct ShownText {
        std::string_view format;
        int figure = 0;
        bool pluralEnding = false;
        bool operator==(const ShownText&) const = default;
    };
    virtual ShownText Shown() const { return {}; }
    // The line as the player reads it.
    std::string ToString() const;
    // The same line written over `out`, which keeps its storage: the challenge list rewrites it each
    // time the progress shown changes.
    void WriteText(std::string& out) const;
    virtual bool HasBasicRequirements() const;
    virtual bool IsComplete() const = 0;
    virtual void Complete();
    virtual void OnComplete() = 0;
    virtual void OnLoad() = 0;
    virtual void OnSave() = 0;

    void Reset();
    void Load() { OnLoad(); }
    void Save() {
        SetIsNew(false);
        OnSave();
    }

    // Empty categories accept any form.
    static bool CheckMountCategory(const Player* form, const std::string& category);
    static bool CheckAttachmentCategory(const Player* form, const std::string& category);
    // The current player form when it is one of the player's forms.
    static Player* CurrentPlayer();
    // A run is under way: started and not finished.
    static bool RunUnderWay();

protected:
    std::string LocalisedDescription() const;

private:
    AchievementManager* m_manager = nullptr;
    mutable std::string m_viewedKey;
};

// ---------------------------------------------------------------- progress kinds

class Achievement_Count : public Achievement {
public:
    bool persistent = false;
    int requiredCount = 1;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;
    ShownText Shown() const override;
    bool IsComplete() const override;
    void OnComplete() override;
    void OnLoad() override;
    void OnSave() override;

    void IncrementCount(int amount);
    int Count() const { return m_count; }
    int BestCount() const { return m_bestCount; }
    void ResetCount() { m_count = 0; }

protected:
    int m_count = 0;
    int m_bestCount = 0;
};

class Achievement_Distance : public Achievement {
public:
    enum class PersistentMode : int32_t { None = 0, WithinLevel = 1, AcrossLevels = 2 };
    enum class TravelMode : int32_t { Any = 0, Ground = 1, Air = 2, InsideCave = 3, AboveCave = 4 };

    PersistentMode persistentMode = PersistentMode::None;
    float requiredDistance = 1.f;
    TravelMode requiredTravelMode = TravelMode::Any;
    std::string requiredMountCategory;
    std::string requiredAttachmentCategory;
    bool requiresFrozen = false;
    bool resetOnMount = false;
    FlamePowerup::Level requiredIgnitionLevel = FlamePowerup::Level::None;

    void Fields(engine::FieldVisitor& f) override;
    ShownText Shown() const override;
    bool IsComplete() const override;
    void OnComplete() override;
    void OnLoad() override;
    void OnSave() override;

    void ClearDistance();
    bool CheckTravelMode(const Player& form) const;
    float Distance() const { return m_distance; }
    float BestDistance() const { return m_bestDistance; }
    // One measuring step for a form (none: the stretch breaks).
    void Measure(const Player* form);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override { Measure(CurrentForm()); }
    static Player* CurrentForm();

private:
    float m_distance = 0.f;
    float m_bestDistance = 0.f;
    engine::Vector3 m_lastPosition{0.f};
    bool m_lastPositionValid = false;
    void OnMount(Player*, Player*) { ClearDistance(); }
};

class Achievement_Time : public Achievement {
public:
    bool persistent = false;
    float requiredTime = 10.f;

    void Fields(engine::FieldVisitor& f) override;
    ShownText Shown() const override;
    bool IsComplete() const override;
    void OnComplete() override;
    void OnLoad() override;
    void OnSave() override;

    void Increment(float amount);
    void ResetTime() { m_time = 0.f; }
    float Time() const { return m_time; }
    float BestTime() const { return m_bestTime; }

private:
    float m_time = 0.f;
    float m_bestTime = 0.f;
};

class Achievement_Height : public Achievement {
public:
    float requiredHeight = 1.f;
    std::string requiredMountCategory;

    void Fields(engine::FieldVisitor& f) override;
    ShownText Shown() const override;
    bool IsComplete() const override;
    void OnComplete() override;
    void OnLoad() override;
    void OnSave() override;

    // One measuring step: the form's height over the game terrain.
    void Measure(const Player* form);
    float CurrentHeight() const { return m_currentHeight; }
    float BestHeight() const { return m_bestHeight; }

protected:
    void FixedUpdate() override;

private:
    float m_bestHeight = 0.f;
    float m_currentHeight = 0.f;
};

ENGINE_ENUM(Achievement_Distance::PersistentMode, None, WithinLevel, AcrossLevels)
ENGINE_ENUM(Achievement_Distance::TravelMode, Any, Ground, Air, InsideCave, AboveCave)
