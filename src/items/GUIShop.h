#pragma once
// The shop screen: one carousel per tab, the details of the selected item with its buy, equip and
// unequip buttons, and a small state machine that plays a coin purchase (coins drain from the
// counter into the tile, whose lock cracks and falls away) and a coin grant (coins count up). The
// game manager opens it on entering its Shop state and closes it when it leaves; the suit
// operations are in GUIShopSuits.cpp and the grants of products in GUIShopGrants.cpp.
#include "items/GUIShopTab.h"
#include "items/GUIShopTabButton.h"
#include "items/Item.h"
#include "items/ItemLinks.h"

#include "gui/GUIButton.h"
#include "gui/GUICoinCount.h"
#include "gui/GUIDropShadowText.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/TextMesh.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace shop {
// Activates or deactivates an object, or a component's object, when it is not so already.
inline void SetShown(engine::GameObject* o, bool on) {
    if (o && o->activeSelf() != on) o->SetActive(on);
}
template <class T>
void SetShown(const engine::Ref<T>& ref, bool on) {
    if (auto* c = ref.Get()) {
        if constexpr (std::is_same_v<T, engine::GameObject>)
            SetShown(c, on);
        else
            SetShown(&c->gameObject(), on);
    }
}
}  // namespace shop

class GUIShopPopup;

enum class TargetStore : int32_t { iOSAppStore = 1, GooglePlay = 2, Amazon = 4, Nook = 8, Editor = 16 };

class GUIShop : public engine::Behaviour {
public:
    enum class State : int32_t {
        Hidden, Opening, Browsing, Buying, AddingBoosterCount, RefreshingBoosterItem, GivingCoins, ShowingMessage, ShowingPopup
    };
    static constexpr int kCostumesTab = 0, kSnowmobilesTab = 1, kGizmosTab = 2, kSlopesTab = 3, kProductsTab = 4;
    // The items that grants and first starts find in the tabs, by name.
    static constexpr const char* kBlueBoosterItem = "Booster_SuperBlueBoost_20";
    static constexpr const char* kRocketBoosterItem = "Booster_PocketRocket_10";
    static constexpr const char* kSecondChanceItem = "Gizmo_SecondChanceJetpack";

    struct TabButtonInfo {
        engine::Ref<GUIShopTabButton> button;
        engine::Ref<GUIShopTab> tabPrefab;
        std::vector<std::string> itemSetNames;
        int store = int(TargetStore::GooglePlay);
        void Fields(engine::FieldVisitor& f) {
            f("button", button);
            f("tabPrefab", tabPrefab);
            f("itemSetNames", itemSetNames);
            f("store", store);
        }
    };

    std::vector<engine::Ref<GUITransitionAnimator>> transitionAnimators;
    engine::Ref<engine::GameObject> tabContainer;
    std::vector<TabButtonInfo> tabButtons;
    engine::Ref<GUICoinCount> coinCount;
    engine::Ref<GUITransitionAnimator> message;
    engine::Ref<GUIDropShadowText> messageText;
    engine::Ref<engine::GameObject> usesuitWindow;
    std::vector<engine::Ref<GUIButton>> suitWindowLockedButtons;  // what the suit window holds still
    engine::Ref<engine::GameObject> itemDetails;
    engine::Ref<GUIDropShadowText> nameText, descriptionText, lockedText, suitlockText, suitskillText;
    engine::Ref<GUITransitionAnimator> boosterInfo;
    engine::Ref<engine::Renderer> boosterSprite;
    engine::Ref<GUIDropShadowText> boosterCountText;
    engine::AudioClipRef boosterAddSound;
    float boosterIncrementDuration = 0.75f;
    engine::Ref<engine::GameObject> ChristmasLimitTipObj;
    engine::Ref<engine::GameObject> buttons;
    engine::Ref<GUIButton> buyButton, suitlockButton, equipButton, unequipButton;
    // Pays the publisher for the selected product; its text shows the price.
    engine::Ref<GUIButton> payButton;
    engine::Ref<engine::TextMesh> payText;
    engine::AudioClipRef buySuccessSound, unequipSound, purchaseSuccessSound;
    engine::Ref<engine::GameObject> equippedObject;
    // How long the bought coins take to fly from the counter to the tile.
    float coinFlightTime = 0.5f;
    engine::Ref<engine::GameObject> unlockEffectPrefab;
    std::vector<std::string> suitsdetail;  // three part names per suit, in suit order

    static inline engine::Event<> OnShow, OnHide, OnItemChanged;

    void Fields(engine::FieldVisitor& f) override;
    void Methods(engine::MethodTable& m) override;

    static GUIShop* Instance() { return s_instance.Get(); }
    static TargetStore GetTargetStore() { return TargetStore::GooglePlay; }
    static float CalculateCoinsPerSecond(float minCoins, float maxCoins, float minBuyDuration, float maxBuyDuration, float totalCoins);

