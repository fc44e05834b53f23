// The publisher layer as the game manager reaches it: the online parameters and switches, the
// publish channel, the exit dialog, the adverts and the channel advert manager.
#include "core/Launcher.h"
#include "core/ManagerLinks.h"
#include "items/Item.h"
#include "publisher/KarvexSDKManager.h"
#include "publisher/SeasonTime.h"
#include "publisher/wdjAdManager.h"

namespace {

[[maybe_unused]] const bool linked = [] {
    auto& publisher = ManagerLinks::Get().publisher;
    publisher.onlineParam = [](const std::string& key, const std::string& fallback) {
        return KarvexSDKManager::GetUMOnlineParams(key, fallback);
    };
    publisher.onlineSwitch = [](const std::string& key, bool defaultOn) {
        return defaultOn ? KarvexSDKManager::GetSwitchByKeyDefaultOn(key) : KarvexSDKManager::GetSwitchByKey(key);
    };
    publisher.channelName = [] { return KarvexSDKManager::getChannelName(); };
    publisher.showExitGame = [] { KarvexSDKManager::ShowExitGame(); };
    publisher.showInterstitialAd = [] { KarvexSDKManager::showInterstitialAd(); };
    publisher.sendEvent = [](const std::string& name, int count) { KarvexSDKManager::EventWithJson(name, std::to_string(count)); };
    publisher.adManagerOpen = [] { return Launcher::m_wdjAdManager && Launcher::m_wdjAdManager->m_isOpen; };
    publisher.showAdWall = [] {
        if (Launcher::m_wdjAdManager) Launcher::m_wdjAdManager->showAdwall();
    };
    publisher.setAdManagerScore = [](int score) {
        if (Launcher::m_wdjAdManager) Launcher::m_wdjAdManager->m_score = score;
    };
    publisher.showPauseAdvert = [] {
        if (Launcher::m_wdjAdManager) Launcher::m_wdjAdManager->showAd();
    };

    // The seasons, asked in this order: Halloween wins over Christmas and Christmas over the New Year.
    ItemPublisherFacts::seasonalSlopeOpen = [](std::string_view name) {
        return (name == HalloweenTime::window.slopeName && HalloweenTime::isActive()) ||
               (name == ChristmasTime::window.slopeName && ChristmasTime::isActive()) ||
               (name == NewYearCNTime::window.slopeName && NewYearCNTime::isActive());
    };
    ItemPublisherFacts::seasonalSlopeIndex = [] {
        if (HalloweenTime::isActive()) return 5;
        if (ChristmasTime::isActive()) return 6;
        if (NewYearCNTime::isActive()) return 4;
        return -1;
    };
    return true;
}();

}  // namespace
