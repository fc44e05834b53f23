#pragma once
// The free slope trial: a panel of up to four locked slopes, each with a play button. A rewarded
// video watched to its end equips that slope, locked as it is, and starts a free-slope run on it at
// once; a video closed early grants nothing. When the player is back on the title the slope they
// had equipped before the trial is theirs again.
#include "core/SkiGameManager.h"
#include "gui/GUITransitionAnimator.h"
#include "items/CurrMapItem.h"

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"

#include <string>
#include <vector>

class GUIFreeMap : public engine::Behaviour {
public:
    static constexpr size_t kMaxSlots = 4;

    engine::Ref<SkiGameManager> gameManager;
    std::vector<engine::Ref<CurrMapItem>> PlayButtonList;  // one per slot
    engine::Ref<GUIButton> HomeButton;
    engine::Ref<GUITransitionAnimator> homeTransitionAnimator;
    // One slide per slot, in slot order; the last is the panel's frame, always shown with it.
    std::vector<engine::Ref<GUITransitionAnimator>> transitionAnimators;
    std::vector<engine::Ref<engine::TextMesh>> nameTextList;
    std::vector<engine::Ref<engine::Renderer>> iconList;  // the slot's slope picture
    // The slopes that may be offered, in order: the slopes of the shop's slope tab but its second.
    std::vector<std::string> MapShopItem{"Slope_01", "Slope_02", "Slope_03", "Slope_China1", "Slope_04", "Slope_05"};

    void Fields(engine::FieldVisitor& f) override;

    static GUIFreeMap* Instance() { return s_instance.Get(); }

    // The slots computed afresh: whether any locked slope is left to try.
    bool HaveFreeMap();
    bool ShowGUI() const { return m_showGUI; }
    void SetShowGUI(bool show);
    void UpdateCurrtShowMapItem();
    void UpdateItemDetails();
    // The reward of a watched video: the slope equipped, locked as it is, and a free-slope run on it.
    void EquipItem(const std::string& slopeName);
    const std::vector<std::string>& CurrtShowMapItem() const { return m_currtShowMapItem; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    static inline engine::Ref<GUIFreeMap> s_instance;
    std::vector<std::string> m_currtShowMapItem;
    bool m_showGUI = false;
    float m_buyPulseTimer = 0.f;
    std::string m_ownedSlope;  // equipped before the trial; back on the next title
    engine::Ref<SkiGameManager> m_listening;

    SkiGameManager* Manager() const;
    engine::Routine QuickSki();
    void OnStateChanged(SkiGameManager::State state);
    void UpdateButtonScale(GUIButton& button);
};
