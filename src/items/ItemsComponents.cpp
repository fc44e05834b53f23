/*
 * Ties the item, slope and shop component classes to the names the engine's registry knows them
 * by. One function does it all in a single pass, with no state of its own, and each string repeats
 * the spelling of its class.
 */
#include "items/ItemsComponents.h"

#include "items/GUIBooster.h"
#include "items/GUIPopupBuy.h"
#include "items/GUIShop.h"
#include "items/GUIShopButtons.h"
#include "items/GUIShopItem.h"
#include "items/GUIShopPopup.h"
#include "items/GUIShopTab.h"
#include "items/Item.h"
#include "items/ItemManager.h"
#include "items/ItemSet.h"
#include "items/CurrMapItem.h"
#include "items/GUIFreeMap.h"
#include "items/GUIFreeMapButton.h"
#include "items/GUISlopePrice.h"
#include "items/Slope.h"
#include "items/StartingSkier.h"

#include "engine/Registry.h"

// The compiler checks the class in each line but not the string beside it, so a renamed class
// still builds with its old name. Data that refers to a component by name depends on the string.
void RegisterItemsComponents() {
    engine::RegisterComponent<Item>("Item");
    engine::RegisterComponent<ItemManager>("ItemManager");
    // ItemSet and ItemManager list their data members in Fields, under names that are likewise
    // plain strings.
    engine::RegisterComponent<ItemSet>("ItemSet");
    engine::RegisterComponent<GUIFreeMap>("GUIFreeMap");
    engine::RegisterComponent<CurrMapItem>("CurrMapItem");
    engine::RegisterComponent<GUIFreeMapButton>("GUIFreeMapButton");
    engine::RegisterComponent<StartingSkier>("StartingSkier");
    engine::RegisterComponent<Item_Product>("Item_Product");
    engine::RegisterComponent<Item_NonConsumableProduct>("Item_NonConsumableProduct");
    // CountPurchasedItems tests for this class and leaves its items out, so the choice between it
    // and the non-consumable one affects that count.
    engine::RegisterComponent<Item_ConsumableProduct>("Item_ConsumableProduct");
    engine::RegisterComponent<Item_Booster>("Item_Booster");
    engine::RegisterComponent<Item_CoinPack>("Item_CoinPack");
    engine::RegisterComponent<Item_Gift>("Item_Gift");
    engine::RegisterComponent<Item_Key>("Item_Key");
    engine::RegisterComponent<Item_Coinsuit>("Item_Coinsuit");
    engine::RegisterComponent<Item_Skin>("Item_Skin");
    engine::RegisterComponent<Item_ChallengeStar>("Item_ChallengeStar");
    // The three coin doubler classes are separate registrations; none stands in for another.
    engine::RegisterComponent<Item_CoinDoubler>("Item_CoinDoubler");
    engine::RegisterComponent<Item_CoinDoubler_new>("Item_CoinDoubler_new");
    engine::RegisterComponent<Item_CoinDoubler_360>("Item_CoinDoubler_360");
    engine::RegisterComponent<Item_CoinMagnet>("Item_CoinMagnet");
    // ItemSet::CreateInstance clears this class's static m_flag while it removes an equipped copy
    // under a suit's guard, then sets it again.
    engine::RegisterComponent<Item_ReplacePrefab>("Item_ReplacePrefab");
    engine::RegisterComponent<Item_SecondChance>("Item_SecondChance");
    engine::RegisterComponent<Item_Skis>("Item_Skis");
    engine::RegisterComponent<Slope>("Slope");
    engine::RegisterComponent<Item_Product_Slope>("Item_Product_Slope");
    // The lower-case ending belongs to the name, here and in "Item_slope", unlike
    // "Item_Product_Slope" above.
    engine::RegisterComponent<Item_NonConsumableProduct_slope>("Item_NonConsumableProduct_slope");
    engine::RegisterComponent<Item_slope>("Item_slope");
    engine::RegisterComponent<GUIStartingSkier>("GUIStartingSkier");
    engine::RegisterComponent<GUIBooster>("GUIBooster");
    engine::RegisterComponent<BoostersWarning>("BoostersWarning");
    engine::RegisterComponent<GUIPopupBuy>("GUIPopupBuy");
    engine::RegisterComponent<GUISlopePrice>("GUISlopePrice");
    // ItemManager reaches this one through GUIShop::Instance() when a redeem code grants boosters.
    engine::RegisterComponent<GUIShop>("GUIShop");
    engine::RegisterComponent<GUIShopTab>("GUIShopTab");
    engine::RegisterComponent<GUIShopItem>("GUIShopItem");
    engine::RegisterComponent<GUIShopItemSetTitle>("GUIShopItemSetTitle");
    engine::RegisterComponent<GUIShopTabButton>("GUIShopTabButton");
    engine::RegisterComponent<GUIShopButton>("GUIShopButton");
    engine::RegisterComponent<GUIMoneyButton>("GUIMoneyButton");
    engine::RegisterComponent<GUIGameOverShop>("GUIGameOverShop");
    engine::RegisterComponent<GUIShopCoinButton>("GUIShopCoinButton");
    engine::RegisterComponent<GUIShopSpecialButton>("GUIShopSpecialButton");
    engine::RegisterComponent<GUIShopPopup>("GUIShopPopup");
    engine::RegisterComponent<GUIShopBonusPopup>("GUIShopBonusPopup");
    engine::RegisterComponent<GUIShopProductPopup>("GUIShopProductPopup");
    engine::RegisterComponent<GUISuitlockBuyButton>("GUISuitlockBuyButton");
    engine::RegisterComponent<GUISuitskillokButton>("GUISuitskillokButton");
}
