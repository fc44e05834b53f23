/*
 * Pairs the component classes of the publisher layer with the text names they have in the engine's
 * registry. The one function is a flat run of calls that keeps no state and reads no result, so
 * control simply passes from the first line to the last. Each call takes the class as a template
 * argument and the name as a string, and the string is spelled exactly like the class. The
 * includes serve these calls, since a class has to be declared before it can be a template
 * argument.
 */
#include "publisher/PublisherComponents.h"

#include "publisher/AdvertPanel.h"
#include "publisher/ChannelHooks.h"
#include "publisher/ChannelButtons.h"
#include "publisher/Christmas2024Manager.h"
#include "publisher/DailyRewards.h"
#include "publisher/FlyChest.h"
#include "publisher/GUIChristmasPopup.h"
#include "publisher/GUIFlyChestReward.h"
#include "publisher/GUILookAdButton.h"
#include "publisher/GUIMultipleRewards.h"
#include "publisher/GUIPlayingBUFF.h"
#include "publisher/GuiNewYearBtn.h"
#include "publisher/GUIPromptBoxPush.h"
#include "publisher/GUIRedeemCode.h"
#include "publisher/GUISocialMediaPopup.h"
#include "publisher/KarvexSDKManager.h"
#include "publisher/PayPanel.h"
#include "publisher/UCLauncher.h"
#include "publisher/duihuanma.h"
#include "publisher/duihuanmares.h"
#include "publisher/revive.h"
#include "publisher/wdjuploadbt.h"

#include "engine/Registry.h"

