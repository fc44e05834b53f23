/*
 * Runs the shop screen as a state machine: it shows the selected item's details and buttons, takes
 * coins for items and plays the animations that follow. Show builds the tabs once and enters
 * Opening; Update then drives the current state, and SetState changes it, with LeaveState and
 * EnterState handling the input and tab locks. A purchase is booked on entering Buying, so the
 * counting coins, cracking lock and flying booster that follow are display alone.
 * UpdateItemDetails has to run after a change of selection, ownership or coins, since it decides
 * which buttons show and which one pulses.
 */
#include "items/GUIShop.h"

#include "items/GUIShopPopup.h"
#include "items/ItemManager.h"
#include "items/Slope.h"
#include "items/Suits.h"

#include "core/LocaleManager.h"
#include "core/SkiGameManager.h"
#include "core/SoundManager.h"
#include "gui/GUINumberText.h"
#include "persistence/GameState.h"
#include "platform/PlayerPrefs.h"
#include "player/Booster.h"
#include "scoring/Achievement.h"
#include "scoring/LevelManager.h"
#include "world/MaterialManager.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "persistence/GameStateKeys.h"
#include "platform/PrefKeys.h"

#include <algorithm>
#include <cmath>

using shop::SetShown;

namespace {

void PlaySound(const engine::AudioClipRef& clip) {
    if (SoundManager* sound = SoundManager::Instance(); sound && clip.Get()) sound->PlaySound(clip.Get());
}

// A product the publisher sells: the shop has no coin price for it.
bool IsProduct(const Item& item) { return !GUIShopItem::SoldForCoins(item); }

int CurrentLevel() {
    const LevelManager* levels = LevelManager::Instance();
    return levels ? levels->CurrentLevel() : 1;
}

}  // namespace

void GUIShop::Fields(engine::FieldVisitor& f) {
    f("transitionAnimators", transitionAnimators);
    f("tabContainer", tabContainer);
    f("tabButtons", tabButtons);
    f("coinCount", coinCount);
    f("message", message);
    f("messageText", messageText);
    f("usesuitWindow", usesuitWindow);
    f("suitWindowLockedButtons", suitWindowLockedButtons);
    f("itemDetails", itemDetails);
    f("nameText", nameText);
    f("descriptionText", descriptionText);
    f("lockedText", lockedText);
    f("suitlockText", suitlockText);
    f("suitskillText", suitskillText);
    f("boosterInfo", boosterInfo);
    f("boosterSprite", boosterSprite);
    f("boosterCountText", boosterCountText);
    f("boosterAddSound", boosterAddSound);
    f("boosterIncrementDuration", boosterIncrementDuration);
    f("ChristmasLimitTipObj", ChristmasLimitTipObj);
    f("buttons", buttons);
    f("buyButton", buyButton);
    f("suitlockButton", suitlockButton);
    f("equipButton", equipButton);
    f("unequipButton", unequipButton);
    f("payButton", payButton);
    f("payText", payText);
    f("buySuccessSound", buySuccessSound);
    f("unequipSound", unequipSound);
    f("purchaseSuccessSound", purchaseSuccessSound);
    f("equippedObject", equippedObject);
    f("coinFlightTime", coinFlightTime);
    f("unlockEffectPrefab", unlockEffectPrefab);
    f("suitsdetail", suitsdetail);
}

void GUIShop::Methods(engine::MethodTable& m) {
    m("BuyItem", &GUIShop::BuyItem);
    m("EquipItem", &GUIShop::EquipItem);
    m("UnequipItem", &GUIShop::UnequipItem);
    m("HideMessage", &GUIShop::HideMessage);
    m("PayForProduct", &GUIShop::PayForProduct);
}

// The duration grows in a straight line with the amount, from the shorter at minCoins to the
// longer at maxCoins, and is clamped outside that range. For 5500 coins between 1000 and 10000 and
// 1 to 3 seconds, u is 0.5, the duration 2 seconds and the rate 2750 a second. maxCoins must
// differ from minCoins.
float GUIShop::CalculateCoinsPerSecond(float minCoins, float maxCoins, float minBuyDuration, float maxBuyDuration,
                                       float totalCoins) {
    const float u = std::clamp((totalCoins - minCoins) / (maxCoins - minCoins), 0.f, 1.f);
    return totalCoins / (minBuyDuration + (maxBuyDuration - minBuyDuration) * u);
}

int GUIShop::CoinCount() { return GameState::IsInstantiated() ? GameState::CoinCount() : 0; }

// ---------------------------------------------------------------- creation

void GUIShop::Awake() {
    s_instance = this;
    // Each button's handler replaces what it had.
    if (auto* b = buyButton.Get()) {
        b->OnClick.Clear();
        b->OnClick.Add(this, [this] { BuyItem(); });
    }
    if (auto* b = equipButton.Get()) {
        b->OnClick.Clear();
        b->OnClick.Add(this, [this] { EquipItem(); });
    }
    if (auto* b = unequipButton.Get()) {
        b->OnClick.Clear();
        b->OnClick.Add(this, [this] { UnequipItem(); });
    }
    if (auto* b = payButton.Get()) {
        b->OnClick.Clear();
        b->OnClick.Add(this, [this] { PayForProduct(); });
    }
    // The event is static and outlives the shop, so OnDestroy has to remove this handler.
    ItemManager::OnBuyProductResponse.Add(
        this, [this](Item_Product* product, bool success, std::string error) { BuyProductRespose(product, success, error); });
}

void GUIShop::OnDestroy() {
    ItemManager::OnBuyProductResponse.Remove(this);
    if (s_instance.Get() == this) s_instance.Reset();
}