    void Show();
    void Hide();
    State state() const { return m_state; }
    int CurrentTabIndex() const { return m_currentTabIndex; }
    void SetCurrentTabIndex(int index);
    GUIShopTab* CurrentTab() const { return Tab(m_currentTabIndex); }
    GUIShopTab* Tab(int index) const;
    int TabCount() const { return int(m_tabs.size()); }
    static int CoinCount();
    void SelectItem(const Item& item);
    // Selects the item now, and again once the shop has opened on its slopes: a button that opens
    // the shop on an item keeps that item.
    void SelectItemOnOpen(const Item& item);
    void SelectInitialTab();
    void LoadCurrentTab();
    void UpdateItemDetails();
    void ShowMessage(const std::string& text, bool isLocalised);
    void HideMessage();
    void BuyItem();
    void EquipItem();
    void UnequipItem();
    void EquipBoughtItem();
    void HideBuyAndEquipButtons();
    void SetState(State state);
    void gotoItemIndex(int tabnum, int itemnum);
    // Shows a tab on its item of that name; the tab alone without one.
    void gotoItem(int tabnum, std::string_view name);
    // A tab's booster item of that name; none without one.
    Item_Booster* BoosterItem(int tab, std::string_view name) const;
    // A popup over the shop (a GUIShopPopup template); the shop browses again when it closes.
    void ShowPopup(const engine::GameObject& popupPrefab);
    void OnPopupClosed();

    // Suits (GUIShopSuits.cpp).
    void CheckEquipChange();
    bool isTwoEquiped() const;
    static bool isSuitSet(const std::string& name);
    bool needHuantu(const std::string& name) const;
    static void GameObjectDestroy1(engine::GameObject& obj);
    void GameObjectDestroy2(engine::GameObject& obj);
    void lockshop();
    void Unlockshop();
    void suitSkillHide();
    bool SuitWindowOpen() const;
    // The suit whose part is that item name, or -1.
    static int SuitOfPart(const std::string& partName);
    // Gives a suit's three parts and wears them.
    void GrantSuitParts(int suit, bool save);

    // Grants of products (GUIShopGrants.cpp).
    void BuyProductRespose(Item_Product* product, bool success, const std::string& error);
    void addBlueBooster(int number);
    void addRocketBooster(int number);
    void AddRevive(int number);
    void get91Gift();
    // The refill popup's grants for coins: the booster item's count for its current cost, only when
    // the coins cover it (answers whether it was bought); and taking stock back from the gizmos
    // tab's pocket rocket and super blue boost, each only from a stock that holds that many.
    bool buyPopupItem(Item_Booster& item);
    void PopupItem_BoosterCountSUB(int rockets, int blueBoosts);
    void duihuanmaReward();
    void buymap(Item_Product& product);
    // The bundles complete themselves once their contents are all owned: the slope bundle with its
    // slopes and gizmos, the suit bundle with what is on sale of the suit bundle's sets and the
    // golden suit.
    static void getdetialisbuy();
    // Paying for products through the publisher (GUIShopGrants.cpp). A product is paid for while it
    // has a price and can still be had: consumed ones always, the others until owned.
    static bool CanPayFor(const Item& item);
    void PayForProduct();
    bool PaymentWaiting() const { return bool(m_payingProduct); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<GUIShop> s_instance;
    State m_state = State::Hidden;
    float m_stateTimer = 0.f;
    std::vector<engine::Ref<GUIShopTab>> m_tabs;
    int m_currentTabIndex = 0;
    float m_buyPulseTimer = 0.f;
    int m_costRemainingSource = 0;
    int m_costRemainingTarget = 0;
    int m_costTotal = 0;
    bool m_hasShownOnce = false;
    bool m_tabsBuilt = false;
    engine::Ref<Item> m_buyingItem;
    engine::Vector3 m_initialItemSpriteLocalPos{0.f}, m_initialItemSpriteLocalScale{1.f};
    // The details' texts of each item, localised once: a carousel gliding across its tiles then
    // writes them without making new strings.
    struct DetailTexts {
        std::string name, description, locked, pay;
        bool hasLocked = false;
    };
    std::unordered_map<const Item*, DetailTexts> m_detailTexts;
    // The button that pulses for the selected item, chosen with its details.
    GUIButton* m_pulsingButton = nullptr;
    DetailTexts& TextsOf(const Item& item);

    void BuildTabs();
    void UpdateState();
    void UpdateBuying();
    void UpdateAddingBoosterCount();
    void UpdateRefreshingBoosterItem();
    void UpdateGivingCoins();
    void EnterState(State state);
    void LeaveState(State state);
    void UpdateButtonScale(GUIButton* button);
    void SetCounterText(int coins);
    void LockCurrentTab(bool locked);
    // A booster item of a tab by index, or none.
    // Reads a tab's second-chance item of that name from the profile again.
    void ReloadSecondChance(int tab, std::string_view name) const;
    void AddToBooster(Item_Booster* item, int amount);
    engine::Ref<Item> m_selectOnOpen;
    engine::Ref<GUIShopPopup> m_popup;
    engine::Ref<Item_Product> m_payingProduct;  // shown waiting for the publisher's answer
    void OnPayAnswer(const engine::Ref<Item_Product>& product, const std::string& name, PayAnswer answer);
    void EndPaymentWait();
};
