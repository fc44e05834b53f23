// The suits: seven matching sets of costume, scarf and snowmobile. Wearing a suit dresses its three
// parts; wearing the three parts forms the suit; six suits carry a skill, a copy of an upgrade or
// powerup item that lives under the item manager while the suit is worn. Parts, suits and skills
// are found by name in the shop's tabs.
#include "items/GUIShop.h"

#include "items/ItemManager.h"
#include "items/Suits.h"

#include "core/LocaleManager.h"
#include "core/SoundManager.h"
#include "persistence/GameState.h"
#include "platform/PlayerPrefs.h"
#include "scoring/AchievementManager.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "platform/PrefKeys.h"

using shop::SetShown;

namespace {

// The tab-wide index of the item of that name within set `setIndex` of a tab, or -1.
int IndexInSet(const GUIShopTab* tab, int setIndex, std::string_view name) {
    const ItemSet* set = tab ? tab->ItemSetAt(setIndex) : nullptr;
    if (!set) return -1;
    // IndexOf counts within the set, while the tab's methods count across all its sets. With 4
    // items in set 0, the third item of set 1 has r = 2 and comes out as 6.
    const int r = set->IndexOf(std::string(name));
    return r < 0 ? -1 : tab->FirstIndexOfSet(setIndex) + r;
}

// The set's current item, or null when the tab or set is missing, which the callers take as
// nothing worn.
const Item* Worn(const GUIShopTab* tab, int setIndex) {
    const ItemSet* set = tab ? tab->ItemSetAt(setIndex) : nullptr;
    return set ? set->CurrentItem() : nullptr;
}

bool WornIs(const GUIShopTab* tab, int setIndex, std::string_view name) {
    const Item* item = Worn(tab, setIndex);
    return item && item->Name() == name;
}

// Drops the active achievements before filling them again, so the list is rebuilt against the
// equipment as it stands after the change.
void ReloadChallenges() {
    if (AchievementManager* achievements = AchievementManager::Instance()) {
        achievements->ClearActiveAchievements();
        achievements->PopulateActiveAchievements();
    }
}

// Equips the part without unlocking it; a name the set lacks leaves the tab as it was.
void WearPart(GUIShopTab* tab, int setIndex, std::string_view name) {
    const int index = IndexInSet(tab, setIndex, name);
    if (index >= 0) tab->Equipsuit(setIndex, index);
}

}  // namespace

// Gives the index into kSuits, or -1 for an item that belongs to no suit; EquipItem uses that to
// tell a suit's part from other clothing.
int GUIShop::SuitOfPart(const std::string& partName) {
    for (size_t s = 0; s < kSuits.size(); ++s)
        if (partName == kSuits[s].costume || partName == kSuits[s].scarf || partName == kSuits[s].snowmobile) return int(s);
    return -1;
}

bool GUIShop::isSuitSet(const std::string& name) {
    for (const Suit& suit : kSuits)
        if (name == suit.name) return true;
    return false;
}

bool GUIShop::SuitWindowOpen() const { return usesuitWindow && usesuitWindow->activeSelf(); }

// AfterBuysuit unlocks each part and also makes it the worn one of its set, so a grant dresses the
// player too. Costume and scarf are sets 0 and 1 of the costumes tab, and the snowmobile is in set
// 0 of its own tab.
void GUIShop::GrantSuitParts(int suit, bool save) {
    if (suit < 0 || suit >= int(kSuits.size())) return;
    const Suit& s = kSuits[size_t(suit)];
    GUIShopTab* costumes = Tab(kCostumesTab);
    GUIShopTab* snowmobiles = Tab(kSnowmobilesTab);
    auto grant = [&](GUIShopTab* tab, int setIndex, const char* name) {
        const int index = IndexInSet(tab, setIndex, name);
        if (index >= 0) tab->AfterBuysuit(setIndex, index, save);
    };
    grant(costumes, 0, s.costume);
    grant(costumes, 1, s.scarf);
    grant(snowmobiles, 0, s.snowmobile);
}