void GUIShop::Start() { BuildTabs(); }

// The tabs of this build: the gizmos tab and the last tab take their sets from the build's channel.
void GUIShop::BuildTabs() {
    if (m_tabsBuilt) return;
    // Start, Show and SelectItem may each come first, so whichever does builds the tabs. The flag
    // goes up before the work, which keeps a call made during it from building them twice.
    m_tabsBuilt = true;
    const int store = int(GetTargetStore());
    const bool noviceGift = ManagerLinks::Get().publisher.onlineSwitch("NoviceGiftSwitch", false);
    for (size_t j = 0; j < tabButtons.size(); ++j) {
        const TabButtonInfo& info = tabButtons[j];
        // store is a bit mask: a tab belongs to this build when it shares a bit with the target
        // store. A mask of 6 fits stores 2 and 4 but not 1. Otherwise its button is hidden and no
        // tab is made.
        if (!(info.store & store) || !info.tabPrefab) {
            SetShown(info.button, false);
            continue;
        }
        engine::Transform* parent = tabContainer ? &tabContainer->transform() : &transform();
        engine::GameObject* copy = engine::Instantiate(info.tabPrefab->gameObject(), parent);
        copy->SetName("Tab" + std::to_string(j));
        copy->transform().SetLocalPosition(engine::Vector3(0.f));
        auto* tab = copy->GetComponent<GUIShopTab>();
        std::vector<std::string> names = info.itemSetNames;
        // The set names from the scene are replaced for two tabs. The last tab's set follows the
        // NoviceGiftSwitch, and BuyItem reads the same switch to pick a pack by position, so the
        // two must change together.
        if (j == size_t(kGizmosTab)) names = {"suit", "gizmo_91", "zgfbooster", "upgrade", "powerup"};
        if (j + 1 == tabButtons.size()) names = {noviceGift ? "coinpack_karvex" : "coinpack_karvex_telecom"};
        tab->Setup(info.button.Get(), names);
        if (auto* button = info.button.Get()) button->SetTabIndex(int(j));
        m_tabs.emplace_back(tab);
    }
    m_currentTabIndex = 0;
    // A first start gives one of each in-run booster.
    if (GameState::IsInstantiated() && GameState::GetInt(statekeys::kFirstBoosters) == 0) {
        // The boosters are found through the gizmos tab, so this has to follow the loop that
        // builds the tabs. The saved flag keeps later starts from giving them again.
        AddToBooster(BoosterItem(kGizmosTab, kBlueBoosterItem), 1);
        AddToBooster(BoosterItem(kGizmosTab, kRocketBoosterItem), 1);
        GameState::SetInt(statekeys::kFirstBoosters, 1);
    }
    if (GameState::IsInstantiated()) ItemPublisherFacts::unlockAllTheProps = GameState::GetInt(statekeys::kUnlockAllTheProps) == 1;
}

GUIShopTab* GUIShop::Tab(int index) const {
    // Out-of-range indices give null, so callers can pass a tab constant in a build with fewer
    // tabs and test the result.
    if (index < 0 || index >= int(m_tabs.size())) return nullptr;
    return m_tabs[size_t(index)].Get();
}

Item_Booster* GUIShop::BoosterItem(int tab, std::string_view name) const {
    const GUIShopTab* t = Tab(tab);
    return t ? dynamic_cast<Item_Booster*>(t->ItemNamed(name)) : nullptr;
}

void GUIShop::ReloadSecondChance(int tab, std::string_view name) const {
    if (const GUIShopTab* t = Tab(tab))
        if (auto* second = dynamic_cast<Item_SecondChance*>(t->ItemNamed(name))) second->Load();
}

void GUIShop::AddToBooster(Item_Booster* item, int amount) {
    Booster* booster = item ? item->booster.Get() : nullptr;
    if (booster) booster->SetCurrentCount(booster->CurrentCount() + amount);
}

// ---------------------------------------------------------------- showing and hiding

void GUIShop::Show() {
    if (m_state != State::Hidden) return;
    BuildTabs();
    // The state is Opening before a tab is chosen, so the calls below pick tabs and items without
    // loading them; UpdateState loads the final choice a tenth of a second later. The slopes tab
    // overrides what SelectInitialTab found, and an item asked for through SelectItemOnOpen
    // overrides both, which is why it comes last.
    m_state = State::Opening;
    m_stateTimer = 0.f;
    SelectInitialTab();
    SetCurrentTabIndex(kSlopesTab);
    if (GUIShopTab* slopes = Tab(kSlopesTab)) {
        ItemManager* manager = ItemManager::Instance();
        ItemSet* set = manager ? manager->GetItemSet(ItemManager::kSlopeSet) : nullptr;
        if (set && set->CurrentItem() && slopes->TrySnapToItem(*set->CurrentItem())) {
            // The slope worn is shown: a locked one is what the player came to buy.
        } else if (set) {
            slopes->SnapToItemIndex(std::max(0, set->CurrentIndex()));
        }
        if (SkiGameManager* gm = SkiGameManager::Instance()) gm->initSleepEffect();
    }
    SetShown(itemDetails, true);
    SetShown(buttons, true);
    if (Item* asked = m_selectOnOpen.Get()) SelectItem(*asked);
    m_selectOnOpen.Reset();
    if (OnShow.HasSubscribers()) OnShow();
}

