/*
 * Fills the panel's slots with locked slopes, shows or hides the slides, and swaps the equipped
 * slope for the length of a trial. SetShowGUI computes the slots and gives the play buttons their
 * slope names; EquipItem takes such a name, notes the owned slope, equips the trial one and starts
 * the run; the state listener puts the noted slope back. A position in m_currtShowMapItem is the
 * slot number shared by icons, names, buttons and slides, so these lists must keep the same order.
 */
#include "items/GUIFreeMap.h"

#include "items/ItemLinks.h"
#include "items/ItemManager.h"
#include "items/ItemSet.h"

#include "core/LocaleManager.h"
#include "core/ManagerLinks.h"
#include "core/SoundManager.h"
#include "world/MaterialManager.h"

#include "engine/Log.h"
#include "engine/Time.h"

#include <cmath>

namespace {
ItemSet* Slopes() {
    ItemManager* manager = ItemManager::Instance();
    return manager ? manager->GetItemSet(ItemManager::kSlopeSet) : nullptr;
}
}  // namespace

void GUIFreeMap::Fields(engine::FieldVisitor& f) {
    f("gameManager", gameManager);
    f("PlayButtonList", PlayButtonList);
    f("HomeButton", HomeButton);
    f("homeTransitionAnimator", homeTransitionAnimator);
    f("transitionAnimators", transitionAnimators);
    f("nameTextList", nameTextList);
    f("iconList", iconList);
    f("MapShopItem", MapShopItem);
}

SkiGameManager* GUIFreeMap::Manager() const {
    if (SkiGameManager* gm = gameManager.Get()) return gm;
    return SkiGameManager::Instance();
}

void GUIFreeMap::Awake() {
    s_instance = this;
    if (auto* home = HomeButton.Get())
        home->OnClick.Add(this, [this] {
            if (SkiGameManager* gm = Manager()) gm->SetShowFreeMap(false);
        });
}

void GUIFreeMap::OnEnable() {
    if (SkiGameManager* gm = Manager()) {
        gm->OnStateChanged.Add(this, &GUIFreeMap::OnStateChanged);
        // Kept so that OnDisable unsubscribes from this very manager, even if Manager() would
        // return another by then.
        m_listening = gm;
    }
}

void GUIFreeMap::OnDisable() {
    if (SkiGameManager* gm = m_listening.Get()) gm->OnStateChanged.Remove(this, &GUIFreeMap::OnStateChanged);
    m_listening.Reset();
}

void GUIFreeMap::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
}

// Walks the offer list in order and skips names the set lacks and slopes already unlocked. With
// the default six names and Slope_01 and Slope_03 owned, the slots are Slope_02, Slope_China1,
// Slope_04 and Slope_05.
void GUIFreeMap::UpdateCurrtShowMapItem() {
    const ItemSet* slopes = Slopes();
    if (!slopes) return;  // the previous slots stand
    m_currtShowMapItem.clear();
    for (const std::string& name : MapShopItem) {
        const int index = slopes->IndexOf(name);
        const Item* item = index >= 0 ? slopes->items[size_t(index)].Get() : nullptr;
        if (!item || item->Unlocked()) continue;
        m_currtShowMapItem.push_back(name);
        if (m_currtShowMapItem.size() == kMaxSlots) break;
    }
}

bool GUIFreeMap::HaveFreeMap() {
    UpdateCurrtShowMapItem();
    return !m_currtShowMapItem.empty();
}