// Works in both directions: a suit equips its parts, and a part is checked against the others to
// form or break a suit. The selected item is fetched once at the start and used throughout, and
// the skill copy is brought up to date at the end.
void GUIShop::EquipItem() {
    GUIShopTab* tab = CurrentTab();
    Item* item = tab ? tab->SelectedItem() : nullptr;
    if (!item) return;
    GUIShopTab* gizmos = Tab(kGizmosTab);
    GUIShopTab* costumes = Tab(kCostumesTab);
    GUIShopTab* snowmobiles = Tab(kSnowmobilesTab);

    // A suit worn from the gizmos tab dresses its parts and names its skill.
    if (m_currentTabIndex == kGizmosTab) {
        for (const Suit& suit : kSuits) {
            if (item->Name() != suit.name) continue;
            // Each WearPart moves the selection of its tab, so with the scarf first the costumes
            // tab ends up on the costume.
            WearPart(costumes, 1, suit.scarf);
            WearPart(costumes, 0, suit.costume);
            WearPart(snowmobiles, 0, suit.snowmobile);
            platform::PlayerPrefs::SetString(prefkeys::kCurrentSuit, suit.skill);
            SetShown(usesuitWindow, true);
            if (auto* t = suitskillText.Get()) t->SetText(LocaleManager::Text(suit.message));
            lockshop();
            break;
        }
    }

    // Has to run before the suit check below, which reads the worn items and must find the new
    // part among them.
    tab->EquipItem();
    UpdateItemDetails();
    // UpdateItemDetails has just refreshed the details, so the badge is tested in its new state
    // and pops only when it is visible.
    if (auto* badge = equippedObject.Get(); badge && badge->activeInHierarchy())
        engine::Tween::ScaleFrom(*badge, badge->transform().localScale() * 1.25f, 0.5f);
    if (SoundManager* sound = SoundManager::Instance(); sound && item->selectSound.Get()) sound->PlaySound(item->selectSound.Get());
    if (OnItemChanged.HasSubscribers()) OnItemChanged();

    // Wearing the last part of a suit forms it; another part breaks it.
    const int suitOfPart = SuitOfPart(item->Name());
    if (suitOfPart >= 0) {
        // The worn costume decides which suit is being tried; the scarf and snowmobile are then
        // compared with that suit alone.
        const Item* costume = Worn(costumes, 0);
        int formed = -1;
        for (size_t s = 0; s < kSuits.size() && costume; ++s)
            if (costume->Name() == kSuits[s].costume) {
                formed = int(s);
                break;
            }
        if (formed >= 0 && gizmos) {
            const Suit& suit = kSuits[size_t(formed)];
            if (WornIs(costumes, 1, suit.scarf) && WornIs(snowmobiles, 0, suit.snowmobile)) {
                const int index = IndexInSet(gizmos, 0, suit.name);
                if (index >= 0) {
                    // Completing the three parts by hand also earns a suit that is still locked,
                    // and this grant is saved at once.
                    if (const Item* suitItem = gizmos->SelectedItem_(index); suitItem && !suitItem->Unlocked())
                        gizmos->AfterBuysuit(0, index, true);
                    gizmos->Equipsuit(0, index);
                    SetShown(usesuitWindow, true);
                    if (auto* t = suitskillText.Get()) t->SetText(LocaleManager::Text(suit.message));
                    lockshop();
                }
            } else {
                gizmos->Unequipsuit2();
            }
        }
    } else if ((m_currentTabIndex == kCostumesTab || m_currentTabIndex == kSnowmobilesTab) && gizmos) {
        // Clothing or a snowmobile outside every suit cannot be part of one, so the suit comes off
        // without comparing parts.
        gizmos->Unequipsuit2();
    }
    // Reads the worn suit, so it must follow every change made to the gizmos tab above.
    CheckEquipChange();
    ReloadChallenges();
}

void GUIShop::UnequipItem() {
    GUIShopTab* tab = CurrentTab();
    Item* item = tab ? tab->SelectedItem() : nullptr;
    if (!item) return;
    GUIShopTab* gizmos = Tab(kGizmosTab);
    // Taking off a whole suit puts the sets of both clothing tabs back to a default.
    if (isSuitSet(item->Name())) {
        if (GUIShopTab* t = Tab(kCostumesTab)) t->Unequipsuit();
        if (GUIShopTab* t = Tab(kSnowmobilesTab)) t->Unequipsuit();
    }
    // Taking off one part ends the suit, and the check then drops the suit's skill copy.
    if ((m_currentTabIndex == kCostumesTab || m_currentTabIndex == kSnowmobilesTab) && SuitOfPart(item->Name()) >= 0 && gizmos) {
        gizmos->Unequipsuit2();
        CheckEquipChange();
    }
    // Read before the set changes below, since afterwards the suit would no longer count as worn.
    const bool both = isTwoEquiped();
    ItemManager* manager = ItemManager::Instance();
    if (gizmos && tab->SelectedItemSet() == gizmos->ItemSetAt(0) && manager && manager->SkillCopy()) {
        engine::GameObject& copy = manager->SkillCopy()->gameObject();
        if (both) {
            GameObjectDestroy1(copy);
        } else {
            copy.SetActive(false);
            engine::Destroy(&copy);
        }
        manager->ForgetSkillCopy();
    }
    // The flag is static and so shared by every ItemSet. It is down only for this one call, and
    // only when suit and matching upgrade are both worn, then raised again.
    if (both) ItemSet::m_flag = false;
    tab->UnequipItem();
    ItemSet::m_flag = true;
    UpdateItemDetails();
    if (SoundManager* sound = SoundManager::Instance(); sound && unequipSound.Get()) sound->PlaySound(unequipSound.Get());
    if (OnItemChanged.HasSubscribers()) OnItemChanged();
    ReloadChallenges();
}