void GUIShop::SelectInitialTab() {
    // The first opening goes to the first tab holding a new item and snaps to it. Later openings,
    // and a first one with nothing new, keep the current tab.
    if (!m_hasShownOnce) {
        m_hasShownOnce = true;
        for (size_t i = 0; i < m_tabs.size(); ++i) {
            GUIShopTab* tab = m_tabs[i].Get();
            const int index = tab ? tab->GetFirstNewItemIndex() : -1;
            if (index < 0) continue;
            SetCurrentTabIndex(int(i));
            tab->SnapToItemIndex(index);
            UpdateItemDetails();
            return;
        }
    }
    SetCurrentTabIndex(m_currentTabIndex);
}

void GUIShop::LoadCurrentTab() {
    if (GUIShopTab* tab = CurrentTab()) tab->SetShow(true);
    UpdateItemDetails();
}

void GUIShop::SetCurrentTabIndex(int index) {
    // Leaving a tab while browsing counts its selected item as seen. This has to come before
    // m_currentTabIndex changes, or CurrentTab would give the new tab.
    if (index != m_currentTabIndex && m_state == State::Browsing)
        if (GUIShopTab* old = CurrentTab())
            if (GUIShopItem* tile = old->SelectedGUIItem()) tile->SetIsNew(false);
    m_currentTabIndex = index;
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        GUIShopTab* tab = m_tabs[i].Get();
        if (!tab) continue;
        tab->SetShow(false);
        if (auto* button = tab->TabButton()) button->SetToggled(int(i) == index);
    }
    // The comparison rests on the order of the State values: before Browsing the tab is just
    // noted, from Browsing on it is loaded. SetState then ends whatever was going on, so a message
    // still up is taken down by LeaveState.
    if (m_state >= State::Browsing) {
        LoadCurrentTab();
        SetState(State::Browsing);
    }
}

void GUIShop::SelectItem(const Item& item) {
    BuildTabs();
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        GUIShopTab* tab = m_tabs[i].Get();
        if (tab && tab->TrySnapToItem(item)) {
            SetCurrentTabIndex(int(i));
            m_hasShownOnce = true;
            return;
        }
    }
}

void GUIShop::SelectItemOnOpen(const Item& item) {
    SelectItem(item);
    // A hidden shop goes to the slopes tab when it opens, which would lose this choice, so Show
    // repeats it.
    if (m_state == State::Hidden) m_selectOnOpen = const_cast<Item*>(&item);
}

void GUIShop::ShowPopup(const engine::GameObject& popupPrefab) {
    engine::GameObject* copy = engine::Instantiate(popupPrefab);
    GUIShopPopup* popup = copy ? copy->GetComponent<GUIShopPopup>() : nullptr;
    // A prefab without a GUIShopPopup is destroyed again and the state stays as it was, since no
    // OnClosed would come to bring the shop back to Browsing.
    if (!popup) {
        engine::Debug::LogError("Shop: the popup " + popupPrefab.name() + " is not a shop popup");
        if (copy) engine::Destroy(copy);
        return;
    }
    popup->OnClosed.Add(this, [this] { OnPopupClosed(); });
    m_popup = popup;
    SetState(State::ShowingPopup);
}

void GUIShop::OnPopupClosed() {
    m_popup.Reset();
    // Hide closes the popup too; the state test keeps a close that arrives after it from waking a
    // hidden shop.
    if (m_state == State::ShowingPopup) SetState(State::Browsing);
}

void GUIShop::gotoItemIndex(int tabnum, int itemnum) {
    SetCurrentTabIndex(tabnum);
    if (GUIShopTab* tab = Tab(tabnum)) tab->SnapToItemIndex(itemnum);
    // Switching tabs refreshed the details before the snap, so they are refreshed again for the
    // item now selected.
    UpdateItemDetails();
}

void GUIShop::gotoItem(int tabnum, std::string_view name) {
    SetCurrentTabIndex(tabnum);
    if (GUIShopTab* tab = Tab(tabnum))
        if (const Item* item = tab->ItemNamed(name)) tab->SnapToItemIndex(tab->IndexOf(*item));
    UpdateItemDetails();
}

void GUIShop::Hide() {
    if (m_state == State::Hidden) return;
    // A payment still unanswered is granted or refused when its answer comes, shop or none.
    EndPaymentWait();
    if (GUIShopPopup* popup = m_popup.Get()) popup->Close();
    m_state = State::Hidden;
    // This can show the locked text and the booster panel again, so it has to run before the lines
    // that hide them.
    UpdateItemDetails();
    for (const auto& ref : transitionAnimators)
        if (auto* panel = ref.Get()) panel->Hide();
    if (auto* info = boosterInfo.Get()) info->SnapHide();
    if (auto* r = boosterSprite.Get())
        if (MaterialManager* materials = MaterialManager::Instance()) materials->UnloadTexture(r);
    SetShown(itemDetails, false);
    SetShown(buttons, false);
    SetShown(lockedText, false);
    if (GUIShopTab* tab = CurrentTab()) {
        if (GUIShopItem* tile = tab->SelectedGUIItem()) tile->SetIsNew(false);
        tab->SetShow(false);
    }
    // The start button shows whether the slope worn now can be skied.
    if (SkiGameManager* gm = SkiGameManager::Instance())
        if (ItemManager* manager = ItemManager::Instance())
            if (const ItemSet* slopes = manager->GetItemSet(ItemManager::kSlopeSet); slopes && slopes->CurrentItem())
                gm->SetStartButtonState(slopes->CurrentItem()->Unlocked());
    if (OnHide.HasSubscribers()) OnHide();
}

// ---------------------------------------------------------------- the details of the selected item

