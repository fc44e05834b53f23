// The challenges put together at start-up (called from WireGame).
#include "app/ChallengeWiring.h"

#include "core/LocaleManager.h"
#include "gui/GUIAchievementList.h"
#include "gui/GUIAchievements.h"
#include "items/Item.h"
#include "items/ItemManager.h"
#include "items/ItemSet.h"
#include "items/Slope.h"
#include "items/StartingSkier.h"
#include "scoring/Achievement.h"
#include "scoring/AchievementManager.h"

namespace app {
namespace {

Item* AsItem(engine::Behaviour& b) { return dynamic_cast<Item*>(&b); }

void WireChallengeItems() {
    auto& links = ChallengeItemLinks::Get() = ChallengeItemLinks();
    links.itemSets = [] {
        std::vector<ChallengeItemLinks::ItemSetView> out;
        const ItemManager* manager = ItemManager::Instance();
        if (!manager) return out;
        for (const auto& ref : manager->itemSets) {
            const ItemSet* set = ref.Get();
            if (!set) continue;
            ChallengeItemLinks::ItemSetView view;
            view.current = set->CurrentItem();
            for (const auto& item : set->items)
                if (item.Get()) view.items.push_back(item.Get());
            out.push_back(std::move(view));
        }
        return out;
    };
    links.achievements = [](engine::Behaviour& b) -> const std::vector<engine::Ref<engine::Behaviour>>* {
        const Item* item = AsItem(b);
        return item ? &item->achievements : nullptr;
    };
    links.flags = [](engine::Behaviour& b) {
        const Item* item = AsItem(b);
        return item ? item->achievementFlags : AchievementFlags::None;
    };
    links.isCurrent = [](engine::Behaviour& b) {
        const Item* item = AsItem(b);
        const ItemManager* manager = ItemManager::Instance();
        return item && manager && manager->IsItemCurrent(*item);
    };
    links.unlocked = [](engine::Behaviour& b) {
        const Item* item = AsItem(b);
        return item && item->Unlocked();
    };
    links.iconTextureName = [](engine::Behaviour& b) {
        const Item* item = AsItem(b);
        return item ? item->iconTextureName : std::string();
    };
    links.levelRewards = [](int level) {
        std::vector<ChallengeItemLinks::LevelReward> out;
        const ItemManager* manager = ItemManager::Instance();
        if (!manager) return out;
        for (const auto& ref : manager->itemSets) {
            const ItemSet* set = ref.Get();
            if (!set) continue;
            for (const auto& entry : set->items) {
                const Item* item = entry.Get();
                if (!item || item->requiredLevel != level || !item->guiReward || item->lockedUntilUpdate || item->CurrentCost() != 0)
                    continue;
                std::string text;
                if (dynamic_cast<const Slope*>(item))
                    text = LocaleManager::Text("GUI_LEVELUP_NEW_SLOPE");
                else if (dynamic_cast<const StartingSkier*>(item))
                    text = FormatLocalised("GUI_LEVELUP_NEW_ITEM", {LocaleManager::Text(item->displayName)});
                out.push_back({item->guiReward.Get(), std::move(text)});
                break;  // one item per set
            }
        }
        return out;
    };
    links.refreshTitleSigns = [] { UpdateTitleSigns(); };
}

void WireChallengeScreens() {
    auto& screens = AchievementManager::ScreenLinks() = AchievementManager::Screens();
    screens.challengeScreenShowing = [] {
        const GUIAchievements* screen = GUIAchievements::Instance();
        return screen && screen->IsShowing();
    };
    screens.showChallengeScreen = [](bool show) {
        GUIAchievements* screen = GUIAchievements::Instance();
        if (!screen) return;
        if (show)
            screen->Show();
        else
            screen->Hide();
    };
    screens.showList = [](bool paused) {
        if (GUIAchievementList* list = GUIAchievementList::Instance())
            list->Show(paused ? GUIAchievementList::ShowPosition::MiddleLeft : GUIAchievementList::ShowPosition::BottomLeft,
                       false);
    };
    screens.hideList = [] {
        if (GUIAchievementList* list = GUIAchievementList::Instance()) list->Hide(true);
    };
    screens.showBanner = [](Achievement& achievement) {
        if (GUIAchievementComplete* banner = GUIAchievementComplete::Instance()) banner->Show(achievement);
    };

}

}  // namespace

void WireChallenges(ManagerLinks::Scoring& scoring) {
    WireChallengeItems();
    WireChallengeScreens();
    scoring.reloadActiveAchievements = [] {
        if (AchievementManager* challenges = AchievementManager::Instance()) challenges->ReloadActiveAchievements();
    };
    scoring.activeAchievementCount = [] {
        const AchievementManager* challenges = AchievementManager::Instance();
        return challenges ? int(challenges->ActiveAchievements().size()) : 0;
    };
    scoring.completedActiveAchievementCount = [] {
        const AchievementManager* challenges = AchievementManager::Instance();
        return challenges ? challenges->CompletedActiveAchievementCount() : 0;
    };
    scoring.achievementListShowing = [] {
        const AchievementManager* challenges = AchievementManager::Instance();
        return challenges && challenges->ShowAchievementList();
    };
    scoring.showAchievementList = [](bool show) {
        if (AchievementManager* challenges = AchievementManager::Instance()) challenges->SetShowAchievementList(show);
    };
    scoring.challengeScreenShowing = [] {
        const AchievementManager* challenges = AchievementManager::Instance();
        return challenges && challenges->ShowGUI();
    };
    scoring.showChallengeScreen = [](bool show) {
        if (AchievementManager* challenges = AchievementManager::Instance()) challenges->SetShowGUI(show);
    };
    // Asked while the world is built for the next run and on the title: complete challenges wait.
    scoring.challengeScreenAutoShow = [] {
        GUIAchievements* screen = GUIAchievements::Instance();
        if (!screen) return false;
        screen->UpdateAutoShow();
        return screen->AutoShow();
    };
    scoring.achievementBannerShowing = [] {
        const GUIAchievementComplete* banner = GUIAchievementComplete::Instance();
        return banner && banner->IsShowing();
    };
}

}  // namespace app