// Rebuilds the skill copy from scratch: the old copy goes first, then the worn suit's skill is
// looked up by name and copied. With no suit worn the player is left without a copy, so calling it
// repeatedly never piles copies up.
void GUIShop::CheckEquipChange() {
    ItemManager* manager = ItemManager::Instance();
    ItemSet* suits = manager ? manager->GetItemSet(ItemManager::kSuitSet) : nullptr;
    if (!suits) return;
    if (Item* old = manager->SkillCopy()) {
        GameObjectDestroy2(old->gameObject());
        manager->ForgetSkillCopy();
    }
    const Item* worn = suits->CurrentItem();
    if (!worn) return;
    for (const Suit& suit : kSuits) {
        // One test skips both the suits that are not worn and a worn suit that carries no skill.
        if (worn->Name() != suit.name || *suit.skill == '\0') continue;
        const ItemSet* skills = manager->GetItemSet(suit.skillSet);
        const int index = skills ? skills->IndexOf(suit.skill) : -1;
        if (index >= 0 && skills->items[size_t(index)]) manager->MakeSkillCopy(*skills->items[size_t(index)]);
    }
}

// False only when the named skill is also the current item of its own set; names that belong to no
// suit give true. GameObjectDestroy2 picks its way of destroying from this.
bool GUIShop::needHuantu(const std::string& name) const {
    ItemManager* manager = ItemManager::Instance();
    for (const Suit& suit : kSuits) {
        if (*suit.skill == '\0' || name != suit.skill) continue;
        const ItemSet* skills = manager ? manager->GetItemSet(suit.skillSet) : nullptr;
        const Item* current = skills ? skills->CurrentItem() : nullptr;
        return !(current && current->Name() == name);
    }
    return true;
}

// True when the suit in set 0 of the gizmos tab and the upgrade in set 3 carry the same skill, so
// the effect is held twice.
bool GUIShop::isTwoEquiped() const {
    const GUIShopTab* gizmos = Tab(kGizmosTab);
    const Item* suit = Worn(gizmos, 0);
    const Item* upgrade = Worn(gizmos, 3);
    if (!suit || !upgrade) return false;
    for (const Suit& s : kSuits)
        if (*s.skill != '\0' && suit->Name() == s.name && upgrade->Name() == s.skill) return true;
    return false;
}

// Both calls must stay between the two flag changes, so that whatever they trigger directly reads
// the flag as false.
void GUIShop::GameObjectDestroy1(engine::GameObject& obj) {
    Item_ReplacePrefab::m_flag = false;
    obj.SetActive(false);
    engine::Destroy(&obj);
    Item_ReplacePrefab::m_flag = true;
}

void GUIShop::GameObjectDestroy2(engine::GameObject& obj) {
    // The choice goes by the object's name, so a copy has to bear its skill's name to be
    // recognised here.
    if (needHuantu(obj.name())) {
        obj.SetActive(false);
        engine::Destroy(&obj);
    } else {
        GameObjectDestroy1(obj);
    }
}

// Locks every tab, not just the current one, and each tab then glides to rest on its selected
// item. Unlockshop is the counterpart and must follow, or the shop stays unresponsive.
void GUIShop::lockshop() {
    for (const auto& ref : suitWindowLockedButtons)
        if (auto* b = ref.Get()) b->SetEnabled(false);
    for (const auto& tab : m_tabs)
        if (tab) tab->SetLocked(true);
}

void GUIShop::Unlockshop() {
    for (const auto& ref : suitWindowLockedButtons)
        if (auto* b = ref.Get()) b->SetEnabled(true);
    for (const auto& tab : m_tabs)
        if (tab) tab->SetLocked(false);
}

// Hides the window only; the buttons and tabs stay locked until Unlockshop is called.
void GUIShop::suitSkillHide() { SetShown(usesuitWindow, false); }