GUIShop::DetailTexts& GUIShop::TextsOf(const Item& item) {
    // The texts are translated once for an item and kept by its address, so browsing back and
    // forth does no new lookups. An empty description isn't looked up and stays empty.
    auto [it, added] = m_detailTexts.try_emplace(&item);
    if (added) {
        it->second.name = LocaleManager::Text(item.displayName);
        if (!item.description.empty()) it->second.description = LocaleManager::Text(item.description);
    }
    return it->second;
}

void GUIShop::HideBuyAndEquipButtons() {
    for (const auto* ref : {&buyButton, &equipButton}) {
        if (auto* b = ref->Get()) {
            SetShown(&b->gameObject(), false);
            // The pulse may have stopped anywhere between 0.9 and 1.1, so the scale is put back to
            // rest and the timer restarts from zero.
            b->transform().SetLocalScale(engine::Vector3(1.f));
        }
    }
    m_buyPulseTimer = 0.f;
}

// Settles what the selected item may do. The branches run in order of priority and the first match
// wins: worn, worn but locked, sold by the publisher, waiting for an update, owned, level too low,
// buyable, required item missing. After that come the pay button, the pulsing button, the booster
// panel and the suit records. A branch must also hide the buttons it doesn't want, because they
// keep their state from the item shown before.
void GUIShop::UpdateItemDetails() {
    GUIShopTab* tab = CurrentTab();
    Item* item = tab ? tab->SelectedItem() : nullptr;
    SetShown(ChristmasLimitTipObj, false);
    if (!item) {
        m_pulsingButton = nullptr;
        SetShown(payButton, false);
        HideBuyAndEquipButtons();
        SetShown(unequipButton, false);
        SetShown(suitlockButton, false);
        SetShown(equippedObject, false);
        SetShown(lockedText, false);
        return;
    }
    DetailTexts& texts = TextsOf(*item);
    if (auto* t = nameText.Get()) t->SetText(texts.name);
    if (auto* t = descriptionText.Get()) t->SetText(texts.description);
    ItemSet* set = tab->SelectedItemSet();
    const bool onSlopes = m_currentTabIndex == kSlopesTab;
    const bool unlocked = item->Unlocked();
    // The lock's reason is worked out once per item.
    auto showLocked = [&](auto&& makeText) {
        if (!texts.hasLocked) {
            texts.locked = makeText();
            texts.hasLocked = true;
        }
        SetShown(lockedText, true);
        if (auto* t = lockedText.Get()) t->SetText(texts.locked);
    };

    // On the slopes tab the current slope may be locked, so being current isn't enough there to
    // count as worn. The set's default item gets no unequip button.
    if (set && set->CurrentItem() == item && (!onSlopes || unlocked)) {
        SetShown(lockedText, false);
        SetShown(equippedObject, true);
        SetShown(unequipButton, tab->RelativeSelectedItemIndex() != set->defaultIndex);
        SetShown(suitlockButton, false);
        HideBuyAndEquipButtons();
    } else if (set && set->CurrentItem() == item) {
        for (const auto* ref : {&lockedText}) SetShown(*ref, false);
        SetShown(buyButton, false);
        SetShown(equippedObject, false);
        SetShown(unequipButton, false);
        SetShown(equipButton, false);
        SetShown(suitlockButton, false);
        // A locked slope worn on the title is the one the player came to buy.
        if (item->CurrentCost() > 0 && !item->lockedUntilUpdate && CurrentLevel() >= item->requiredLevel) {
            SetShown(buyButton, true);
        }
        if (GUIShopItem* tile = tab->SelectedGUIItem()) {
            SetShown(tile->lockedObject, true);
            SetShown(tile->unlockedObject, false);
            SetShown(tile->equippedObject, false);
        }
    } else if (IsProduct(*item)) {
        SetShown(lockedText, false);
        SetShown(buyButton, false);
        SetShown(suitlockButton, false);
        SetShown(equippedObject, false);
        SetShown(unequipButton, false);
        const std::string& n = item->Name();
        // Two kinds of product can be worn: an unlocked item on the slopes tab, apart from three
        // names, and the unlocked Suit_Shininggold. Others get no equip button.
        const bool wearable = (onSlopes && unlocked && n != "Slope_06" && n != "Product_ThreeMap" && n != "Product_ThreeMap1") ||
                              (n == "Suit_Shininggold" && unlocked);
        SetShown(equipButton, wearable);
    } else if (item->lockedUntilUpdate) {
        // This comes before the ownership test, so an item waiting for an update shows the notice
        // even when unlocked.
        showLocked([] { return LocaleManager::Text("GUI_SHOP_SOON"); });
        SetShown(suitlockButton, false);
        SetShown(equippedObject, false);
        SetShown(unequipButton, false);
        HideBuyAndEquipButtons();
    } else if (unlocked) {
        SetShown(lockedText, false);
        SetShown(buyButton, false);
        SetShown(suitlockButton, false);
        SetShown(equippedObject, false);
        SetShown(unequipButton, false);
        SetShown(equipButton, true);
    } else if (CurrentLevel() < item->requiredLevel) {
        // Levels count from 1 and the descriptor list from 0: a required level of 5 reads entry 4.
        // If the list is too short the name stays empty and the number still shows.
        showLocked([item] {
            std::string levelName;
            if (const LevelManager* levels = LevelManager::Instance())
                if (item->requiredLevel - 1 < int(levels->levelDescriptors.size()))
                    levelName = LocaleManager::Text(levels->levelDescriptors[size_t(item->requiredLevel - 1)].name);
            return FormatLocalised("GUI_SHOP_RANKLIMIT", {std::to_string(item->requiredLevel), levelName});
        });
        SetShown(equippedObject, false);
        SetShown(unequipButton, false);
        SetShown(suitlockButton, false);
        HideBuyAndEquipButtons();
    } else if (!item->requiredItem || item->requiredItem->Unlocked()) {
        SetShown(lockedText, false);
        SetShown(buyButton, true);
        SetShown(suitlockButton, false);
        SetShown(equipButton, false);
        SetShown(equippedObject, false);
        SetShown(unequipButton, false);
        const std::string& n = item->Name();
        // These three names get the tip object in place of a buy button. The early return also
        // skips the pulse, booster and suit steps below.
        if (n == "Costume_Christmas" || n == "Scarf_ChristmasBrakka" || n == "Snowmobile_Dragon") {
            SetShown(buyButton, false);
            SetShown(ChristmasLimitTipObj, true);
            SetShown(payButton, false);
            m_pulsingButton = nullptr;
            return;
        }
    } else {
        const std::string& n = item->Name();
        const std::string& requiredName = item->requiredItem->displayName;
        // Up to the gizmos tab the reason is written on suitlockButton; elsewhere, and for three
        // names, it goes into lockedText with the required item in angle brackets. Both ways keep
        // it in the same cached text.
        if (m_currentTabIndex <= kGizmosTab && n != "Costume_Gold" && n != "Scarf_Bling" && n != "Snowmobile_Gold") {
            SetShown(suitlockButton, true);
            if (!texts.hasLocked) {
                texts.locked = FormatLocalised("GUI_SHOP_BUY_TO_UNLOCK", {LocaleManager::Text(requiredName)});
                texts.hasLocked = true;
            }
            if (auto* t = suitlockText.Get()) t->SetText(texts.locked);
            SetShown(lockedText, false);
        } else {
            showLocked([&] { return FormatLocalised("GUI_SHOP_BUY_TO_UNLOCK", {"<" + LocaleManager::Text(requiredName) + ">"}); });
            SetShown(suitlockButton, false);
        }
        SetShown(equippedObject, false);
        SetShown(unequipButton, false);
        HideBuyAndEquipButtons();
    }

    // A product the publisher is paid for, while no payment waits for its answer.
    const bool payable = CanPayFor(*item) && !m_payingProduct;
    SetShown(payButton, payable);
    if (payable) {
        // The label is put together once for an item. The cast is unchecked, so CanPayFor must
        // accept nothing but an Item_Product.
        if (texts.pay.empty())
            texts.pay = LocaleManager::Text("GUI_SHOP_PAY") + " " + static_cast<const Item_Product*>(item)->price;
        if (auto* t = payText.Get(); t && t->text != texts.pay) t->text = texts.pay;
    }

    // The button that pulses while the player browses: wear what is owned, buy what is affordable.
    m_pulsingButton = nullptr;
    // Holding exactly the price is enough: with 3000 coins an item for 3000 pulses and one for
    // 3001 doesn't. The conditions match those BuyItem tests, so a pulsing buy button leads to a
    // purchase.
    if (!IsProduct(*item)) {
        if (unlocked) {
            if (!set || set->CurrentItem() != item) m_pulsingButton = equipButton.Get();
        } else if (!item->lockedUntilUpdate && CoinCount() >= item->CurrentCost() && CurrentLevel() >= item->requiredLevel &&
                   (!item->requiredItem || item->requiredItem->Unlocked())) {
            m_pulsingButton = buyButton.Get();
        }
    }

    // The booster panel: how many of the selected booster the player holds.
    if (auto* booster = dynamic_cast<Item_Booster*>(item)) {
        if (auto* info = boosterInfo.Get()) info->Show();
        if (auto* r = boosterSprite.Get())
            if (MaterialManager* materials = MaterialManager::Instance()) materials->UpdateTexture(r, booster->commonIconTextureName);
        if (auto* t = boosterCountText.Get())
            t->SetText(std::to_string(booster->booster ? booster->booster->CurrentCount() : 0));
    } else {
        if (auto* r = boosterSprite.Get())
            if (MaterialManager* materials = MaterialManager::Instance()) materials->UnloadTexture(r);
        if (auto* info = boosterInfo.Get(); info && info->IsShowing()) info->SnapHide();
    }

    // Owning a suit's three parts owns the suit.
    if (GameState::IsInstantiated()) {
        // suitsdetail is a flat list of part names, three to a suit and in the order of kSuits:
        // entries 3 to 5 belong to suit 1. The bound drops an unfinished group, so eight names
        // make two suits.
        for (size_t s = 0; s * 3 + 2 < suitsdetail.size(); ++s) {
            if (GameState::GetInt(suitsdetail[s * 3]) == 1 && GameState::GetInt(suitsdetail[s * 3 + 1]) == 1 &&
                GameState::GetInt(suitsdetail[s * 3 + 2]) == 1) {
                if (s < kSuits.size()) GameState::SetInt(kSuits[s].name, 1);
            }
        }
        // Product_ThreeMap counts as owned once these three slopes are; testing its record first
        // avoids writing it again on each refresh.
        if (GameState::GetInt("Product_ThreeMap") != 1 && GameState::GetInt("Slope_China1") == 1 &&
            GameState::GetInt("Slope_04") == 1 && GameState::GetInt("Slope_05") == 1)
            GameState::SetInt("Product_ThreeMap", 1);
        getdetialisbuy();
    }
}

