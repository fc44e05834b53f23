#pragma once
// A catalog item: a component on a template of the catalog, identified by its object's name. Its
// ownership and its new and used marks are game-state keys built from that name. An item is equipped
// by making a copy of its template (ItemSet); the copy's enabling applies the item's effect and its
// disabling takes it back.
#include "core/PlayerForm.h"
#include "player/Booster.h"
#include "player/CoinMagnet.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioClip.h"
#include "world/AchievementFlags.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Process-wide flags the publisher layer sets and the items read (what the items ask of the
// publisher is in items/ItemLinks.h).
struct ItemPublisherFacts {
    static inline bool unlockAllTheProps = false;  // every item counts as unlocked
    static inline bool isFromRedeemCode = false;   // redeem-code grants are being applied
};

class Item : public engine::Behaviour {
public:
    int cost = 0;
    int discountCost = -1;  // below 0: no discount
    int newCost = 4000;
    int discountYear = 0, discountMonth = 0, discountDay = 0;  // the last install date that gets the discount
    int requiredLevel = 0;
    engine::Ref<Item> requiredItem;
    bool lockedUntilUpdate = false;
    std::string displayName;
    std::string description;
    std::string iconTextureName = "gui_item_";
    std::string bannerTextureName;
    std::string iOSBannerUrl, googlePlayBannerUrl, amazonBannerUrl, nookBannerUrl;
    engine::AudioClipRef selectSound;
    // The item's challenges; only their number matters to the item itself.
    std::vector<engine::Ref<engine::Behaviour>> achievements;
    AchievementFlags achievementFlags = AchievementFlags::None;
    std::string des;
    int adWallType = 1;
    std::string slopeName;
    std::string slopeDescription_T;
    // What the promotion window shows when a rank level brings this item; without it the level
    // brings the item without a window.
    engine::Ref<engine::GameObject> guiReward;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    const std::string& Name() const { return name(); }
    // Kept once made: the shop reads the mark of each tile it passes.
    const std::string& ViewedKey() const {
        if (m_viewedKey.empty()) m_viewedKey = Name() + "_viewed";
        return m_viewedKey;
    }
    std::string UsedKey() const { return Name() + "_used"; }

    virtual bool Unlocked() const;
    // The base: true stores 1 under the item's name, false deletes the key.
    virtual void SetUnlocked(bool unlocked);
    // Applies what depends on ownership rather than on equipping.
    virtual void Load() {}

    bool IsNew() const;
    // True forgets that the item was seen; false remembers its number of challenges, once.
    void SetIsNew(bool isNew);
    bool HasBeenUsed() const;
    void SetHasBeenUsed(bool used);
    int AchievementCount() const { return int(achievements.size()); }

    int CurrentCost() const { return m_currentCost; }
    bool IsDiscounted() const { return m_currentCost == discountCost; }
    // The price, discounted for a player first installed on or before the discount date.
    void RefreshCurrentCost();
    std::string BannerURL() const { return googlePlayBannerUrl; }
    virtual void Destroy();

    static bool IsChristmas2022Itme(const std::string& displayName);
    static bool IsChristmas2022ItmeUnlocked(const std::string& displayName);

protected:
    // The base rule without the bridge's unlock-all.
    bool BaseUnlocked() const;
    // Owned by its flag, or its season is open.
    bool ProductUnlocked() const;
    bool OwnedFlag() const;

private:
    int m_currentCost = 0;
    mutable std::string m_viewedKey;
};

class Item_Product : public Item {
public:
    std::string productIdPaid, productIdFree;
    std::string price;  // what the publisher charges, as the player reads it ("¥6")
    void Fields(engine::FieldVisitor& f) override;
    bool Unlocked() const override { return ProductUnlocked(); }
    std::string getProductId() const { return productIdFree; }
};

class Item_NonConsumableProduct : public Item_Product {
public:
    void SetUnlocked(bool unlocked) override;
};

class Item_ConsumableProduct : public Item_Product {
public:
    bool Unlocked() const override { return true; }
    void SetUnlocked(bool) override {}
};

class Item_Booster : public Item_ConsumableProduct {
public:
    engine::Ref<Booster> booster;
    int count = 5;
    std::string commonIconTextureName = "gui_item_booster_";
    std::string description_popupbuy = "buy";
    void Fields(engine::FieldVisitor& f) override;
    bool Unlocked() const override { return false; }
};

class Item_CoinPack : public Item_ConsumableProduct {
public:
    int coinCount = 8000;
    bool adFree = false;
    void Fields(engine::FieldVisitor& f) override;
};

class Item_Gift : public Item_Product {};

// An item that holds a device preference while it is worn.
class Item_Key : public Item {
public:
    std::string key;
    void Fields(engine::FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class Item_Coinsuit : public Item_Product {
public:
    std::string key;
    void Fields(engine::FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class Item_Skin : public Item_Key {
public:
    std::string materialName, textureName;
    void Fields(engine::FieldVisitor& f) override;

protected:
    void OnEnable() override;
};

class Item_ChallengeStar : public Item {
public:
    int index = 0;
    void Fields(engine::FieldVisitor& f) override;
    bool Unlocked() const override { return false; }
    void SetUnlocked(bool) override {}
};

// Owning "Product_CoinDoubler" doubles the coins of every run.
class Item_CoinDoubler : public Item_NonConsumableProduct {
public:
    bool adFree = false;
    void Fields(engine::FieldVisitor& f) override;
    void Load() override;
};

class Item_CoinDoubler_new : public Item {
public:
    bool adFree = false;
    void Fields(engine::FieldVisitor& f) override;
    void Load() override;
};

// Doubles the coins while it is worn.
class Item_CoinDoubler_360 : public Item {
public:
    bool adFree = false;
    void Fields(engine::FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Brings the coin magnet while it is worn.
class Item_CoinMagnet : public Item {
public:
    engine::Ref<CoinMagnet> prefab;
    void Fields(engine::FieldVisitor& f) override;
    // The magnet and then the item's own copy; nothing while no magnet exists.
    void Destroy() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class Item_ReplacePrefab : public Item {
public:
    struct SkierOverride {
        engine::Ref<engine::GameObject> oldPrefab, newPrefab;
        void Fields(engine::FieldVisitor& f) {
            f("oldPrefab", oldPrefab);
            f("newPrefab", newPrefab);
        }
    };
    std::string materialName, oldTextureName, newTextureName;
    std::vector<SkierOverride> skierOverrides;
    // Cleared while a suit's skill copy is removed, so that its replacements stay.
    static inline bool m_flag = true;
    void Fields(engine::FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Owning it gives the run one second chance.
class Item_SecondChance : public Item_NonConsumableProduct {
public:
    engine::Ref<PlayerForm> secondChancePlayerPrefab;
    void Fields(engine::FieldVisitor& f) override;
    void Load() override;
    // One revive paid for by a video, owned or not.
    void Load2();
};

// Skis tune the skier while they are worn.
class Item_Skis : public Item {
public:
    float skierLateralDragRatio = 1.f;
    float skierGroundSuctionRatio = 1.f;
    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};