// A new component needs its class declared by one of the includes and a line of its own in this
// list. The compiler checks the class in the angle brackets but not the string: a slip in the
// string still builds and registers the class under another name, and a forgotten line raises no
// error here either.
void RegisterPublisherComponents() {
    // Its advertPanelPrefab and payPanelPrefab fields refer to templates built around AdvertPanel
    // and PayPanel, which have entries of their own further down.
    engine::RegisterComponent<KarvexSDKManager>("KarvexSDKManager");
    engine::RegisterComponent<UCLauncher>("UCLauncher");
    engine::RegisterComponent<UCAgreementToggle>("UCAgreementToggle");
    engine::RegisterComponent<AgreementTipsCtrl>("AgreementTipsCtrl");
    engine::RegisterComponent<ShiLingTip>("ShiLingTip");
    engine::RegisterComponent<GUIUserAgreementButton>("GUIUserAgreementButton");
    engine::RegisterComponent<GUIPrivacyPolicyButton>("GUIPrivacyPolicyButton");
    engine::RegisterComponent<AdvertPanel>("AdvertPanel");
    engine::RegisterComponent<GUIPromptBoxPush>("GUIPromptBoxPush");
    engine::RegisterComponent<AdvertCloseButton>("AdvertCloseButton");
    engine::RegisterComponent<PayPanel>("PayPanel");
    // One class serves both buttons of the payment panel: its pay field tells paying from
    // cancelling, and its panel field names the PayPanel that gets the answer. That is why two
    // buttons need a single entry.
    engine::RegisterComponent<PayPanelButton>("PayPanelButton");
    engine::RegisterComponent<DailyRewards>("DailyRewards");
    engine::RegisterComponent<ChannelHooks>("ChannelHooks");
    engine::RegisterComponent<GuiNewYearBtn>("GuiNewYearBtn");
    // Class names in this list mix upper and lower case freely, and the string repeats the casing
    // letter for letter. Strings that differ only in case are different strings, so a rename has
    // to change both sides of the pair together.
    engine::RegisterComponent<zaixianjlbutton>("zaixianjlbutton");
    engine::RegisterComponent<zxjlkuangbutton>("zxjlkuangbutton");
    engine::RegisterComponent<day7ok>("day7ok");
    engine::RegisterComponent<Day7Video>("Day7Video");
    engine::RegisterComponent<day7button>("day7button");
    engine::RegisterComponent<day7close>("day7close");
    engine::RegisterComponent<day7kuangok>("day7kuangok");
    engine::RegisterComponent<day7string>("day7string");
    engine::RegisterComponent<quedingkuangword>("quedingkuangword");
    engine::RegisterComponent<ReviveOffer>("ReviveOffer");
    engine::RegisterComponent<ReviveOkbutton>("ReviveOkbutton");
    engine::RegisterComponent<ReviveCloseButton>("ReviveCloseButton");
    engine::RegisterComponent<GUIMultipleRewards>("GUIMultipleRewards");
    engine::RegisterComponent<GUIPlayingBUFF>("GUIPlayingBUFF");
    engine::RegisterComponent<FlyChest>("FlyChest");
    engine::RegisterComponent<GUIFlyChestReward>("GUIFlyChestReward");
    engine::RegisterComponent<wdjuploadbt>("wdjuploadbt");
    engine::RegisterComponent<GUILookAdButton>("GUILookAdButton");
    engine::RegisterComponent<GUIShowAdReward>("GUIShowAdReward");
    // A separate entry from duihuanma further down, although its name begins with the same
    // letters; a text search for the shorter name finds both, so replace whole words only.
    engine::RegisterComponent<duihuanmares>("duihuanmares");
    engine::RegisterComponent<Okpistora2window>("Okpistora2window");
    engine::RegisterComponent<GUIMoreGames>("GUIMoreGames");
    engine::RegisterComponent<GUIMoreGameButton>("GUIMoreGameButton");
    engine::RegisterComponent<GUIjptjButton>("GUIjptjButton");
    engine::RegisterComponent<GUIDuoKuGameButton>("GUIDuoKuGameButton");
    engine::RegisterComponent<DuoKuMoreGameButton>("DuoKuMoreGameButton");
    engine::RegisterComponent<Downfeixinbutton>("Downfeixinbutton");
    engine::RegisterComponent<GUIktButton>("GUIktButton");
    engine::RegisterComponent<GUITelecomLogin>("GUITelecomLogin");
    engine::RegisterComponent<GUIGetGiftButton>("GUIGetGiftButton");
    engine::RegisterComponent<GUIGetGoldColse>("GUIGetGoldColse");
    engine::RegisterComponent<YYBCoinBtn>("YYBCoinBtn");
    engine::RegisterComponent<GUIBrakka4399Button>("GUIBrakka4399Button");
    engine::RegisterComponent<GUIActivityButton>("GUIActivityButton");
    engine::RegisterComponent<GUIAdWallButton>("GUIAdWallButton");
    engine::RegisterComponent<GUIPushButton>("GUIPushButton");
    engine::RegisterComponent<YYBPushCoinBtn>("YYBPushCoinBtn");
    engine::RegisterComponent<YYBCloseBtn>("YYBCloseBtn");
    engine::RegisterComponent<GUIJinshanClick>("GUIJinshanClick");
    engine::RegisterComponent<GUIJinshanActivityCloseButton>("GUIJinshanActivityCloseButton");
    engine::RegisterComponent<GUILenovo>("GUILenovo");
    engine::RegisterComponent<GUILenovoActivityButton>("GUILenovoActivityButton");
    engine::RegisterComponent<GUILenovoActivityButtonUrl>("GUILenovoActivityButtonUrl");
    engine::RegisterComponent<GUILenovoCloseButton>("GUILenovoCloseButton");
    engine::RegisterComponent<GUIPistora2Button>("GUIPistora2Button");
    // Starts with Gui where its neighbour GUIPistora2Button starts with GUI; the string follows
    // the class in each case.
    engine::RegisterComponent<GuiPistora2ButtonRight>("GuiPistora2ButtonRight");
    engine::RegisterComponent<Closepistora2window>("Closepistora2window");
    engine::RegisterComponent<duihuanma>("duihuanma");
    engine::RegisterComponent<DuihuanmaOkbutton>("DuihuanmaOkbutton");
    engine::RegisterComponent<DuihuanmaCloseButton>("DuihuanmaCloseButton");
    engine::RegisterComponent<GUIjihuomaButton>("GUIjihuomaButton");
    engine::RegisterComponent<GUIRedeemCode>("GUIRedeemCode");
    engine::RegisterComponent<GUIRedeemCodeInput>("GUIRedeemCodeInput");
    engine::RegisterComponent<GUIRedeemCodeButton>("GUIRedeemCodeButton");
    engine::RegisterComponent<GUIduihuanButton>("GUIduihuanButton");
    engine::RegisterComponent<Christmas2024Manager>("Christmas2024Manager");
    engine::RegisterComponent<GUIChristmasPopup>("GUIChristmasPopup");
    engine::RegisterComponent<ChristmasReward>("ChristmasReward");
    engine::RegisterComponent<GUIChristmasRewardOK>("GUIChristmasRewardOK");
    engine::RegisterComponent<GUIChristmasExchangecodePopup>("GUIChristmasExchangecodePopup");
    engine::RegisterComponent<GUI2022ChristmasButton>("GUI2022ChristmasButton");
    engine::RegisterComponent<GUISocialMediaButton>("GUISocialMediaButton");
    engine::RegisterComponent<GUISocialMediaPopup>("GUISocialMediaPopup");
    engine::RegisterComponent<GUISocialMediaRewardOK>("GUISocialMediaRewardOK");
    // No include bears this class's name, as with several others in the list, because one header
    // may declare several classes, the way PayPanel.h declares both the panel and its button. An
    // include that seems unused may therefore still be needed by an entry here.
    engine::RegisterComponent<GUIserviceButton>("GUIserviceButton");
    engine::RegisterComponent<GUIserviceclosebutton>("GUIserviceclosebutton");
}