// ---------------------------------------------------------------- buying with coins

void GUIShop::BuyItem() {
    GUIShopTab* tab = CurrentTab();
    Item* item = tab ? tab->SelectedItem() : nullptr;
    // Outside Browsing a purchase or message may be running, and a second touch must not start
    // another.
    if (!item || m_state != State::Browsing) {
            return;
    }
    const int cost = item->CurrentCost();
    // What the details offer no buy button for is not bought: a product, an item its level, its
    // required item or an update still locks.
    const bool requiredOwned = !item->requiredItem || item->requiredItem->Unlocked();
    if (!item->Unlocked() && (IsProduct(*item) || !requiredOwned || CurrentLevel() < item->requiredLevel || item->lockedUntilUpdate))
        return;
    if (!item->Unlocked() && CoinCount() >= cost) {
        m_buyingItem = item;
        // A suit bought with coins comes with its three parts, in the same save as its price.
        if (m_currentTabIndex == kGizmosTab) {
            for (int s = 4; s <= 6; ++s)
                if (item->Name() == kSuits[size_t(s)].name) GrantSuitParts(s, false);
        }
        SetState(State::Buying);
        UpdateItemDetails();
        return;
    }
    // Too few coins: the coin packs, nearest the shortfall first.
    engine::Debug::Log("Shop: " + item->Name() + " costs " + std::to_string(cost) + ", the player holds " + std::to_string(CoinCount()));
    const int held = CoinCount();
    SetCurrentTabIndex(kProductsTab);
    if (GUIShopTab* products = Tab(kProductsTab); products && products->ItemCount() > 0) {
        const bool noviceGift = ManagerLinks::Get().publisher.onlineSwitch("NoviceGiftSwitch", false);
        // A shortfall of up to 3000 coins counts as small. With 2000 held, a price of 4500 lacks
        // 2500 and leads to pack 3, a price of 6000 lacks 4000 and leads to pack 4; the novice
        // gift set shifts both by one. The index is held to the last pack there is.
        const bool small = cost <= held + 3000;
        int index = noviceGift ? (small ? 4 : 5) : (small ? 3 : 4);
        products->SnapToItemIndex(std::min(index, products->ItemCount() - 1));
    }
    // The message follows the tab change, since SetCurrentTabIndex returns to Browsing and would
    // take it down.
    ShowMessage("GUI_SHOP_NOT_ENOUGH_COINS", true);
    if (auto* info = boosterInfo.Get()) info->SnapHide();
    UpdateItemDetails();
}

