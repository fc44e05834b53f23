#pragma once
// The combo as a thermometer: one fill per combo level from comboOffset, a frame as long as the
// rank level's combo cap, "xN" beside it, and a break effect with a shake when the combo breaks.
#include "gui/GUIDropShadowText.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/render/Renderer.h"

#include <vector>

class StuntManager;

class GUIComboThermometer : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> pivot;
    engine::Ref<GUIDropShadowText> comboText;
    std::vector<engine::Ref<engine::GameObject>> fills;        // one per combo from comboOffset
    std::vector<engine::Ref<engine::Renderer>> highlights;     // one per frame
    std::vector<engine::Ref<engine::GameObject>> frames;       // one per combo cap from comboOffset
    std::vector<engine::Ref<engine::GameObject>> breakEffects;  // one per combo from comboOffset
    int comboOffset = 2;
    int maxComboLevels = 12;
    engine::Color comboColorStart{0.f}, comboColorEnd{0.f};
    engine::MaterialRef highlightMaterial;
    engine::MaterialRef frozenHighlightMaterial;
    engine::Ref<GUITransitionAnimator> transitionAnimator;

    void Fields(engine::FieldVisitor& f) override;
    void Methods(engine::MethodTable& m) override;

    static GUIComboThermometer* Instance() { return s_instance.Get(); }

    void OnComboChanged(int combo);
    void Init();
    void Hide();
    int LastCombo() const { return m_lastCombo; }
    int ActiveFrameIndex() const { return m_activeFrameIndex; }

protected:
    void Awake() override { s_instance = this; }
    void Start() override;
    void OnEnable() override { m_lastCombo = 0; }
    void OnDestroy() override;

private:
    static inline engine::Ref<GUIComboThermometer> s_instance;
    // The manager whose event this listens to, so it can let go when it dies first.
    engine::Ref<StuntManager> m_stunts;
    int m_lastCombo = 0;
    int m_activeFrameIndex = 0;

    static void SetActive(const std::vector<engine::Ref<engine::GameObject>>& list, int index, bool active);
    void SetHighlight(const engine::MaterialRef& material);
};