void GUIFreeMap::SetShowGUI(bool show) {
    if (!show) {
        for (auto& slide : transitionAnimators)
            if (auto* s = slide.Get()) s->Hide();
        if (auto* home = homeTransitionAnimator.Get()) home->Hide();
        m_showGUI = false;
        return;
    }
    // Slides are shown first; the loop below then hides those left without a slope. With five
    // slides and two locked slopes, slides 2 and 3 go and slide 4, the frame, stays.
    for (auto& slide : transitionAnimators)
        if (auto* s = slide.Get()) s->Show();
    // "on" from the server keeps the slots as they were.
    if (ManagerLinks::Get().publisher.onlineParam.OrElse("", "Product_Random", "") != "on") {
        UpdateCurrtShowMapItem();
        const ItemSet* slopes = Slopes();
        for (size_t i = 0; i < transitionAnimators.size(); ++i) {
            GUITransitionAnimator* slide = transitionAnimators[i].Get();
            const bool last = i + 1 == transitionAnimators.size();
            if (i < m_currtShowMapItem.size()) {
                // The index needs no test of its own here: UpdateCurrtShowMapItem has just kept
                // names found in this same set.
                if (i < iconList.size())
                    if (MaterialManager* materials = MaterialManager::Instance(); materials && slopes)
                        if (const Item* item = slopes->items[size_t(slopes->IndexOf(m_currtShowMapItem[i]))].Get())
                            materials->UpdateTexture(iconList[i].Get(), item->iconTextureName);
                if (slide) slide->Show();
                if (i < PlayButtonList.size())
                    if (CurrMapItem* play = PlayButtonList[i].Get()) {
                        play->gameObject().SetActive(true);
                        play->slopeName = m_currtShowMapItem[i];
                    }
            } else if (!last && slide) {
                slide->Hide();
            }
        }
        UpdateItemDetails();
    }
    if (auto* home = homeTransitionAnimator.Get()) home->Show();
    m_showGUI = true;
}

void GUIFreeMap::UpdateItemDetails() {
    const ItemSet* slopes = Slopes();
    if (!slopes) return;
    for (size_t i = 0; i < nameTextList.size() && i < m_currtShowMapItem.size(); ++i) {
        const int index = slopes->IndexOf(m_currtShowMapItem[i]);
        const Item* item = index >= 0 ? slopes->items[size_t(index)].Get() : nullptr;
        if (auto* text = nameTextList[i].Get(); text && item) text->text = LocaleManager::Text(item->displayName);
    }
}

void GUIFreeMap::EquipItem(const std::string& slopeName) {
    ItemSet* slopes = Slopes();
    SkiGameManager* gm = Manager();
    const int index = slopes ? slopes->IndexOf(slopeName) : -1;
    if (index < 0 || !gm) {
        engine::Debug::LogError("GUIFreeMap: no slope \"" + slopeName + "\" to try");
        return;
    }
    // The slope the player owns comes back once the trial is over.
    if (const Item* current = slopes->CurrentItem(); current && current->Unlocked()) m_ownedSlope = current->Name();
    // The owned slope has to be noted before this call, which changes what CurrentItem returns. A
    // second trial in a row finds a locked slope there and leaves the first note alone.
    slopes->SetCurrentIndex(index);
    if (SoundManager* sound = SoundManager::Instance())
        if (const Item* item = slopes->CurrentItem()) sound->PlaySound(item->selectSound.Get());
    if (gm->IsFreeMap)
        StartCoroutine(QuickSki());
    else
        gm->ADStartSkiing(index);
}

engine::Routine GUIFreeMap::QuickSki() {
    // The restart waits a frame, and the manager is looked up again afterwards because it may be
    // gone by then.
    co_await engine::NextFrame();
    if (SkiGameManager* gm = Manager()) gm->Restart(SkiGameManager::RestartMode::QuickSki);
}

void GUIFreeMap::OnStateChanged(SkiGameManager::State state) {
    if (state != SkiGameManager::State::Title || m_ownedSlope.empty()) return;
    ItemSet* slopes = Slopes();
    const std::string owned = std::move(m_ownedSlope);
    // A moved-from string has no promised content, so it is cleared; the note is spent before the
    // checks below and can't be restored twice.
    m_ownedSlope.clear();
    const Item* current = slopes ? slopes->CurrentItem() : nullptr;
    if (!current || current->Unlocked()) return;  // the player chose an owned slope already
    if (const int index = slopes->IndexOf(owned); index >= 0) slopes->SetCurrentIndex(index);
}

void GUIFreeMap::UpdateButtonScale(GUIButton& button) {
    button.transform().SetLocalScale(engine::Vector3(1.f + 0.1f * std::sin(3.f * m_buyPulseTimer)));
    // The buttons share this timer and each adds a third of the frame, so three buttons advance it
    // at real speed and four a third faster. The scale swings between 0.9 and 1.1.
    m_buyPulseTimer += engine::Time::deltaTime() / 3.f;
}

void GUIFreeMap::Update() {
    if (!m_showGUI) return;
    for (auto& ref : PlayButtonList)
        if (CurrMapItem* play = ref.Get()) UpdateButtonScale(*play);
}