void GUIShop::SetCounterText(int coins) {
    GUICoinCount* counter = coinCount.Get();
    if (auto* text = counter ? counter->coinCountText.Get() : nullptr) text->SetText(GroupedWholeNumber(coins));
}

void GUIShop::LockCurrentTab(bool locked) {
    if (GUIShopTab* tab = CurrentTab()) tab->SetLocked(locked);
}

void GUIShop::SetState(State state) {
    // Leaving comes before entering, so a state that blocks input can follow another that frees it
    // and still end up blocked. The timer restarts even when a state follows itself.
    LeaveState(m_state);
    m_state = state;
    m_stateTimer = 0.f;
    EnterState(state);
}

void GUIShop::EnterState(State state) {
    SkiGameManager* gm = SkiGameManager::Instance();
    switch (state) {
        case State::Buying: {
            if (gm) gm->SetInputBlocked(true);
            LockCurrentTab(true);
            Item* item = m_buyingItem.Get();
            if (!item) break;
            // The price is counted down twice: source is what has yet to leave the player's
            // counter, target what has yet to reach the tile, which starts coinFlightTime later.
            m_costTotal = m_costRemainingSource = m_costRemainingTarget = item->CurrentCost();
            SetShown(buyButton, false);
            if (SoundManager* sound = SoundManager::Instance()) sound->StopMusic();
            // A booster is a stock that grows by the item's count and stays on sale; other items
            // become unlocked.
            if (auto* booster = dynamic_cast<Item_Booster*>(item))
                AddToBooster(booster, booster->count);
            else
                item->SetUnlocked(true);
            item->SetIsNew(false);
            // The price and the item leave in one record: a process stopped at any point keeps
            // either the coins or the item.
            GameState::IncrementCoinCount(-m_costTotal);
            GameState::SaveInBackground();
            // The saved total has already dropped, so the counter is switched off and UpdateBuying
            // writes the falling number itself.
            if (auto* counter = coinCount.Get()) counter->SetEnabled(false);
            if (platform::PlayerPrefs::HasKey(prefkeys::kCoinPackBought)) platform::PlayerPrefs::DeleteKey(prefkeys::kCoinPackBought);
            break;
        }
        case State::AddingBoosterCount:
        case State::RefreshingBoosterItem:
            if (gm) gm->SetInputBlocked(true);
            LockCurrentTab(true);
            break;
        case State::GivingCoins: {
            if (gm) gm->SetInputBlocked(true);
            LockCurrentTab(true);
            auto* pack = dynamic_cast<Item_CoinPack*>(CurrentTab() ? CurrentTab()->SelectedItem() : nullptr);
            const int coins = pack ? pack->coinCount : 0;
            GameState::IncrementCoinCount(coins);
            GameState::SaveInBackground();
            if (auto* counter = coinCount.Get()) counter->SetEnabled(false);
            m_costTotal = m_costRemainingSource = m_costRemainingTarget = coins;
            if (SoundManager* sound = SoundManager::Instance()) sound->StopMusic();
            if (GUIShopItem* tile = CurrentTab() ? CurrentTab()->SelectedGUIItem() : nullptr) tile->SetIsNew(false);
            break;
        }
        case State::ShowingMessage:
            if (gm) gm->SetPopupEnabled(true);
            LockCurrentTab(true);
            break;
        default:
            break;
    }
}

