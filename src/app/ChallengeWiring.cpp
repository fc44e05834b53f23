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

#include "engine/GameObject.h"
#include "engine/World.h"

namespace app {
namespace {

// Gives null for a behaviour that is not an item. The links below that take a behaviour turn that
// null into a neutral answer, so callers may pass one of another kind.
Item* AsItem(engine::Behaviour& b) { return dynamic_cast<Item*>(&b); }

void WireChallengeItems() {
    // Assigning a fresh object first drops whatever an earlier wiring set, and `links` then refers
    // to the shared object itself, not to a copy. A link that is not set below stays at its
    // default.
    auto& links = ChallengeItemLinks::Get() = ChallengeItemLinks();
    links.itemSets = [] {
        std::vector<ChallengeItemLinks::ItemSetView> out;
        const ItemManager* manager = ItemManager::Instance();
        if (!manager) return out;
        // Sets and items whose reference is empty are left out, so an index into a view need not
        // match the index in the set.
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
    // Hands out a pointer into the item's own list, so it must not outlive the item. Null means
    // "not an item", which differs from an item with an empty list.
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
                // The level must match exactly, so a reward is reported at one level and not again
                // at later ones. An item that still has a price, has no reward object or is held
                // back for an update is passed over, and the search goes on within the same set.
                if (!item || item->requiredLevel != level || !item->guiReward || item->lockedUntilUpdate || item->CurrentCost() != 0)
                    continue;
                // Stays empty for an item that is neither a slope nor a starting skier; its reward
                // is still listed, just without a line of text.
                std::string text;
                if (dynamic_cast<const Slope*>(item))
                    text = LocaleManager::Text("GUI_LEVELUP_NEW_SLOPE");
                else if (dynamic_cast<const StartingSkier*>(item))
                    text = FormatLocalised("GUI_LEVELUP_NEW_ITEM", {LocaleManager::Text(item->displayName)});
                out.push_back({item->guiReward.Get(), std::move(text)});
                // If a set holds items for levels 3, 5 and 5 that all qualify, level 5 yields the
                // first of the two and the second is not reported.
                break;  // one item per set
            }
        }
        return out;
    };
    links.refreshTitleSigns = [] { UpdateTitleSigns(); };
    links.makeStartingSkierTiles = [](engine::Transform& screen, engine::Vector3 start, engine::Vector3 separation) {
        std::vector<engine::Ref<engine::Behaviour>> tiles;
        const ItemManager* manager = ItemManager::Instance();
        const ItemSet* set = manager ? manager->GetItemSet("starting_skier") : nullptr;
        if (!set) return tiles;
        // The first skier of the set is everyone's from the start: it has no tile.
        for (size_t i = 1; i < set->items.size(); ++i) {
            auto* skier = dynamic_cast<StartingSkier*>(set->items[i].Get());
            // A null is carried down this chain, from a wrong item type through an absent prefab
            // to an absent component, so the one test of `tile` covers them all.
            const engine::GameObject* prefab = skier ? skier->guiStartingSkier.Get() : nullptr;
            engine::GameObject* copy = prefab ? engine::Instantiate(*prefab, &screen) : nullptr;
            auto* tile = copy ? copy->GetComponent<GUIStartingSkier>() : nullptr;
            if (!tile) {
                // The copy already hangs under the screen, so one without the tile component has
                // to be destroyed or it would stay there.
                if (copy) engine::Destroy(copy);
                continue;
            }
            // Places by the number of tiles made so far, not by `i`, so a skipped skier leaves no
            // gap: if item 2 has no prefab, items 1 and 3 land at `start` and `start +
            // separation`. Position, rotation and scale are all set, so the prefab's own placement
            // does not matter.
            copy->transform().SetLocalPosition(start + float(tiles.size()) * separation);
            copy->transform().SetLocalRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
            copy->transform().SetLocalScale(engine::Vector3(1.f));
            tile->SetStartingSkier(*skier);
            tiles.emplace_back(tile);
        }
        return tiles;
    };
    links.showStartingSkierTile = [](engine::Behaviour& b, int level) {
        auto* tile = dynamic_cast<GUIStartingSkier*>(&b);
        const StartingSkier* skier = tile ? tile->startingSkier.Get() : nullptr;
        // A behaviour that is not a tile, or a tile without a skier, is left as it is.
        if (!skier) return;
        const bool lit = level >= skier->requiredLevel;
        tile->SetActive(lit);
        // The new mark needs the level as well: at level 4 a skier that requires level 5 is
        // neither active nor marked, even if it counts as new.
        tile->SetNew(lit && skier->IsNew());
    };
}

void WireChallengeScreens() {
    // Starts from an empty set of links, as for the items, so that nothing of an earlier wiring
    // remains.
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

// The lambdas capture nothing and look up their manager or screen at each call. Wiring can
// therefore run before those objects exist, and a scene change leaves no stale pointer behind.
// Until an instance exists, questions answer false or 0 and commands do nothing. The item and
// screen links go into shared objects, while the game manager's links go into the `scoring` passed
// in.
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
        // The state is brought up to date before it is read, so the answer fits this moment and
        // not an earlier call. Asking therefore changes the screen's state; it is more than a
        // plain query.
        screen->UpdateAutoShow();
        return screen->AutoShow();
    };
    scoring.achievementBannerShowing = [] {
        const GUIAchievementComplete* banner = GUIAchievementComplete::Instance();
        return banner && banner->IsShowing();
    };
}

}  // namespace app