void GUIShop::LeaveState(State state) {
    SkiGameManager* gm = SkiGameManager::Instance();
    switch (state) {
        // AddingBoosterCount has no case here: RefreshingBoosterItem follows it and blocks the
        // input again, and leaving that state frees it.
        case State::Buying:
        case State::RefreshingBoosterItem:
        case State::GivingCoins:
            if (gm) gm->SetInputBlocked(false);
            LockCurrentTab(false);
            break;
        case State::ShowingMessage:
            if (gm) gm->SetPopupEnabled(false);
            LockCurrentTab(false);
            if (auto* box = message.Get()) box->Hide();
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- each frame

void GUIShop::Update() {
    SkiGameManager* gm = SkiGameManager::Instance();
    // The timer stands still while the game is in another state, so an animation waits and resumes
    // where it was.
    if (!gm || gm->state() != SkiGameManager::State::Shop) return;
    m_stateTimer += engine::Time::deltaTime();
    UpdateState();
}

void GUIShop::UpdateState() {
    switch (m_state) {
        case State::Opening:
            if (m_stateTimer > 0.1f) {
                LoadCurrentTab();
                for (const auto& ref : transitionAnimators)
                    if (auto* panel = ref.Get()) panel->Show();
                SetState(State::Browsing);
            }
            break;
        case State::Browsing:
            UpdateButtonScale(m_pulsingButton);
            break;
        case State::Buying:
            UpdateBuying();
            break;
        case State::AddingBoosterCount:
            UpdateAddingBoosterCount();
            break;
        case State::RefreshingBoosterItem:
            UpdateRefreshingBoosterItem();
            break;
        case State::GivingCoins:
            UpdateGivingCoins();
            break;
        case State::ShowingMessage:
            if (m_stateTimer > 2.f) HideMessage();
            break;
        default:
            break;
    }
}

void GUIShop::UpdateButtonScale(GUIButton* button) {
    if (!button) return;
    // The sine takes three radians a second, so a full pulse lasts about 2.1 seconds and the scale
    // runs from 0.9 to 1.1.
    button->transform().SetLocalScale(engine::Vector3(1.f + 0.1f * std::sin(3.f * m_buyPulseTimer)));
    m_buyPulseTimer += engine::Time::deltaTime();
}

void GUIShop::UpdateBuying() {
    SetShown(ChristmasLimitTipObj, false);
    Item* item = m_buyingItem.Get();
    GUIShopTab* tab = CurrentTab();
    GUIShopItem* tile = tab ? tab->SelectedGUIItem() : nullptr;
    // Losing the item or its tile ends the show early; the price and the item were booked on
    // entering Buying.
    if (!item || !tile) {
        SetState(State::Browsing);
        return;
    }
    const float rate = CalculateCoinsPerSecond(1000.f, 10000.f, 1.f, 3.f, float(std::max(1, m_costTotal)));
    // Rounded up, a step moves at least one coin in any frame that takes time. 5500 coins at 2750
    // a second and 60 frames a second make 45.8, so 46 a frame.
    const int step = int(std::ceil(rate * engine::Time::deltaTime()));
    if (m_costRemainingSource > 0) {
        m_costRemainingSource -= std::min(m_costRemainingSource, step);
        // CoinCount is already without the price, so what has yet to leave is added back. With
        // 8000 coins and a price of 5500 the save holds 2500 and the display falls from 8000 to
        // 2500.
        SetCounterText(CoinCount() + m_costRemainingSource);
    }
    if (m_stateTimer > coinFlightTime) {
        m_costRemainingTarget -= std::min(m_costRemainingTarget, step);
        if (auto* text = tile->costText.Get()) text->SetText(GroupedWholeNumber(m_costRemainingTarget));
        // t runs from 0 to 1 over the counting time, which is the price divided by the rate: 5500
        // / 2750 gives 2 seconds. The lock swells to 1.1 meanwhile and SetCracks gets a value
        // falling from 1 to 0.
        const float t = std::clamp((m_stateTimer - coinFlightTime) / (float(std::max(1, m_costTotal)) / rate), 0.f, 1.f);
        if (auto* lock = tile->lockedObject.Get()) {
            lock->transform().SetLocalEulerZ(engine::Random::Range(-5.f, 5.f));
            lock->transform().SetLocalScale(engine::Vector3(1.f + 0.1f * t));
        }
        if (auto* icon = tile->iconObject.Get()) icon->transform().SetLocalEulerZ(engine::Random::Range(-5.f, 5.f));
        tile->SetCracks(1.f - t);
    }
    if (m_costRemainingTarget > 0) return;

    if (auto* icon = tile->iconObject.Get()) icon->transform().SetLocalEulerZ(0.f);
    const ItemSet* set = tab->SelectedItemSet();
    // The tile is refreshed before the next test, which asks whether its unlocked object is now
    // active. Equipping comes later, in EquipBoughtItem.
    tile->UpdateState(set ? set->CurrentItem() : nullptr, false);
    if (auto* unlocked = tile->unlockedObject.Get(); unlocked && unlocked->activeInHierarchy())
        engine::Tween::ScaleFrom(*unlocked, engine::Vector3(0.f), 0.5f);
    PlaySound(buySuccessSound);
    if (auto* effect = unlockEffectPrefab.Get()) engine::Instantiate(*effect, &tile->transform());
    if (auto* counter = coinCount.Get()) counter->SetEnabled(true);
    if (dynamic_cast<Item_Booster*>(item)) {
        SetShown(tile->lockedObject, false);
        SetShown(tile->costObject, false);
        if (auto* sprite = tile->sprite.Get()) {
            // The flight changes the sprite's own position and scale, so both are noted for
            // UpdateRefreshingBoosterItem to put back.
            m_initialItemSpriteLocalPos = sprite->transform().localPosition();
            m_initialItemSpriteLocalScale = sprite->transform().localScale();
            if (auto* target = boosterSprite.Get()) {
                engine::Tween::MoveTo(sprite->gameObject(), target->transform().position() + engine::Vector3(0.f, 0.f, -1.f),
                                      boosterIncrementDuration, engine::TweenOptions().Ease(engine::EaseType::easeInQuad));
                engine::Tween::ScaleTo(sprite->gameObject(), target->transform().localScale(), boosterIncrementDuration);
            }
        }
        PlaySound(boosterAddSound);
        SetState(State::AddingBoosterCount);
    } else {
        EquipBoughtItem();
    }
}

void GUIShop::EquipBoughtItem() {
    Item* item = m_buyingItem.Get();
    // The item is equipped first and its dependent items are selected after it. SetState comes
    // last because leaving Buying frees the input.
    EquipItem();
    if (ItemManager* manager = ItemManager::Instance(); manager && item) manager->SelectDependentItems(*item);
    SetState(State::Browsing);
}

void GUIShop::UpdateAddingBoosterCount() {
    if (m_stateTimer <= boosterIncrementDuration) return;
    auto* booster = dynamic_cast<Item_Booster*>(m_buyingItem.Get());
    if (auto* t = boosterCountText.Get())
        t->SetText(std::to_string(booster && booster->booster ? booster->booster->CurrentCount() : 0));
    GUIShopItem* tile = CurrentTab() ? CurrentTab()->SelectedGUIItem() : nullptr;
    if (auto* sprite = tile ? tile->sprite.Get() : nullptr) sprite->SetEnabled(false);
    if (auto* info = boosterInfo.Get()) {
        info->transform().SetLocalScale(engine::Vector3(1.f));
        engine::Tween::PunchScale(info->gameObject(), engine::Vector3(0.25f), 0.5f);
    }
    if (booster) PlaySound(booster->selectSound);
    SetState(State::RefreshingBoosterItem);
}

void GUIShop::UpdateRefreshingBoosterItem() {
    if (m_stateTimer <= 0.5f) return;
    GUIShopItem* tile = CurrentTab() ? CurrentTab()->SelectedGUIItem() : nullptr;
    if (auto* sprite = tile ? tile->sprite.Get() : nullptr) {
        sprite->SetEnabled(true);
        // A tween still running would go on moving the sprite, so it is stopped before the noted
        // position and scale return.
        engine::Tween::Stop(sprite->gameObject());
        sprite->transform().SetLocalPosition(m_initialItemSpriteLocalPos);
        sprite->transform().SetLocalScale(m_initialItemSpriteLocalScale);
        engine::Tween::ScaleFrom(sprite->gameObject(), engine::Vector3(0.f), 0.5f);
    }
    if (tile) {
        // A booster can be bought again, so its price and lock come back, and UpdateItemDetails
        // brings back the buy button hidden on entering Buying.
        SetShown(tile->costObject, true);
        SetShown(tile->lockedObject, true);
        if (auto* lock = tile->lockedObject.Get()) engine::Tween::ScaleFrom(*lock, engine::Vector3(0.f), 0.5f);
    }
    UpdateItemDetails();
    SetState(State::Browsing);
}

void GUIShop::UpdateGivingCoins() {
    // Packs count slower than purchases: 3 seconds up to 10000 coins, 6 from 75000. A pack of
    // 42500 lies halfway and takes 4.5 seconds.
    const float rate = CalculateCoinsPerSecond(10000.f, 75000.f, 3.f, 6.f, float(std::max(1, m_costTotal)));
    const int step = int(std::ceil(rate * engine::Time::deltaTime()));
    if (m_costRemainingSource > 0) m_costRemainingSource -= std::min(m_costRemainingSource, step);
    if (m_stateTimer > coinFlightTime) {
        m_costRemainingTarget -= std::min(m_costRemainingTarget, step);
        // The total already holds the pack, so what has yet to arrive is taken off: 2000 coins and
        // a pack of 10000 count from 2000 up to 12000.
        SetCounterText(CoinCount() - m_costRemainingTarget);
    }
    if (m_costRemainingTarget > 0) return;
    GUIShopTab* tab = CurrentTab();
    if (GUIShopItem* tile = tab ? tab->SelectedGUIItem() : nullptr) {
        tile->SetCutoffRatio(0.f);
        if (auto* sprite = tile->sprite.Get()) engine::Tween::ScaleFrom(sprite->gameObject(), engine::Vector3(0.f), 0.5f);
        const ItemSet* set = tab->SelectedItemSet();
        tile->UpdateState(set ? set->CurrentItem() : nullptr, false);
    }
    PlaySound(purchaseSuccessSound);
    UpdateItemDetails();
    // The counter takes over again once the number written by hand equals the real total.
    if (auto* counter = coinCount.Get()) counter->SetEnabled(true);
    SetState(State::Browsing);
}

// ---------------------------------------------------------------- messages

void GUIShop::ShowMessage(const std::string& text, bool isLocalised) {
    if (m_state == State::Hidden) return;
    if (auto* t = messageText.Get()) t->SetText(isLocalised ? LocaleManager::Text(text) : text);
    if (auto* box = message.Get()) box->Show();
    SetState(State::ShowingMessage);
}

void GUIShop::HideMessage() {
    if (m_state != State::ShowingMessage) return;
    // Leaving ShowingMessage hides the box and frees the tab, so changing the state is enough.
    SetState(State::Browsing);
}
